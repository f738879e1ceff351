#include "ui/OrderByClause.h"

namespace ui {

QString quotedIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QStringList orderedBy(QStringList statement, const QString &fieldName)
{
    const QString orderMarker = QString::fromLatin1(OrderByMarker);
    qsizetype last = -1;
    for (qsizetype i = statement.size() - 1; i >= 0; --i) {
        if (statement.at(i).contains(orderMarker)) {
            last = i;
            break;
        }
    }
    if (last > 0)
        statement.erase(statement.begin() + last, statement.end());
    else
        statement.append(QString::fromLatin1(WhereMarker));
    statement.append(orderMarker);
    statement.append(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
    return statement;
}

} // namespace ui
