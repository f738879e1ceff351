#pragma once
// The base of every report screen: a small form where the user sets a report's
// parameters, then views or prints it. It gives the tool bar ("&Visualiza", "&Imprime",
// "&Sair"), a guard that lets one view or print run at a time, the preview call, and the
// exports of a report's data (spreadsheet, PDF, and the dialog that chooses between them).
//
// A derived report screen hooks its own work to the two buttons in one of two ways:
//
//  - overrides B_VisualizaClick / B_ImprimeClick (the sender is the button clicked);
//  - or assigns EventoVisualizaFilho / EventoImprimeFilho, for instance to run one
//    handler for both buttons and tell them apart by the sender:
//        EventoImprimeFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
//
// Either way the handler runs under the click guard: a click on either button while one
// of them is still running (a preview's nested event loop, a long print) does nothing.

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QFrame;
class QKeyEvent;
class QPrinter;

namespace db {
class DataSet;
}

namespace report {
class Report;
}

namespace ui {
class BevelLine;
class ToolBarButton;
class ToolBarPanel;
class ToolBarRow;
class ToolBarSeparator;
} // namespace ui

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    // A click handler of the derived form; `sender` is the button clicked.
    using NotifyEvent = std::function<void(QObject *sender)>;

    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    // Where a derived form puts its parameter controls (it sets the layout).
    QWidget *clientArea() const { return m_clientArea; }

    ui::ToolBarPanel *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    ui::BevelLine *Bevel_Panel;
    ui::ToolBarRow *ToolBar1;
    ui::ToolBarButton *B_Visualiza;
    ui::ToolBarButton *B_Imprime;
    ui::ToolBarButton *B_Exportar; // hidden; derived forms that export show and bind it
    ui::ToolBarButton *B_Envia;    // hidden; no handler here
    ui::ToolBarButton *B_Sair;
    ui::ToolBarSeparator *ToolButton1;

    // The exports. The spreadsheet ones take any dataset (a query, an in-memory table)
    // and read its rows once from the first (see report/ExportXlsx.h): a two-way one without
    // moving its current record, a closed one opened forward-only for the export alone.
    //
    // Every export writes its file aside and puts it at the path only when complete
    // (files/AtomicFile.h): a failure leaves an older file as it was. A path that holds no
    // regular file (a folder, a device, a fifo) is refused, naming what is there.
    //
    // An export that takes long shows the progress dialog with "Cancelar"; a cancel ends it
    // at once with a silent abort, writes no file (an older file at the path stays as it
    // was) and says nothing more.

    // Writes the rows as a spreadsheet, each value typed by what its text reads as
    // (number, date, text), columns widened to their texts; NumeroTotalColunas 0 means
    // every field. Asks before overwriting an existing file; tells when done. Failures
    // go on to the caller (the error form).
    void exportar_excel(db::DataSet &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Writes the rows as a spreadsheet typed by field (numbers, dates, texts) on a sheet
    // named "Relatório", then offers to open it. Every failure ends in one message, with the
    // cause on a line of its own ("Motivo: disco cheio").
    void exportar_excel2(db::DataSet &Q_Registro, const QString &caminho);
    // Prints the report into a PDF file at the path, after asking before overwriting an
    // existing one. The report keeps the PDF device afterwards.
    void exportar_pdf(report::Report &ppRelatorio, const QString &caminho);
    // The export dialog over the rows and the report.
    void exportar_relatorio(db::DataSet &Q_Registro, report::Report &ppRelatorio, int NumeroTotalColunas);

    // Opens a saved spreadsheet with the desktop's spreadsheet program; a warning when
    // none can be started (the file stays saved).
    static void AbrePlanilha(const QString &arquivo);

    // Handlers, named as the system names them.
    virtual void FormShow();
    virtual void B_VisualizaClick(QObject *sender);
    virtual void B_ImprimeClick(QObject *sender);
    void B_SairClick();
    void ToolButton6Click();
    // The printer selection dialog over printer(), for derived forms that add a
    // configuration button; true when the user confirms.
    bool B_ConfiguraClick();
    // Shows the report in the preview window, released afterwards, also on failure.
    void Preview(QObject *sender, report::Report &report);

    // PrintDialog1's printer: the choices of the last printer dialog.
    QPrinter &printer();

    // A view or print is running.
    bool botaoClicado() const { return BotaoClicado; }

protected:
    // The derived form's own handlers of B_Visualiza and B_Imprime, run by the click
    // guard. By default they call B_VisualizaClick and B_ImprimeClick.
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;

    // Installs the click guard on B_Visualiza and B_Imprime.
    void FormCreate();
    // Enter handling (next control; next column in a grid; new line in a memo). True
    // when the key was consumed.
    bool FormKeyPress(QWidget *target, QKeyEvent *event);

    // Sets the translated texts; derived forms extend it and call the base.
    virtual void retranslateUi();

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Esc does not close a report screen (it has no cancel button); "&Sair" does.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The guard handler of both buttons.
    void BotaoClick(QObject *sender, const NotifyEvent &handler);

    QWidget *m_clientArea;
    std::unique_ptr<QPrinter> m_printer;
    bool BotaoClicado = false;
    bool m_shown = false;
};
