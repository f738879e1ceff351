/* The rural property register plug-in as the host sees it: three C exports, called in
 * order DBSync, Ex_F_PropriedadeRural (any number of times), LibExit, all on the host's
 * user-interface thread. No export lets an exception out: a failure is shown to the user
 * (written to stderr where nothing can be shown) and the export returns. */
#ifndef VORNA_PLUGIN_H
#define VORNA_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define VORNA_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define VORNA_PLUGIN_EXPORT
#endif

/* The host's open database connection, handed over by DBSync. */
typedef struct VornaHostConnection {
    uint32_t    size;     /* sizeof(VornaHostConnection), for later growth */
    const char *driver;   /* "postgresql" */
    void       *native;   /* the host's open PGconn* */
} VornaHostConnection;

/* Adopts the host's connection and reads (and deletes) the host's session rows. Only the
 * second argument is read. */
VORNA_PLUGIN_EXPORT void DBSync(void *unused1, const VornaHostConnection *connection, void *unused3);

/* Shows the register; nonzero modal waits until it closes. Only the second argument is read. */
VORNA_PLUGIN_EXPORT void Ex_F_PropriedadeRural(void *unused, unsigned char modal);

/* Frees the shared objects before the host unloads the plug-in. */
VORNA_PLUGIN_EXPORT void LibExit(void);

typedef void (*VornaDBSyncFn)(void *, const VornaHostConnection *, void *);
typedef void (*VornaShowRegisterFn)(void *, unsigned char);
typedef void (*VornaLibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
