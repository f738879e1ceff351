/*
 * libinsce32.so: the state-registration (Inscrição Estadual) checker.
 *
 * The plug-in loads this library by file name on every check and calls its one export.
 * Both arguments are 8-bit text (Latin-1): the registration as typed (the caller has
 * already removed every "." and handled the exact word "ISENTO") and the two-letter state
 * code. Returns 0 when the registration is valid for that state, 1 otherwise (also for an
 * unknown state, empty text or null pointers).
 */
#ifndef INSCE32_H
#define INSCE32_H

#if defined(__GNUC__)
#define INSCE32_EXPORT __attribute__((visibility("default")))
#else
#define INSCE32_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

INSCE32_EXPORT int ConsisteInscricaoEstadual(const char *numero, const char *uf);

#ifdef __cplusplus
}
#endif

#endif /* INSCE32_H */
