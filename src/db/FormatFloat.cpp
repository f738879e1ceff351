#include "db/FormatFloat.h"

#include "db/Conversions.h"

#include <cmath>

namespace db {

namespace {

QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

struct Layout {
    int intPlaceholders = 0;
    int minIntDigits = 0;
    int fracMin = 0;
    int fracMax = 0;
    bool thousands = false;
    bool scientific = false;
    int expMinDigits = 0;
    bool expPlusSign = false;
};

bool isExponentAt(const QString &s, qsizetype i)
{
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size()
        && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

Layout analyse(const QString &section)
{
    Layout layout;
    bool afterPoint = false;
    int firstZero = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++layout.fracMax;
                if (c == QLatin1Char('0'))
                    layout.fracMin = layout.fracMax;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = layout.intPlaceholders;
                ++layout.intPlaceholders;
            }
        } else if (c == QLatin1Char('.') && !afterPoint && !layout.scientific) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            layout.thousands = true;
        } else if (isExponentAt(section, i) && !layout.scientific) {
            layout.scientific = true;
            layout.expPlusSign = section[i + 1] == QLatin1Char('+');
            qsizetype k = i + 2;
            while (k < section.size() && section[k] == QLatin1Char('0')) {
                ++layout.expMinDigits;
                ++k;
            }
            break;
        }
    }
    layout.minIntDigits = firstZero < 0 ? 0 : layout.intPlaceholders - firstZero;
    return layout;
}

struct Digits {
    QString integer;  // without leading zeros ("" for zero)
    QString fraction; // exactly the digits asked for
};

// |value| rounded half away from zero to `decimals` places, from its 15-digit decimal form.
Digits roundDecimal(double value, int decimals)
{
    Digits result;
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString digits = QLatin1Char('0') + e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt();
    qsizetype point = exponent + 2; // digits before the decimal point, counting the carry digit
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    const qsizetype cut = point + decimals;
    if (cut > digits.size())
        digits.append(QString(cut - digits.size(), QLatin1Char('0')));
    if (cut < digits.size() && digits[cut] >= QLatin1Char('5')) {
        qsizetype k = cut - 1;
        while (k >= 0 && digits[k] == QLatin1Char('9')) {
            digits[k] = QLatin1Char('0');
            --k;
        }
        if (k >= 0)
            digits[k] = QChar(digits[k].unicode() + 1);
    }
    digits.truncate(cut);
    QString integer = digits.left(point);
    qsizetype leading = 0;
    while (leading < integer.size() && integer[leading] == QLatin1Char('0'))
        ++leading;
    result.integer = integer.mid(leading);
    result.fraction = digits.mid(point);
    return result;
}

bool isZero(const Digits &digits)
{
    for (QChar c : digits.integer + digits.fraction) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true;
}

class Writer {
public:
    Writer(const QString &section, const Layout &layout, Digits digits, bool minus, QString exponentText)
        : m_section(section), m_layout(layout), m_digits(std::move(digits)), m_minus(minus),
          m_exponent(std::move(exponentText))
    {
        while (m_digits.fraction.size() > m_layout.fracMin && m_digits.fraction.endsWith(QLatin1Char('0')))
            m_digits.fraction.chop(1);
        if (m_digits.integer.size() < m_layout.minIntDigits)
            m_digits.integer.prepend(QString(m_layout.minIntDigits - m_digits.integer.size(), QLatin1Char('0')));
    }

    QString run()
    {
        QChar quote;
        bool afterPoint = false;
        for (qsizetype i = 0; i < m_section.size(); ++i) {
            const QChar c = m_section[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    m_out += c;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterPoint) {
                integerPlaceholder();
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                if (m_fracIndex < m_digits.fraction.size())
                    m_out += m_digits.fraction[m_fracIndex];
                ++m_fracIndex;
            } else if (c == QLatin1Char('.') && !afterPoint && !m_exponentDone) {
                afterPoint = true;
                flushInteger();
                if (!m_digits.fraction.isEmpty())
                    m_out += kDecimalSeparator;
            } else if (c == QLatin1Char(',')) {
                // grouping is placed by the digits, not here
            } else if (m_layout.scientific && !m_exponentDone && isExponentAt(m_section, i)) {
                flushInteger();
                m_out += m_exponent;
                m_exponentDone = true;
                i += 1;
                while (i + 1 < m_section.size() && m_section[i + 1] == QLatin1Char('0'))
                    ++i;
            } else {
                m_out += c;
            }
        }
        flushInteger();
        return m_out;
    }

private:
    void sign()
    {
        if (m_minus && !m_signDone)
            m_out += QLatin1Char('-');
        m_signDone = true;
    }

