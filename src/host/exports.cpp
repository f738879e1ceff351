// The plug-in's three C exports. The load block runs on the first export the host calls (the
// host's QApplication is there by then, which it is not yet while the host's dlopen runs);
// what the library still owns goes when the host unloads it.
#include "vorna_plugin.h"

#include "host/Library.h"

#include <cstring>
#include <stdexcept>

namespace {

// Runs as the host unloads the plug-in (dlclose), or at the host's exit if it never does.
struct Unloader {
    ~Unloader()
    {
        if (host::library::loaded())
            host::library::unload();
    }
} unloader;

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

VORNA_PLUGIN_EXPORT void DBSync(void *, const VornaHostConnection *connection, void *)
{
    host::library::load();
    host::library::dbSync(hostHandle(connection));
}

VORNA_PLUGIN_EXPORT void Ex_F_PropriedadeRural(void *, unsigned char modal)
{
    host::library::load();
    host::library::showRegister(modal != 0);
}

VORNA_PLUGIN_EXPORT void LibExit(void)
{
    if (host::library::loaded())
        host::library::exit();
}

} // extern "C"
