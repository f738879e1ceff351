#include "db/Database.h"

#include "db/DataSet.h"
#include "db/Dialect.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/SqlParams.h"

#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <vector>

namespace db {

namespace {

constexpr const char *kStatementSavepoint = "vorna_stmt";

QByteArray savepointCommand(const char *verb, const char *name)
{
    return QByteArray(verb) + ' ' + name;
}

// What a SERVER NAME may carry of a password, as written and as meant: the value of a
// "password" keyword (quoted or not), the password of a URI's user part and of its query, or
// of a user part written without a scheme. Found by its shape, so also when libpq cannot parse
// the text.
QStringList passwordsIn(const QString &server)
{
    QStringList found;
    auto add = [&found](const QString &raw) {
        if (raw.isEmpty())
            return;
        found << raw << QUrl::fromPercentEncoding(raw.toUtf8());
    };
    static const QRegularExpression keyword(
        QStringLiteral(R"((?:^|\s)password\s*=\s*('(?:[^'\\]|\\.)*'?|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = keyword.globalMatch(server); it.hasNext();) {
        QString value = it.next().captured(1);
        if (value.startsWith(QLatin1Char('\''))) {
            value = value.mid(1);
            if (value.endsWith(QLatin1Char('\'')))
                value.chop(1);
            add(value);
            value.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        }
        add(value);
    }
    static const QRegularExpression userPart(QStringLiteral(R"(^\s*(?:[A-Za-z][A-Za-z0-9+.-]*://)?([^@/\s]*)@)"));
    const QRegularExpressionMatch user = userPart.match(server);
    if (user.hasMatch()) {
        const QString info = user.captured(1);
        const qsizetype colon = info.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            add(info.mid(colon + 1));
    }
    static const QRegularExpression query(QStringLiteral(R"([?&]password=([^&#\s]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = query.globalMatch(server); it.hasNext();)
        add(it.next().captured(1));
    return found;
}

// libpq's complaint about a connection string quotes pieces of it, and which of them belong to
// the password it cannot tell: every quoted piece goes, but the punctuation it names.
QString withoutQuotedPieces(QString text)
{
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"]*)")re"));
    QString result;
    qsizetype from = 0;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString piece = match.captured(1);
        result += text.mid(from, match.capturedStart() - from);
        result += piece == QLatin1String("=") || piece == QLatin1String("]") ? match.captured(0)
                                                                             : QStringLiteral("\"****\"");
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

qint64 rowsAffected(const PGresult *result)
{
    const char *tuples = PQcmdTuples(const_cast<PGresult *>(result));
    return tuples && *tuples ? QByteArray(tuples).toLongLong() : 0;
}

} // namespace

Database::Database(const QString &databaseName, QObject *parent)
    : QObject(parent), m_name(databaseName), m_limits(new SessionLimits(*this))
{
    Session::instance().add(this);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
    Session::instance().remove(this);
}

void Database::setDatabaseName(const QString &name)
{
    Session::instance().remove(this);
    m_name = name;
    Session::instance().add(this);
}

void Database::setParams(const QStringList &params)
{
    if (connected())
        throw DatabaseError(QStringLiteral("Não é possível alterar os parâmetros com o banco de dados conectado."));
    m_params = params;
}

QString Database::paramValue(const QString &name) const
{
    for (const QString &line : m_params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

// ---- connecting ----------------------------------------------------------------------------

void Database::prepareConnection()
{
    if (std::strcmp(pg_encoding_to_char(PQclientEncoding(m_conn)), "UTF8") != 0)
        PQsetClientEncoding(m_conn, "UTF8");
    // Dates are read in ISO form.
    const char *dateStyle = PQparameterStatus(m_conn, "DateStyle");
    if (!dateStyle || std::strncmp(dateStyle, "ISO", 3) != 0)
        pg::execCommand(m_conn, "SET DateStyle TO ISO, DMY");
}

void Database::adoptHandle(PGconn *handle)
{
    if (m_conn)
        close();
    m_conn = handle;
    m_owned = false;
    if (m_conn) {
        prepareConnection();
        Q_EMIT connectedChanged(true);
    }
}

PGconn *Database::detach()
{
    closeDataSets();
    m_limits->release();
    PGconn *handle = m_conn;
    m_conn = nullptr;
    m_owned = false;
    if (handle)
        Q_EMIT connectedChanged(false);
    return handle;
}

void Database::open()
{
    if (m_conn)
        return;
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto set = [&](const char *key, const QByteArray &value) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                values[i] = value;
                return;
            }
        }
        keys.emplace_back(key);
        values.push_back(value);
    };
    const QString server = paramValue(QStringLiteral("SERVER NAME")).trimmed();
    // Every text of a connection error is masked: the passwords given, and whatever the server
    // name carries of one.
    QStringList secrets = passwordsIn(server);
    secrets << paramValue(QStringLiteral("PASSWORD"));
    if (server.contains(QLatin1Char('=')) || server.contains(QLatin1String("://"))) {
        char *error = nullptr;
        PQconninfoOption *options = PQconninfoParse(server.toUtf8().constData(), &error);
        if (!options) {
            const QString text = error ? withoutQuotedPieces(QString::fromUtf8(error).trimmed()) : QString();
            PQfreemem(error);
            throw DatabaseError(QStringLiteral("Parâmetro SERVER NAME inválido."), text, QStringLiteral("08001"))
                .masked(secrets);
        }
        for (PQconninfoOption *option = options; option->keyword; ++option) {
            if (option->val && *option->val) {
                set(option->keyword, option->val);
                if (std::strcmp(option->keyword, "password") == 0)
                    secrets << QString::fromUtf8(option->val);
            }
        }
        PQconninfoFree(options);
    } else if (!server.isEmpty()) {
        set("host", server.toUtf8());
    }
    const QString database = paramValue(QStringLiteral("DATABASE NAME")).trimmed();
    if (!database.isEmpty())
        set("dbname", database.toUtf8());
    const QString user = paramValue(QStringLiteral("USER NAME")).trimmed();
    if (!user.isEmpty())
        set("user", user.toUtf8());
    const QString password = paramValue(QStringLiteral("PASSWORD"));
    if (!password.isEmpty())
        set("password", password.toUtf8());
    set("client_encoding", "UTF8");
    set("application_name", "vorna-propriedade-rural");
    // A dead network must end in an error, not in a wait without end.
    auto setDefault = [&](const char *key, const char *value) {
        if (std::find(keys.begin(), keys.end(), QByteArray(key)) == keys.end())
            set(key, value);
    };
    setDefault("connect_timeout", "15");
    setDefault("keepalives", "1");
    setDefault("keepalives_idle", "30");
    setDefault("keepalives_interval", "10");
    setDefault("keepalives_count", "3");
    setDefault("tcp_user_timeout", "60000");

    std::vector<const char *> keyPtrs;
    std::vector<const char *> valuePtrs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keyPtrs.push_back(keys[i].constData());
        valuePtrs.push_back(values[i].constData());
    }
    keyPtrs.push_back(nullptr);
    valuePtrs.push_back(nullptr);

    PGconn *conn = PQconnectdbParams(keyPtrs.data(), valuePtrs.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString technical = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados.\n") + technical, technical,
                            QStringLiteral("08001"))
            .masked(secrets);
    }
    m_conn = conn;
    m_owned = true;
    try {
        prepareConnection();
    } catch (...) {
        PQfinish(m_conn);
        m_conn = nullptr;
        throw;
    }
    Q_EMIT connectedChanged(true);
    if (afterConnect)
        afterConnect(*this);
}

void Database::reconnect()
{
    if (!m_conn) {
        open();
        return;
    }
    if (!pg::connectionLost(m_conn))
        return;
    // What was under way on the lost session went with it.
    for (DataSet *dataSet : dataSets()) {
        if (auto *query = qobject_cast<Query *>(dataSet))
            query->sessionLost();
    }
    m_fetching = nullptr;
    m_fetchSavepoint = false;
    m_inTransactionBeforeFetch = false;
    m_limits->forget();
    pg::reset(m_conn);
    prepareConnection();
    if (m_owned && afterConnect)
        afterConnect(*this);
    if (afterReconnect)
        afterReconnect(*this);
}

void Database::close()
{
    closeDataSets();
    if (!m_conn)
        return;
    m_limits->release();
    if (m_owned)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_owned = false;
    m_fetching = nullptr;
    m_fetchSavepoint = false;
    Q_EMIT connectedChanged(false);
}

// ---- datasets ------------------------------------------------------------------------------

QList<DataSet *> Database::dataSets() const
{
    QList<DataSet *> list;
    for (const QPointer<DataSet> &dataSet : m_dataSets) {
        if (dataSet)
            list.append(dataSet.data());
    }
    return list;
}

void Database::attachDataSet(DataSet *dataSet)
{
    m_dataSets.removeAll(nullptr);
    if (!m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void Database::detachDataSet(DataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
    m_dataSets.removeAll(nullptr);
}

void Database::closeDataSets()
{
    const QList<DataSet *> list = dataSets();
    for (DataSet *dataSet : list)
        dataSet->close();
}

// ---- statements ----------------------------------------------------------------------------

void Database::drainFetching(const QObject *requester)
{
    if (pg::waiting(m_conn))
        throw DatabaseError(QStringLiteral("O banco de dados ainda está respondendo a outra operação."));
    if (m_fetching && m_fetching != requester)
        m_fetching->drainForOtherStatement();
}

PGconn *Database::connection(const QObject *requester)
{
    // A libpq connection is not for two threads: statements run on the thread the connection
    // belongs to (the interface thread), and work on other threads hands them over to it.
    if (QThread::currentThread() != thread())
        throw DatabaseError(QStringLiteral("Comando ao banco de dados fora da linha de execução da conexão."));
    if (!m_conn)
        open();
    drainFetching(requester);
    if (pg::connectionLost(m_conn))
        throw pg::connectionError(m_conn, QString());
    m_limits->ensure(m_conn, !m_owned);
    return m_conn;
}

bool Database::inTransaction() const
{
    if (!m_conn)
        return false;
    switch (PQtransactionStatus(m_conn)) {
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR: return true;
    case PQTRANS_ACTIVE: return m_inTransactionBeforeFetch;
    default: return false;
    }
}

void Database::startTransaction()
{
    PGconn *conn = connection();
    if (inTransaction())
        throw DatabaseError(QStringLiteral("Já existe uma transação ativa."));
    pg::execCommand(conn, "BEGIN");
}

void Database::commit()
{
    PGconn *conn = connection();
    if (PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // The server would turn this COMMIT into a ROLLBACK without saying so.
        pg::execCommand(conn, "ROLLBACK");
        throw DatabaseError(
            QStringLiteral("A transação foi desfeita por causa de um erro anterior; nada foi gravado."));
    }
    pg::execCommand(conn, "COMMIT");
}

void Database::rollback()
{
    pg::execCommand(connection(), "ROLLBACK");
}

pg::Result Database::run(const QString &postgresSql, const pg::BoundParams &params, const QString &sqlForErrors,
                         const QObject *requester)
{
    PGconn *conn = connection(requester);
    const bool savepoint = inTransaction();
    if (savepoint)
        pg::execCommand(conn, savepointCommand("SAVEPOINT", kStatementSavepoint).constData());
    try {
        pg::Result result = pg::execParams(conn, postgresSql, params, sqlForErrors);
        if (savepoint)
            pg::execCommand(conn, savepointCommand("RELEASE SAVEPOINT", kStatementSavepoint).constData());
        return result;
    } catch (...) {
        if (savepoint)
            releaseStatementSavepoint(false);
        throw;
    }
}

void Database::releaseStatementSavepoint(bool ok)
{
    if (!m_conn || pg::connectionLost(m_conn))
        return;
    const QByteArray command = ok ? savepointCommand("RELEASE SAVEPOINT", kStatementSavepoint)
                                  : savepointCommand("ROLLBACK TO SAVEPOINT", kStatementSavepoint) + "; "
                                        + savepointCommand("RELEASE SAVEPOINT", kStatementSavepoint);
    try {
        pg::execCommand(m_conn, command.constData());
    } catch (const DatabaseError &) {
        // The transaction is in a state the next statement will report.
    }
}

void Database::allOrNothing(const std::function<void()> &work, const char *label)
{
    Transaction unit(*this, label);
    work();
    unit.commit();
}

qint64 Database::execute(const QString &sql, const ParamSource &params, const QObject *requester)
{
    auto runOne = [&](const QString &postgres) -> qint64 {
        const ParsedSql parsed = parseParams(postgres);
        pg::BoundParams bound;
        for (const QString &name : parsed.names) {
            const auto [type, value] = params(name);
            bound.add(type, value);
        }
        const pg::Result result = run(parsed.text, bound, sql, requester);
        return rowsAffected(result.get());
    };
    if (dialect::isAnonymousBlock(sql)) {
        const QStringList statements = dialect::blockStatements(sql);
        qint64 total = 0;
        connection(requester);
        allOrNothing(
            [&] {
                for (const QString &statement : statements)
                    total += runOne(statement);
            },
            "vorna_block");
        return total;
    }
    return runOne(dialect::toPostgres(sql));
}

qint64 Database::execSql(const QString &sql, const QVariantMap &params)
{
    return execute(sql, [&params](const QString &name) -> std::pair<FieldType, QVariant> {
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return {pg::typeOfVariant(it.value()), it.value()};
        }
        throw DatabaseError(QStringLiteral("Parâmetro '%1' sem valor.").arg(name));
    });
}

QVariant Database::callProcedure(const QString &name, const QVariantList &args)
{
    QString sql = QStringLiteral("SELECT ") + dialect::routineName(name) + QLatin1Char('(');
    pg::BoundParams bound;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += QLatin1Char('$') + QString::number(i + 1);
        bound.add(pg::typeOfVariant(args[i]), args[i]);
    }
    sql += QLatin1Char(')');
    const pg::Result result = run(sql, bound, sql);
    PGresult *r = result.get();
    if (PQntuples(r) == 0 || PQnfields(r) == 0 || PQgetisnull(r, 0, 0))
        return QVariant();
    const Oid type = PQftype(r, 0);
    if (type == 2278) // void: a procedure
        return QVariant();
    int size = 0;
    const FieldType fieldType = pg::fieldTypeOf(type, PQfmod(r, 0), &size);
    return pg::decode(fieldType, type, PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
}

// ---- fetching ------------------------------------------------------------------------------

void Database::beginFetch(Query *query)
{
    m_inTransactionBeforeFetch = inTransaction();
    m_fetchSavepoint = false;
    if (m_inTransactionBeforeFetch) {
        pg::execCommand(m_conn, savepointCommand("SAVEPOINT", kStatementSavepoint).constData());
        m_fetchSavepoint = true;
    }
    m_fetching = query;
}

void Database::endFetch(Query *query, bool ok)
{
    if (m_fetching != query)
        return;
    m_fetching = nullptr;
    m_limits->statementEnded();
    if (m_fetchSavepoint) {
        m_fetchSavepoint = false;
        releaseStatementSavepoint(ok);
    }
}

// ---- Transaction ---------------------------------------------------------------------------

Transaction::Transaction(Database &database, const char *label) : m_database(database)
{
    // Rows still on their way belong to the statement before this unit.
    PGconn *conn = m_database.connection();
    if (!m_database.inTransaction()) {
        m_database.startTransaction();
        return;
    }
    m_savepoint = QByteArray(label) + '_' + QByteArray::number(++m_database.m_savepointSerial);
    pg::execCommand(conn, savepointCommand("SAVEPOINT", m_savepoint.constData()).constData());
}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (started()) {
        m_database.commit();
        m_done = true;
        return;
    }
    PGconn *conn = m_database.connection();
    if (PQtransactionStatus(conn) == PQTRANS_INERROR) {
        // A release would fail the same way; the unit's work is undone and the enclosing
        // transaction is usable again.
        rollback();
        throw DatabaseError(
            QStringLiteral("A transação foi desfeita por causa de um erro anterior; nada foi gravado."));
    }
    pg::execCommand(conn, savepointCommand("RELEASE SAVEPOINT", m_savepoint.constData()).constData());
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    PGconn *conn = m_database.handle();
    if (pg::connectionLost(conn))
        return;
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    if (status != PQTRANS_INTRANS && status != PQTRANS_INERROR)
        return;
    if (started())
        pg::execCommand(conn, "ROLLBACK");
    else
        pg::execCommand(conn, (savepointCommand("ROLLBACK TO SAVEPOINT", m_savepoint.constData()) + "; "
                               + savepointCommand("RELEASE SAVEPOINT", m_savepoint.constData()))
                                  .constData());
}

} // namespace db
