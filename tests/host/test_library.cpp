// The library's entry points against a real server: DBSync's adoption of the host's connection
// and session rows, the language switch, the clock check of the modal register, LibExit.
#include "EnvironmentGuard.h"
#include "HostSession.h"
#include "ScriptedDialogs.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "db/Session.h"
#include "library/DataModule_Library.h"
#include "library/ProtectedSettings.h"
#include "plugin/RegisterWindowFactory.h"
#include "errors/TF_Erro.h"
#include "search/SearchDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using hosttest::HostSession;

const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

db::Database &database1()
{
    return *host::DataModule_Library->Database1;
}

int activeLanguage()
{
    return host::DataModule_Library->siLangDispatcher_Main->activeLanguage();
}

using DBSyncTest = HostSession;

TEST_F(DBSyncTest, ReadsTheHostRowsInOrderAndConsumesThem)
{
    writeSessionRow("*BDE*DEFAULT COMPANY", "4", 3);
    writeSessionRow("*BDE*SERVER NAME", "servidor", 1);
    writeSessionRow("*BDE*USER*BDE* NAME", "usuario", 2); // every marker goes
    writeSessionRow("*BDE*MULTI", "a\nb", 4);             // a line break starts a line
    hostExec("INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES ('*BDE*EMPTY', NULL, 5)");
    writeSessionRow("*bde*LOWER", "x", 0); // the marker is case-sensitive
    writeSessionRow("OTHER*BDE*", "y", 6);

    host::library::dbSync(m_host);

    EXPECT_EQ(database1().params(),
              (QStringList{QStringLiteral("SERVER NAME=servidor"), QStringLiteral("USER NAME=usuario"),
                           QStringLiteral("DEFAULT COMPANY=4"), QStringLiteral("MULTI=a"), QStringLiteral("b"),
                           QStringLiteral("EMPTY=")}));
    EXPECT_EQ(database1().handle(), m_host);
    EXPECT_EQ(hostScalar("SELECT string_agg(name, ',' ORDER BY name) FROM vorna.vorna_session"), "*bde*LOWER,OTHER*BDE*");
}

TEST_F(DBSyncTest, DeletesTheRowsWithoutCommitting)
{
    writeSessionRow("*BDE*LANGUAGE", "2", 1);
    hostExec("BEGIN");
    host::library::dbSync(m_host);
    EXPECT_EQ(PQtransactionStatus(m_host), PQTRANS_INTRANS);
    EXPECT_EQ(hostScalar("SELECT count(*) FROM vorna.vorna_session"), "0");
    hostExec("ROLLBACK");
    EXPECT_EQ(hostScalar("SELECT count(*) FROM vorna.vorna_session"), "1");
}

TEST_F(DBSyncTest, WithoutRowsTheListIsEmptyAndTheInterfacePortuguese)
{
    host::library::dbSync(m_host);
    EXPECT_EQ(database1().params(), QStringList());
    EXPECT_EQ(database1().handle(), m_host);
    EXPECT_EQ(activeLanguage(), 1);

    // A second DBSync finds no rows: the first one deleted them.
    writeSessionRow("*BDE*LANGUAGE", "3", 1);
    writeSessionRow("*BDE*DEFAULT COMPANY", "2", 2);
    host::library::dbSync(m_host);
    ASSERT_EQ(database1().params().size(), 2);
    ASSERT_EQ(activeLanguage(), 3);
    host::library::dbSync(m_host);
    EXPECT_EQ(database1().params(), QStringList());
    EXPECT_EQ(database1().handle(), m_host);
    EXPECT_EQ(activeLanguage(), 1);
}

TEST_F(DBSyncTest, LanguageFromTheRows)
{
    const struct {
        const char *value; // nullptr: no LANGUAGE row
        int language;
    } cases[] = {{"3", 3}, {"2", 2}, {"1", 1}, {nullptr, 1}, {"", 1}, {"inglês", 1}, {"7", 7}, {"0", 0}, {" 2 ", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        writeSessionRow("*BDE*SERVER NAME", "servidor", 1);
        if (c.value)
            writeSessionRow("*BDE*LANGUAGE", c.value, 2);
        host::library::dbSync(m_host);
        EXPECT_EQ(activeLanguage(), c.language);
    }
}

// A form of the library that re-texts itself when the language changes.
class TranslatedForm : public QDialog {
public:
    TranslatedForm()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(&label);
        retranslate();
    }
    QLabel label;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QDialog::changeEvent(event);
    }

