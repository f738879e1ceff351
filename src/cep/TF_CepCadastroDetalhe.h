#pragma once
// "Detalhes Cep": the record form of the postal-code register. Its controls edit the current
// row of the register's list (VORNA_FIN.CEP with the name of its municipality): the code,
// the street and the municipality's number, looked up by name when the number is left and
// searched with F3 or the button beside it.
#include "forms/TF_DetailGrid2.h"

class QKeyEvent;
class QLabel;
class QToolButton;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBEdit;
class DBText;
} // namespace ui

class TF_CepCadastroDetalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // The controls are bound to `DS_Cep`, the list's data source.
    explicit TF_CepCadastroDetalhe(db::DataSource &DS_Cep, QWidget *parent = nullptr);
    ~TF_CepCadastroDetalhe() override;

    QLabel *Label1 = nullptr;
    ui::DBEdit *DBEdit1 = nullptr;  // CEP
    QLabel *Label2 = nullptr;
    ui::DBEdit *DBEdit2 = nullptr;  // LOGRADOURO
    QLabel *Label3 = nullptr;
    ui::DBEdit *DBEdit3 = nullptr;  // CODIGO_CIDADE
    QToolButton *b_cep = nullptr;
    ui::DBText *DBText1 = nullptr;  // CIDADE

    // DBEdit1 is the first field, then the base's show.
    void FormShow(QObject *sender) override;
    // The municipality search: the chosen municipality's number goes into CODIGO_CIDADE
    // and its name is looked up; a cancelled search changes nothing.
    void b_cepClick();
    // CIDADE: the name of the municipality whose ID_CIDADE is CODIGO_CIDADE; empty when
    // there is none.
    void DBEdit3Exit(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslateUi() override;

private:
    // The row being edited: the query the form works on, else the list's.
    db::Query &registro() const;

    db::DataSource &m_cep;
};
