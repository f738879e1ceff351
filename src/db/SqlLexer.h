#pragma once
// The one tokenizer under the parameter parser and the dialect pass. It splits SQL text into
// tokens exactly where PostgreSQL would: string literals ('it''s', E'\n', $$...$$), quoted
// identifiers ("Distancia KM"), comments (-- to the end of the line, /* */ nested), words,
// numbers, parameters (:NAME, :"Quoted Name") and punctuation. Concatenating the tokens'
// text gives back the input unchanged.
#include <QString>
#include <QStringView>

#include <vector>

namespace db::sql {

enum class TokenKind {
    Space,
    LineComment,
    BlockComment,
    String,       // '...', E'...', N'...' prefixes belong to the preceding word
    DollarString, // $tag$...$tag$
    QuotedIdent,  // "..."
    Word,         // identifiers and keywords
    Number,
    Param,        // :NAME or :"Quoted Name"
    Punct,        // one character, or "::", ":=", "$1"
};

struct Token {
    TokenKind kind;
    qsizetype pos;
    qsizetype len;

    bool isTrivia() const
    {
        return kind == TokenKind::Space || kind == TokenKind::LineComment || kind == TokenKind::BlockComment;
    }
};

std::vector<Token> tokenize(QStringView sql);

inline QStringView tokenText(QStringView sql, const Token &token)
{
    return sql.mid(token.pos, token.len);
}

// The name of a parameter token: NAME for :NAME, the unquoted text for :"Quoted Name".
QString paramName(QStringView sql, const Token &token);

// Index of the next token that is not blank or a comment, from index i on; tokens.size()
// when there is none.
std::size_t nextSignificant(const std::vector<Token> &tokens, std::size_t i);

} // namespace db::sql
