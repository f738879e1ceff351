#pragma once
// The filter dialog with which a list narrows its rows (TF_FiltroGlobal2). What the list
// form relies on:
//  - it is created owned by the list and released (deleteLater) after one use;
//  - Q_Criterio holds its criteria, one row each, in five text columns: conector (2), campo
//    (30), operador (15), valor1 (40), valor2 (40); the list copies its remembered criteria
//    in before Filtro and copies them back out when OK is set;
//  - Filtro shows the dialog and, when the user accepts, rewrites the condition part of the
//    list's statement (after its "/* Clausula WHERE */" line) and reopens the list; OK tells
//    whether the user accepted.
//
// Filtro in detail: the criteria become WHERE lines (see search/FiltroSql.h); the new
// statement is first proved by opening it once with the always-false condition "1 = 0" and
// the list's parameter values; only when that opens is the list's statement replaced (the
// ordering section kept), its parameters given their values again and the list reopened,
// and OK set. A statement that fails its proof shows "Erro no Critério de Seleção!", changes
// nothing and shows the dialog again with the criteria as typed; a date that cannot be read shows "Data Inválida!" and ends the action
// with a silent db::Abort, also changing nothing. A criteria table left empty removes the
// condition: the list shows every row again.
//
// The criteria grid (DBCtrlGrid1) shows eight rows, each with the connector ("E", "OU"),
// the field (the list's field names), the operator (the twelve words, sorted) and the two
// values; the value is read-only for "NULO" and the second value is used by "ENTRE" only.
// Changing a row's operator to "NULO" empties both values, to anything but "ENTRE" the
// second one. A new row starts as "E", the list's first field, "IGUAL".
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "search/FiltroParametros.h"

class QFrame;
class QLabel;
class QToolButton;

namespace db {
class DataSet;
class DataSource;
class MemTable;
class Query;
} // namespace db

namespace ui {
class DBGrid;
class ToolBarButton;
class ToolBarPanel;
} // namespace ui

class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget *owner);
    ~TF_FiltroGlobal2() override;

    db::MemTable *Q_Criterio = nullptr;
    bool OK = false;

    void Filtro(db::Query &mainTable);

    // The field a new criterion starts with: the list's first field (set by Filtro).
    QString CampoDefault;

    // Columns of the criteria grid, in the order of Q_Criterio's fields.
    enum Coluna { ColConector, ColCampo, ColOperador, ColValor1, ColValor2 };

    ui::ToolBarPanel *Panel_ToolBar;
    ui::ToolBarButton *B_OK;
    ui::ToolBarButton *B_Cancela;
    QFrame *Panel_Criterio;
    QLabel *Label_Titulo;   // "Critério de Seleção"
    QLabel *Label_Campo;    // "Campo"
    QLabel *Label_Operador; // "Operador"
    QLabel *Label_Valor;    // "Valor"
    QFrame *DBNavigator1;   // only its insert and delete buttons
    QToolButton *Nav_Insert;
    QToolButton *Nav_Delete;
    ui::DBGrid *DBCtrlGrid1;
    db::DataSource *DS_Criterio;
    db::Query *QryTeste;

    // The lists of the row's drop-down boxes.
    QStringList conectores() const;
    const QStringList &campos() const { return m_campos; }
    QStringList operadores() const;

    void B_OKClick();
    void B_CancelaClick();
    // After the user picked an operator for the current row.
    void OperadorChange();
    // Whether the current row's value / second value may be typed now.
    bool Valor1Editavel() const;
    bool Valor2Editavel() const;
    void Nav_InsertClick();
    void Nav_DeleteClick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Q_CriterioNewRecord(db::DataSet &dataSet);
    void retranslateUi();
    void placeCaptions();
    // The editor the grid has open, written into its field and closed.
    void commitEditor();
    QString operadorAtual() const;

    QStringList m_campos;
    // The list's parameters (type and value) when Filtro began, by position.
    filtro::Parametros ParametersValues;
    bool m_centred = false;
};
