#include "db/Dialect.h"

#include "db/SqlLexer.h"

#include <array>

namespace db::dialect {

namespace {

using sql::Token;
using sql::TokenKind;

struct Routine {
    const char *written; // package.routine or schema.routine, lower case, without the owner
    const char *postgres;
    bool niladic;
};

// The host's routines (docs/database-dialect.md). A package routine is written with or
// without its owner (VORNA.PKG_VORNA.GET_EMPRESA, PKG_VORNA.GET_EMPRESA).
constexpr std::array kRoutines{
    Routine{"pkg_vorna.set_empresa", "pkg_vorna.set_empresa", false},
    Routine{"pkg_vorna.get_empresa", "pkg_vorna.get_empresa", true},
    Routine{"pkg_vorna.get_no_insert", "pkg_vorna.get_no_insert", true},
    Routine{"pkg_vorna.get_no_update", "pkg_vorna.get_no_update", true},
    Routine{"pkg_vorna.get_no_delete", "pkg_vorna.get_no_delete", true},
    Routine{"pkg_erro.mensagem_erro", "pkg_erro.mensagem_erro", false},
    Routine{"pkg_inconsistencia_contabil.grava_inconsistencia", "pkg_inconsistencia_contabil.grava_inconsistencia",
            true},
    Routine{"pkg_inconsistencia_contabil.zera_inconsistencia", "pkg_inconsistencia_contabil.zera_inconsistencia",
            true},
    Routine{"pkg_propriedade_rural_distanc.distancia_propriedade_rural",
            "pkg_propriedade_rural_distanc.distancia_propriedade_rural", false},
    Routine{"pkg_integracao_log.inserir_log", "pkg_integracao_log.inserir_log", false},
    Routine{"vorna.set_nls_parameters", "vorna.set_nls_parameters", true},
    Routine{"vorna.so_numero", "vorna.so_numero", false},
    Routine{"vorna.formata_cnpj", "vorna.formata_cnpj", false},
    Routine{"vorna.formata_cpf", "vorna.formata_cpf", false},
    Routine{"vorna_mat.cnpj", "vorna_mat.cnpj", false},
};

const Routine *findRoutine(const QString &key)
{
    for (const Routine &routine : kRoutines) {
        if (key == QLatin1String(routine.written))
            return &routine;
    }
    return nullptr;
}

bool isPunct(QStringView sql, const Token &token, QStringView text)
{
    return token.kind == TokenKind::Punct && sql::tokenText(sql, token) == text;
}

bool isWord(QStringView sql, const Token &token, QLatin1String lowerText)
{
    return token.kind == TokenKind::Word
        && sql::tokenText(sql, token).compare(lowerText, Qt::CaseInsensitive) == 0;
}

// A dotted name of plain words starting at token i: "a", "a.b", "a.b.c".
struct Chain {
    std::size_t first = 0;
    std::size_t end = 0; // one past the last token of the chain
    QStringList parts;   // lower case
    QStringList written; // as written
};

Chain readChain(QStringView sql, const std::vector<Token> &tokens, std::size_t i)
{
    Chain chain;
    chain.first = i;
    chain.end = i + 1;
    chain.written << sql::tokenText(sql, tokens[i]).toString();
    while (chain.end + 1 < tokens.size() && isPunct(sql, tokens[chain.end], u".")
           && tokens[chain.end + 1].kind == TokenKind::Word) {
        chain.written << sql::tokenText(sql, tokens[chain.end + 1]).toString();
        chain.end += 2;
    }
    for (const QString &part : chain.written)
        chain.parts << part.toLower();
    return chain;
}

// A chain that belongs to a longer name ("x"."y".nextval, t.col) must not be read on its own.
bool continuesName(QStringView sql, const std::vector<Token> &tokens, const Chain &chain)
{
    if (chain.first > 0 && isPunct(sql, tokens[chain.first - 1], u"."))
        return true;
    return chain.end < tokens.size() && isPunct(sql, tokens[chain.end], u".");
}

const Routine *routineOf(const QStringList &parts, QString *generic)
{
    if (parts.size() == 3) {
        if (const Routine *routine = findRoutine(parts[1] + QLatin1Char('.') + parts[2]))
            return routine;
        if (parts[1].startsWith(QLatin1String("pkg_")))
            *generic = parts[1] + QLatin1Char('.') + parts[2];
        return nullptr;
    }
    if (parts.size() == 2)
        return findRoutine(parts[0] + QLatin1Char('.') + parts[1]);
    return nullptr;
}

class Rewriter {
public:
    explicit Rewriter(QStringView text) : sql(text), tokens(sql::tokenize(text)) {}

