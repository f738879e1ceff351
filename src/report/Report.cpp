/*
 * Implements the report model and its outputs: millimetre page geometry, bands that own their
 * elements, groups, and the Report with its lazily created band slots. Every output path follows
 * one pattern: when any band shows the page count, a full pass with pageCount() counts the pages
 * first, then a fresh Paginator is told that count and its pages are painted. PDF export and
 * printing into a PDF file go through writePdf, which writes into an AtomicFile committed only
 * after the last page. Printing to a device paints straight onto a QPrinter and aborts the job on
 * any failure other than a cancel. print() picks preview, printer or PDF file by deviceType.
 */
#include "report/Report.h"

#include "db/DataSet.h"
#include "files/AtomicFile.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PreviewWindow.h"
#include "report/ReportDocument.h"
#include "ui/Dialogs.h"
#include "ui/Progress.h"
#include "ui/ProgressDialog.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>

namespace report {

Element::~Element() = default;

// ---- page setup ----------------------------------------------------------------------------

QSizeF PageSetup::paperSize() const
{
    // QPageSize gives portrait dimensions; landscape swaps them, so A4 at 210×297 becomes 297×210.
    const QSizeF portrait = QPageSize(size).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        return QSizeF(portrait.height(), portrait.width());
    return portrait;
}

double PageSetup::printableWidth() const
{
    // Oriented paper width minus the side margins: A4 portrait with 10 mm on each side gives 190.
    return paperSize().width() - margins.left() - margins.right();
}

double PageSetup::printableHeight() const
{
    return paperSize().height() - margins.top() - margins.bottom();
}

QPageLayout PageSetup::pageLayout() const
{
    // The layout carries zero margins so the whole sheet is paintable; the report's own margins
    // are not passed to the device.
    return QPageLayout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// ---- band ----------------------------------------------------------------------------------

Band::Band(BandKind kind) : m_kind(kind) {}
Band::~Band() = default;

void Band::adopt(std::unique_ptr<Element> element)
{
    // The back-pointer is set before ownership moves into the vector, while `element` is still
    // valid.
    element->m_band = this;
    m_elements.push_back(std::move(element));
}

// Geometry is set before the element is handed to the band; the returned pointer is owned by the
// band.
template <class T> static T *make(Band &band, const QRectF &mm)
{
    auto element = std::make_unique<T>();
    element->geometry = mm;
    return band.add(std::move(element));
}

Label *Band::addLabel(const QRectF &mm, const QString &text)
{
    Label *label = make<Label>(*this, mm);
    label->text = text;
    return label;
}

DataText *Band::addField(const QRectF &mm, const QString &fieldName)
{
    DataText *field = make<DataText>(*this, mm);
    field->fieldName = fieldName;
    // The element's name is set to the field name, so find(fieldName) locates it.
    field->name = fieldName;
    return field;
}

DataText *Band::addValue(const QRectF &mm, std::function<QVariant()> value)
{
    DataText *field = make<DataText>(*this, mm);
    field->value = std::move(value);
    return field;
}

DataText *Band::addMemo(const QRectF &mm, const QString &fieldName)
{
    // A memo is an ordinary field with stretch switched on.
    DataText *memo = addField(mm, fieldName);
    memo->stretch = true;
    return memo;
}

SystemField *Band::addSystemField(const QRectF &mm, SystemData data, const QString &prefix)
{
    SystemField *field = make<SystemField>(*this, mm);
    field->data = data;
    field->prefix = prefix;
    return field;
}

Line *Band::addLine(const QRectF &mm)
{
    return make<Line>(*this, mm);
}

Shape *Band::addShape(const QRectF &mm, ShapeKind shape)
{
    Shape *s = make<Shape>(*this, mm);
    s->shape = shape;
    return s;
}

Image *Band::addImage(const QRectF &mm, const QImage &image)
{
    Image *i = make<Image>(*this, mm);
    i->image = image;
    return i;
}

void Band::remove(Element *element)
{
    // Erasing the unique_ptr destroys the element, leaving the caller's pointer dangling; a
    // pointer not in this band is ignored.
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
                           [element](const std::unique_ptr<Element> &e) { return e.get() == element; });
    if (it != m_elements.end())
        m_elements.erase(it);
}

Element *Band::find(const QString &name) const
{
    for (const auto &e : m_elements) {
        // The first element with that name wins when names repeat.
        if (e->name == name)
            return e.get();
    }
    return nullptr;
}

double Band::contentRight() const
{
    // Only visible elements count; an empty band, or one with none visible, gives 0.
    double right = 0;
    for (const auto &e : m_elements) {
        if (e->visible)
            right = std::max(right, e->geometry.right());
    }
    return right;
}

// ---- group ---------------------------------------------------------------------------------

Group::Group(const QString &field) : fieldName(field)
{
    // Group bands start with zero height.
    m_header.height = 0;
    m_footer.height = 0;
}

Group::~Group() = default;

// ---- report --------------------------------------------------------------------------------

Report::Report()
{
    defaultFont = QFont(QStringLiteral("DejaVu Sans"));
    defaultFont.setStyleHint(QFont::SansSerif);
    defaultFont.setPointSizeF(8);
}

Report::~Report() = default;

void Report::setDataSet(db::DataSet *dataSet)
{
    m_dataSet = dataSet;
    // The raw pointer is kept alongside the guard; dataSet() hands it out only while the guard
    // tests true.
    m_dataSetGuard = dataSet;
}

db::DataSet *Report::dataSet() const
{
    return m_dataSetGuard ? m_dataSet : nullptr;
}

std::unique_ptr<Band> &Report::slot(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return m_title;
    case BandKind::PageHeader: return m_pageHeader;
    case BandKind::ColumnHeader: return m_columnHeader;
    case BandKind::Detail: return m_detail;
    case BandKind::Summary: return m_summary;
    case BandKind::PageFooter: return m_pageFooter;
    case BandKind::GroupHeader:
    case BandKind::GroupFooter: break;
    }
    // Group kinds have no slot here, so asking for one throws rather than returning a band.
    throw std::logic_error("report::Report: group bands belong to their group");
}

