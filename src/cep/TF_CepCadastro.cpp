#include "cep/TF_CepCadastro.h"

#include "cep/TF_CepCadastroDetalhe.h"
#include "cep/TF_Relatorio_Cep.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QEvent>
#include <QVBoxLayout>

TF_CepCadastro::TF_CepCadastro(QWidget *parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_CepCadastro"));

    Q_Cep = new db::Query(this);
    Q_Cep->setObjectName(QStringLiteral("Q_Cep"));
    Q_Cep->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Cep->setSql(SqlLista());
    Upd_Cep = new db::UpdateSql(this);
    Upd_Cep->setObjectName(QStringLiteral("Upd_Cep"));
    Upd_Cep->insertSql() = SqlInsere();
    Upd_Cep->modifySql() = SqlAltera();
    Upd_Cep->deleteSql() = SqlExclui();
    Q_Cep->setCachedUpdates(true);
    Q_Cep->setUpdateObject(Upd_Cep);
    Q_Cep->afterOpen = [this](db::DataSet &d) { Q_CepAfterOpen(d); };
    DS_Cep = new db::DataSource(Q_Cep, this);
    DS_Cep->setObjectName(QStringLiteral("DS_Cep"));
    MainTable = Q_Cep;

    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Cep);
    DBGrid1->setReadOnly(true);
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    DBGrid1->setColumns({
        {.fieldName = QStringLiteral("CEP"), .title = QStringLiteral("Cep"), .width = 80, .titleAlignment = centro},
        {.fieldName = QStringLiteral("LOGRADOURO"), .title = QStringLiteral("Logradouro"), .width = 300,
         .titleAlignment = centro},
        {.fieldName = QStringLiteral("CIDADE"), .title = QStringLiteral("Cidade"), .width = 200,
         .titleAlignment = centro},
    });
    ligaCliqueTitulo(DBGrid1);
    // A double click changes the row, as "&Altera" does.
    DBGrid1->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);

    // The printed list is the register's own.
    B_Print->setEnabled(true);

    F_CepCadastroDetalhe = new TF_CepCadastroDetalhe(*DS_Cep, this);

    resize(630, 341);
    retranslateUi();
}

TF_CepCadastro::~TF_CepCadastro()
{
    delete F_CepCadastroDetalhe;
    F_CepCadastroDetalhe = nullptr;
}

QStringList TF_CepCadastro::SqlLista()
{
    return {
        QStringLiteral("SELECT * FROM("),
        QStringLiteral("SELECT CEP.CEP \"CEP\", CEP.LOGRADOURO \"LOGRADOURO\", CEP.CODIGO_CIDADE \"CODIGO_CIDADE\","),
        QStringLiteral("       C.DESCRICAO \"CIDADE\""),
        QStringLiteral("  FROM VORNA_FIN.CEP CEP"),
        QStringLiteral("  LEFT JOIN VORNA_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE"),
        QStringLiteral(") CEP"),
    };
}

QStringList TF_CepCadastro::SqlInsere()
{
    return {
        QStringLiteral("INSERT INTO VORNA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE)"),
        QStringLiteral("VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE)"),
    };
}

QStringList TF_CepCadastro::SqlAltera()
{
    return {
        QStringLiteral("UPDATE VORNA_FIN.CEP"),
        QStringLiteral("   SET CEP = :CEP, LOGRADOURO = :LOGRADOURO, CODIGO_CIDADE = :CODIGO_CIDADE"),
        QStringLiteral(" WHERE CEP = :OLD_CEP"),
    };
}

QStringList TF_CepCadastro::SqlExclui()
{
    return {
        QStringLiteral("DELETE FROM VORNA_FIN.CEP"),
        QStringLiteral(" WHERE CEP = :OLD_CEP"),
    };
}

void TF_CepCadastro::retranslateUi()
{
    TF_EntryGrid2::retranslateUi();
    setWindowTitle(tr("Cep"));
    if (DBGrid1) {
        DBGrid1->setColumnTitle(0, tr("Cep"));
        DBGrid1->setColumnTitle(1, tr("Logradouro"));
        DBGrid1->setColumnTitle(2, tr("Cidade"));
    }
}

void TF_CepCadastro::Q_CepAfterOpen(db::DataSet &dataSet)
{
    if (db::Field *cep = dataSet.findField(QStringLiteral("CEP")))
        cep->setEditMask(QStringLiteral("00000\\-000;1;_"));
}

void TF_CepCadastro::FormShow()
{
    TF_EntryGrid2::FormShow();
    Q_Cep->close();
    Q_Cep->open();
}

void TF_CepCadastro::B_NovoClick()
{
    F_CepCadastroDetalhe->NovoRegistro(*Q_Cep);
}

void TF_CepCadastro::B_AlteraClick()
{
    F_CepCadastroDetalhe->AlteraRegistro(*Q_Cep);
}

void TF_CepCadastro::B_ExcluiClick()
{
    F_CepCadastroDetalhe->ExcluiRegistro(*Q_Cep);
}

void TF_CepCadastro::B_PrintClick()
{
    TF_EntryGrid2::B_PrintClick();
    TF_Relatorio_Cep relatorio(Q_Cep);
    relatorio.Preview(this);
}

bool TF_CepCadastro::eventFilter(QObject *watched, QEvent *event)
{
    if (DBGrid1 && watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (B_Altera->isEnabled())
            ui::guarded([this] { B_AlteraClick(); });
        return true;
    }
    return TF_EntryGrid2::eventFilter(watched, event);
}
