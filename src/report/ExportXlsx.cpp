/*
 * Writes a dataset to .xlsx through libxlsxwriter in constant-memory mode. Workbook ties the
 * writer to an AtomicFile's temporary path and commits only in save(). TextCells converts each
 * text into one reused UTF-8 buffer. check turns the writer's error codes into thrown Portuguese
 * messages. Both writers build the workbook, start a forward read of the rows, write the header at
 * row 0 and each record at its index plus one, report progress per record and save last, so a
 * throw anywhere before save() leaves the path as it was.
 */
#include "report/ExportXlsx.h"

#include "db/Conversions.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/ForwardRead.h"
#include "files/AtomicFile.h"
#include "ui/Progress.h"

#include <QFile>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace report {

namespace {

// The most characters a cell holds; longer texts are cut there.
constexpr qsizetype kMaxCellText = 32767;

// Every failure raised here is a std::runtime_error holding the text as UTF-8, which motivoDaFalha
// reads back through what().
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// One workbook written in constant-memory mode (rows go to a temporary file as they are
// written, in order) into a file beside the target, put in place by save() once complete.
// Dropped without save() (a failure, a cancel), it leaves no file and an older one untouched.
class Workbook {
public:
    explicit Workbook(const QString &path)
        : m_file(path)
    {
        // The options are zero-initialized so that every option except constant_memory keeps the
        // library's default; constant-memory mode requires rows to be written in increasing order.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // The writer only ever writes to the AtomicFile's temporary path, encoded the way the file
        // system expects, never to the target itself.
        const QByteArray name = QFile::encodeName(m_file.temporaryPath());
        m_book = workbook_new_opt(name.constData(), &options);
        if (!m_book)
            fail(QStringLiteral("Não foi possível criar a planilha '%1'.").arg(path));
    }
    ~Workbook()
    {
        // save() clears m_book, so a saved workbook, which workbook_close has already released, is
        // not freed a second time here.
        if (!m_book)
            return;
        // Dropped unsaved (a failure, a cancel): freeing the workbook leaves each sheet's
        // temporary file of rows open, and its space taken, for the life of the process.
        for (lxw_worksheet *sheet : m_sheets) {
            if (sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_worksheet *addSheet(const QString &name)
    {
        const QByteArray utf8 = name.toUtf8();
        // An empty name is passed as null, which lets the library choose its default sheet name.
        lxw_worksheet *sheet = workbook_add_worksheet(m_book, utf8.isEmpty() ? nullptr : utf8.constData());
        if (!sheet)
            fail(QStringLiteral("Não foi possível criar a folha '%1' da planilha.").arg(name));
        // Remembered so that the destructor can close each sheet's temporary row file.
        m_sheets.push_back(sheet);
        return sheet;
    }

    lxw_format *numberFormat(const char *format)
    {
        lxw_format *f = workbook_add_format(m_book);
        format_set_num_format(f, format);
        return f;
    }

    void save()
    {
        // m_book is cleared before closing because workbook_close releases the workbook even when
        // it fails, so the destructor must not free it again.
        lxw_workbook *book = std::exchange(m_book, nullptr);
        // errno is cleared so that any value left after a failed close comes from that close;
        // AtomicFile::failure uses it to name the cause.
        errno = 0;
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            throw m_file.failure(errno);
        // The temporary file replaces the target only after the workbook was written without
        // error.
        m_file.commit();
    }

private:
    files::AtomicFile m_file;
    lxw_workbook *m_book = nullptr;
    std::vector<lxw_worksheet *> m_sheets;
};

void check(lxw_error error, lxw_row_t row)
{
    if (error == LXW_NO_ERROR)
        return;
    // The writer reports a row past the sheet as an index out of range. Only when the row is at or
    // past LXW_ROW_MAX is this worded as the record limit, LXW_ROW_MAX - 1 because row 0 holds the
    // header; with 1048576 rows that is 1048575 records.
    if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE && row >= LXW_ROW_MAX)
        fail(QStringLiteral("A planilha comporta no máximo %1 registros.").arg(LXW_ROW_MAX - 1));
    fail(QStringLiteral("Erro ao gravar a planilha: %1.").arg(QString::fromUtf8(lxw_strerror(error))));
}

// Texts go to the writer as UTF-8 through one buffer, reused from cell to cell.
class TextCells {
public:
    const char *utf8(const QString &text)
    {
        QStringView view(text);
        // The text is cut at kMaxCellText UTF-16 units. If the cut leaves a high surrogate last,
        // that surrogate is dropped so that no half pair gets encoded.
        if (view.size() > kMaxCellText) {
            view = view.first(kMaxCellText);
            if (view.back().isHighSurrogate())
                view.chop(1);
        }
        // requiredSpace gives the worst-case number of bytes for this many units; the extra byte
        // is for the terminator.
        const qsizetype needed = m_encoder.requiredSpace(view.size()) + 1;
        // The buffer grows to at least double its size and never shrinks. The returned pointer
        // stays valid only until the next call, so each text must be passed to the writer before
        // the next one is converted.
        if (m_buffer.size() < needed)
            m_buffer.resize(std::max(needed, m_buffer.size() * 2));
        char *end = m_encoder.appendToBuffer(m_buffer.data(), view);
        *end = '\0';
        return m_buffer.constData();
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_buffer = QByteArray(256, Qt::Uninitialized);
};

// lxw_datetime holds years 1900 to 9999; false for dates outside them.
bool toLxw(const QDate &date, const QTime &time, lxw_datetime &out)
{
    // An invalid date or a year out of range returns false, and the callers then write the value
    // as text instead.
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return false;
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
    out.hour = time.hour();
    out.min = time.minute();
    // Milliseconds become fractional seconds: 12:30:05.250 gives sec 5.25.
    out.sec = time.second() + time.msec() / 1000.0;
    return true;
}

// Field::asString for a value of any record: the text the value reads as.
QString valueText(const db::Field &field, const QVariant &value)
{
    // The conversion is chosen by the field's declared type, not by the variant's type.
    switch (field.dataType()) {
    case db::FieldType::Float: return db::floatToStr(value.toDouble());
    case db::FieldType::Date: return db::dateToStr(value.toDate());
    case db::FieldType::DateTime: return db::dateTimeToStr(value.toDateTime());
    case db::FieldType::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob: return QString::fromUtf8(value.toByteArray());
    default:
        // A Double held by a field of another type is still formatted like a Float field, so
        // readsAsNumber can read it back.
        if (value.typeId() == QMetaType::Double)
            return db::floatToStr(value.toDouble());
        return value.toString();
    }
}

// A number as the Brazilian settings read it: optional sign, digits with a decimal comma,
// optional exponent; no grouping points, no blanks inside.
bool readsAsNumber(const QString &text, double &number)
{
    // c collects a C-locale copy of the text for strtod, with the decimal separator turned into
    // '.'; for example "-1234,5" becomes "-1234.5".
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    QByteArray c;
    c.reserve(n);
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        c.append(char(t[i++].unicode()));
    int digits = 0;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') {
        c.append(char(t[i++].unicode()));
        ++digits;
    }
    if (i < n && t[i] == db::kDecimalSeparator) {
        c.append('.');
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            c.append(char(t[i++].unicode()));
            ++digits;
        }
    }
    // digits counts both sides of the separator, so ",5" and "5," read as numbers, while "," or
    // "-" alone do not.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        c.append('e');
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            c.append(char(t[i++].unicode()));
        int expDigits = 0;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            c.append(char(t[i++].unicode()));
            ++expDigits;
        }
        // An exponent needs at least one digit, so "1e" and "1e+" are refused.
        if (expDigits == 0)
            return false;
    }
    // Any character left over refuses the whole text. For example, the grouping point in "1.234,5"
    // stops the scan after "1", so that text stays a string.
    if (i != n)
        return false;
    char *end = nullptr;
    number = std::strtod(c.constData(), &end);
    // An overflow such as "1e999" makes strtod return infinity, which is refused, so such a text
    // is written as a string.
    return end && *end == '\0' && std::isfinite(number);
}

} // namespace

