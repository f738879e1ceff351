/*
 * Keeps one process-wide opener in a function-local static. Opening a file uses that opener when
 * one is set, and the desktop otherwise, so installing an empty opener brings the desktop back.
 */
#include "report/ExportOpenFile.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace report {

namespace {

FileOpener &installedOpener()
{
    static FileOpener opener;
    return opener;
}

bool desktopOpen(const QString &path)
{
    // The path is resolved against the current directory before it becomes a file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace

FileOpener setFileOpener(FileOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

bool openWithDesktop(const QString &path)
{
    const FileOpener &opener = installedOpener();
    return opener ? opener(path) : desktopOpen(path);
}

} // namespace report
