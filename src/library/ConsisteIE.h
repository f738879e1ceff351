#pragma once
// The state-registration check through the outside checker library.
#include <QString>
#include <stdexcept>

namespace host {

// Checks a Brazilian state registration (inscrição estadual) with the outside checker
// library: the checker's result, unchanged (1 means invalid). "ISENTO" (exactly so) is accepted
// at once without the checker. The checker is loaded for this call and unloaded before it
// returns. Throws std::runtime_error when the library cannot be loaded or lacks its entry point.
int ConsisteIE(const QString &inscricao, const QString &uf);

namespace checker {

// File name under which the checker is loaded: "libinsce32.so" unless changed.
QString libraryFileName();
// Tests load stand-ins under other names; an empty name restores the default.
void setLibraryFileName(const QString &fileName);

} // namespace checker

} // namespace host
