#include "library/DataModule_Library.h"

#include "db/Conversions.h"
#include "db/Query.h"
#include "library/ProtectedSettings.h"
#include "ui/ActionGuard.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <optional>

namespace host {

TDataModule_Library *DataModule_Library = nullptr;

namespace {

QString storeValue(const ProtectedSettings *store, ProtectedSettings::Key key)
{
    return store ? store->value(key).value_or(QString()) : QString();
}

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

QString respostaDoPapel(const QString &senha, const QString &sal, qint64 iteracoes, const QString &desafio)
{
    // The stored digest: SHA-256 of salt and password, then of digest and salt again, as many
    // times as the server keeps it.
    const QByteArray salBytes = sal.toUtf8();
    QByteArray resumo = sha256(salBytes + senha.toUtf8());
    for (qint64 i = 2; i <= iteracoes; ++i)
        resumo = sha256(resumo + salBytes);
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(desafio.toUtf8(), resumo, QCryptographicHash::Sha256).toHex());
}

QStringList TDataModule_Library::designTimeParams(const ProtectedSettings *store)
{
    return {
        QStringLiteral("SERVER NAME=") + storeValue(store, ProtectedSettings::Key::DatabaseServer),
        QStringLiteral("USER NAME=") + storeValue(store, ProtectedSettings::Key::DatabaseUser),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
        QStringLiteral("PASSWORD=") + storeValue(store, ProtectedSettings::Key::DatabasePassword),
    };
}

db::StatementLimits TDataModule_Library::statementLimits(const ProtectedSettings *store)
{
    constexpr double kLockSeconds = 5;
    constexpr double kStatementSeconds = 30;
    db::StatementLimits limits;
    limits.lockTimeoutMs = store ? store->milliseconds(ProtectedSettings::Key::LockTimeout, kLockSeconds)
                                 : int(kLockSeconds * 1000);
    limits.statementTimeoutMs = store
        ? store->milliseconds(ProtectedSettings::Key::StatementTimeout, kStatementSeconds)
        : int(kStatementSeconds * 1000);
    return limits;
}

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent)
    , siLangDispatcher_Main(new ui::LanguageDispatcher(this))
    , Database1(new db::Database(QStringLiteral("Data_Base"), this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Database1->setObjectName(QStringLiteral("Database1"));
    // A store that cannot be trusted is reported as the module is created, which goes on
    // without its settings; the role password, which a connection of the library's own
    // cannot do without, is asked of the store again when it is needed.
    std::optional<ProtectedSettings> store;
    try {
        store = ProtectedSettings::load();
    } catch (...) {
        ui::reportCurrentException();
    }
    Database1->setParams(designTimeParams(store ? &*store : nullptr));
    // A limit the store gets wrong is reported; both limits then keep their defaults.
    try {
        Database1->setStatementLimits(statementLimits(store ? &*store : nullptr));
    } catch (...) {
        Database1->setStatementLimits(statementLimits(nullptr));
        ui::reportCurrentException();
    }
    m_previousWaitObserver = db::setWaitObserver(&waitDialog);
    Database1->afterConnect = [this](db::Database &sender) { Database1AfterConnect(sender); };
    Database1->afterReconnect = [this](db::Database &sender) { Database1AfterReconnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    if (ui::ControlsLocalizer::installed() == &cxLocalizer)
        ui::ControlsLocalizer::install(nullptr);
    Database1->afterConnect = nullptr;
    Database1->afterReconnect = nullptr;
    Database1->close();
    if (db::waitObserver() == &waitDialog)
        db::setWaitObserver(m_previousWaitObserver);
}

void TDataModule_Library::DataModuleCreate()
{
    try {
        if (cxLocalizer.loadFromHostFolder())
            ui::ControlsLocalizer::install(&cxLocalizer);
    } catch (...) {
        cxLocalizer.clear();
        ui::reportCurrentException();
    }
}

void TDataModule_Library::Database1AfterConnect(db::Database &sender)
{
    const QString senha = ProtectedSettings::load().required(ProtectedSettings::Key::RolePassword);

    db::Query query;
    query.setDatabase(&sender);
    // PostgreSQL roles take no password: the password is proved, then the role is set. The
    // proof answers a one-time challenge of the server, so that the password itself never
    // travels in a statement (which the server may write to its log).
    query.setSql(QStringLiteral("SELECT desafio, sal, iteracoes FROM vorna.desafio_papel()"));
    query.open();
    const QString resposta = respostaDoPapel(senha, query.fieldByName(QStringLiteral("sal"))->asString(),
                                             query.fieldByName(QStringLiteral("iteracoes"))->asInteger(),
                                             query.fieldByName(QStringLiteral("desafio"))->asString());
    query.close();
    query.setSql(QStringLiteral("SELECT vorna.habilitar_papel(:resposta)"));
    query.paramByName(QStringLiteral("resposta")).setAsString(resposta);
    query.execSql();
    query.setSql(QStringLiteral("SET ROLE VORNA_USER"));
    query.execSql();

    query.setSql(QStringLiteral("BEGIN VORNA.SET_NLS_PARAMETERS; END;"));
    query.execSql();

    const double empresa = db::strToFloat(sender.paramValue(QStringLiteral("DEFAULT COMPANY"))).value_or(1.0);
    query.setSql(QStringLiteral("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.execSql();
}

void TDataModule_Library::SetEmpresa(double empresa)
{
    db::Query query;
    query.setSql(QStringLiteral("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.execSql();
    m_empresaDaSessao = empresa;
}

void TDataModule_Library::LembraSessao()
{
    db::Query query;
    query.setDatabase(Database1);
    query.setSql(QStringLiteral("SELECT current_setting('vorna.programa', true) programa, "
                                "VORNA.PKG_VORNA.GET_EMPRESA empresa FROM DUAL"));
    query.open();
    m_programaDaSessao = query.fieldByName(QStringLiteral("programa"))->asString();
    m_empresaDaSessao = query.fieldByName(QStringLiteral("empresa"))->asFloat();
}

void TDataModule_Library::Database1AfterReconnect(db::Database &sender)
{
    db::Query query;
    query.setDatabase(&sender);
    // Without the host's screen program the permission functions would find no restriction.
    if (!m_programaDaSessao.isEmpty()) {
        query.setSql(QStringLiteral("SELECT set_config('vorna.programa', :programa, false) FROM DUAL"));
        query.paramByName(QStringLiteral("programa")).setAsString(m_programaDaSessao);
        query.open();
        query.close();
    }
    query.setSql(QStringLiteral("BEGIN VORNA.SET_NLS_PARAMETERS; END;"));
    query.execSql();
    const double empresa = m_empresaDaSessao.value_or(
        db::strToFloat(sender.paramValue(QStringLiteral("DEFAULT COMPANY"))).value_or(1.0));
    query.setSql(QStringLiteral("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query.execSql();
}

} // namespace host
