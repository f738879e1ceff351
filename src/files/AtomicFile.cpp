#include "files/AtomicFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace files {

namespace {

QString notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("o destino é uma pasta, não um arquivo");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("o destino é um dispositivo, não um arquivo");
    if (S_ISFIFO(mode))
        return QStringLiteral("o destino é um canal de comunicação (fifo), não um arquivo");
    if (S_ISSOCK(mode))
        return QStringLiteral("o destino é um soquete, não um arquivo");
    return QStringLiteral("o destino não é um arquivo comum");
}

// What the target is now: the landing path and, when something is there, its status.
struct Target {
    QString path;
    bool exists = false;
    struct stat status {};
};

Target inspect(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw WriteError(path, QStringLiteral("o nome do arquivo não foi informado"));
    const QFileInfo info(path);
    Target target;
    target.path = info.absoluteFilePath();
    if (info.isSymLink()) {
        // The link stays; the file it names is the one written (made when it is missing).
        const QString canonical = info.canonicalFilePath();
        target.path = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    const QByteArray name = QFile::encodeName(target.path);
    if (::stat(name.constData(), &target.status) == 0) {
        target.exists = true;
        if (!S_ISREG(target.status.st_mode))
            throw WriteError(path, notAFile(target.status.st_mode));
        if (::access(name.constData(), W_OK) != 0) {
            const int error = errno;
            throw WriteError(path, error == EACCES ? QStringLiteral("o arquivo existente está protegido contra gravação")
                                                   : causeOfError(error));
        }
        return target;
    }
    if (errno != ENOENT)
        throw WriteError(path, causeOfError(errno));
    struct stat folder {};
    const QByteArray folderName = QFile::encodeName(QFileInfo(target.path).absolutePath());
    if (::stat(folderName.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        throw WriteError(path, QStringLiteral("a pasta não existe"));
    return target;
}

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// Buffered writes into the temporary file's descriptor; the first failure is kept (with its
// errno) and every later write fails too.
class AtomicFile::Sink : public QIODevice {
public:
    explicit Sink(int fd) : m_fd(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }
    int error() const { return m_error; }

    // Writes out what is buffered; false on failure (error() says why).
    bool flushAll()
    {
        const char *data = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0 && m_error == 0) {
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written < 0) {
                if (errno != EINTR)
                    m_error = errno;
                continue;
            }
            data += written;
            left -= written;
        }
        m_buffer.clear();
        return m_error == 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_error != 0)
            return -1;
        m_buffer.append(data, length);
        if (m_buffer.size() >= kChunk && !flushAll())
            return -1;
        return length;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    int m_fd;
    int m_error = 0;
    QByteArray m_buffer;
};

AtomicFile::AtomicFile(const QString &path)
    : m_path(path)
{
    const Target target = inspect(path);
    m_target = target.path;
    m_existed = target.exists;
    m_old = target.status;

    // A hidden name beside the target, short enough for any file system.
    const QFileInfo info(m_target);
    QString base = info.fileName();
    if (base.size() > 120)
        base.truncate(120);
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + base + QStringLiteral(".XXXXXX"));
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw WriteError(path, causeOfError(errno));
    m_temporary = QFile::decodeName(name);
}

AtomicFile::~AtomicFile()
{
    m_sink.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

QIODevice &AtomicFile::device()
{
    if (!m_sink)
        m_sink = std::make_unique<Sink>(m_fd);
    return *m_sink;
}

void AtomicFile::throwIfWriteFailed() const
{
    if (m_sink && m_sink->error() != 0)
        throw failure(m_sink->error());
}

WriteError AtomicFile::failure(int error) const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    struct statvfs disk {};
    if (::statvfs(folder.constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY)
            return WriteError(m_path, causeOfError(EROFS));
        if (disk.f_bavail == 0)
            return WriteError(m_path, causeOfError(ENOSPC));
    }
    if (::access(folder.constData(), W_OK) != 0)
        return WriteError(m_path, causeOfError(errno));
    if (error != 0)
        return WriteError(m_path, causeOfError(error));
    return WriteError(m_path, QStringLiteral("erro de gravação"));
}

void AtomicFile::commit()
{
    if (m_committed)
        return;
    if (m_sink && !m_sink->flushAll())
        throw failure(m_sink->error());
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        throw failure(errno);
    // The permissions (and, for the administrator, the owner) of the file replaced.
    if (m_existed) {
        ::fchmod(m_fd, m_old.st_mode & 07777);
        if (::geteuid() == 0 && ::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0) {
            // Not fatal: the file is complete and the clerk's to use.
        }
    } else {
        ::fchmod(m_fd, 0666 & ~currentUmask());
    }
    m_sink.reset();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw failure(errno);
    // Something else may have taken the target's place since it was checked.
    const Target now = inspect(m_path);
    if (now.path != m_target)
        throw WriteError(m_path, QStringLiteral("o destino mudou durante a gravação"));
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        throw failure(errno);
    m_committed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
}

QString checkTarget(const QString &path)
{
    return inspect(path).path;
}

} // namespace files