    QString run()
    {
        out.reserve(sql.size() + 16);
        for (std::size_t i = 0; i < tokens.size();) {
            if (i == insertFromAt)
                out += QLatin1String("FROM ");
            if (tokens[i].kind == TokenKind::Word) {
                i = word(i);
                continue;
            }
            out += sql::tokenText(sql, tokens[i]);
            ++i;
        }
        return out;
    }

private:
    bool nextIsOpenParen(std::size_t i) const
    {
        const std::size_t j = sql::nextSignificant(tokens, i);
        return j < tokens.size() && isPunct(sql, tokens[j], u"(");
    }

    void copy(std::size_t from, std::size_t to)
    {
        for (std::size_t k = from; k < to; ++k)
            out += sql::tokenText(sql, tokens[k]);
    }

    std::size_t word(std::size_t i)
    {
        const Chain chain = readChain(sql, tokens, i);
        if (continuesName(sql, tokens, chain)) {
            copy(chain.first, chain.end);
            return chain.end;
        }
        const QStringList &parts = chain.parts;
        const QString &last = parts.back();
        if (parts.size() >= 2 && (last == QLatin1String("nextval") || last == QLatin1String("currval"))) {
            out += last + QLatin1String("('") + chain.written.mid(0, chain.written.size() - 1).join(QLatin1Char('.'))
                + QLatin1String("')");
            return chain.end;
        }
        QString generic;
        if (const Routine *routine = routineOf(parts, &generic)) {
            out += QLatin1String(routine->postgres);
            if (routine->niladic && !nextIsOpenParen(chain.end))
                out += QLatin1String("()");
            return chain.end;
        }
        if (!generic.isEmpty()) {
            out += generic;
            return chain.end;
        }
        if (parts.size() == 1)
            return singleWord(chain);
        copy(chain.first, chain.end);
        return chain.end;
    }

    std::size_t singleWord(const Chain &chain)
    {
        const QString &name = chain.parts.front();
        if (name == QLatin1String("sysdate") && !nextIsOpenParen(chain.end)) {
            out += QLatin1String("vorna.sysdate()");
        } else if (name == QLatin1String("sys_context") && nextIsOpenParen(chain.end)) {
            out += QLatin1String("vorna.sys_context");
        } else if (name == QLatin1String("nvl") && nextIsOpenParen(chain.end)) {
            out += QLatin1String("COALESCE");
        } else if (name == QLatin1String("user") && !nextIsOpenParen(chain.end)) {
            // Oracle's USER is the login, also after the application role has been set.
            out += QLatin1String("SESSION_USER");
        } else {
            if (name == QLatin1String("delete")) {
                const std::size_t j = sql::nextSignificant(tokens, chain.end);
                if (j < tokens.size()
                    && ((tokens[j].kind == TokenKind::Word && !isWord(sql, tokens[j], QLatin1String("from")))
                        || tokens[j].kind == TokenKind::QuotedIdent))
                    insertFromAt = j;
            }
            copy(chain.first, chain.end);
        }
        return chain.end;
    }

    QStringView sql;
    std::vector<Token> tokens;
    QString out;
    std::size_t insertFromAt = std::size_t(-1);
};

// Significant token indexes of a block: the BEGIN, the END and the tokens between.
struct BlockBounds {
    bool valid = false;
    std::size_t bodyFirst = 0;
    std::size_t bodyEnd = 0;
};

BlockBounds blockBounds(QStringView sql, const std::vector<Token> &tokens)
{
    BlockBounds bounds;
    std::vector<std::size_t> significant;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isTrivia())
            significant.push_back(i);
    }
    if (significant.size() < 2 || !isWord(sql, tokens[significant.front()], QLatin1String("begin")))
        return bounds;
    std::size_t last = significant.size() - 1;
    while (last > 0 && (isPunct(sql, tokens[significant[last]], u";") || isPunct(sql, tokens[significant[last]], u"/")))
        --last;
    if (last == 0 || !isWord(sql, tokens[significant[last]], QLatin1String("end")))
        return bounds;
    bounds.valid = true;
    bounds.bodyFirst = significant.front() + 1;
    bounds.bodyEnd = significant[last];
    return bounds;
}

