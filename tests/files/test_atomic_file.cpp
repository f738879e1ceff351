// A file written aside and put in place whole: what stays at the target and in its folder
// when the writing succeeds, is dropped half-way, fills the disk or meets a read-only folder,
// and what is refused at the target (a folder, a device, a fifo).
#include "ScratchDisk.h"

#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// These PrintTo overloads sit in Qt's namespace so gtest finds them by argument-dependent lookup,
// and a failed comparison of QString or QStringList prints the text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}
QT_END_NAMESPACE

using files::AtomicFile;
using files::WriteError;
using vorna::test::ScratchDisk;

namespace {

// A missing or unreadable file gives an empty array, so a check of contents fails on the
// comparison instead of throwing.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here only returns from this helper, so the calling test carries on after a write
// that did not happen.
void write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Every entry of a folder, hidden ones included.
QStringList entries(const QString &folder)
{
    // Hidden and System make a dot-named temporary file show up. Sorting by name keeps the list
    // comparable to a fixed one-name list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// lstat describes a symlink itself rather than its target. A path that does not exist, such as the
// empty path or the missing folder, gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The cause of the WriteError that `work` throws; nothing when it throws none.
std::optional<QString> causeOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const WriteError &e) {
        // Besides returning the cause, every caught error is checked to carry its cause in its
        // message.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(e.cause())) << e.what();
        return e.cause();
    }
    return std::nullopt;
}

const QString kDiscoCheio = QStringLiteral("disco cheio");

} // namespace

TEST(AtomicFile, TheTargetChangesOnlyWhenTheNewFileIsWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString plain = folder.filePath(QStringLiteral("comum"));
    ASSERT_TRUE(QDir().mkpath(plain));
    // The scratch disk holds 64 KiB while the big contents are 1 MiB, so writing them there must
    // run out of room before the commit.
    ScratchDisk small(folder.filePath(QStringLiteral("pequeno")), 64 * 1024);
    const QByteArray big(1024 * 1024, 'x');

    struct Case {
        const char *name;
        QString folder;
        QByteArray data;
        bool commit;
        // nullopt means no failure is expected. Whether the new contents end up in place then
        // depends on commit alone.
        std::optional<QString> cause; // the failure expected, or the new contents in place
    };
    const Case cases[] = {
        {"committed", plain, "novo", true, std::nullopt},
        {"dropped half-way (a cancel, a failure of the writer)", plain, big, false, std::nullopt},
        {"filling the disk", small.path(), big, true, kDiscoCheio},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // std::cout imitates gtest's skip line here, because GTEST_SKIP would end every remaining
        // case, not just this one.
        if (c.folder == small.path() && !small.available()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << small.why().toStdString() << '\n';
            continue;
        }
        const QString path = c.folder + QStringLiteral("/planilha.xlsx");
        write(path, "antigo");
        // The old file gets 0640, so the check after the write shows the target keeps the replaced
        // file's permissions.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

        const auto cause = causeOf([&] {
            AtomicFile file(path);
            EXPECT_EQ(QFileInfo(file.temporaryPath()).absolutePath(), c.folder) << "beside the target";
            QIODevice &device = file.device();
            // The data goes in 4096-byte pieces, which makes 256 writes for 1 MiB. The first
            // failed write, as on the full disk, stops the loop.
            for (qsizetype at = 0; at < c.data.size(); at += 4096) {
                if (device.write(c.data.mid(at, 4096)) < 0)
                    break;
            }
            // Without commit, the AtomicFile is destroyed at the end of the lambda. That is the
            // dropped case, and the old contents must survive it.
            if (c.commit)
                file.commit();
        });
        EXPECT_EQ(cause, c.cause);
        const bool replaced = c.commit && !c.cause;
        EXPECT_EQ(contents(path), replaced ? c.data : QByteArray("antigo"));
        EXPECT_EQ(entries(c.folder), QStringList{QStringLiteral("planilha.xlsx")}) << "no temporary file is left";
        EXPECT_EQ(modeOf(path) & 07777, mode_t(0640)) << "the permissions of the file replaced";
        QFile::remove(path);
    }
}

