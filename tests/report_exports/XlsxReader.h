#pragma once
// Reads back the first sheet of an .xlsx file written by the exports: the file is a zip of
// XML parts, unpacked here with `unzip -p`. Enough of the format to tell numbers, dates
// (numbers whose style has a date format) and texts (shared or inline) apart, and to see
// the sheet's name and its column widths.
#include <QString>

#include <map>
#include <optional>

namespace exportstest {

struct XlsxCell {
    enum class Kind { Number, Text, Boolean, Other };
    Kind kind = Kind::Other;
    QString value;        // the text, or the number as written in the XML
    QString numberFormat; // the style's number format code; empty for the default one

    double number() const { return value.toDouble(); }
    bool isNumber() const { return kind == Kind::Number; }
    // A number shown as a date: its format has a day, a month and a year.
    bool isDate() const;
    bool isText() const { return kind == Kind::Text; }
};

struct XlsxSheet {
    QString name;
    std::map<QString, XlsxCell> cells; // by reference, "A1"
    std::map<int, double> widths;      // by column, 1-based, for the columns given one
    int lastRow = 0;                   // 1-based; 0 when the sheet has no cell

    const XlsxCell *cell(const QString &ref) const;
    std::optional<double> width(int column) const;
};

// The first sheet of the workbook at `path`; throws std::runtime_error when the file is
// not a readable .xlsx.
XlsxSheet readXlsx(const QString &path);

// Excel's serial number of a date and time (days since 30/12/1899).
double excelSerial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace exportstest
