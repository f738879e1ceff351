#pragma once
// The file-open dialog of the document form (a TOpenDialog): the filter is kept in the
// system's notation, "Description|patterns|Description|patterns", and the chooser itself is
// ui::Dialogs' one, so that every file dialog of the library goes through one place and
// tests answer it as they answer message boxes.
#include <QString>

namespace property {

class DocumentFileDialog {
public:
    QString Title;
    QString Filter;
    QString InitialDir;
    // The chosen file after a confirmed Execute.
    QString FileName;

    // Shows the chooser; true when a file was chosen (FileName then holds it).
    bool Execute();
};

// A filter in the system's notation in Qt's form: "Arquivos pdf (*.pdf)|*.pdf" becomes
// "Arquivos pdf (*.pdf)"; a description without its patterns gets them appended
// ("Planilhas|*.xls;*.xlsx" -> "Planilhas (*.xls *.xlsx)"). Pairs are joined with ";;".
QString qtFileFilter(const QString &filter);

} // namespace property
