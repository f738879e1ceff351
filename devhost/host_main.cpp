// vorna-host: the development host. Opens the database as the plant's host application does,
// leaves the session rows, loads the plug-in and calls its exports in order.
//
//   vorna-host --conninfo "host=... dbname=..." [--language 1|2|3] [--company N]
//              [--non-modal] [--plugin PATH] [--screenshot FILE]
//
// With --screenshot the register's window is saved to FILE once it is shown and then closed,
// so the host can run unattended (under Xvfb on a machine without a display).
#include "HostSession.h"
#include "vorna_plugin.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>

namespace {

QString defaultPluginPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libpropriedaderural.so"));
}

// Saves the register's window once it is on screen, then closes it (ending a modal call).
void scheduleScreenshot(const QString &file)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, [timer, file]() {
        QWidget *window = QApplication::activeModalWidget();
        if (!window) {
            for (QWidget *candidate : QApplication::topLevelWidgets())
                if (candidate->isVisible() && candidate->objectName() == QStringLiteral("F_PropriedadeRural"))
                    window = candidate;
        }
        if (!window)
            return;
        timer->stop();
        // Let the first rows be painted before grabbing.
        QTimer::singleShot(1500, window, [window, file]() {
            const bool saved = window->grab().save(file);
            std::fprintf(stderr, saved ? "vorna-host: screenshot written to %s\n" : "vorna-host: could not write %s\n",
                         qUtf8Printable(file));
            window->close();
        });
    });
    timer->start();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorna-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Host de desenvolvimento do cadastro de propriedades rurais"));
    parser.addHelpOption();
    QCommandLineOption conninfo(QStringLiteral("conninfo"), QStringLiteral("Conexão libpq (ou VORNA_CONNINFO)."), QStringLiteral("texto"),
                                qEnvironmentVariable("VORNA_CONNINFO"));
    QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Idioma: 1 português, 2 espanhol, 3 inglês."), QStringLiteral("n"),
                                QStringLiteral("1"));
    QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Empresa da sessão."), QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption nonModal(QStringLiteral("non-modal"), QStringLiteral("Abre o cadastro sem esperar."));
    QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("Caminho do plug-in."), QStringLiteral("arquivo"), defaultPluginPath());
    QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Grava a janela do cadastro neste arquivo e fecha."),
                                  QStringLiteral("arquivo"));
    parser.addOptions({conninfo, language, company, nonModal, plugin, screenshot});
    parser.process(app);

    HostOptions options;
    options.conninfo = parser.value(conninfo).toStdString();
    options.language = parser.value(language).toInt();
    options.company = parser.value(company).toInt();
    if (options.conninfo.empty()) {
        std::fprintf(stderr, "vorna-host: informe --conninfo ou VORNA_CONNINFO\n");
        return 2;
    }

    const QByteArray pluginPath = QFileInfo(parser.value(plugin)).absoluteFilePath().toLocal8Bit();
    void *library = dlopen(pluginPath.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "vorna-host: não foi possível carregar o plug-in: %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<VornaDBSyncFn>(dlsym(library, "DBSync"));
    auto showRegister = reinterpret_cast<VornaShowRegisterFn>(dlsym(library, "Ex_F_PropriedadeRural"));
    auto libExit = reinterpret_cast<VornaLibExitFn>(dlsym(library, "LibExit"));
    if (!dbSync || !showRegister || !libExit) {
        std::fprintf(stderr, "vorna-host: o plug-in não exporta DBSync, Ex_F_PropriedadeRural e LibExit\n");
        dlclose(library);
        return 1;
    }

    int status = 0;
    try {
        HostSession session(options);
        // A plant's workstation keeps the server's local time; this machine plays one, so its
        // clock reads in the server's zone unless TZ says otherwise. The register refuses to
        // open modally when the two clocks are more than three hours apart.
        if (qEnvironmentVariableIsEmpty("TZ")) {
            qputenv("TZ", QByteArray::fromStdString(session.serverTimeZone()));
            tzset();
        }
        session.writeSessionRows();
        const VornaHostConnection connection{sizeof(VornaHostConnection), "postgresql", session.connection()};
        dbSync(nullptr, &connection, nullptr);

        if (parser.isSet(screenshot))
            scheduleScreenshot(parser.value(screenshot));
        const bool modal = !parser.isSet(nonModal);
        showRegister(nullptr, modal ? 1 : 0);
        if (!modal)
            status = app.exec();
        libExit();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorna-host: %s\n", e.what());
        status = 1;
    }
    dlclose(library);
    return status;
}
