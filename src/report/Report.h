#pragma once
// The banded report engine: a report is a page setup, bands of elements positioned in
// millimetres, optional groups, and a data set walked from its first record to its end.
// It is laid out page by page into pages of drawing items (ReportPage.h), which go to the
// preview window, to a printer or to a PDF file.
//
//     report::Report r;
//     r.title = "Propriedades Rurais";
//     r.page.orientation = QPageLayout::Portrait;          // A4, margins in mm
//     r.page.margins = {6.35, 6.35, 6.35, 11.43};
//     r.setDataSet(q_PropriedadeRural);                    // first .. eof; nullptr: one pass
//
//     report::Band *ph = r.pageHeader();                   // every page
//     ph->height = 20;
//     ph->addImage({0, 0, 38, 12})->source = [] { auto l = host::LogotipoEmpresa();
//                                                 return l ? *l : QImage(); };
//     auto *t = ph->addLabel({60, 0, 130, 8}, "Propriedades Rurais - Dados Gerais");
//     t->font.setPointSize(16); t->font.setBold(true); t->alignment = Qt::AlignRight;
//
//     report::Group *g = r.addGroup("PECUARISTA");         // a new group when the key changes
//     g->header()->height = 6;
//     g->header()->addField({0, 1, 190, 5}, "PECUARISTA")->font.setBold(true);
//
//     report::Band *d = r.detail();                        // one per record
//     d->height = 5;
//     d->addField({0, 0.5, 30, 4}, "Inscrição Produtor");
//     d->addMemo({32, 0.5, 100, 4}, "Observação");         // grows, pushes the rest down
//
//     report::Band *pf = r.pageFooter();                   // bottom of every page
//     pf->height = 6;
//     pf->addSystemField({150, 1, 40, 4}, report::SystemData::PageNumber, "Página: ");
//
//     r.exportPdf("/tmp/x.pdf");                           // or r.print(printer), or preview
//
// Order of the bands on the pages: the title (first page, after the page header), on every
// page the page header and the column header, then per record the headers of the groups whose
// key changed (outer first), the detail, and, before the next record or at the end, the
// footers of the groups that end (inner first); the summary after the last record; the page
// footer at the bottom of every page. A band that does not fit in what is left of a page goes
// to the next page; a band taller than a whole page is split between the lines of its memos.
//
// Events (plain callbacks): Report::beforePrint before the layout starts (load a logo, set a
// label's text); Band::beforePrint before each band is laid out, which may return false to
// skip that band this time; Group::keyOf to compute a key instead of reading a field.
//
// The data set is walked with first() / next() under disableControls(), so the fields and
// value functions see the current record, and grids bound to it do not follow; when the
// layout ends the data set goes back to the record it was on. A forward-only data set (see
// db/DataSet.h) holds few records whatever the report's size: each layout reads it from its
// first record (running its statement again when it was read before), it stays where the
// layout ends, and its groups are keyed by fields (a keyOf group needs a two-way data set).
#include "report/ReportElements.h"
#include "report/ReportPage.h"

#include <QDateTime>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace db {
class DataSet;
}

namespace report {

class Paginator;
class ReportDocument;

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Left, top, right, bottom in millimetres.
    QMarginsF margins{10, 10, 10, 10};

    // The paper in millimetres as oriented (A4 portrait: 210 x 297).
    QSizeF paperSize() const;
    // The printable area's width and height in millimetres.
    double printableWidth() const;
    double printableHeight() const;
    QPageLayout pageLayout() const;
};

class Band {
public:
    explicit Band(BandKind kind);
    ~Band();
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return m_kind; }

    // Design height in millimetres; the band grows when its memos do.
    double height = 5;
    bool visible = true;
    // Filled behind the band's elements over the printable width; invalid: none.
    QColor background;
    // Page header: also on the first page (when false the first page has none). Page footer:
    // also on the last page.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    // Keep the band whole: a band that does not fit goes to the next page (always so for
    // bands that fit on an empty page; a taller one is split at its memos' lines).

    // Before the band is laid out; false skips it this time.
    std::function<bool(Band &)> beforePrint;

    // Adding elements; the band owns them.
    Label *addLabel(const QRectF &mm, const QString &text);
    DataText *addField(const QRectF &mm, const QString &fieldName);
    DataText *addValue(const QRectF &mm, std::function<QVariant()> value);
    // A field that wraps and grows (stretch = true).
    DataText *addMemo(const QRectF &mm, const QString &fieldName);
    SystemField *addSystemField(const QRectF &mm, SystemData data, const QString &prefix = QString());
    Line *addLine(const QRectF &mm);
    Shape *addShape(const QRectF &mm, ShapeKind shape = ShapeKind::Rectangle);
    Image *addImage(const QRectF &mm, const QImage &image = QImage());
    // Takes an element made elsewhere.
    template <class T> T *add(std::unique_ptr<T> element)
    {
        T *raw = element.get();
        adopt(std::unique_ptr<Element>(element.release()));
        return raw;
    }
    // Removes (and deletes) an element of this band.
    void remove(Element *element);

    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }
    // The element with that name; nullptr when none.
    Element *find(const QString &name) const;
    // The rightmost right edge of the visible elements (0 when none), in millimetres.
    double contentRight() const;

