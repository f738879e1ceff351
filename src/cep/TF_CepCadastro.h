#pragma once
// "Cep": the register of the postal-code table VORNA_FIN.CEP. It lists every code with its
// street and the name of its municipality (empty when the municipality does not exist), and
// adds, changes (the code itself too) and deletes codes through its record form
// "Detalhes Cep". The district is not kept here: codes added here have none. "&Imprime"
// previews the printed list of codes and municipalities.
//
// The property record form opens it modally from "Cadastrar Cep" and frees it afterwards.
#include "forms/TF_EntryGrid2.h"

class TF_CepCadastroDetalhe;

namespace db {
class DataSet;
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DBGrid;
}

class TF_CepCadastro : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_CepCadastro(QWidget *parent = nullptr);
    ~TF_CepCadastro() override;

    // Every code with its municipality's name (fields CEP, LOGRADOURO, CODIGO_CIDADE, CIDADE),
    // cached updates written through Upd_Cep.
    db::Query *Q_Cep = nullptr;
    db::UpdateSql *Upd_Cep = nullptr;
    db::DataSource *DS_Cep = nullptr;
    ui::DBGrid *DBGrid1 = nullptr;

    // The record form, owned by the list.
    TF_CepCadastroDetalhe *F_CepCadastroDetalhe = nullptr;

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    // The base's listing (none: the list keeps its grid to itself), then the register's own
    // printed list over Q_Cep, previewed and freed, also when the preview fails.
    void B_PrintClick() override;

    // The list's statements.
    static QStringList SqlLista();
    static QStringList SqlInsere();
    static QStringList SqlAltera();
    static QStringList SqlExclui();

protected:
    void retranslateUi() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The code is typed and shown as five digits, a hyphen and three digits, stored with the
    // hyphen.
    void Q_CepAfterOpen(db::DataSet &dataSet);
};