// A statement that is only a routine name, with or without its argument list.
bool isProcedureCall(QStringView sql, const std::vector<Token> &tokens)
{
    std::size_t i = sql::nextSignificant(tokens, 0);
    if (i >= tokens.size() || tokens[i].kind != TokenKind::Word)
        return false;
    static const QStringList keywords{QStringLiteral("select"), QStringLiteral("insert"), QStringLiteral("update"),
                                      QStringLiteral("delete"), QStringLiteral("merge"),  QStringLiteral("with"),
                                      QStringLiteral("set"),    QStringLiteral("commit"), QStringLiteral("rollback"),
                                      QStringLiteral("lock"),   QStringLiteral("null"),   QStringLiteral("call")};
    if (keywords.contains(sql::tokenText(sql, tokens[i]).toString().toLower()))
        return false;
    const Chain chain = readChain(sql, tokens, i);
    i = sql::nextSignificant(tokens, chain.end);
    if (i < tokens.size() && isPunct(sql, tokens[i], u"(")) {
        int depth = 0;
        for (; i < tokens.size(); ++i) {
            if (isPunct(sql, tokens[i], u"("))
                ++depth;
            else if (isPunct(sql, tokens[i], u")") && --depth == 0)
                break;
        }
        if (i >= tokens.size())
            return false;
        i = sql::nextSignificant(tokens, i + 1);
    }
    return i >= tokens.size();
}

} // namespace

QString toPostgres(QStringView sql)
{
    return Rewriter(sql).run();
}

QString routineName(QStringView name, bool *niladic)
{
    if (niladic)
        *niladic = false;
    const QStringList parts = name.trimmed().toString().toLower().split(QLatin1Char('.'));
    QString generic;
    if (const Routine *routine = routineOf(parts, &generic)) {
        if (niladic)
            *niladic = routine->niladic;
        return QLatin1String(routine->postgres);
    }
    if (!generic.isEmpty())
        return generic;
    return name.trimmed().toString();
}

bool isAnonymousBlock(QStringView sql)
{
    return blockBounds(sql, sql::tokenize(sql)).valid;
}

QStringList blockStatements(QStringView sql)
{
    const std::vector<Token> tokens = sql::tokenize(sql);
    const BlockBounds bounds = blockBounds(sql, tokens);
    QStringList statements;
    if (!bounds.valid)
        return statements;
    auto flush = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        const qsizetype start = tokens[from].pos;
        const qsizetype end = tokens[to - 1].pos + tokens[to - 1].len;
        const QStringView text = sql.mid(start, end - start).trimmed();
        const std::vector<Token> own = sql::tokenize(text);
        const std::size_t first = sql::nextSignificant(own, 0);
        if (first >= own.size())
            return;
        if (isWord(text, own[first], QLatin1String("null")) && sql::nextSignificant(own, first + 1) >= own.size())
            return;
        if (isProcedureCall(text, own))
            statements << toPostgres(QStringLiteral("SELECT ") + text.toString());
        else
            statements << toPostgres(text);
    };
    int depth = 0;
    std::size_t from = bounds.bodyFirst;
    for (std::size_t i = bounds.bodyFirst; i < bounds.bodyEnd; ++i) {
        if (isPunct(sql, tokens[i], u"("))
            ++depth;
        else if (isPunct(sql, tokens[i], u")"))
            --depth;
        else if (depth == 0 && isPunct(sql, tokens[i], u";")) {
            flush(from, i);
            from = i + 1;
        }
    }
    flush(from, bounds.bodyEnd);
    return statements;
}

} // namespace db::dialect
