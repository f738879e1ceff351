#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "db/Conversions.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "library/Rotinas.h"
#include "report/Report.h"
#include "report/ReportElements.h"
#include "ui/ActionGuard.h"
#include "ui/ToolBarStyle.h"
#include "ui/data/DBGrid.h"

#include <QVBoxLayout>

namespace host {

namespace {

// A4 portrait less margins of 10 mm.
constexpr double kLargura = 190;

QFont fonte(const report::Report &relatorio, double pontos, bool negrito = false)
{
    QFont f = relatorio.defaultFont;
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

struct Coluna {
    const char16_t *titulo;
    const char *campo;
    double x, largura;
};

// Empresa, Data, Chave, Espécie, Documento, and the whole description as a memo.
constexpr Coluna kColunas[] = {
    {u"Empresa", "CODIGO_EMPRESA", 0, 15},  {u"Data", "DATA", 17, 31},       {u"Chave", "CHAVE", 49, 22},
    {u"Espécie", "ESPECIE", 72, 22},        {u"Documento", "DOCUMENTO", 95, 24},
    {u"Descrição", "DESCRICAO_ERRO", 120, kLargura - 120},
};

} // namespace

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

    criaRelatorio();

    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The report walks the query; it goes first.
    Relatorio.reset();
}

void TF_ProcessarContabilizacaoInconsistencia::criaRelatorio()
{
    Relatorio = std::make_unique<report::Report>();
    report::Report &r = *Relatorio;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    r.page.size = QPageSize::A4;
    r.page.orientation = QPageLayout::Portrait;
    r.page.margins = QMarginsF(10, 10, 10, 10);
    r.setDataSet(Q_Inconsistencia);
    r.beforePrint = [this](report::Report &) { RelatorioBeforePrint(); };

    report::Band *ph = r.pageHeader();
    report::Label *titulo = ph->addLabel({0, 0, kLargura, 8}, r.title);
    titulo->font = fonte(r, 14, true);
    titulo->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    ph->addLine({0, 9, kLargura, 0});
    ph->addLabel({0, 10.5, 18, 4.5}, QStringLiteral("Empresa:"))->font = fonte(r, 9, true);
    pplbEmpresa = ph->addLabel({19, 10.5, 108, 4.5}, QString());
    pplbEmpresa->name = QStringLiteral("pplbEmpresa");
    pplbEmpresa->font = fonte(r, 9);
    ph->addLabel({130, 10.5, 18, 4.5}, QStringLiteral("Período:"))->font = fonte(r, 9, true);
    pplbPeriodo = ph->addLabel({149, 10.5, kLargura - 149, 4.5}, QString());
    pplbPeriodo->name = QStringLiteral("pplbPeriodo");
    pplbPeriodo->font = fonte(r, 9);
    ph->addLine({0, 16, kLargura, 0});
    for (const Coluna &coluna : kColunas) {
        report::Label *cabeca = ph->addLabel({coluna.x, 17, coluna.largura, 4.5}, QString::fromUtf16(coluna.titulo));
        cabeca->font = fonte(r, 8, true);
    }
    ph->addLine({0, 22, kLargura, 0});
    ph->height = 23;

    report::Band *d = r.detail();
    for (const Coluna &coluna : kColunas) {
        const QRectF area{coluna.x, 0.4, coluna.largura, 4};
        const QString campo = QString::fromLatin1(coluna.campo);
        report::DataText *valor = campo == QLatin1String("DESCRICAO_ERRO") ? d->addMemo(area, campo)
                                                                          : d->addField(area, campo);
        valor->font = fonte(r, 8);
        valor->name = campo;
    }
    d->height = 4.8;

    report::Band *pf = r.pageFooter();
    pf->addLine({0, 0.5, kLargura, 0});
    pf->addLabel({0, 1.3, 80, 4.5}, QStringLiteral("Vorna - Sistemas Corporativos - RB"))->font = fonte(r, 8);
    pf->addLabel({100, 1.3, 16, 4.5}, QStringLiteral("Emissão:"))->font = fonte(r, 8, true);
    report::SystemField *emissao = pf->addSystemField({116, 1.3, 30, 4.5}, report::SystemData::Date);
    emissao->font = fonte(r, 8);
    pf->addLabel({160, 1.3, 12, 4.5}, QStringLiteral("Pag.:"))->font = fonte(r, 8, true);
    report::SystemField *pagina = pf->addSystemField({172, 1.3, kLargura - 172, 4.5}, report::SystemData::PageNumber);
    pagina->font = fonte(r, 8);
    pagina->alignment = Qt::AlignRight;
    pf->height = 6.5;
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
    Relatorio->deviceType = report::DeviceType::Printer;
    Relatorio->print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa->text = sEmpresaContabil;
    pplbPeriodo->text = sPeriodoContabil;
}

} // namespace host
