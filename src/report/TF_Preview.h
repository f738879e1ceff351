#pragma once
// The report preview window: a report laid out by the engine, shown page by page before
// the user prints it.
//
//     TF_Preview preview(this);        // one window per preview
//     preview.Execute(report);         // modal; returns when the user closes it
//
// A tool bar to close, print, page (first, previous, a page-number box, next, last) and zoom
// (page width, whole page, normal size, percentages), a context menu with short cuts
// (Ctrl+P print, Ctrl+G the page box, Ctrl+Z the zoom list, Esc close) and a status line.
// Pages are laid out as they are shown; the first time the page box gets the focus the whole
// report is laid out, so the page count is known before a page number is typed. In the page
// box, Page Up / Page Down scroll the page by ten steps and turn to the previous / next page
// at the top / bottom; Home / End go to the top / bottom of the page, Ctrl+Home / Ctrl+End to
// the first / last page; the arrows scroll by one step.
#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class TNumEdit;

namespace ui {
class ToolBarButton;
class ToolBarPanel;
class ToolBarRow;
} // namespace ui

namespace report {
class PageViewer;
class Report;
class ReportDocument;
} // namespace report

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Shows the report in the window, modally. The report must outlive the call.
    void Execute(report::Report &report);
    // Attaches the report without showing the window (Execute does this first).
    void attach(report::Report &report);

    // Whether every page has been laid out during this showing.
    bool Executed = false;

    ui::ToolBarPanel *Panel_ToolBar;
    ui::ToolBarRow *ToolBar1;
    ui::ToolBarButton *B_Sair;
    ui::ToolBarButton *B_Imprime;
    QGroupBox *GroupBox_Paginacao;
    QToolButton *SpeedButton3;  // first page
    QToolButton *SpeedButton4;  // previous page
    TNumEdit *NumEdit1;               // page number
    QToolButton *SpeedButton5;  // next page
    QToolButton *SpeedButton6;  // last page
    QGroupBox *GroupBox_Zoom;
    QComboBox *AdrockComboBox1;       // zoom
    report::PageViewer *ppViewer1;
    QLabel *L_Status;
    QMenu *PopupMenu1;
    QAction *Imprime1;     // Ctrl+P
    QAction *IrParaPagina1; // Ctrl+G
    QAction *Zoom1;        // Ctrl+Z
    QAction *Sair1;        // Esc

    void B_SairClick();
    void B_ImprimeClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    // The zoom entry `index` of the list applied to the viewer; the focus goes to the page box.
    void AdrockComboBox1Change(int index);
    // The page box got the focus: the whole report is laid out once per showing.
    void NumEdit1Enter();
    // The page box lost the focus: go to the page it holds.
    void NumEdit1Exit();
    // A key in the page box; true when it was handled.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslateUi();
    // "Visualização", followed by the report's title when it has one.
    void atualizaTitulo();

    report::ReportDocument *m_document = nullptr;
    QString m_reportTitle;
};
