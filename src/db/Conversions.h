#pragma once
// Text forms of values as the system shows and reads them: Brazilian conventions, decimal
// comma, dates "dd/mm/yyyy", date-times "dd/mm/yyyy hh:nn:ss".
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace db {

inline constexpr QChar kDecimalSeparator = QLatin1Char(',');
inline constexpr QChar kThousandSeparator = QLatin1Char('.');

// A number in its shortest general form with up to 15 significant digits and a decimal comma
// ("1234,5", "0,1", "1E20"), as a number field shows itself without a display format.
QString floatToStr(double value);
// Reads a number typed by the user: "1.234,56" and "1234,56" (decimal comma, points grouping
// thousands) or, when there is no comma, "1234.56". Blanks around it are ignored.
std::optional<double> strToFloat(const QString &text);
std::optional<qint64> strToInt(const QString &text);

QString dateToStr(const QDate &date);
// "dd/mm/yyyy hh:nn:ss"; only "dd/mm/yyyy" when the time is exactly midnight.
QString dateTimeToStr(const QDateTime &dateTime);
// "d/m/yyyy" (a two-digit year is 19xx from 50 up, else 20xx).
std::optional<QDate> strToDate(const QString &text);
// A date optionally followed by "h:n" or "h:n:s".
std::optional<QDateTime> strToDateTime(const QString &text);

// A wall-clock date and time of the local time zone. The value carries the local offset from
// UTC in force at that moment (Qt::OffsetFromUTC), which keeps both its instant and its date
// and time of day, and costs no look-up in the time-zone database for every value read. When
// the wall time does not exist locally (the hour skipped when daylight saving starts), the
// value keeps the same date and time of day with the offset of the day before, so that it
// reads and writes back unchanged.
QDateTime localDateTime(const QDate &date, const QTime &time);

} // namespace db
