#pragma once
// Opening the PDF stored with a property document in the workstation's PDF viewer.
//
// The file lives only in the database: it is read there, copied whole into a folder of this
// session that only this user can read (one folder per document, all removed when the library
// unloads), and that copy is
// handed to the desktop's program for PDFs (report::openWithDesktop, which tests replace).
#include <QString>

namespace property {

// Opens the file of document `idDocumento` (VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS). A document
// without a file says so in an information box and opens nothing. Throws db::DatabaseError with
// the reason when the stored content is not a PDF, the copy cannot be written, or no program of
// the workstation opens it. Returns the path of the copy opened; empty when there was no file.
QString abreArquivoDoDocumento(double idDocumento);

// The name the copy takes: the stored file's name without any folder, characters that a file
// name cannot safely hold replaced by "_", ending in ".pdf"; "documento-<id>.pdf" when the
// stored name is empty.
QString nomeDaCopia(double idDocumento, const QString &nomeGuardado);

} // namespace property
