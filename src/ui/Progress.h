#pragma once
// How long work tells the interface how far it has got, and learns that the user wants it
// stopped.
//
// The loops of long work (the rows of a spreadsheet export, the pages of a report laid out,
// printed or written to PDF) call ui::progress() once per row or page. Without an observer
// (a benchmark, a tool) the call costs a test of a pointer. An action that starts long work
// installs a progress dialog for its length (ui/ProgressDialog.h); when the user presses
// "Cancelar" there, the next call throws ui::Cancelled, a silent abort that unwinds the work
// like any failure: writers drop what they wrote, a report's data set goes back to its
// record, and the action guard says nothing.
//
//     for (int row = 0; hasRow(dataSet, row); ++row) {
//         writeRow(row);
//         ui::progress(ui::ProgressUnit::Rows, row + 1, knownRows);
//     }
//
// Call it only where stopping leaves nothing half done in memory: between two rows or two
// pages, never inside a step that must finish once begun.
#include "db/Errors.h"

#include <QtGlobal>

namespace ui {

// What the work counts.
enum class ProgressUnit {
    Rows,         // rows written
    Pages,        // pages laid out, printed or written
    CountedPages, // pages counted before printing (a report that prints "page N of M")
};

// The user cancelled the work: a silent abort.
struct Cancelled : db::Abort {
    const char *what() const noexcept override { return "Operation cancelled"; }
};

class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    // `done` units are done, of `total` (0: not known yet). Throws Cancelled when the user
    // asked to stop.
    virtual void progress(ProgressUnit unit, qint64 done, qint64 total) = 0;
};

// The observer of the program's long work, or null. Returns the one it replaces.
ProgressObserver *setProgressObserver(ProgressObserver *observer);
ProgressObserver *progressObserver();

// Tells the observer, if there is one, how far the work has got; throws Cancelled when the
// user asked to stop.
inline void progress(ProgressUnit unit, qint64 done, qint64 total = 0)
{
    if (ProgressObserver *observer = progressObserver())
        observer->progress(unit, done, total);
}

} // namespace ui
