#pragma once
// Folders whose disk really refuses, for tests of what a failed write leaves behind: a small
// disk that fills up, and a read-only one. As root they are tmpfs mounts of their own (root
// writes through every permission bit, so only a read-only mount refuses it), unmounted when
// the object goes. Without root a full disk cannot be made (available() is false: skip), and
// the read-only folder is a folder without write permission.
//
//     vorna::test::ScratchDisk disk(folder.filePath("cheio"), 64 * 1024);
//     if (!disk.available()) GTEST_SKIP() << disk.why();
//     ... write files into disk.path() ...
//     disk.makeReadOnly();   // existing files stay, nothing new can be written
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace vorna::test {

class ScratchDisk {
public:
    // A folder at `path` (created) on a disk of `bytes`.
    ScratchDisk(const QString &path, qint64 bytes)
        : m_path(path)
    {
        QDir().mkpath(path);
        if (::geteuid() != 0) {
            m_why = QStringLiteral("a disk of its own needs root (tmpfs mount)");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_why = QStringLiteral("mount tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }

    ~ScratchDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        else if (m_readOnly)
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    // The folder is on a small disk of its own (it fills up).
    bool available() const { return m_mounted; }
    QString why() const { return m_why; }

    // makeReadOnly() really refuses writing: a mount of its own, or a user whom permission
    // bits bind.
    bool canMakeReadOnly() const { return m_mounted || ::geteuid() != 0; }

    // From now on nothing new can be written in the folder: the mount goes read-only (root),
    // or the folder loses its write permission.
    bool makeReadOnly()
    {
        m_readOnly = true;
        if (m_mounted)
            return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
    }

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
    bool m_readOnly = false;
};

} // namespace vorna::test