private:
    void adopt(std::unique_ptr<Element> element);
    BandKind m_kind;
    std::vector<std::unique_ptr<Element>> m_elements;
};

class Group {
public:
    explicit Group(const QString &fieldName);
    ~Group();

    // The key: this field of the report's data set (its value), or keyOf when set.
    QString fieldName;
    std::function<QVariant()> keyOf;
    // Each new group starts on a new page.
    bool startNewPage = false;
    // The group header is printed again at the top of a page where the group goes on.
    bool reprintHeaderOnNewPage = false;

    Band *header() { return &m_header; }
    Band *footer() { return &m_footer; }

private:
    Band m_header{BandKind::GroupHeader};
    Band m_footer{BandKind::GroupFooter};
};

// How Report::print() sends the report out (the engine's "output device").
enum class DeviceType { Screen, Printer, PDFFile };

class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    PageSetup page;
    // The text of SystemData::ReportTitle, and the preview window's title when not empty.
    QString title;
    // The text of SystemData::UserName.
    QString userName;
    // Font of text elements that set none: DejaVu Sans / sans serif, 8 points.
    QFont defaultFont;
    // A page (headers, column headers, summary) is printed even with an empty data set.
    bool printIfEmpty = true;
    // The date and time of printing; set when a layout starts unless fixed here.
    QDateTime printDateTime;
    bool fixedPrintDateTime = false;

    // Report::print(): where to, the PDF file, and whether the printer dialog shows.
    DeviceType deviceType = DeviceType::Screen;
    QString outputFileName;
    bool showPrintDialog = true;
    // Name of the print job / PDF document title; the title when empty.
    QString documentName;

    // Before each layout (preview, print, PDF), before the first band.
    std::function<void(Report &)> beforePrint;

    // nullptr: the bands are laid out once, as for one record. A data set that is destroyed
    // leaves the report without one.
    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const;

    // The bands, created on first use (a band never asked for does not print).
    Band *titleBand();
    Band *pageHeader();
    Band *columnHeader();
    Band *detail();
    Band *summary();
    Band *pageFooter();
    // Bands that exist; nullptr otherwise.
    Band *band(BandKind kind) const;

    // Groups, outermost first.
    Group *addGroup(const QString &fieldName);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    // Outputs.
    // Each page printed or written (and each page counted first, for a report that prints the
    // page count) is reported to the program's progress observer (ui/Progress.h); when the user
    // cancels there, the output ends with ui::Cancelled and leaves no part of a file behind.
    //
    // As deviceType says: Screen previews in the engine's preview window (modal), Printer
    // prints (with the printer dialog when showPrintDialog), PDFFile writes outputFileName;
    // printing and writing show the progress dialog when they take long.
    void print();
    // To a PDF file, page by page (no page is kept after it is written). The file is written
    // aside and put at the path when complete (files/AtomicFile.h). Throws files::WriteError,
    // with its cause, when the file cannot be written or the path holds no regular file.
    void exportPdf(const QString &path);
    // To the printer as set up (page range from the printer's fromPage/toPage, 0: all).
    // Printing into a PDF file (the printer dialog's file output) writes it as exportPdf does:
    // a failure or a cancel leaves an older file as it was.
    void print(QPrinter &printer);
    // The printer dialog (ui::Dialogs, page range allowed), then the printer, with the
    // progress dialog. False when the printer dialog was cancelled.
    bool printWithDialog(QWidget *parent = nullptr);
    // The engine's preview window, modal: title "Visualização" (or the title), maximised,
    // whole page.
    void preview(QWidget *parent = nullptr);

    // Lays the report out page by page (for viewers and tests).
    std::unique_ptr<Paginator> paginate();
    // Number of pages, laying out the whole report (nothing drawn).
    int pageCount();
    // Every page, laid out and kept (page counts filled in): for small reports and tests.
    std::vector<Page> layoutAll();

    // Whether any element prints the page count (then outputs lay the report out twice).
    bool usesPageCount() const;

private:
    std::unique_ptr<Band> &slot(BandKind kind);
    db::DataSet *m_dataSet = nullptr;
    QPointer<QObject> m_dataSetGuard;
    std::unique_ptr<Band> m_title, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::vector<std::unique_ptr<Group>> m_groups;
};

} // namespace report
