#pragma once
// Opening an exported file with the desktop's program for its type (the spreadsheet
// program for an .xlsx): QDesktopServices, which asks xdg-open on Linux desktops.
//
// The opener is replaceable so that tests (and hosts without a desktop) can say what
// happens instead of starting a program.

#include <QString>

#include <functional>

namespace report {

// Opens `path`; false when no program could be started for it.
using FileOpener = std::function<bool(const QString &path)>;

// Makes `opener` the one used from now on (empty: the desktop's again) and returns the
// previous one (empty when it was the desktop's).
FileOpener setFileOpener(FileOpener opener);

// Opens `path` with the current opener; false when nothing could be started.
bool openWithDesktop(const QString &path);

} // namespace report
