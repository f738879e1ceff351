#pragma once
// A file written whole or not at all. Everything the program saves for the user (spreadsheets,
// PDF files, printing into a file, GeoJSON) is written into a new temporary file in the
// target's own folder and renamed over the target only once it is complete and on the disk:
// a failure (a full disk, a lost connection while the rows are read) or a cancel leaves an
// older file at the target exactly as it was, and no temporary file behind.
//
//     files::AtomicFile file(path);            // refuses a folder, device or fifo at the path
//     QPdfWriter writer(&file.device());       // writers that take a device,
//     file.device().write(text);               // or bytes (a JSON document's dump()),
//     write(file.temporaryPath());             // or a file name (libxlsxwriter)
//     file.commit();                           // in place; throws files::WriteError
//
// Without commit() (an exception, a cancel) the destructor removes the temporary file.
// A symbolic link at the path stays a link: the file it points to is the one replaced. The
// new file keeps the permissions of the one it replaces (a new one gets the usual ones).
#include "files/WriteError.h"

#include <QString>

#include <memory>
#include <sys/stat.h>

class QIODevice;

namespace files {

class AtomicFile {
public:
    // Checks the target (checkTarget below) and creates the temporary file beside it. Throws
    // WriteError when the target cannot be replaced or its folder takes no new file.
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // The path as given, and where the file lands (a symbolic link followed).
    const QString &path() const { return m_path; }
    const QString &targetPath() const { return m_target; }
    // The temporary file, for writers that open a file by its name.
    const QString &temporaryPath() const { return m_temporary; }

    // The temporary file as a device, for writers that take one (QPdfWriter, streams). Writes
    // are buffered; the first one that fails is remembered and commit() fails with its cause.
    QIODevice &device();

    // Throws the failure of a write into device() as soon as one failed, so that long work
    // stops there (commit() would throw it anyway).
    void throwIfWriteFailed() const;

    // The error to throw when a writer that opened temporaryPath() by name failed. `error` is
    // the errno it left, 0 when not known; the state of the folder (read-only, refusing, full)
    // is looked at first, since a library's errno may be stale.
    WriteError failure(int error) const;

    // Puts the complete file in place of the target: flushes it to the disk, gives it its
    // permissions and renames it over the target in one step. Throws WriteError, leaving the
    // target untouched.
    void commit();

private:
    class Sink;

    QString m_path;
    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    std::unique_ptr<Sink> m_sink;
    bool m_existed = false;
    struct stat m_old {};
    bool m_committed = false;
};

// Checks that a file may be written at `path`: nothing is there or a regular file (through a
// symbolic link, too) that is not protected against writing, in a folder that exists. Returns
// the path where the file lands. Throws WriteError naming what is there instead ("o destino é
// uma pasta, não um arquivo", a device, a fifo). Screens call it before asking whether to
// replace an existing file; AtomicFile calls it again.
QString checkTarget(const QString &path);

} // namespace files
