#include "db/Errors.h"

#include <algorithm>

namespace db {

DatabaseError::DatabaseError(const QString &message, const QString &serverMessage, const QString &sqlState,
                             const QString &sql, const QString &detail)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_serverMessage(serverMessage)
    , m_sqlState(sqlState)
    , m_sql(sql)
    , m_detail(detail)
{
}

bool DatabaseError::connectionLost() const
{
    return m_sqlState == QLatin1String(kConnectionLostState);
}

QString DatabaseError::technicalText() const
{
    QString text = m_message;
    if (!m_serverMessage.isEmpty() && !m_message.contains(m_serverMessage))
        text += QLatin1Char('\n') + m_serverMessage;
    if (!m_detail.isEmpty() && !text.contains(m_detail))
        text += QLatin1Char('\n') + m_detail;
    if (!m_sqlState.isEmpty())
        text += QStringLiteral("\nSQLSTATE: ") + m_sqlState;
    if (!m_sql.isEmpty())
        text += QStringLiteral("\nSQL:\n") + m_sql;
    return text;
}

DatabaseError DatabaseError::masked(const QStringList &secrets) const
{
    // The longest first, so that a secret inside another goes with it.
    QStringList ordered = secrets;
    ordered.removeAll(QString());
    std::sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    auto mask = [&ordered](QString text) {
        for (const QString &secret : ordered)
            text.replace(secret, QStringLiteral("****"));
        return text;
    };
    return DatabaseError(mask(m_message), mask(m_serverMessage), m_sqlState, mask(m_sql), mask(m_detail));
}

} // namespace db
