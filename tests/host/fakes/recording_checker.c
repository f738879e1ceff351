/* A stand-in for the state-registration checker: appends "number|state" to the file named by
 * VORNA_TEST_CHECKER_LOG and answers 7, so a test sees what reached the checker and that its
 * answer comes back unchanged. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char *inscricao, const char *uf)
{
    const char *log = getenv("VORNA_TEST_CHECKER_LOG");
    if (log) {
        FILE *file = fopen(log, "a");
        if (file) {
            fprintf(file, "%s|%s\n", inscricao, uf);
            fclose(file);
        }
    }
    return 7;
}
