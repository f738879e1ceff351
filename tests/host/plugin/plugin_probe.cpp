// plugin_probe PLUGIN CONNINFO [--core-application]: a host that loads the plug-in without a
// QApplication of its own (or, with --core-application, with a QCoreApplication only), adopts a
// connection, opens the register without waiting, and unloads the plug-in. Prints what it saw.
#include "vorna_plugin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <libpq-fe.h>
#include <memory>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: plugin_probe PLUGIN CONNINFO [--core-application]\n");
        return 2;
    }
    std::unique_ptr<QCoreApplication> coreApplication;
    if (argc > 3 && std::strcmp(argv[3], "--core-application") == 0)
        coreApplication = std::make_unique<QCoreApplication>(argc, argv);

    void *plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::printf("error %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<VornaDBSyncFn>(dlsym(plugin, "DBSync"));
    auto showRegister = reinterpret_cast<VornaShowRegisterFn>(dlsym(plugin, "Ex_F_PropriedadeRural"));
    auto libExit = reinterpret_cast<VornaLibExitFn>(dlsym(plugin, "LibExit"));
    PGconn *conn = PQconnectdb(argv[2]);
    const VornaHostConnection connection{sizeof(VornaHostConnection), "postgresql", conn};
    try {
        dbSync(nullptr, &connection, nullptr);
        std::printf("application %s\n", qobject_cast<QApplication *>(QCoreApplication::instance()) ? "gui" : "none");
        showRegister(nullptr, 0);
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            shown += window->isVisible() && window->objectName() == QLatin1String("F_PropriedadeRural");
        std::printf("registers shown %d\n", shown);
        libExit();
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
    }
    dlclose(plugin);
    PQfinish(conn);
    std::printf("done\n");
    return 0;
}
