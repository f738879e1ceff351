#pragma once
// Exceptions of the dataset layer.
//
//  - DatabaseError: every failure of the layer. Carries the text meant for the user (for a
//    failed statement, the server's own message, as the error form passes it on to the
//    server's translation), and the technical detail: server message, detail, SQLSTATE and
//    the failing SQL. Passwords never appear in any of them.
//  - Abort: the silent abort. Screens and dataset event handlers throw it to end an action
//    quietly after they have told the user what is wrong; the action guard swallows it.
#include <QString>
#include <QStringList>

#include <exception>
#include <stdexcept>

namespace db {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, const QString &serverMessage = QString(),
                           const QString &sqlState = QString(), const QString &sql = QString(),
                           const QString &detail = QString());

    // The text for the user: the server's message for a failed statement, else the
    // layer's own Portuguese text.
    const QString &message() const { return m_message; }
    // The server's primary message (empty when the error did not come from the server).
    const QString &serverMessage() const { return m_serverMessage; }
    const QString &detail() const { return m_detail; }
    const QString &sqlState() const { return m_sqlState; }
    // The statement as sent (empty when no statement was involved).
    const QString &sql() const { return m_sql; }
    // True when the connection to the server was lost.
    bool connectionLost() const;
    // Everything known about the failure, for the support text of the error form.
    QString technicalText() const;
    // The same error with each of `secrets` (the empty ones aside) replaced by "****" in every
    // text it carries.
    DatabaseError masked(const QStringList &secrets) const;

private:
    QString m_message;
    QString m_serverMessage;
    QString m_sqlState;
    QString m_sql;
    QString m_detail;
};

// The silent abort.
struct Abort : std::exception {
    const char *what() const noexcept override { return "Operation aborted"; }
};

// SQLSTATE given to a lost connection (class 08, connection exception).
inline constexpr const char *kConnectionLostState = "08006";

} // namespace db