    void emitDigits(qsizetype count)
    {
        for (qsizetype k = 0; k < count && m_intEmitted < m_digits.integer.size(); ++k) {
            m_out += m_digits.integer[m_intEmitted++];
            const qsizetype remaining = m_digits.integer.size() - m_intEmitted;
            if (m_layout.thousands && remaining > 0 && remaining % 3 == 0)
                m_out += kThousandSeparator;
        }
    }

    void integerPlaceholder()
    {
        sign();
        const qsizetype length = m_digits.integer.size();
        const qsizetype skipped = m_layout.intPlaceholders - length; // leading '#' with no digit
        if (m_intIndex == 0 && length > m_layout.intPlaceholders)
            emitDigits(length - m_layout.intPlaceholders + 1);
        else if (m_intIndex >= skipped)
            emitDigits(1);
        ++m_intIndex;
    }

    // Digits not placed yet (a format without integer placeholders).
    void flushInteger()
    {
        if (m_intEmitted < m_digits.integer.size() || !m_signDone) {
            if (m_intIndex == 0 && m_digits.integer.isEmpty() && m_digits.fraction.isEmpty()
                && m_layout.intPlaceholders == 0 && m_layout.fracMax == 0)
                return; // a section of literal text only
            sign();
            emitDigits(m_digits.integer.size());
        }
    }

    const QString &m_section;
    Layout m_layout;
    Digits m_digits;
    bool m_minus;
    QString m_exponent;
    QString m_out;
    qsizetype m_intIndex = 0;
    qsizetype m_intEmitted = 0;
    qsizetype m_fracIndex = 0;
    bool m_signDone = false;
    bool m_exponentDone = false;
};

QString formatSection(const QString &section, double value, bool minus)
{
    Layout layout = analyse(section);
    if (!layout.scientific)
        return Writer(section, layout, roundDecimal(value, layout.fracMax), minus, QString()).run();

    const int intDigits = std::max(1, layout.intPlaceholders);
    layout.minIntDigits = std::max(1, layout.minIntDigits);
    int exponent = 0;
    double mantissa = std::fabs(value);
    if (mantissa != 0) {
        exponent = int(std::floor(std::log10(mantissa))) - (intDigits - 1);
        mantissa /= std::pow(10.0, exponent);
        Digits probe = roundDecimal(mantissa, layout.fracMax);
        if (probe.integer.size() > intDigits) {
            ++exponent;
            mantissa /= 10;
        }
    }
    QString expText = QString::number(std::abs(exponent));
    if (expText.size() < layout.expMinDigits)
        expText.prepend(QString(layout.expMinDigits - expText.size(), QLatin1Char('0')));
    const QString exponentText = QLatin1Char('E')
        + (exponent < 0 ? QStringLiteral("-") : (layout.expPlusSign ? QStringLiteral("+") : QString())) + expText;
    return Writer(section, layout, roundDecimal(mantissa, layout.fracMax), minus, exponentText).run();
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty() || std::isnan(value) || std::isinf(value))
        return floatToStr(value);
    const QStringList sections = splitSections(format);
    const bool negative = value < 0;
    // The zero section applies to values that show as zero under the positive layout.
    const Layout first = analyse(sections[0]);
    const bool zero = first.scientific ? value == 0 : isZero(roundDecimal(value, first.fracMax));
    if (zero && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], 0, false);
    if (negative && !zero && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], value, false);
    return formatSection(sections[0], value, negative && !zero);
}

} // namespace db
