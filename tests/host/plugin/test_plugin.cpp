// The plug-in as a host sees it: loaded with dlopen, driven through its three C exports,
// unloaded with dlclose, and loaded again; and in hosts without a QApplication.
#include "TestDatabase.h"
#include "vorna_plugin.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QProcess>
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

TEST(Plugin, RefusesAConnectionOfAnotherKind)
{
    Plugin plugin;
    plugin.load();
    ASSERT_FALSE(HasFatalFailure());
    const VornaHostConnection oracle{sizeof(VornaHostConnection), "oracle", nullptr};
    EXPECT_THROW(plugin.dbSync(nullptr, &oracle, nullptr), std::invalid_argument);
    EXPECT_THROW(plugin.dbSync(nullptr, nullptr, nullptr), std::invalid_argument);
    plugin.libExit();
    plugin.unload();
}

TEST(Plugin, HostsWithoutAQApplication)
{
    vorna::test::TestDatabase database;
    const struct {
        const char *what;
        QStringList extra;
        QStringList expected;
    } cases[] = {
        {"no application: the plug-in makes one", {},
         {QStringLiteral("application gui"), QStringLiteral("registers shown 1"), QStringLiteral("done")}},
        {"a QCoreApplication only: refused", {QStringLiteral("--core-application")},
         {QStringLiteral("error O cadastro de propriedades rurais precisa de uma aplicação com interface gráfica "
                         "(QApplication); o host criou uma aplicação sem interface."),
          QStringLiteral("done")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(VORNA_TEST_PLUGIN_PROBE),
                    QStringList{QStringLiteral(VORNA_TEST_PLUGIN), QString::fromStdString(database.conninfo())} + c.extra);
        ASSERT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the probe crashed";
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines, c.expected) << probe.readAllStandardError().toStdString();
    }
}

} // namespace
