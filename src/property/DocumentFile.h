#pragma once
// The file of a property document, read from the workstation before it is stored in the
// database: a regular file (a link is followed to its target), not empty, starting as every PDF
// does ("%PDF-"), no larger than the limit the administrator set, read once and whole.
#include <QByteArray>
#include <QString>

namespace property {

// The largest file stored, in bytes: the protected configuration's setting
// (VORNA_DOCUMENT_MAX_MB / [documents] max_size_mb, whole megabytes from 1 to 1024), 20 MB
// when it is not set. Throws host::ProtectedSettingsError when the setting is not such a number
// or the configuration cannot be trusted.
qint64 documentSizeLimit();

// The content of the file at `path`. Throws db::DatabaseError with a message naming the file and
// why it is refused: not a regular file (a folder, a pipe, a device...), empty, larger than
// `maxBytes`, not a PDF, changed while it was read, or unreadable. Never waits on a pipe or a
// device: the kind of file is known before it is opened, and it is opened without blocking.
QByteArray readDocumentFile(const QString &path, qint64 maxBytes);

} // namespace property
