#pragma once
// The standard page of the listings: A4 portrait, 10 mm margins, the company logo and the
// report's title in the page header over a line, and in the page footer a line over
// " VORNA - Sistemas Corporativos", "Emissão:" with the date and time of printing and
// "Página:" with the page number at the right. Printed even when the data set is empty;
// its preview window is titled "Visualização".
//
// Items are placed in screen pixels (96 to the inch) as the listings measure grid columns:
// the printable width is 718 pixels in portrait and 328 more in landscape. The title and
// the page number keep to the right edge of the band whatever the orientation.
//
// The logo is loaded once, the first time the report or its page header prints
// (QRImage1->tag goes from 0 to 1); a failure leaves the design picture (none).
#include "report/Report.h"

namespace report {

// Screen pixels to millimetres.
inline constexpr double kMmPerPixel = 25.4 / 96.0;
inline double px(double pixels) { return pixels * kMmPerPixel; }
// Printable width of a listing's bands in pixels, and what landscape adds.
inline constexpr int kPortraitBandPixels = 718;
inline constexpr int kLandscapeExtraPixels = 328;

} // namespace report

class TF_Relatorio_Default5 : public report::Report {
public:
    TF_Relatorio_Default5();
    ~TF_Relatorio_Default5() override;

    report::Band *PageHeaderBand1;
    report::Image *QRImage1;        // the company logo, stretched into 145 x 47 pixels
    report::Label *QRLabel1;        // the title, right-aligned to the band
    report::Line *QRShape1;         // the line under the header
    report::Band *PageFooterBand1;
    report::Line *QRShape2;         // the line over the footer
    report::Label *QRLabel2;        // " VORNA - Sistemas Corporativos"
    report::Label *QRLabel5;        // "Emissão:"
    report::SystemField *QRSysData1; // date and time of printing
    report::Label *QRLabel6;        // "Página:"
    report::SystemField *QRSysData2; // page number, right-aligned to the band

    // Width of the bands in pixels as the page is oriented now.
    int bandWidthPixels() const;
    // Turns the page (the title and the page number follow the band's right edge).
    void setOrientation(QPageLayout::Orientation orientation);

    // The engine's preview window: maximised, the whole page in view. With a data set, its
    // "E&xportar" opens the export dialog over the listed rows and this report.
    void Preview(QWidget *parent = nullptr);

    // Where the logo comes from: the session company's logo (host::LogotipoEmpresa);
    // replaceable for tests. An empty image means none.
    static std::function<QImage()> &FonteLogotipo();

protected:
    enum class Geracao { Atual, Antiga };
    explicit TF_Relatorio_Default5(Geracao geracao);

    // Loads the logo when QRImage1 is shown and not loaded yet (tag 0); failures ignored.
    void CarregaLogotipo();
    // Puts the items aligned to the band's right edge at that edge.
    void alinhaNaBanda();

private:
    void monta(Geracao geracao);
};
