#pragma once
// The library's life inside the host: the load block, the work behind the three C exports
// (exports.cpp only forwards to these), and what goes when the library is unloaded.
//
//   load()          once, on the first export called: a QApplication when the host has none,
//                   the shared instances in order, the short date format
//   dbSync()        adopts the host's connection, reads (and deletes) its session rows,
//                   switches the language
//   showRegister()  the register, modally after the clock check, or not
//   exit()          frees the shared instances (LibExit)
//   unload()        frees what the library still owns when the host unloads it
//
// Everything runs on the host's user-interface thread.
#include "ui/ActionGuard.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <libpq-fe.h>

class QObject;

namespace host::library {

// The load block; later calls do nothing until exit() has finished the library. Throws when
// the host runs a QCoreApplication that is not a QApplication (the library's forms cannot
// live there).
void load();
bool loaded();

// DBSync: installs the session's exception handler, closes Database1 and its datasets,
// adopts handle, replaces the whole parameter list of Database1 by the host's session rows
// (deleting them, without a commit), notes the host's set-up of the session for a later
// reconnection (TDataModule_Library::LembraSessao) and makes "LANGUAGE" (1 when missing or not
// a number) the active language. Failures propagate.
void dbSync(PGconn *handle);

// Ex_F_PropriedadeRural: creates the register form (F_PropriedadeRural). Not modal: shows it
// and returns; it lives until the library is unloaded. Modal: compares the server's clock with
// the local one and shows the form modally unless they are more than three hours apart, in
// which case a warning is shown instead; the form is freed either way. A failure reading the
// server's clock propagates. Asked for before DBSync, the register needs a connection the
// library opens and prepares by itself; when that fails (no role password configured, say) the
// failure propagates and no register is created.
void showRegister(bool modal);

// LibExit: frees the shared instances that the library frees itself, clearing each global
// reference before freeing it. The library is finished: an export called afterwards runs the
// load block again.
void exit();

// The library is going: frees every object the library still owns (register forms left
// open, the shared instances exit() does not free) while a QApplication exists to free them
// in, then the QApplication when the library created it.
void unload();

// The C boundary: runs the work of the export `exportName` and lets no exception out. A failure
// is shown through the error handling (the installed exception handler, the error form once
// DBSync has run, else the plain error box), or, where nothing can be shown (no QApplication),
// written to stderr; a silent abort shows nothing.
void atBoundary(const char *exportName, const std::function<void()> &work) noexcept;

// Objects owned by the library as a whole ("the application object"), deleted by unload()
// unless deleted before.
void adopt(QObject *object);

// The session parameter rows the host left ("*BDE*" + name, c_value, in n_value order) as
// "NAME=value" lines; the rows are deleted. No commit.
QStringList ParametrosSessao();

// The workstation's clock as the modal register reads it. An empty function restores the
// system clock; tests install their own.
using LocalClock = std::function<QDateTime()>;
void setLocalClock(LocalClock clock);

// The error form's display: installed as the exception handler of every guarded action by
// dbSync() once set. The error form sets it when it is created and clears it when it goes.
void setSessionExceptionHandler(ui::ExceptionHandler handler);

} // namespace host::library
