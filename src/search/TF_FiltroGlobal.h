#pragma once
// The filter dialog of the older list form (TF_FiltroGlobal): the user writes the criterion
// as SQL text, helped by operator buttons that ask for a value and append a comparison on
// the chosen field, and picks the ordering on a second page. It never touches the list's
// query: Filtro returns the new statement and the caller applies it.
//
//     TF_FiltroGlobal filtro;                       // one use, then freed
//     filtro.SQL_MAINTABLE = sqlInicial;            // the list's base statement
//     filtro.MemoWhere->setPlainText(ultimoCriterio);
//     filtro.CONDICAO_EXTRA = condicaoExtra;
//     filtro.setOrdenacaoCommaText(ultimaOrdenacao);
//     const QString comando = filtro.Filtro(*MainTable, false);
//     ... read back MemoWhere, ordenacaoCommaText(), CONDICAO_EXTRA, the parameters ...
//     if (comando != MainTable->sqlText()) { apply it }
//
// The statement (see search/FiltroGlobalSql.h) wraps SQL_MAINTABLE in an outer select, adds
// "where" with the criterion and the extra condition, each in parentheses, and the chosen
// ordering after the ORDER BY marker. Before the dialog closes with OK the statement is
// proved by opening it once with "1 = 0" and the list's parameter values; a statement the
// server refuses shows "Erro no filtro!" with the server's message and keeps the dialog open
// for correction (ends with a silent db::Abort). Hidden (Oculto), Filtro runs that same OK
// action at once: a refused statement reaches the caller as the silent abort after the
// message.
//
// The buttons write every value typed into their prompts as search/FiltroSql.h writes it: a
// text between single quotes with inner quotes doubled, a date as TO_DATE(...), a number as
// typed and anything else as a text the server converts or refuses; the LIKE buttons always
// compare the field's text with a quoted pattern.
#include "search/FiltroParametros.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace db {
class Query;
} // namespace db

namespace ui {
class ToolBarButton;
class ToolBarPanel;
} // namespace ui

class TF_FiltroGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget *owner = nullptr);
    ~TF_FiltroGlobal() override;

    // Set by the caller.
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    // Built by the OK action.
    QString ResultCommand;
    // The list query's parameters as Filtro found them (value, name, type each).
    int ParametersCount = 0;
    filtro::Parametros ParametersValues;

    // Shows the dialog (or, Oculto, runs its OK action without showing it) over the list's
    // query, which must be open. Returns the new statement, or the query's current SQL text
    // when the user cancels.
    QString Filtro(db::Query &MainTable, bool Oculto);

    // The comparison on the field chosen in ListFieldWhere, with the value asked for under
    // `titulo`: " \"Campo\" = 'valor'". Empty when no field is chosen ("Selecione um campo
    // disponível!"), the answer is empty, or a date cannot be read ("Data Inválida!").
    QString Expressao(const QString &titulo, const QString &operador);
    // The LIKE comparison for opcao 1 "Iniciado por", 2 "Contendo", 3 "Finalizado por": the
    // field's text against the trimmed answer with '%' where it is open. Empty for an empty
    // answer; throws "Nenhum campo foi selecionado !" when no field is chosen.
    QString ExpressaoLike(int opcao);

    // The chosen ordering as the list form keeps it between filters.
    QString ordenacaoCommaText() const;
    void setOrdenacaoCommaText(const QString &text);

    ui::ToolBarPanel *Panel_ToolBar;
    ui::ToolBarButton *B_OK;
    ui::ToolBarButton *B_Cancela;
    QTabWidget *PageControl1;
    QWidget *TabSheet1; // "Critério de Seleção"
    QWidget *TabSheet2; // "Classificação"
    QLabel *Label1;
    QListWidget *ListFieldWhere;
    QGroupBox *GroupBox1;
    QToolButton *SpeedButton3;  // =
    QToolButton *SpeedButton6;  // <>
    QToolButton *SpeedButton14; // <
    QToolButton *SpeedButton16; // >
    QToolButton *SpeedButton13; // <=
    QToolButton *SpeedButton15; // >=
    QToolButton *SpeedButton7;  // Iniciado por
    QToolButton *SpeedButton11; // Contendo
    QToolButton *SpeedButton10; // Finalizado por
    QToolButton *SpeedButton12; // Período
    QToolButton *SpeedButton9;  // E
    QToolButton *SpeedButton8;  // OU
    QToolButton *SpeedButton4;  // (
    QToolButton *SpeedButton5;  // )
    QLabel *Label2;
    QToolButton *SpeedButton1; // &Limpar
    QToolButton *SpeedButton2; // &Restaurar
    QPlainTextEdit *MemoWhere;
    QLabel *Label3;
    QListWidget *ListFieldOrder;
    QPushButton *B_adiciona;
    QPushButton *B_Remove;
    QCheckBox *ckDesc;
    QLabel *Label4;
    QListWidget *ListFieldOrderSelect;
    db::Query *Query1;

    void B_OKClick();
    void B_CancelaClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton12Click();
    void B_adicionaClick();
    void B_RemoveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Appends text at the end of the criterion.
    void acrescenta(const QString &texto);
    // The field chosen in ListFieldWhere; empty when none.
    QString campoEscolhido() const;
    // A value for the chosen field, written by its type; nothing when a date cannot be read
    // (the message is shown).
    bool formata(const QString &valor, QString &escrito) const;

    db::Query *m_mainTable = nullptr;
    QString m_criterioInicial;
    bool m_centred = false;
};
