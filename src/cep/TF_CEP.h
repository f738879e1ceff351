#pragma once
// "Pesquisa CEP": postal codes through the postal-code service. Consulta resolves one code
// without showing anything; Pesquisa lets the user search codes by address and resolves the
// one chosen. Every resolved code is copied into VORNA_FIN.CIDADE / VORNA_FIN.CEP, so that
// the rest of the system finds it in the local tables afterwards, and handed back in Dados.
//
// The dialog is created once by its owner and reused: the filters and the last result stay
// from one Pesquisa to the next.
#include "cep/CepDados.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace db {
class DataSource;
class MemTable;
} // namespace db
namespace ui {
class DBGrid;
}

class TF_CEP : public QDialog {
    Q_OBJECT
public:
    // Answers of Consulta and Pesquisa.
    static constexpr int Resolvido = 0;
    static constexpr int Desconhecido = -1;
    static constexpr int Cancelado = -2;
    static constexpr int Falha = 9;

    explicit TF_CEP(QWidget *parent = nullptr);
    ~TF_CEP() override;

    // 0: resolved, Dados filled and the local tables brought up to date; -1: the service
    // knows no such code (nothing written); 9: any failure (Dados keeps what was filled
    // before it); -2: the clerk cancelled the wait for the service (nothing written). Never
    // throws. A code written with its hyphen is sent as eight digits. The service is called
    // off the interface thread, behind the wait dialog.
    int Consulta(const QString &pCEP);
    // Shows the dialog modally; -2 when cancelled, otherwise Consulta of the chosen row's
    // code (the empty code when there is no row).
    int Pesquisa();
    // Clears Dados.
    void Inicializa();
    // Brings VORNA_FIN.CIDADE and VORNA_FIN.CEP up to date from Dados and sets
    // Dados.IDCidade: the municipality of the same state and name is reused, else created
    // (its ID_CIDADE and CODIGO from VORNA_FIN.SQ_CIDADE); an existing CEP row is never
    // changed. Both in one transaction; throws on failure.
    void SincronizaTabelas();

    // The address of the last successful Consulta.
    TDadosCEP Dados;

    // The search ("&Localizar"): asks the service for the codes matching the filters and
    // shows them; a failure propagates and leaves the result as it was, and so does a cancel
    // of the wait (ui::Cancelled, a silent abort).
    void LocalizarClick();

    // The controls, by the names the screen gives them.
    QToolBar *ToolBar1 = nullptr;
    QToolButton *btnOK = nullptr;
    QToolButton *btnCancela = nullptr;
    QToolButton *btnLocalizar = nullptr;
    QLineEdit *edtUF = nullptr;
    QLineEdit *edtMunicipio = nullptr;
    QLineEdit *edtEndereco = nullptr;
    QLineEdit *edtBairro = nullptr;
    QSpinBox *edtLimite = nullptr;
    ui::DBGrid *grdResultado = nullptr;
    db::MemTable *CDS = nullptr;
    db::DataSource *DS = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QAction *m_acLocalizar = nullptr;
    QAction *m_acOK = nullptr;
    QAction *m_acCancela = nullptr;
};
