// The library's one export, as the plug-in calls it.
#include "insce32.h"

#include "checker/Registration.h"

extern "C" INSCE32_EXPORT int ConsisteInscricaoEstadual(const char *numero, const char *uf)
{
    if (!numero || !uf)
        return 1;
    try {
        return checker::isValidRegistration(uf, numero) ? 0 : 1;
    } catch (...) {
        // Nothing may cross the C boundary; a failure is an invalid registration.
        return 1;
    }
}
