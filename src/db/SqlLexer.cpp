#include "db/SqlLexer.h"

namespace db::sql {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
        || c.unicode() >= 0x80;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

class Lexer {
public:
    explicit Lexer(QStringView sql) : s(sql) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (i < s.size()) {
            const qsizetype start = i;
            const TokenKind kind = scan();
            tokens.push_back({kind, start, i - start});
        }
        return tokens;
    }

private:
    QChar at(qsizetype k) const { return k < s.size() ? s[k] : QChar(); }

    TokenKind scan()
    {
        const QChar c = s[i];
        const QChar n = at(i + 1);
        if (c.isSpace()) {
            while (i < s.size() && s[i].isSpace())
                ++i;
            return TokenKind::Space;
        }
        if (c == QLatin1Char('-') && n == QLatin1Char('-')) {
            while (i < s.size() && s[i] != QLatin1Char('\n'))
                ++i;
            return TokenKind::LineComment;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            blockComment();
            return TokenKind::BlockComment;
        }
        if (c == QLatin1Char('\'')) {
            quoted(QLatin1Char('\''), false);
            return TokenKind::String;
        }
        if (c == QLatin1Char('"')) {
            quoted(QLatin1Char('"'), false);
            return TokenKind::QuotedIdent;
        }
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && n == QLatin1Char('\'')) {
            ++i;
            quoted(QLatin1Char('\''), true);
            return TokenKind::String;
        }
        if (isWordStart(c)) {
            while (i < s.size() && isWordChar(s[i]))
                ++i;
            return TokenKind::Word;
        }
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(n))) {
            number();
            return TokenKind::Number;
        }
        if (c == QLatin1Char(':'))
            return colon();
        if (c == QLatin1Char('$'))
            return dollar();
        ++i;
        return TokenKind::Punct;
    }

    void blockComment()
    {
        int depth = 0;
        while (i < s.size()) {
            if (s[i] == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                ++depth;
                i += 2;
            } else if (s[i] == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                i += 2;
                if (--depth == 0)
                    return;
            } else {
                ++i;
            }
        }
    }

    // From the opening quote at i to after the closing one; a doubled quote stays inside.
    void quoted(QChar quote, bool backslashEscapes)
    {
        ++i;
        while (i < s.size()) {
            if (backslashEscapes && s[i] == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (s[i] == quote) {
                if (at(i + 1) == quote) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
        i = s.size();
    }

    void number()
    {
        while (isDigit(at(i)))
            ++i;
        if (at(i) == QLatin1Char('.') && at(i + 1) != QLatin1Char('.')) {
            ++i;
            while (isDigit(at(i)))
                ++i;
        }
        if ((at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E'))
            && (isDigit(at(i + 1))
                || ((at(i + 1) == QLatin1Char('+') || at(i + 1) == QLatin1Char('-')) && isDigit(at(i + 2))))) {
            i += 2;
            while (isDigit(at(i)))
                ++i;
        }
    }

    TokenKind colon()
    {
        const QChar n = at(i + 1);
        if (n == QLatin1Char(':') || n == QLatin1Char('=')) {
            i += 2;
            return TokenKind::Punct;
        }
        if (n == QLatin1Char('"')) {
            ++i;
            quoted(QLatin1Char('"'), false);
            return TokenKind::Param;
        }
        if (!n.isNull() && (n.isLetterOrNumber() || n == QLatin1Char('_') || n.unicode() >= 0x80)) {
            ++i;
            while (i < s.size() && isWordChar(s[i]))
                ++i;
            return TokenKind::Param;
        }
        ++i;
        return TokenKind::Punct;
    }

    TokenKind dollar()
    {
        if (isDigit(at(i + 1))) { // $1: a positional parameter
            ++i;
            while (isDigit(at(i)))
                ++i;
            return TokenKind::Punct;
        }
        // $tag$ ... $tag$
        qsizetype k = i + 1;
        while (k < s.size() && s[k] != QLatin1Char('$') && (isWordChar(s[k])) && s[k] != QLatin1Char('$'))
            ++k;
        if (at(k) == QLatin1Char('$')) {
            const QStringView delimiter = s.mid(i, k - i + 1);
            const qsizetype end = s.indexOf(delimiter, k + 1);
            if (end >= 0) {
                i = end + delimiter.size();
                return TokenKind::DollarString;
            }
        }
        ++i;
        return TokenKind::Punct;
    }

    QStringView s;
    qsizetype i = 0;
};

} // namespace

std::vector<Token> tokenize(QStringView sql)
{
    return Lexer(sql).run();
}

QString paramName(QStringView sql, const Token &token)
{
    QStringView text = tokenText(sql, token).mid(1);
    if (text.startsWith(QLatin1Char('"'))) {
        text = text.mid(1);
        if (text.endsWith(QLatin1Char('"')))
            text.chop(1);
        return text.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return text.toString();
}

std::size_t nextSignificant(const std::vector<Token> &tokens, std::size_t i)
{
    while (i < tokens.size() && tokens[i].isTrivia())
        ++i;
    return i;
}

} // namespace db::sql
