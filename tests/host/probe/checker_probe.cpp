// checker_probe LIBRARY NUMBER STATE: runs ConsisteIE once with the checker loaded under the
// file name LIBRARY ("-": the checker's own name) and prints "result N" or "error MESSAGE". No QCoreApplication exists, as in
// a host that has not created one yet.
#include "library/ConsisteIE.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: checker_probe LIBRARY NUMBER STATE\n");
        return 2;
    }
    if (QLatin1String(argv[1]) != QLatin1String("-"))
        host::checker::setLibraryFileName(QString::fromLocal8Bit(argv[1]));
    try {
        const int result = host::ConsisteIE(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
        std::printf("result %d\n", result);
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
    }
    return 0;
}
