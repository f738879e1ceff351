#include "db/SqlParams.h"

#include "db/SqlLexer.h"

namespace db {

qsizetype indexOfName(const QStringList &names, QStringView name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ParsedSql parseParams(QStringView sql)
{
    ParsedSql parsed;
    parsed.text.reserve(sql.size());
    for (const sql::Token &token : sql::tokenize(sql)) {
        if (token.kind != sql::TokenKind::Param) {
            parsed.text += sql::tokenText(sql, token);
            continue;
        }
        const QString name = sql::paramName(sql, token);
        qsizetype index = indexOfName(parsed.names, name);
        if (index < 0) {
            parsed.names.append(name);
            index = parsed.names.size() - 1;
        }
        // "a:x" must not become the identifier "a$1".
        if (!parsed.text.isEmpty()) {
            const QChar last = parsed.text.back();
            if (last.isLetterOrNumber() || last == QLatin1Char('_') || last == QLatin1Char('$'))
                parsed.text += QLatin1Char(' ');
        }
        parsed.text += QLatin1Char('$') + QString::number(index + 1);
    }
    return parsed;
}

QStringList paramNames(QStringView sql)
{
    QStringList names;
    for (const sql::Token &token : sql::tokenize(sql)) {
        if (token.kind != sql::TokenKind::Param)
            continue;
        const QString name = sql::paramName(sql, token);
        if (indexOfName(names, name) < 0)
            names.append(name);
    }
    return names;
}

} // namespace db
