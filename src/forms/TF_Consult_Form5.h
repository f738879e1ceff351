#pragma once
// The consultation screen: a read-only view over a query, with buttons to find a row,
// show its details, print and chart it. Derived consultations bind the last three.

#include "forms/TF_Single_Form5.h"

#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);
    ~TF_Consult_Form5() override;

    ui::ToolBarSeparator *ToolButton1;
    ui::ToolBarButton *B_Localiza;
    ui::ToolBarButton *b_detalhe;
    ui::ToolBarButton *b_imprime;
    ui::ToolBarButton *b_grafico;

    // Takes the focus off the current control.
    void B_LocalizaClick();

    // The printer selection dialog for derived consultations (through ui::Dialogs) over
    // the form's printer; true when the user confirms.
    bool PrintDialog1Execute();
    QPrinter &printer();

protected:
    // The title click of a plain grid, bound by a derived consultation: re-orders the
    // grid's query by the clicked column's field, always ascending (ui::orderedBy), with
    // the hourglass on until the end, also on failure. `statement` is the query's
    // statement; `reopen` reopens the query with the rewritten one.
    void CliqueTitulo(const QString &fieldName, const QStringList &statement,
                      const std::function<void(const QStringList &)> &reopen);

private:
    std::unique_ptr<QPrinter> m_printer;
};