void writeXlsxByFieldType(db::DataSet &dataSet, const QString &path, const QString &sheetName)
{
    Workbook book(path);
    // rows is declared after book, so it is destroyed first and lets go of the dataset before the
    // workbook is dropped.
    db::ForwardRead rows(dataSet);
    lxw_worksheet *sheet = book.addSheet(sheetName);
    lxw_format *dateFormat = book.numberFormat("dd/mm/yyyy");
    lxw_format *dateTimeFormat = book.numberFormat("dd/mm/yyyy hh:mm:ss");
    TextCells texts;

    const QList<db::Field *> fields = dataSet.fields();
    const int columns = int(fields.size());
    // The field types are read once per column rather than once per cell.
    std::vector<db::FieldType> types(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        types[std::size_t(c)] = fields[c]->dataType();
        // The header goes to row 0 before any record, which keeps the rows in the order
        // constant-memory mode requires.
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), texts.utf8(fields[c]->displayLabel()), nullptr), 0);
    }

    lxw_datetime when{};
    for (int row = 0; rows.next(); ++row) {
        const lxw_row_t xlsRow = lxw_row_t(row) + 1;
        // This is tested before any cell is written, so a record past the last sheet row fails
        // with the record-limit message even when every value in it is null.
        if (xlsRow >= LXW_ROW_MAX)
            check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, xlsRow);
        for (int c = 0; c < columns; ++c) {
            const QVariant value = rows.value(c);
            // An invalid variant is a null value, and its cell is left empty.
            if (!value.isValid())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            lxw_error error;
            switch (types[std::size_t(c)]) {
            case db::FieldType::Float:
                error = worksheet_write_number(sheet, xlsRow, col, value.toDouble(), nullptr);
                break;
            case db::FieldType::Integer:
                // Integers pass through double, so values above 2^53 lose precision:
                // 9007199254740993 becomes 9007199254740992.
                error = worksheet_write_number(sheet, xlsRow, col, double(value.toLongLong()), nullptr);
                break;
            case db::FieldType::Date:
                // A date outside 1900–9999 is written as the field's text rather than as a date
                // cell.
                error = toLxw(value.toDate(), QTime(0, 0), when)
                    ? worksheet_write_datetime(sheet, xlsRow, col, &when, dateFormat)
                    : worksheet_write_string(sheet, xlsRow, col, texts.utf8(fields[c]->textOf(value)), nullptr);
                break;
            case db::FieldType::DateTime: {
                const QDateTime dt = value.toDateTime();
                error = toLxw(dt.date(), dt.time(), when)
                    ? worksheet_write_datetime(sheet, xlsRow, col, &when, dateTimeFormat)
                    : worksheet_write_string(sheet, xlsRow, col, texts.utf8(fields[c]->textOf(value)), nullptr);
                break;
            }
            default:
                error = worksheet_write_string(sheet, xlsRow, col, texts.utf8(fields[c]->textOf(value)), nullptr);
                break;
            }
            check(error, xlsRow);
        }
        ui::progress(ui::ProgressUnit::Rows, row + 1, rows.knownCount());
    }
    // The file is saved only after the last record was written; an exception before this point
    // drops the workbook unsaved.
    book.save();
}

