#pragma once
// The register's main window, "Propriedades Rurais": the rancher chosen by code, the
// rancher's properties in a grid, blocking and unblocking, and the record and report forms
// it owns. The record form edits this form's current row through DS_MainTable, so the
// validation before a property row is saved lives here and guards every save.
#include "forms/TF_EntryGrid5.h"

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class TF_PropriedadeRuralDetalhe;
class TF_RPropriedadeRural;

namespace db {
class DataSet;
class RecordView;
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBGrid;
struct GridColumn;
class DBText;
class ToolBarButton;
} // namespace ui

class TF_PropriedadeRural : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_PropriedadeRural(QWidget *parent = nullptr);
    ~TF_PropriedadeRural() override;

    // Read by the record form as well.
    db::Query *Q_ConfigVorna = nullptr;
    db::Query *Q_HistoricoBloqueioPropriedade = nullptr;
    db::DataSource *DS_HistoricoBloqueioPropriedade = nullptr;
    db::UpdateSql *UPD_BloqueioPropriedade = nullptr;
    // Edit mask of CNPJ_PROPRIEDADE, read at every showing.
    QString MASK_CNPJ;

    // The record form, owned by this form for its whole life.
    TF_PropriedadeRuralDetalhe *F_PropriedadeRuralDetalhe = nullptr;
    // The report form, owned by this form as well; "&Imprime" shows it without waiting.
    TF_RPropriedadeRural *F_RPropriedadeRural = nullptr;

    // The rancher by the code typed in Edit1, and its name beside the field.
    db::Query *Q_Entidade = nullptr;
    db::DataSource *DS_Entidade = nullptr;
    // The rancher type (code 5): its id and description.
    db::Query *Q_Tipo_Entidade = nullptr;
    // Whether the database user may block and unblock properties.
    db::Query *Q_Permissao = nullptr;
    // The latest block type of a property.
    db::Query *Q_VerificaBloqueio = nullptr;

    ui::ToolBarButton *B_Bloquear = nullptr;
    QWidget *Panel_Pecuarista = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;  // the rancher's code
    QToolButton *SpeedButton12 = nullptr;
    ui::DBText *DBText1 = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;

    // New, change and delete (and the grid's double click) open the record form; the sender
    // tells which.
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_NovoClick(QObject *Sender);
    // Leaves the code field (the focus goes on as Tab takes it), so that the code is listed
    // and checked as leaving the field does; with the focus elsewhere, lists and checks the
    // code at once.
    void B_LocalizaClick() override;
    void B_PrintClick() override;
    void B_BloquearClick();
    void SpeedButton12Click();
    void Edit1Change();
    // F3 presses SpeedButton12; true when the key was used.
    bool Edit1KeyDown(int key);
    // Re-orders the list by the column, ascending.
    void DBGrid1TitleClick(ui::GridColumn &column);
    // The text colour of a row: red for a blocked property, black otherwise (the selected
    // cell of the focused grid is white whatever its row).
    static QColor DBGrid1DrawColumnCell(const db::RecordView &row);
    // Leaving the code field: lists the rancher's properties and confirms that the code is
    // an active rancher, which enables B_Novo. A code that is no rancher's leaves the list
    // empty and the focus in the field.
    void Edit1Exit();

    void FormShow() override;

    // Validation of a property row before it is saved; refuses with db::Abort after telling
    // the user why.
    void MainTableBeforePost(db::DataSet &dataSet);
    void MainTableAfterInsert(db::DataSet &dataSet);
    void MainTableAfterOpen(db::DataSet &dataSet);
    void MainTableAfterScroll(db::DataSet &dataSet);
    void Q_HistoricoBloqueioPropriedadeAfterInsert(db::DataSet &dataSet);
    void Q_HistoricoBloqueioPropriedadeAfterPost(db::DataSet &dataSet);

    // True when the registration has at most 14 characters once "/", "-", " ", "P" and "."
    // are removed.
    static bool ValidaTotalDigitosIE(const QString &IE);
    // True when a property of the rancher (its ID_ENTIDADE) already carries the registration.
    bool VerificaIEPecuarista(double Pecuarista, const QString &IE);
    // True when the CNPJ is acceptable; tells the user when it is not.
    bool ValidaCNPJ(const QString &CNPJ);

protected:
    void retranslateUi() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The number typed in Edit1; a text that is no number is refused with a message.
    double codigoDigitado() const;
    // The properties of the rancher whose code is in Edit1; none when no entity has that
    // code or the text is no number (refused with a message, the focus back in the field).
    void listaPropriedades();
    // The list without rows (its rancher parameter null), as before any code is entered.
    void esvaziaLista();
    // The caption of the registration column, by the configuration and the current row.
    void ajustaTituloInscricao();
    // B_Novo and its menu item: disabled until the rancher in the field has been confirmed.
    void desabilitaNovo();
    void aplicaRegraNovo();
    void habilitaBloquear();
    // The record form's first tab forward and `field` focused, when the form is there.
    void mostraCampoDoRegistro(QWidget *field);
    void focusChanged(QWidget *old, QWidget *now);
    // Reads the list again, on the same property, so that the distance the server sums for
    // each property follows what the record form wrote.
    void releLista();

    // Moves the focus from the code field to the next control, which runs the field's exit
    // step; false when the focus did not leave it.
    bool saiDoCodigo();

    // The code in Edit1 is an active rancher, confirmed by leaving the field.
    bool m_pecuaristaConfirmado = false;
    // The code was changed since the field was last left.
    bool m_codigoAlterado = false;
    // Times the focus left the code field for another control of the form.
    int m_saidasDoCodigo = 0;
};
