#pragma once
// Why an export failed, in a few Portuguese words for the line "Motivo: ..." under an export's
// own failure message: the file's cause (files::WriteError: "disco cheio", "sem permissão de
// gravação na pasta", a folder or device at the path), a lost connection while the rows were
// read, the server's words for another database error, or the failure's own text.
#include <QString>

#include <exception>

namespace report {

QString motivoDaFalha(const std::exception &failure);

} // namespace report