void writeXlsxByText(db::DataSet &dataSet, const QString &path, int columns)
{
    Workbook book(path);
    db::ForwardRead rows(dataSet);
    lxw_worksheet *sheet = book.addSheet(QStringLiteral("Planilha1"));
    lxw_format *dateFormat = book.numberFormat("dd/mm/yyyy");
    lxw_format *dateTimeFormat = book.numberFormat("dd/mm/yyyy hh:mm:ss");
    TextCells texts;

    const QList<db::Field *> fields = dataSet.fields();
    // A `columns` value of zero or less means every field; a larger value is clamped, so asking
    // for 5 columns with 3 fields writes 3.
    const int count = columns <= 0 ? int(fields.size()) : std::min(columns, int(fields.size()));
    // Every width starts at the library's default, and only columns whose width changed are set at
    // the end.
    std::vector<double> widths(static_cast<std::size_t>(count), LXW_DEF_COL_WIDTH);

    lxw_datetime when{};
    for (int row = 0; rows.next(); ++row) {
        const lxw_row_t xlsRow = lxw_row_t(row) + 1;
        if (xlsRow >= LXW_ROW_MAX)
            check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, xlsRow);
        // The header is written inside the record loop, so an empty dataset yields a sheet with no
        // header row.
        if (row == 0) {
            // The header goes with the first record (rows are written in order).
            for (int c = 0; c < count; ++c) {
                const QString label = fields[c]->displayLabel();
                double &width = widths[std::size_t(c)];
                // A label longer than the current width sets the width to its length + 3; a
                // 12-character label over the default width of 8.43 gives 15.
                if (width < label.size())
                    width = double(label.size() + 3);
                check(worksheet_write_string(sheet, 0, lxw_col_t(c), texts.utf8(label), nullptr), 0);
            }
        }
        for (int c = 0; c < count; ++c) {
            const db::Field &field = *fields[c];
            const lxw_col_t col = lxw_col_t(c);
            double &width = widths[std::size_t(c)];
            const QVariant value = rows.value(c);
            if (!value.isValid())
                continue;
            const QString text = valueText(field, value);
            // Widths only grow: a 14-character value in a column already 15 wide leaves it at 15,
            // while a 20-character value makes it 25.
            if (width < text.size())
                width = double(text.size() + 5);

            double number = 0;
            lxw_error error;
            // The number test runs before the date test, so a text such as "10" becomes a number,
            // not a date.
            if (readsAsNumber(text, number)) {
                error = worksheet_write_number(sheet, xlsRow, col, number, nullptr);
            } else if (const auto dt = db::strToDateTime(text); dt && toLxw(dt->date(), dt->time(), when)) {
                // A time of exactly midnight uses the date-only format, so a value at 00:00:00
                // shows no time.
                const bool midnight = dt->time() == QTime(0, 0);
                error = worksheet_write_datetime(sheet, xlsRow, col, &when, midnight ? dateFormat : dateTimeFormat);
            } else {
                error = worksheet_write_string(sheet, xlsRow, col, texts.utf8(text), nullptr);
            }
            check(error, xlsRow);
        }
        ui::progress(ui::ProgressUnit::Rows, row + 1, rows.knownCount());
    }
    // Column widths are set after all rows, once the widest value of each column is known.
    for (int c = 0; c < count; ++c) {
        if (widths[std::size_t(c)] != LXW_DEF_COL_WIDTH)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[std::size_t(c)], nullptr);
    }
    book.save();
}

} // namespace report
