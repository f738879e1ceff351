#include "db/FormatDateTime.h"

#include "db/Conversions.h"

#include <array>

namespace db {

namespace {

constexpr std::array<const char *, 7> kShortDays{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
constexpr std::array<const char *, 7> kLongDays{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                                "quinta-feira", "sexta-feira",   "sábado"};
constexpr std::array<const char *, 12> kShortMonths{"jan", "fev", "mar", "abr", "mai", "jun",
                                                    "jul", "ago", "set", "out", "nov", "dez"};
constexpr std::array<const char *, 12> kLongMonths{"janeiro", "fevereiro", "março",    "abril",
                                                   "maio",    "junho",     "julho",    "agosto",
                                                   "setembro", "outubro",  "novembro", "dezembro"};

QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

qsizetype runLength(const QString &s, qsizetype i, QChar c)
{
    qsizetype n = 0;
    while (i + n < s.size() && s[i + n].toLower() == c)
        ++n;
    return n;
}

bool startsWithCI(const QString &s, qsizetype i, QLatin1String what)
{
    return QStringView(s).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool usesAmPm(const QString &format)
{
    return format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
}

} // namespace

QString formatDateTime(const QString &format, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    if (format.isEmpty())
        return dateTimeToStr(value);
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = usesAmPm(format);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (startsWithCI(format, i, QLatin1String("am/pm"))) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (startsWithCI(format, i, QLatin1String("a/p"))) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const qsizetype run = runLength(format, i, lower);
        bool hour = false;
        if (lower == QLatin1Char('d')) {
            if (run >= 5) {
                out += dateToStr(date);
            } else if (run == 4) {
                out += QString::fromUtf8(kLongDays[date.dayOfWeek() % 7]);
            } else if (run == 3) {
                out += QString::fromUtf8(kShortDays[date.dayOfWeek() % 7]);
            } else {
                out += pad(date.day(), int(run));
            }
            i += std::min<qsizetype>(run, 5);
        } else if (lower == QLatin1Char('m')) {
            if (lastWasHour && run <= 2) {
                out += pad(time.minute(), int(run));
            } else if (run >= 4) {
                out += QString::fromUtf8(kLongMonths[date.month() - 1]);
            } else if (run == 3) {
                out += QString::fromUtf8(kShortMonths[date.month() - 1]);
            } else {
                out += pad(date.month(), int(run));
            }
            i += std::min<qsizetype>(run, 4);
        } else if (lower == QLatin1Char('y')) {
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            i += run;
        } else if (lower == QLatin1Char('h')) {
            int h = time.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, run >= 2 ? 2 : 1);
            i += std::min<qsizetype>(run, 2);
            hour = true;
        } else if (lower == QLatin1Char('n')) {
            out += pad(time.minute(), run >= 2 ? 2 : 1);
            i += std::min<qsizetype>(run, 2);
        } else if (lower == QLatin1Char('s')) {
            out += pad(time.second(), run >= 2 ? 2 : 1);
            i += std::min<qsizetype>(run, 2);
        } else if (lower == QLatin1Char('z')) {
            out += run >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            i += std::min<qsizetype>(run, 3);
        } else if (lower == QLatin1Char('c') && run == 1) {
            out += dateTimeToStr(value);
            i += 1;
        } else if (lower == QLatin1Char('t')) {
            out += run >= 2 ? time.toString(QStringLiteral("HH:mm:ss")) : time.toString(QStringLiteral("HH:mm"));
            i += std::min<qsizetype>(run, 2);
        } else {
            out += c;
            i += 1;
            // separators between an hour and its minutes keep "m" meaning minutes
            if (c == QLatin1Char(':') || c == QLatin1Char(' '))
                continue;
        }
        lastWasHour = hour;
    }
    return out;
}

} // namespace db
