#include "ui/data/EditMask.h"

#include <QStringList>

#include <algorithm>

namespace ui {

namespace {

// The system's picture characters that stand for a typed character, and Qt's for each.
QChar qtMaskChar(QChar c)
{
    switch (c.unicode()) {
    case '0': return QLatin1Char('9');
    case '9': return QLatin1Char('0');
    case '#': return QLatin1Char('#');
    case 'L': return QLatin1Char('A');
    case 'l': return QLatin1Char('a');
    case 'A': return QLatin1Char('N');
    case 'a': return QLatin1Char('n');
    case 'C': return QLatin1Char('X');
    case 'c': return QLatin1Char('x');
    default: return QChar();
    }
}

// Characters a Qt input mask reads as something other than a literal.
bool qtNeedsEscape(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#<>!\\[]{};");
    return special.contains(c);
}

// Splits at the ';' that are not escaped by '\'.
QStringList splitParts(const QString &mask)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask[++i];
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

} // namespace

EditMask::EditMask(const QString &mask) : m_source(mask)
{
    if (mask.isEmpty())
        return;
    const QStringList parts = splitParts(mask);
    const QString &picture = parts[0];
    if (parts.size() > 1 && parts[1].trimmed() == QLatin1String("0"))
        m_saveLiterals = false;
    if (parts.size() > 2 && !parts[2].isEmpty())
        m_blank = parts[2][0];

    QChar pendingCase;
    auto add = [&](bool literal, QChar ch) {
        m_positions.push_back({literal, ch, pendingCase});
        pendingCase = QChar();
    };
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        const QChar next = i + 1 < picture.size() ? picture[i + 1] : QChar();
        if (c == QLatin1Char('\\')) {
            if (!next.isNull()) {
                add(true, next);
                ++i;
            }
        } else if (c == QLatin1Char('!')) {
            // Blanks on the left: Qt has no such setting.
        } else if ((c == QLatin1Char('<') && next == QLatin1Char('>'))
                   || (c == QLatin1Char('>') && next == QLatin1Char('<'))) {
            pendingCase = QLatin1Char('!');
            ++i;
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            pendingCase = c;
        } else if (c == QLatin1Char('_')) {
            add(true, QLatin1Char(' '));
        } else if (const QChar m = qtMaskChar(c); !m.isNull()) {
            add(false, m);
        } else {
            add(true, c);
        }
    }
}

QString EditMask::qtInputMask(QChar caseMark) const
{
    if (m_positions.empty())
        return QString();
    QString result;
    if (!caseMark.isNull())
        result += caseMark;
    for (const Position &p : m_positions) {
        if (caseMark.isNull() && !p.caseMark.isNull())
            result += p.caseMark;
        if (p.literal && qtNeedsEscape(p.ch))
            result += QLatin1Char('\\');
        result += p.ch;
    }
    result += QLatin1Char(';');
    result += m_blank;
    return result;
}

QString EditMask::valueFromDisplay(const QString &display) const
{
    const int count = std::min(length(), int(display.size()));
    bool typed = false;
    for (int i = 0; i < count && !typed; ++i)
        typed = !isLiteral(i) && display[i] != m_blank;
    if (!typed)
        return QString();
    QString value;
    for (int i = 0; i < count; ++i) {
        if (isLiteral(i)) {
            if (m_saveLiterals)
                value += m_positions[std::size_t(i)].ch;
        } else {
            value += display[i] == m_blank ? QLatin1Char(' ') : display[i];
        }
    }
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    return value;
}

bool EditMask::isComplete(const QString &display) const
{
    if (valueFromDisplay(display).isEmpty())
        return true;
    static const QString required = QStringLiteral("9ANX");
    for (int i = 0; i < length(); ++i) {
        const Position &p = m_positions[std::size_t(i)];
        if (!p.literal && required.contains(p.ch) && (i >= display.size() || display[i] == m_blank))
            return false;
    }
    return true;
}

QString EditMask::editTextFromDisplay(const QString &display) const
{
    QString text;
    for (int i = 0; i < length(); ++i) {
        if (isLiteral(i))
            text += m_positions[std::size_t(i)].ch;
        else if (i < display.size() && display[i] != m_blank)
            text += display[i];
        else
            text += QLatin1Char(' ');
    }
    return text;
}

} // namespace ui