static Band *ensure(std::unique_ptr<Band> &slot, BandKind kind)
{
    // A band is created on first access, so these getters never return null.
    if (!slot)
        slot = std::make_unique<Band>(kind);
    return slot.get();
}

Band *Report::titleBand() { return ensure(slot(BandKind::Title), BandKind::Title); }
Band *Report::pageHeader() { return ensure(slot(BandKind::PageHeader), BandKind::PageHeader); }
Band *Report::columnHeader() { return ensure(slot(BandKind::ColumnHeader), BandKind::ColumnHeader); }
Band *Report::detail() { return ensure(slot(BandKind::Detail), BandKind::Detail); }
Band *Report::summary() { return ensure(slot(BandKind::Summary), BandKind::Summary); }
Band *Report::pageFooter() { return ensure(slot(BandKind::PageFooter), BandKind::PageFooter); }

Band *Report::band(BandKind kind) const
{
    // Unlike the getters, band() creates nothing and returns null for a band never made;
    // const_cast only reaches slot(), which also throws for group kinds.
    return const_cast<Report *>(this)->slot(kind).get();
}

Group *Report::addGroup(const QString &fieldName)
{
    m_groups.push_back(std::make_unique<Group>(fieldName));
    return m_groups.back().get();
}

bool Report::usesPageCount() const
{
    // A band uses the total when it holds a SystemField showing PageCount or PageNofM; a missing
    // band does not.
    auto uses = [](const Band *band) {
        if (!band)
            return false;
        for (const auto &e : band->elements()) {
            if (e->kind() == ElementKind::SystemField) {
                const auto data = static_cast<const SystemField &>(*e).data;
                if (data == SystemData::PageCount || data == SystemData::PageNofM)
                    return true;
            }
        }
        return false;
    };
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::Summary, BandKind::PageFooter}) {
        if (uses(band(kind)))
            return true;
    }
    for (const auto &g : m_groups) {
        if (uses(g->header()) || uses(g->footer()))
            return true;
    }
    return false;
}

std::unique_ptr<Paginator> Report::paginate()
{
    return std::make_unique<Paginator>(*this);
}

int Report::pageCount()
{
    // A full layout pass used only for counting, reporting progress page by page.
    Paginator p(*this);
    while (p.next())
        ui::progress(ui::ProgressUnit::CountedPages, p.pagesDone());
    return p.pagesDone();
}

std::vector<Page> Report::layoutAll()
{
    // Two passes only when needed; otherwise known stays 0 and the paginator is never told a
    // count.
    const int known = usesPageCount() ? pageCount() : 0;
    Paginator paginator(*this);
    if (known > 0)
        paginator.setKnownPageCount(known);
    std::vector<Page> pages;
    while (auto p = paginator.next())
        pages.push_back(std::move(*p));
    return pages;
}

