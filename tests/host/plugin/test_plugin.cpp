// The plug-in as a host sees it: loaded with dlopen, driven through its three C exports,
// unloaded with dlclose, and loaded again; and in hosts without a QApplication.
#include "TestDatabase.h"
#include "vorna_plugin.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

struct Plugin {
    void *library = nullptr;
    VornaDBSyncFn dbSync = nullptr;
    VornaShowRegisterFn showRegister = nullptr;
    VornaLibExitFn libExit = nullptr;

    void load()
    {
        library = dlopen(VORNA_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbSync = reinterpret_cast<VornaDBSyncFn>(dlsym(library, "DBSync"));
        showRegister = reinterpret_cast<VornaShowRegisterFn>(dlsym(library, "Ex_F_PropriedadeRural"));
        libExit = reinterpret_cast<VornaLibExitFn>(dlsym(library, "LibExit"));
        ASSERT_TRUE(dbSync && showRegister && libExit);
    }
    void unload()
    {
        ASSERT_EQ(dlclose(library), 0) << dlerror();
        library = nullptr;
    }
};

void exec(PGconn *conn, const char *sql)
{
    PGresult *result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQresultErrorMessage(result);
    PQclear(result);
}

int registersOnScreen()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += window->isVisible() && window->objectName() == QLatin1String("F_PropriedadeRural");
    return count;
}

// Shows the register modally and closes it as soon as it is up.
void showAndCloseModal(const Plugin &plugin)
{
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->objectName();
            dialog->reject();
        }
    });
    closer.start(5);
    plugin.showRegister(nullptr, 1);
    EXPECT_EQ(shown, QStringLiteral("F_PropriedadeRural"));
}

TEST(Plugin, LoadDriveUnloadAndLoadAgain)
{
    vorna::test::TestDatabase database;
    PGconn *host = database.connect();
    // The server's local time in the workstation's zone, as in a plant.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const QString zone = QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
    exec(host, zone.toUtf8().constData());
    const VornaHostConnection connection{sizeof(VornaHostConnection), "postgresql", host};

    // The first round leaves a register open when the plug-in goes; the second also shows one
    // modally (reading the server's clock) and is loaded after the first was unloaded.
    for (const bool modalToo : {false, true}) {
        SCOPED_TRACE(modalToo ? "non-modal and modal" : "non-modal");
        const int before = registersOnScreen();
        Plugin plugin;
        plugin.load();
        ASSERT_FALSE(HasFatalFailure());
        exec(host, "INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)");
        plugin.dbSync(nullptr, &connection, nullptr);
        plugin.showRegister(nullptr, 0);
        EXPECT_EQ(registersOnScreen(), before + 1);
        if (modalToo) {
            showAndCloseModal(plugin);
            EXPECT_EQ(registersOnScreen(), before + 1); // the modal one is gone, the other stays
        }
        plugin.libExit();
        plugin.unload();
        ASSERT_FALSE(HasFatalFailure());

        // Once the plug-in is really gone, so are its windows. (While anything pins it in
        // memory, dlclose leaves it loaded and they stay until the process ends.)
        void *stillLoaded = dlopen(VORNA_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
        if (stillLoaded)
            dlclose(stillLoaded);
        else
            EXPECT_EQ(registersOnScreen(), 0) << "a register outlived the plug-in";

        // Qt goes on working: events, a language change, new windows.
        QCoreApplication::processEvents();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &change);
        }
        QDialog other;
        other.show();
        QCoreApplication::processEvents();
    }

    // The host's connection was lent, never closed.
    PGresult *result = PQexec(host, "SELECT 1");
    EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK);
    PQclear(result);
    PQfinish(host);
}

// Nothing leaves a C export: a host written in C (the probe, which catches nothing) sees each
// failure shown to the user, or written to stderr where nothing can be shown, and the export
// return; the process ends normally.
TEST(Plugin, NoFailureLeavesAnExport)
{
    vorna::test::TestDatabase database;
    QTemporaryDir emptyConfig;
    ASSERT_TRUE(emptyConfig.isValid());
    const struct {
        const char *scenario;
        QStringList expected; // the probe's lines; one ending in "…" stands for any line so begun
        const char *stderrHas;
    } cases[] = {
        {"register",
         {QStringLiteral("returned DBSync"), QStringLiteral("application gui"), QStringLiteral("registers shown 1"),
          QStringLiteral("returned LibExit"), QStringLiteral("done")},
         ""},
        {"core-application",
         {QStringLiteral("returned DBSync"), QStringLiteral("returned LibExit"), QStringLiteral("done")},
         "propriedaderural: DBSync: O cadastro de propriedades rurais precisa de uma aplicação com interface gráfica"},
        {"null-connection",
         {QStringLiteral("shown QMessageBox: DBSync: a conexão do host não foi informada."),
          QStringLiteral("returned DBSync"), QStringLiteral("returned LibExit"), QStringLiteral("done")},
         ""},
        {"other-driver",
         {QStringLiteral("shown QMessageBox: DBSync: a conexão do host não é uma conexão PostgreSQL."),
          QStringLiteral("returned DBSync"), QStringLiteral("returned LibExit"), QStringLiteral("done")},
         ""},
        {"register-first",
         {QStringLiteral("shown QMessageBox: Configuração ausente: defina VORNA_ROLE_PASSWORD…"),
          QStringLiteral("returned Ex_F_PropriedadeRural"), QStringLiteral("registers shown 0"),
          QStringLiteral("returned LibExit"), QStringLiteral("done")},
         ""},
        {"failed-transaction",
         {QStringLiteral("shown F_Erro: current transaction is aborted…"), QStringLiteral("returned DBSync"),
          QStringLiteral("returned LibExit"), QStringLiteral("done")},
         ""},
        {"lost-connection",
         {QStringLiteral("returned DBSync"), QStringLiteral("shown F_PropriedadeRural: "),
          QStringLiteral("returned Ex_F_PropriedadeRural"),
          QStringLiteral("shown F_Erro: Conexão com o banco de dados perdida.…"),
          QStringLiteral("returned Ex_F_PropriedadeRural"), QStringLiteral("returned LibExit"),
          QStringLiteral("done")},
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scenario);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The library's own connection, were it to open one, has a server but no role password.
        environment.insert(QStringLiteral("VORNA_DB_SERVER"), QString::fromStdString(database.conninfo()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), emptyConfig.path());
        environment.remove(QStringLiteral("VORNA_CONFIG"));
        environment.remove(QStringLiteral("VORNA_ROLE_PASSWORD"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(VORNA_TEST_PLUGIN_PROBE),
                    {QStringLiteral(VORNA_TEST_PLUGIN), QString::fromStdString(database.conninfo()),
                     QString::fromLatin1(c.scenario)});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the probe crashed: " << errors.toStdString();
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        bool matches = lines.size() == c.expected.size();
        for (qsizetype i = 0; matches && i < lines.size(); ++i) {
            const QString &expected = c.expected[i];
            matches = expected.endsWith(QChar(0x2026)) ? lines[i].startsWith(expected.chopped(1)) : lines[i] == expected;
        }
        EXPECT_TRUE(matches) << lines.join(QLatin1Char('\n')).toStdString() << "\n-- stderr:\n" << errors.toStdString();
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.stderrHas))) << errors.toStdString();
    }
}

} // namespace
