// The plug-in's three C exports. The load block runs on the first export the host calls (the
// host's QApplication is there by then, which it is not yet while the host's dlopen runs);
// what the library still owns goes when the host unloads it.
#include "vorna_plugin.h"

#include "plugin/Library.h"
#include "ui/WindowLayout.h"

#include <cstring>
#include <stdexcept>

namespace {

// Frees what the library still owns when the host unloads it (dlclose), or at the host's exit
// when the library stays loaded till then.
struct Unloader {
    ~Unloader() { host::library::unload(); }
};

// The load block, once per load of the library (again after LibExit).
void loadBlock()
{
    host::library::load();
    // Qt makes the settings' own globals on first use and frees them at exit in the reverse
    // order; made here, before the unloader, they outlive it, so the windows it closes at the
    // host's exit can still keep their layout.
    ui::layoutSettings();
    // Constructed after everything the load block creates, so that it is destroyed first.
    static Unloader unloader;
}

PGconn *hostHandle(const VornaHostConnection *connection)
{
    if (!connection || connection->size < sizeof(VornaHostConnection))
        throw std::invalid_argument("DBSync: a conexão do host não foi informada.");
    if (!connection->driver || std::strcmp(connection->driver, "postgresql") != 0)
        throw std::invalid_argument("DBSync: a conexão do host não é uma conexão PostgreSQL.");
    return static_cast<PGconn *>(connection->native);
}

} // namespace

extern "C" {

// Nothing escapes a C export: a host written in C cannot catch an exception, and one that crossed
// into its frames would end the process. Failures are shown (or written to stderr) and the
// export returns.

VORNA_PLUGIN_EXPORT void DBSync(void *, const VornaHostConnection *connection, void *)
{
    host::library::atBoundary("DBSync", [connection] {
        loadBlock();
        host::library::dbSync(hostHandle(connection));
    });
}

VORNA_PLUGIN_EXPORT void Ex_F_PropriedadeRural(void *, unsigned char modal)
{
    host::library::atBoundary("Ex_F_PropriedadeRural", [modal] {
        loadBlock();
        host::library::showRegister(modal != 0);
    });
}

VORNA_PLUGIN_EXPORT void LibExit(void)
{
    host::library::atBoundary("LibExit", [] {
        if (host::library::loaded())
            host::library::exit();
    });
}

} // extern "C"
