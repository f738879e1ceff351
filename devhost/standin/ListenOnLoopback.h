#pragma once
// How a stand-in service starts: on the loopback interface only, on a port the system picks,
// announced on stdout and, for scripts and tests, in a port file written whole under a
// temporary name first, so that a reader never sees half a number.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <httplib.h>

namespace standin {

// Binds, announces the port and serves until the server stops. Returns the exit code of the
// program: 1 when it cannot listen, 2 when it cannot write the port file.
inline int listenOnLoopback(httplib::Server &server, const QString &portFile, const char *programName)
{
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1\n", programName);
        return 1;
    }
    if (!portFile.isEmpty()) {
        QFile file(portFile + QStringLiteral(".tmp"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QByteArray::number(port) + '\n') < 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", programName, qPrintable(portFile));
            return 2;
        }
        file.close();
        QFile::remove(portFile);
        file.rename(portFile);
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}

} // namespace standin