TEST(AtomicFile, AReadOnlyFolderRefusesAndKeepsTheOlderFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScratchDisk disk(folder.filePath(QStringLiteral("somente-leitura")), 64 * 1024);
    // Some environments cannot make the scratch disk read-only, and then the whole test is
    // skipped.
    if (!disk.canMakeReadOnly())
        GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.filePath(QStringLiteral("relatorio.pdf"));
    write(path, "antigo");
    ASSERT_TRUE(disk.makeReadOnly());

    const auto cause = causeOf([&] {
        AtomicFile file(path);
        file.device().write("novo");
        file.commit();
    });
    // The cause expected depends on whether the scratch disk is available: a read-only disk gives
    // one message, and a folder without write permission gives the other.
    const QString expected = disk.available() ? QStringLiteral("a pasta está em um disco somente para leitura")
                                              : QStringLiteral("sem permissão de gravação na pasta");
    EXPECT_EQ(cause, expected);
    EXPECT_EQ(contents(path), QByteArray("antigo"));
    EXPECT_EQ(entries(disk.path()), QStringList{QStringLiteral("relatorio.pdf")});

    // A new file there is refused as well, for the folder's sake.
    EXPECT_EQ(causeOf([&] { AtomicFile file(disk.filePath(QStringLiteral("novo.pdf"))); }), expected);
}

TEST(AtomicFile, WhatIsNoRegularFileIsRefusedAndStaysAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pasta = folder.filePath(QStringLiteral("pasta.xlsx"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString fifo = folder.filePath(QStringLiteral("canal.pdf"));
    // The fifo gives a target that is neither a folder nor a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // A copy of /dev/full where the test may make one (root); otherwise /dev/full itself, which
    // a user cannot replace anyway.
    QString device = folder.filePath(QStringLiteral("cheio.pdf"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        device = QStringLiteral("/dev/full");
    const QString link = folder.filePath(QStringLiteral("atalho.pdf"));
    // A link to a folder must be refused as a folder, so the link is followed when the target is
    // checked.
    ASSERT_TRUE(QFile::link(pasta, link));

    const QString kDispositivo = QStringLiteral("o destino é um dispositivo, não um arquivo");
    const QString kPasta = QStringLiteral("o destino é uma pasta, não um arquivo");
    const struct {
        QString path;
        QString cause;
    } cases[] = {
        {pasta, kPasta},
        {fifo, QStringLiteral("o destino é um canal de comunicação (fifo), não um arquivo")},
        {device, kDispositivo},
        {link, kPasta},
        {folder.filePath(QStringLiteral("falta/arquivo.pdf")), QStringLiteral("a pasta não existe")},
        {QString(), QStringLiteral("o nome do arquivo não foi informado")},
    };
    // The folder listing is taken before any attempt, to show that no attempt leaves a temporary
    // file behind.
    const QStringList before = entries(folder.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The mode is taken with lstat before the attempts and compared after them; the empty and
        // missing paths read 0 both times.
        const mode_t mode = modeOf(c.path);
        // checkTarget on its own and an AtomicFile that is constructed and committed must report
        // the same cause for each case.
        EXPECT_EQ(causeOf([&] { files::checkTarget(c.path); }), c.cause);
        EXPECT_EQ(causeOf([&] {
                      AtomicFile file(c.path);
                      file.commit();
                  }),
                  c.cause);
        EXPECT_EQ(modeOf(c.path), mode) << "what was there stays";
    }
    EXPECT_EQ(entries(folder.path()), before) << "no temporary file is left";
    EXPECT_TRUE(entries(pasta).isEmpty());
}

TEST(AtomicFile, ALinkStaysALinkAndANewFileGetsTheUsualPermissions)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString real = folder.filePath(QStringLiteral("real.pdf"));
    write(real, "antigo");
    const QString link = folder.filePath(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(real, link));
    {
        AtomicFile file(link);
        file.device().write("novo");
        file.commit();
    }
    // The link must stay a link, and the file it points to must get the new contents.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), QByteArray("novo"));

    // With the umask set to 022, a file created fresh is expected at 0644. The old mask is
    // restored before the check.
    const mode_t mask = ::umask(022);
    const QString fresh = folder.filePath(QStringLiteral("novo.pdf"));
    {
        AtomicFile file(fresh);
        file.commit();
    }
    ::umask(mask);
    EXPECT_EQ(modeOf(fresh) & 07777, mode_t(0644)) << "not the temporary file's 0600";
}