private:
    void retranslate() { label.setText(QCoreApplication::translate("ui::LanguageDispatcher", "Inglês")); }
};

TEST_F(DBSyncTest, LanguageThreeRetextsOpenForms)
{
    TranslatedForm form;
    form.show();
    ASSERT_EQ(form.label.text(), QStringLiteral("Inglês"));
    writeSessionRow("*BDE*LANGUAGE", "3", 1);
    host::library::dbSync(m_host);
    EXPECT_EQ(form.label.text(), QStringLiteral("English"));
    host::library::dbSync(m_host);
    EXPECT_EQ(form.label.text(), QStringLiteral("Inglês"));
}

TEST_F(DBSyncTest, InstallsTheSessionExceptionHandler)
{
    QString shown;
    host::library::setSessionExceptionHandler([&shown](const std::exception &e) { shown = QString::fromUtf8(e.what()); });
    EXPECT_FALSE(ui::exceptionHandler());
    host::library::dbSync(m_host);
    ASSERT_TRUE(ui::exceptionHandler());
    ui::exceptionHandler()(std::runtime_error("falhou"));
    EXPECT_EQ(shown, QStringLiteral("falhou"));
}

TEST_F(DBSyncTest, FailuresReachTheHost)
{
    // A database without the host's tables.
    PGconn *elsewhere = PQconnectdb(vorna::test::TestDatabase::clusterConninfo().c_str());
    ASSERT_EQ(PQstatus(elsewhere), CONNECTION_OK);
    EXPECT_THROW(host::library::dbSync(elsewhere), db::DatabaseError);
    host::library::unload();
    PQfinish(elsewhere);
}