namespace {

// The report's pages (from..to by number, 0: no bound) as a PDF document written into `file`,
// which is put in place only when every page is written: a failure or a cancel leaves no part
// of a file at the path, and an older file there as it was.
void writePdf(Report &report, files::AtomicFile &file, int resolution, const QString &title, int from = 0,
              int to = 0)
{
    const int known = report.usesPageCount() ? report.pageCount() : 0;
    Paginator paginator(report);
    if (known > 0)
        paginator.setKnownPageCount(known);

    // The writer writes into the atomic file's device, not to the final path.
    QPdfWriter writer(&file.device());
    writer.setResolution(resolution);
    writer.setCreator(QStringLiteral("VORNA - Sistemas Corporativos"));
    writer.setTitle(title);
    writer.setPageLayout(report.page.pageLayout());
    QPainter painter;
    bool begun = false;
    // The painter is begun lazily, at the first page in range, so pages skipped before `from`
    // produce no output; a begin failure throws file.failure(0).
    const auto begin = [&] {
        if (!painter.begin(&writer))
            throw file.failure(0);
        begun = true;
    };
    // Device dots per millimetre: at 1200 dpi, 1200 / 25.4 ≈ 47.24.
    const double ppm = writer.resolution() / 25.4;
    while (auto p = paginator.next()) {
        // With from=3, to=5: pages 1–2 are laid out but skipped, 3–5 are painted, and page 6 ends
        // the loop without laying out the rest.
        if (from > 0 && p->number < from)
            continue;
        if (to > 0 && p->number > to)
            break;
        if (!begun)
            begin();
        else
            writer.newPage();
        PageRenderer::render(painter, *p, ppm, QPointF(), known);
        // Write errors are checked after every page so a full disk stops the export early.
        file.throwIfWriteFailed();
        ui::progress(ui::ProgressUnit::Pages, p->number, known);
    }
    // No page: an empty document of one blank page, as the writer always makes one.
    if (!begun)
        begin();
    painter.end();
    // Committed only after painter.end(); an exception thrown anywhere before leaves the file
    // uncommitted.
    file.commit();
}

} // namespace

void Report::exportPdf(const QString &path)
{
    files::AtomicFile file(path);
    // A fixed 1200 dpi; the document title falls back from documentName to title.
    writePdf(*this, file, 1200, documentName.isEmpty() ? title : documentName);
}

void Report::print(QPrinter &printer)
{
    // 0 means no bound; a range is used only when the user chose PageRange.
    const int from = printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0;
    const int to = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printed into a file: written as an export is, so that a failure or a cancel leaves an
        // older file as it was (the printer's own file output would leave a part of one).
        files::AtomicFile file(printer.outputFileName());
        const QString name = printer.docName().isEmpty() ? (documentName.isEmpty() ? title : documentName)
                                                         : printer.docName();
        // The printer's own resolution and range are kept, so the file matches what the dialog
        // asked for.
        writePdf(*this, file, printer.resolution(), name, from, to);
        return;
    }

    const int known = usesPageCount() ? pageCount() : 0;
    Paginator paginator(*this);
    if (known > 0)
        paginator.setKnownPageCount(known);

    // Full-page mode puts the origin at the paper corner, matching the zero-margin page layout.
    printer.setFullPage(true);
    printer.setPageLayout(page.pageLayout());
    if (printer.docName().isEmpty())
        printer.setDocName(documentName.isEmpty() ? title : documentName);

    QPainter painter;
    bool begun = false;
    const double ppm = printer.resolution() / 25.4;
    try {
        while (auto p = paginator.next()) {
            if (from > 0 && p->number < from)
                continue;
            if (to > 0 && p->number > to)
                break;
            if (!begun) {
                // Begun only at the first page in range, as in writePdf.
                if (!painter.begin(&printer))
                    throw std::runtime_error("Não foi possível iniciar a impressão");
                begun = true;
            } else {
                printer.newPage();
            }
            PageRenderer::render(painter, *p, ppm, QPointF(), known);
            ui::progress(ui::ProgressUnit::Pages, p->number, known);
        }
    } catch (const ui::Cancelled &) {
        // The printer gets what was sent; the job ends here.
        if (begun)
            painter.end();
        // Pages already painted stay with the job; the painter is ended before the cancel
        // propagates.
        throw;
    } catch (...) {
        // The data could not be read to its end: no part of the report goes out as if it were
        // the whole; the print run is abandoned.
        if (begun) {
            // Abort comes before end, so the pages sent so far are discarded instead of printed.
            printer.abort();
            painter.end();
        }
        throw;
    }
    if (begun)
        painter.end();
}

bool Report::printWithDialog(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(page.pageLayout());
    printer.setDocName(documentName.isEmpty() ? title : documentName);
    // (0, 0) clears any range, so the dialog starts with the whole report selected.
    printer.setFromTo(0, 0);
    if (!ui::Dialogs::current().printerDialog(printer))
        return false;
    // The progress dialog stays up for the whole print.
    ui::ProgressDialog progresso(QStringLiteral("Imprimindo o relatório..."));
    print(printer);
    return true;
}

void Report::preview(QWidget *parent)
{
    PreviewWindow::run(*this, parent);
}

void Report::print()
{
    // deviceType picks the output; preview and printing both lay out the report afresh.
    switch (deviceType) {
    case DeviceType::Screen:
        preview();
        break;
    case DeviceType::Printer:
        if (showPrintDialog) {
            printWithDialog();
        } else {
            QPrinter printer(QPrinter::HighResolution);
            // Printing without a dialog goes to the QPrinter's default setup.
            ui::ProgressDialog progresso(QStringLiteral("Imprimindo o relatório..."));
            print(printer);
        }
        break;
    case DeviceType::PDFFile: {
        // Written to outputFileName as is; unlike savePdf, no ".pdf" is appended.
        ui::ProgressDialog progresso(QStringLiteral("Exportando o relatório..."));
        exportPdf(outputFileName);
        break;
    }
    }
}

} // namespace report
