#include "host/TF_ProcessarContabilizacaoInconsistencia.h"

#include "db/Conversions.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "host/Rotinas.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QVBoxLayout>

namespace host {

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
    , ToolButton1(ToolBar1->addDivider(QStringLiteral("ToolButton1")))
    , B_Imprime(ToolBar1->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"), ui::Glyph::Print))
    , Q_Inconsistencia(new db::Query(this))
    , DS_Inconsistencia(new db::DataSource(Q_Inconsistencia, this))
    , cxGrid1(new ui::DBGrid(clientArea()))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia->setSql(QStringList{
        QStringLiteral("select i.*,"),
        QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("from vorna_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("i.especie"),
    });
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(DS_Inconsistencia);
    constexpr Qt::Alignment centro = Qt::AlignCenter;
    cxGrid1->setColumns({
        {.fieldName = QStringLiteral("CODIGO_EMPRESA"), .title = QStringLiteral("Empresa"), .width = 76,
         .titleAlignment = centro, .footerKind = ui::FooterKind::Count, .footerFormat = QStringLiteral("Total:,0")},
        {.fieldName = QStringLiteral("DATA"), .title = QStringLiteral("Data"), .width = 74, .titleAlignment = centro},
        {.fieldName = QStringLiteral("CHAVE"), .title = QStringLiteral("Chave"), .width = 69, .titleAlignment = centro},
        {.fieldName = QStringLiteral("ESPECIE"), .title = QStringLiteral("Espécie"), .width = 126,
         .titleAlignment = centro},
        {.fieldName = QStringLiteral("DOCUMENTO"), .title = QStringLiteral("Documento"), .width = 146,
         .titleAlignment = centro},
        {.fieldName = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição"), .width = 372,
         .titleAlignment = centro},
    });
    cxGrid1->setReadOnly(true);
    cxGrid1->setRowSelect(true);
    cxGrid1->setFooterVisible(true);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    ui::connectGuarded(B_Imprime, &QAbstractButton::clicked, this,
                       &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    // The base's creation handler has run in its constructor.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // The report covers the current day, from the server's clock.
    sPeriodoContabil = db::dateToStr(DataHoraServidor().date()) + QStringLiteral(" a ")
        + db::dateToStr(DataHoraServidor().date());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The printed report (Relatorio, A4, the full descriptions) comes with the report engine.
}

} // namespace host