TEST_F(DBSyncTest, LibExitFreesTheDataModuleButNotTheHostConnection)
{
    host::library::dbSync(m_host);
    const QList<QPointer<QDialog>> shared{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, host::F_Erro};
    for (const QPointer<QDialog> &dialog : shared) {
        ASSERT_FALSE(dialog.isNull());
        EXPECT_FALSE(dialog->isVisible()) << dialog->objectName().toStdString();
    }
    const QPointer<QDialog> report = F_PesquisaGlobal5Report;
    ASSERT_FALSE(report.isNull());
    host::library::exit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(host::F_Erro, nullptr);
    for (const QPointer<QDialog> &dialog : shared)
        EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(host::DataModule_Library, nullptr);
    EXPECT_EQ(db::Session::instance().findDatabase(QStringLiteral("Data_Base")), nullptr);
    EXPECT_EQ(hostScalar("SELECT 1"), "1");

    // The report search dialog stays until the library is unloaded, also across a new load.
    EXPECT_EQ(F_PesquisaGlobal5Report, report.data());
    host::library::load();
    EXPECT_EQ(F_PesquisaGlobal5Report, report.data());
    host::library::unload();
    EXPECT_TRUE(report.isNull());
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

// The load block creates the shared instances in their order; what the library owns goes in
// the reverse order when it is unloaded.
TEST_F(DBSyncTest, TheSharedInstancesComeInTheirOrder)
{
    const std::vector<std::pair<QObject *, const char *>> shared{
        {F_PesquisaGlobal, "F_PesquisaGlobal"},   {F_PesquisaGlobal2, "F_PesquisaGlobal2"},
        {F_PesquisaGlobal5, "F_PesquisaGlobal5"}, {F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report"},
        {host::F_Erro, "F_Erro"},                 {host::DataModule_Library, "DataModule_Library"}};
    QStringList gone;
    for (const auto &[object, name] : shared) {
        ASSERT_NE(object, nullptr) << name;
        QObject::connect(object, &QObject::destroyed, [&gone, name = QString::fromLatin1(name)] { gone << name; });
    }
    host::library::unload();
    EXPECT_EQ(gone, (QStringList{QStringLiteral("DataModule_Library"), QStringLiteral("F_Erro"),
                                 QStringLiteral("F_PesquisaGlobal5Report"), QStringLiteral("F_PesquisaGlobal5"),
                                 QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("F_PesquisaGlobal")}));
}

// Closes the modal window that comes up and remembers its name.
class ModalWatch {
public:
    ModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_shown.append(dialog->objectName());
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    const QStringList &shown() const { return m_shown; }

private:
    QTimer m_timer;
    QStringList m_shown;
};

class RegisterTest : public HostSession {
protected:
    void SetUp() override
    {
        HostSession::SetUp();
        if (HasFatalFailure())
            return;
        // The server's wall clock in the workstation's time zone, as in a plant where both stand.
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        const QString zone = QStringLiteral("%1%2:%3")
                                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                 .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(qAbs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
        hostExec("SET TIME ZONE INTERVAL '" + zone.toStdString() + "' HOUR TO MINUTE");
        host::library::dbSync(m_host);
    }
    void TearDown() override
    {
        host::library::setLocalClock(nullptr);
        HostSession::TearDown();
    }
    // The server's clock stands still at this moment.
    void freezeServerClock(const QDateTime &moment)
    {
        m_database->exec("CREATE OR REPLACE FUNCTION vorna.sysdate() RETURNS timestamp(0) LANGUAGE sql AS $$ SELECT "
                         "timestamp '"
                         + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() + "' $$");
    }
    void breakServerClock()
    {
        m_database->exec("CREATE OR REPLACE FUNCTION vorna.sysdate() RETURNS timestamp(0) LANGUAGE plpgsql AS $$ "
                         "BEGIN RAISE EXCEPTION 'relógio do servidor indisponível'; END $$");
    }
    void shiftServerClock(const char *offset) { hostExec("SELECT set_config('vorna.clock_offset', $1, false)", {offset}); }

    // Shows the modal register and tells what came up: the register, the warning, or both.
    void expectModalOutcome(bool registerShown)
    {
        vorna::test::ScriptedDialogs dialogs;
        if (!registerShown)
            dialogs.answerMessage(ui::MsgButton::OK, kClockWarning);
        ModalWatch watch;
        host::library::showRegister(true);
        if (registerShown) {
            EXPECT_EQ(watch.shown(), QStringList{QStringLiteral("F_PropriedadeRural")});
            EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_TRUE(watch.shown().isEmpty()) << watch.shown().join(QLatin1Char(',')).toStdString();
            ASSERT_EQ(dialogs.calls().size(), 1u);
            const auto &call = dialogs.calls().front();
            EXPECT_EQ(call.text, kClockWarning);
            EXPECT_EQ(call.type, ui::MsgType::Warning);
            EXPECT_EQ(call.buttons, ui::MsgButtons(ui::MsgButton::OK));
        }
        EXPECT_TRUE(host::F_PropriedadeRural.isNull()) << "the modal register was not freed";
    }
};

TEST_F(RegisterTest, ExactlyThreeHoursApartStillShows)
{
    const QDateTime server(QDate(2024, 3, 10), QTime(12, 0, 0));
    freezeServerClock(server);
    const struct {
        qint64 localMinusServerMs;
        bool shows;
    } cases[] = {
        {0, true},
        {3 * 3600 * 1000LL, true},
        {-3 * 3600 * 1000LL, true},
        {3 * 3600 * 1000LL + 1, false},
        {-3 * 3600 * 1000LL - 1, false},
        {3 * 3600 * 1000LL + 1000, false},
        {-3 * 3600 * 1000LL - 1000, false},
        {-24 * 3600 * 1000LL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.localMinusServerMs);
        host::library::setLocalClock([&] { return server.addMSecs(c.localMinusServerMs); });
        expectModalOutcome(c.shows);
    }
}

// Waits until the current second has most of itself left, so that the server's clock (read to
// the second) and the local one (read a moment later, to the millisecond) stay in the same
// second or the next.
void startEarlyInASecond()
{
    while (QTime::currentTime().msec() > 400)
        QThread::msleep(20);
}

TEST_F(RegisterTest, ServerClockAgainstTheWorkstationClock)
{
    const struct {
        const char *serverOffset;
        bool shows;
    } cases[] = {
        {"", true},
        {"2 hours 59 minutes", true},
        {"-2 hours -59 minutes", true},
        {"3 hours 1 second", false},
        {"-3 hours -1 second", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serverOffset);
        shiftServerClock(c.serverOffset);
        startEarlyInASecond();
        expectModalOutcome(c.shows);
    }
}

TEST_F(RegisterTest, NonModalNeverComparesClocks)
{
    vorna::test::ScriptedDialogs dialogs;
    shiftServerClock("10 hours");
    host::library::showRegister(false);
    ASSERT_FALSE(host::F_PropriedadeRural.isNull());
    const QPointer<QDialog> first = host::F_PropriedadeRural;
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->objectName(), QStringLiteral("F_PropriedadeRural"));

    // Not even read: a server whose clock cannot be read still gets a register.
    breakServerClock();
    host::library::showRegister(false);
    ASSERT_FALSE(host::F_PropriedadeRural.isNull());
    EXPECT_NE(host::F_PropriedadeRural.data(), first.data());
    EXPECT_TRUE(host::F_PropriedadeRural->isVisible());
    EXPECT_TRUE(dialogs.calls().empty());

    // Closing only hides; the forms go when the library is unloaded.
    first->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(first.isNull());
    host::library::unload();
    EXPECT_TRUE(first.isNull());
}

TEST_F(RegisterTest, ModalFailureReadingTheServerClockReachesTheHost)
{
    vorna::test::ScriptedDialogs dialogs;
    breakServerClock();
    ModalWatch watch;
    EXPECT_THROW(host::library::showRegister(true), db::DatabaseError);
    EXPECT_TRUE(watch.shown().isEmpty());
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(host::F_PropriedadeRural.isNull());
}

// Asked for before DBSync, the register needs a connection that the library opens and prepares
// by itself (role, conventions, company). Without the role password it is refused with the
// reason, and nothing is left connected; with it, the register works on the prepared connection.
TEST_F(HostSession, TheRegisterBeforeDBSyncOnlyOnAPreparedConnection)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    hosttest::EnvironmentGuard environment;
    environment.unset("VORNA_CONFIG");
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    environment.set("VORNA_DB_SERVER", QByteArray::fromStdString(m_database->conninfo()));
    environment.unset("VORNA_DB_USER");
    environment.unset("VORNA_DB_PASSWORD");
    const QByteArray rolePassword = qgetenv("VORNA_ROLE_PASSWORD");
    ASSERT_FALSE(rolePassword.isEmpty());

    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "role password configured" : "no role password");
        if (configured)
            environment.set("VORNA_ROLE_PASSWORD", rolePassword);
        else
            environment.unset("VORNA_ROLE_PASSWORD");
        host::library::unload();
        host::library::load();
        vorna::test::ScriptedDialogs dialogs;
        if (!configured) {
            try {
                host::library::showRegister(false);
                ADD_FAILURE() << "the register was opened";
            } catch (const host::ProtectedSettingsError &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Configuração ausente"))) << e.what();
            }
            EXPECT_TRUE(host::F_PropriedadeRural.isNull());
            EXPECT_FALSE(database1().connected());
            continue;
        }
        host::library::showRegister(false);
        ASSERT_FALSE(host::F_PropriedadeRural.isNull());
        EXPECT_TRUE(host::F_PropriedadeRural->isVisible());
        db::Query papel;
        papel.setSql(QStringLiteral("SELECT current_user AS papel"));
        papel.open();
        EXPECT_EQ(papel.fieldByName(QStringLiteral("papel"))->asString(), QStringLiteral("vorna_user"));
        EXPECT_TRUE(dialogs.calls().empty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
