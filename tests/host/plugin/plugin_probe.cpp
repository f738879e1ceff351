// plugin_probe PLUGIN CONNINFO SCENARIO: a host that drives the plug-in only through its C
// exports and, as a host written in C, catches nothing: an exception that left an export would
// end this process. Prints what it saw, one line at a time, and "done" at its end.
//
//   register               no QApplication of the host's: DBSync, the register without waiting,
//                          LibExit
//   core-application       the host runs a QCoreApplication only
//   null-connection        DBSync(NULL, NULL, NULL) as the first call
//   other-driver           DBSync with a connection that is not PostgreSQL's
//   register-first         the register asked for before DBSync
//   failed-transaction     DBSync on a connection whose transaction has failed
//   lost-connection        the connection is lost while the modal register is open; then the
//                          modal register is asked for again
//
// In the last four the host has its QApplication, and every modal window that comes up is
// printed ("shown NAME: TEXT") and closed.
#include "vorna_plugin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <memory>
#include <string>

namespace {

int registersShown()
{
    int shown = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        shown += window->isVisible() && window->objectName() == QLatin1String("F_PropriedadeRural");
    return shown;
}

void run(PGconn *conn, const char *sql)
{
    PQclear(PQexec(conn, sql));
}

// Prints and closes every modal window; the register is first made to lose its connection
// when the scenario asks for it.
class ModalCloser {
public:
    ModalCloser(PGconn *host, const char *conninfo, bool loseConnection)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [=] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QString text;
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                text = box->text();
            else if (auto *memo = modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
                text = memo->toPlainText();
            const QString name = modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                               : modal->objectName();
            std::printf("shown %s: %s\n", name.toUtf8().constData(), text.simplified().toUtf8().constData());
            if (loseConnection && name == QLatin1String("F_PropriedadeRural")) {
                PGconn *admin = PQconnectdb(conninfo);
                run(admin, ("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(host)) + ")").c_str());
                PQfinish(admin);
            }
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: plugin_probe PLUGIN CONNINFO SCENARIO\n");
        return 2;
    }
    const std::string scenario = argv[3];
    std::unique_ptr<QCoreApplication> application;
    if (scenario == "core-application")
        application = std::make_unique<QCoreApplication>(argc, argv);
    else if (scenario != "register")
        application = std::make_unique<QApplication>(argc, argv);

    void *plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::printf("error %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<VornaDBSyncFn>(dlsym(plugin, "DBSync"));
    auto showRegister = reinterpret_cast<VornaShowRegisterFn>(dlsym(plugin, "Ex_F_PropriedadeRural"));
    auto libExit = reinterpret_cast<VornaLibExitFn>(dlsym(plugin, "LibExit"));
    PGconn *conn = PQconnectdb(argv[2]);
    // The server's local time in the workstation's zone, as in a plant.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    run(conn, QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                  .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                  .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
                  .arg(qAbs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'))
                  .toUtf8()
                  .constData());
    const VornaHostConnection connection{sizeof(VornaHostConnection), "postgresql", conn};
    std::unique_ptr<ModalCloser> closer;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        closer = std::make_unique<ModalCloser>(conn, argv[2], scenario == "lost-connection");

    if (scenario == "register" || scenario == "core-application") {
        dbSync(nullptr, &connection, nullptr);
        std::printf("returned DBSync\n");
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            std::printf("application gui\n");
            showRegister(nullptr, 0);
            std::printf("registers shown %d\n", registersShown());
        }
    } else if (scenario == "null-connection") {
        dbSync(nullptr, nullptr, nullptr);
        std::printf("returned DBSync\n");
    } else if (scenario == "other-driver") {
        const VornaHostConnection oracle{sizeof(VornaHostConnection), "oracle", nullptr};
        dbSync(nullptr, &oracle, nullptr);
        std::printf("returned DBSync\n");
    } else if (scenario == "register-first") {
        showRegister(nullptr, 0);
        std::printf("returned Ex_F_PropriedadeRural\n");
        std::printf("registers shown %d\n", registersShown());
    } else if (scenario == "failed-transaction") {
        run(conn, "BEGIN");
        run(conn, "SELECT 1/0");
        dbSync(nullptr, &connection, nullptr);
        std::printf("returned DBSync\n");
    } else if (scenario == "lost-connection") {
        dbSync(nullptr, &connection, nullptr);
        std::printf("returned DBSync\n");
        for (int i = 0; i < 2; ++i) {
            showRegister(nullptr, 1);
            std::printf("returned Ex_F_PropriedadeRural\n");
        }
    }
    libExit();
    std::printf("returned LibExit\n");
    closer.reset();
    dlclose(plugin);
    PQfinish(conn);
    std::printf("done\n");
    return 0;
}
