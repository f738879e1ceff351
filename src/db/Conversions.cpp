#include "db/Conversions.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace db {

QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // 1e+20 -> 1E20, 1.5e-07 -> 1,5E-7
        QString mantissa = text.left(e);
        const int exponent = text.mid(e + 1).toInt();
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    text.replace(QLatin1Char('.'), kDecimalSeparator);
    return text;
}

std::optional<double> strToFloat(const QString &input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(kDecimalSeparator)) {
        text.remove(kThousandSeparator);
        text.replace(kDecimalSeparator, QLatin1Char('.'));
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint64> strToInt(const QString &input)
{
    bool ok = false;
    const qint64 value = input.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString dateToStr(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString dateTimeToStr(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    if (dateTime.time() == QTime(0, 0))
        return dateToStr(dateTime.date());
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

const QRegularExpression &dateTimePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    return pattern;
}

} // namespace

std::optional<QDateTime> strToDateTime(const QString &text)
{
    const QRegularExpressionMatch match = dateTimePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.capturedView(3).toInt();
    if (match.capturedView(3).size() == 2)
        year += year >= 50 ? 1900 : 2000;
    const QDate date(year, match.capturedView(2).toInt(), match.capturedView(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.capturedLength(4) > 0) {
        time = QTime(match.capturedView(4).toInt(), match.capturedView(5).toInt(),
                     match.capturedLength(6) > 0 ? match.capturedView(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return localDateTime(date, time);
}

std::optional<QDate> strToDate(const QString &text)
{
    const std::optional<QDateTime> dateTime = strToDateTime(text);
    if (!dateTime || dateTime->time() != QTime(0, 0))
        return std::nullopt;
    return dateTime->date();
}

namespace {

// The local offset from UTC of a calendar day on which it does not change; none for a day
// with a change (daylight saving starts or ends). Kept per day, so that reading the rows of a
// result does not consult the time-zone database for every value.
std::optional<int> uniformOffset(const QDate &date)
{
    constexpr int kChanges = std::numeric_limits<int>::min();
    static thread_local QHash<qint64, int> cache;
    static thread_local std::string zone;
    const char *tz = std::getenv("TZ");
    if (zone != (tz ? tz : "")) { // the process changed its time zone
        cache.clear();
        zone = tz ? tz : "";
    }
    const qint64 day = date.toJulianDay();
    auto it = cache.constFind(day);
    if (it == cache.constEnd()) {
        if (cache.size() > 50000)
            cache.clear();
        const QDateTime start(date, QTime(0, 0), Qt::LocalTime);
        const QDateTime end(date, QTime(23, 59, 59, 999), Qt::LocalTime);
        const bool uniform = start.isValid() && end.isValid() && start.time() == QTime(0, 0)
            && start.offsetFromUtc() == end.offsetFromUtc();
        it = cache.insert(day, uniform ? start.offsetFromUtc() : kChanges);
    }
    if (*it == kChanges)
        return std::nullopt;
    return *it;
}

} // namespace

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    if (const std::optional<int> offset = uniformOffset(date))
        return QDateTime(date, time, Qt::OffsetFromUTC, *offset);
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() && local.date() == date && local.time() == time)
        return local;
    // The wall time falls into a daylight-saving gap: keep it as written, with the offset
    // of the day before.
    const int offset = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

} // namespace db
