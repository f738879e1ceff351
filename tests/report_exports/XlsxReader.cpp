/*
 * Unpacks parts of the .xlsx zip with an external unzip process and parses each with
 * QXmlStreamReader: workbook.xml for the first sheet's name, styles.xml for each cell style's
 * number format, sharedStrings.xml for the string table, then sheet1.xml for the cells and column
 * widths. readXlsx builds the format and string tables first, because cells refer to both by
 * index. A part the zip lacks comes back as an empty byte array, which each parser turns into an
 * empty result; only a missing sheet1.xml throws.
 */
#include "XlsxReader.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <stdexcept>
#include <vector>

namespace exportstest {

namespace {

// A part of the zip; empty when there is no such part.
QByteArray part(const QString &path, const QString &name)
{
    // With -p the member is written to standard output, so nothing is extracted to disk; standard
    // error is read only to explain a failure.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // waitForFinished also returns false when unzip could not be started, so a missing program
    // ends here too.
    if (!unzip.waitForFinished(30000))
        throw std::runtime_error("unzip did not finish");
    if (unzip.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("unzip crashed");
    // 11: no such member.
    if (unzip.exitCode() == 11)
        return QByteArray();
    if (unzip.exitCode() != 0)
        throw std::runtime_error(("not a zip: " + path + " " + QString::fromUtf8(unzip.readAllStandardError()))
                                     .toStdString());
    return unzip.readAllStandardOutput();
}

// Only these two built-in ids get a code; any other id without a custom numFmt yields an empty
// format, which isDate treats as not a date.
QString builtInFormat(int id)
{
    switch (id) {
    case 14: return QStringLiteral("mm-dd-yy");
    case 22: return QStringLiteral("m/d/yy h:mm");
    default: return QString();
    }
}

// The number format of every cell style, by style index.
std::vector<QString> cellFormats(const QByteArray &styles)
{
    // A numFmt is found only if it comes before the xf that names it, since each xf is looked up
    // as soon as it is read.
    std::map<int, QString> custom;
    std::vector<QString> formats;
    QXmlStreamReader xml(styles);
    // Keeps only the xf elements inside cellXfs, whose order gives the style index; xf elements
    // elsewhere in styles.xml are skipped.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                custom[xml.attributes().value(QLatin1String("numFmtId")).toInt()] = xml.attributes().value(QLatin1String("formatCode")).toString();
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // Position in the vector is the cell's s attribute: the first xf inside cellXfs is
                // style 0.
                formats.push_back(custom.count(id) ? custom[id] : builtInFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return formats;
}

// All t elements of one si are joined, so a string split into formatted runs becomes one text; its
// position in the vector is the index an s-typed cell stores.
std::vector<QString> sharedStrings(const QByteArray &data)
{
    std::vector<QString> strings;
    QXmlStreamReader xml(data);
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            current.clear();
        else if (xml.isStartElement() && xml.name() == u"t")
            current += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == u"si")
            strings.push_back(current);
    }
    return strings;
}

// Empty when the workbook part is missing or lists no sheet.
QString firstSheetName(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            return xml.attributes().value(QLatin1String("name")).toString();
    }
    return QString();
}

// The row is the trailing digits of the reference: "AB12" gives 12; a reference with no digits
// gives 0.
int rowOf(const QString &ref)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    return digits.match(ref).captured().toInt();
}

} // namespace

bool XlsxCell::isDate() const
{
    if (kind != Kind::Number)
        return false;
    // Case-insensitive: "mm-dd-yy" and "m/d/yy h:mm" count as dates, "0.00" does not; a text cell
    // is never a date whatever its format.
    const QString f = numberFormat.toLower();
    return f.contains(u'd') && f.contains(u'm') && f.contains(u'y');
}

const XlsxCell *XlsxSheet::cell(const QString &ref) const
{
    const auto it = cells.find(ref);
    return it == cells.end() ? nullptr : &it->second;
}

std::optional<double> XlsxSheet::width(int column) const
{
    const auto it = widths.find(column);
    if (it == widths.end())
        return std::nullopt;
    return it->second;
}

XlsxSheet readXlsx(const QString &path)
{
    XlsxSheet sheet;
    sheet.name = firstSheetName(part(path, QStringLiteral("xl/workbook.xml")));
    const std::vector<QString> formats = cellFormats(part(path, QStringLiteral("xl/styles.xml")));
    const std::vector<QString> strings = sharedStrings(part(path, QStringLiteral("xl/sharedStrings.xml")));
    const QByteArray data = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (data.isEmpty())
        throw std::runtime_error("no first sheet in " + path.toStdString());

    QXmlStreamReader xml(data);
    QString ref;
    QString type;
    XlsxCell cell;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"col") {
                // One col element covers columns min to max: min 2, max 4, width 15 gives columns
                // 2, 3 and 4 the width 15.
                const int min = xml.attributes().value(QLatin1String("min")).toInt();
                const int max = xml.attributes().value(QLatin1String("max")).toInt();
                for (int c = min; c <= max; ++c)
                    sheet.widths[c] = xml.attributes().value(QLatin1String("width")).toDouble();
            } else if (xml.name() == u"c") {
                inCell = true;
                ref = xml.attributes().value(QLatin1String("r")).toString();
                type = xml.attributes().value(QLatin1String("t")).toString();
                // Reset for each cell, so a value or format from the previous cell cannot carry
                // over.
                cell = XlsxCell();
                // A cell without s reads as 0, the first style; an index past the table leaves the
                // format empty.
                const int style = xml.attributes().value(QLatin1String("s")).toInt();
                if (style >= 0 && std::size_t(style) < formats.size())
                    cell.numberFormat = formats[std::size_t(style)];
            } else if (inCell && xml.name() == u"v") {
                const QString v = xml.readElementText();
                if (type == u"s") {
                    cell.kind = XlsxCell::Kind::Text;
                    // at() throws std::out_of_range when the index is past the shared string
                    // table.
                    cell.value = strings.at(std::size_t(v.toInt()));
                } else if (type == u"str") {
                    cell.kind = XlsxCell::Kind::Text;
                    cell.value = v;
                } else if (type == u"b") {
                    cell.kind = XlsxCell::Kind::Boolean;
                    cell.value = v;
                } else if (type.isEmpty() || type == u"n") {
                    cell.kind = XlsxCell::Kind::Number;
                    cell.value = v;
                }
            } else if (inCell && xml.name() == u"t") {
                cell.kind = XlsxCell::Kind::Text;
                cell.value += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            inCell = false;
            // Stored at the end tag, so an empty cell element is recorded too, with kind Other.
            sheet.cells[ref] = cell;
            sheet.lastRow = std::max(sheet.lastRow, rowOf(ref));
        }
    }
    // A parse error ends the loop through atEnd, so it is only seen here, after the walk.
    if (xml.hasError())
        throw std::runtime_error("bad sheet XML: " + xml.errorString().toStdString());
    return sheet;
}

double excelSerial(int year, int month, int day, int hour, int minute, int second)
{
    // Whole days from 30/12/1899 plus the time as a fraction of a day: 1/1/1900 at 12:00 gives 2 +
    // 43200/86400 = 2.5.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

} // namespace exportstest
