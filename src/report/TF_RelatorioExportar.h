#pragma once
// The export dialog of the report screens: the user picks a format ("Excel" or "PDF")
// and a path, and "Sal&var" writes the caller's rows as a spreadsheet or its report as a
// PDF file, through the exports of a print form of its own. The dialog stays open after
// saving, so the same data can be saved again in the other format.
//
//     TF_RelatorioExportar dialog;
//     dialog.Q_Registro = &query;      // rows for "Excel"
//     dialog.ppRelatorio = &relatorio; // report for "PDF"
//     dialog.exec();

#include "forms/TF_Consult_Form5.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;

namespace db {
class DataSet;
}

namespace report {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    // The dialog over the rows and the report, shown modally (over `parent` when given) and
    // released: what the print form's exportar_relatorio and the listings' preview run.
    static void Executa(db::DataSet *Q_Registro, report::Report *ppRelatorio, int NumeroTotalColunas,
                        QWidget *parent = nullptr);

    // Set by the caller before showing the dialog.
    db::DataSet *Q_Registro = nullptr;
    report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    QLabel *Label1;
    QComboBox *cxComboFormaExportar;
    QLabel *Label2;
    QLineEdit *caminho;
    QToolButton *b_arquivo;

    // The print form whose exports the dialog runs; it lives as long as the dialog.
    TF_Print_Form5 *F_Print_Form5;

    // "Sal&var" (the inherited search button): exports in the chosen format.
    void B_LocalizaClick();
    // The folder button: the save dialog; the chosen file's full name goes into caminho.
    void b_arquivoClick();

protected:
    void FormShow() override;

private:
    std::unique_ptr<TF_Print_Form5> m_printForm;
};
