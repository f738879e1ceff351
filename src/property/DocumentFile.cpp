#include "property/DocumentFile.h"

#include "db/Errors.h"
#include "library/ProtectedSettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace property {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
constexpr int kDefaultMegabytes = 20;
// The database takes at most 1 GB in one value, and a statement's parameter length is an int.
constexpr int kLargestMegabytes = 1024;

QString shown(const QString &path)
{
    return QStringLiteral("'%1'").arg(QDir::toNativeSeparators(path));
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw db::DatabaseError(QStringLiteral("O arquivo %1 não pode ser guardado: %2.").arg(shown(path), reason));
}

[[noreturn]] void unreadable(const QString &path, int error)
{
    QString reason;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("o arquivo não existe");
        break;
    case EACCES:
    case EPERM:
        reason = QStringLiteral("sem permissão de leitura");
        break;
    case ELOOP:
        reason = QStringLiteral("o atalho leva a um laço de atalhos");
        break;
    default:
        reason = QStringLiteral("erro do sistema (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
        break;
    }
    throw db::DatabaseError(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(shown(path), reason));
}

// Rounded up to a tenth, so that a file just over the limit does not show as the limit.
QString megabytes(qint64 bytes)
{
    const double tenths = std::ceil(double(bytes) * 10 / kMegabyte);
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(tenths / 10, 'f', 1);
}

// Why a file of this kind is not read; empty for a regular file.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("é uma pasta, não um arquivo");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um pipe (FIFO), não um arquivo comum");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("é um dispositivo, não um arquivo comum");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um socket, não um arquivo comum");
    return QStringLiteral("não é um arquivo comum");
}

void checkKindAndSize(const QString &path, const struct stat &status, qint64 maxBytes)
{
    const QString kind = notRegular(status.st_mode);
    if (!kind.isEmpty())
        refuse(path, kind);
    if (status.st_size == 0)
        refuse(path, QStringLiteral("o arquivo está vazio"));
    if (status.st_size > maxBytes)
        refuse(path, QStringLiteral("tem %1 MB, mais que o limite de %2 MB").arg(megabytes(status.st_size),
                                                                             QString::number(maxBytes / kMegabyte)));
}

} // namespace

qint64 documentSizeLimit()
{
    using host::ProtectedSettings;
    const auto key = ProtectedSettings::Key::DocumentMaxMegabytes;
    const std::optional<QString> setting = ProtectedSettings::load().value(key);
    if (!setting)
        return kDefaultMegabytes * kMegabyte;
    bool ok = false;
    const int value = setting->trimmed().toInt(&ok);
    if (!ok || value < 1 || value > kLargestMegabytes)
        throw host::ProtectedSettingsError(
            QStringLiteral("Configuração inválida: %1 (no ambiente) ou %2 (no arquivo de configuração protegida %3) "
                           "deve ser o tamanho máximo de um documento em megabytes, um número inteiro de 1 a %4.")
                .arg(QLatin1String(ProtectedSettings::environmentName(key)),
                     QLatin1String(ProtectedSettings::fileEntryName(key)), ProtectedSettings::filePath())
                .arg(kLargestMegabytes)
                .toStdString());
    return value * kMegabyte;
}

QByteArray readDocumentFile(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    // The kind first, through the link: a pipe or a device is never opened.
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        unreadable(path, errno);
    checkKindAndSize(path, status, maxBytes);

    // Opened without waiting, should the name have become a pipe since; what was opened is
    // checked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        unreadable(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &status) != 0)
        unreadable(path, errno);
    checkKindAndSize(path, status, maxBytes);

    // Read once: exactly the size the file has, and one byte more to see that it ends there.
    const qint64 size = status.st_size;
    QByteArray content(size, Qt::Uninitialized);
    qint64 done = 0;
    char beyond = 0;
    for (;;) {
        char *into = done < size ? content.data() + done : &beyond;
        const std::size_t wanted = done < size ? std::size_t(size - done) : 1;
        const ssize_t count = ::read(fd, into, wanted);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            unreadable(path, errno);
        }
        if (count == 0)
            break;
        done += count;
        if (done > size)
            break;
    }
    if (done != size)
        refuse(path, QStringLiteral("o arquivo mudou enquanto era lido; tente de novo"));
    if (!content.startsWith("%PDF-"))
        refuse(path, QStringLiteral("o conteúdo não é de um PDF (um PDF começa com \"%PDF-\")"));
    return content;
}

} // namespace property
