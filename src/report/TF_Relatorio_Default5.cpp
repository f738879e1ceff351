#include "report/TF_Relatorio_Default5.h"

#include "library/Rotinas.h"
#include "report/PreviewWindow.h"
#include "report/TF_RelatorioExportar.h"

namespace {

constexpr double kTitleWidth = 420;
constexpr double kPageNumberWidth = 30;

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5() : TF_Relatorio_Default5(Geracao::Atual) {}

TF_Relatorio_Default5::TF_Relatorio_Default5(Geracao geracao)
{
    monta(geracao);
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

std::function<QImage()> &TF_Relatorio_Default5::FonteLogotipo()
{
    static std::function<QImage()> fonte = [] {
        const std::unique_ptr<QImage> logo = host::LogotipoEmpresa();
        return logo ? *logo : QImage();
    };
    return fonte;
}

void TF_Relatorio_Default5::monta(Geracao geracao)
{
    using report::px;
    const bool atual = geracao == Geracao::Atual;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    page.margins = QMarginsF(10, 10, 10, 10);
    printIfEmpty = atual;
    title = atual ? QStringLiteral("Visualização") : QString();
    const double width = report::kPortraitBandPixels;

    QFont small = defaultFont;
    small.setPointSizeF(8);

    PageHeaderBand1 = pageHeader();
    PageHeaderBand1->height = px(55);
    QRImage1 = PageHeaderBand1->addImage(QRectF(px(0), px(0), px(145), px(47)));
    QRImage1->name = QStringLiteral("QRImage1");
    QRImage1->stretchImage = true;
    QRLabel1 = PageHeaderBand1->addLabel(QRectF(px(width - kTitleWidth), px(14), px(kTitleWidth), px(24)),
                                         QStringLiteral("Título do Relatório"));
    QRLabel1->name = QStringLiteral("QRLabel1");
    QRLabel1->font = defaultFont;
    QRLabel1->font.setPointSizeF(14);
    QRLabel1->font.setBold(true);
    QRLabel1->alignment = Qt::AlignRight | Qt::AlignTop;
    QRShape1 = PageHeaderBand1->addLine(QRectF(0, px(51), px(width), 0));
    QRShape1->name = QStringLiteral("QRShape1");

    PageFooterBand1 = pageFooter();
    PageFooterBand1->height = px(24);
    QRShape2 = PageFooterBand1->addLine(QRectF(0, px(2), px(width), 0));
    QRShape2->name = QStringLiteral("QRShape2");
    const double textTop = px(6);
    const double textHeight = px(15);
    QRLabel2 = PageFooterBand1->addLabel(
        QRectF(0, textTop, px(250), textHeight),
        atual ? QStringLiteral(" VORNA - Sistemas Corporativos") : QStringLiteral("VORNA - Sistemas Corporativos"));
    QRLabel2->name = QStringLiteral("QRLabel2");
    QRLabel5 = PageFooterBand1->addLabel(QRectF(px(380), textTop, px(50), textHeight), QStringLiteral("Emissão:"));
    QRLabel5->name = QStringLiteral("QRLabel5");
    QRSysData1 = PageFooterBand1->addSystemField(QRectF(px(432), textTop, px(atual ? 140 : 120), textHeight),
                                                 report::SystemData::DateTime);
    QRSysData1->name = QStringLiteral("QRSysData1");
    QRLabel6 = PageFooterBand1->addLabel(QRectF(px(640), textTop, px(45), textHeight), QStringLiteral("Página:"));
    QRLabel6->name = QStringLiteral("QRLabel6");
    QRLabel6->alignment = Qt::AlignRight | Qt::AlignTop;
    QRSysData2 = PageFooterBand1->addSystemField(
        QRectF(px(width - kPageNumberWidth), textTop, px(kPageNumberWidth), textHeight), report::SystemData::PageNumber);
    QRSysData2->name = QStringLiteral("QRSysData2");
    QRSysData2->alignment = Qt::AlignRight | Qt::AlignTop;
    for (report::TextElement *t : {static_cast<report::TextElement *>(QRLabel2), static_cast<report::TextElement *>(QRLabel5),
                                   static_cast<report::TextElement *>(QRSysData1), static_cast<report::TextElement *>(QRLabel6),
                                   static_cast<report::TextElement *>(QRSysData2)})
        t->font = small;

    beforePrint = [this](report::Report &) {
        alinhaNaBanda();
        CarregaLogotipo();
    };
    if (atual)
        PageHeaderBand1->beforePrint = [this](report::Band &) {
            CarregaLogotipo();
            return true;
        };
}

int TF_Relatorio_Default5::bandWidthPixels() const
{
    return page.orientation == QPageLayout::Landscape ? report::kPortraitBandPixels + report::kLandscapeExtraPixels
                                                      : report::kPortraitBandPixels;
}

void TF_Relatorio_Default5::setOrientation(QPageLayout::Orientation orientation)
{
    page.orientation = orientation;
    alinhaNaBanda();
}

void TF_Relatorio_Default5::alinhaNaBanda()
{
    const double right = report::px(bandWidthPixels());
    QRLabel1->setLeft(right - QRLabel1->width());
    QRSysData2->setLeft(right - QRSysData2->width());
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    if (!QRImage1->visible || QRImage1->tag != 0)
        return;
    QRImage1->tag = 1;
    try {
        if (const auto &fonte = FonteLogotipo()) {
            QImage logo = fonte();
            if (!logo.isNull())
                QRImage1->image = logo;
        }
    } catch (...) {
        // no logo: the design picture stays
    }
}

void TF_Relatorio_Default5::Preview(QWidget *parent)
{
    if (!dataSet()) {
        preview(parent);
        return;
    }
    // The listed rows as a spreadsheet, or this listing as PDF, through the print form's
    // export dialog.
    report::PreviewWindow::run(*this, parent,
                               [this](QWidget *window) { TF_RelatorioExportar::Executa(dataSet(), this, 0, window); });
}
