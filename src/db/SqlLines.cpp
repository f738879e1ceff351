#include "db/SqlLines.h"

namespace db {

SqlLines &SqlLines::operator=(const SqlLines &other)
{
    if (this != &other) {
        m_lines = other.m_lines;
        changed();
    }
    return *this;
}

SqlLines &SqlLines::operator=(const QStringList &lines)
{
    m_lines = lines;
    changed();
    return *this;
}

QString SqlLines::text() const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + QLatin1Char('\n');
    return text;
}

void SqlLines::setText(const QString &text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normalized.endsWith(QLatin1Char('\n')))
        normalized.chop(1);
    m_lines = normalized.isEmpty() && text.isEmpty() ? QStringList() : normalized.split(QLatin1Char('\n'));
    changed();
}

void SqlLines::append(const QString &line)
{
    m_lines.append(line);
    changed();
}

void SqlLines::append(const QStringList &lines)
{
    m_lines.append(lines);
    changed();
}

void SqlLines::insert(qsizetype i, const QString &line)
{
    m_lines.insert(i, line);
    changed();
}

void SqlLines::replace(qsizetype i, const QString &line)
{
    m_lines.replace(i, line);
    changed();
}

void SqlLines::removeAt(qsizetype i)
{
    m_lines.removeAt(i);
    changed();
}

void SqlLines::removeFrom(qsizetype from)
{
    if (from < m_lines.size()) {
        m_lines.erase(m_lines.begin() + from, m_lines.end());
        changed();
    }
}

void SqlLines::clear()
{
    m_lines.clear();
    changed();
}

qsizetype SqlLines::lastIndexContaining(const QString &text) const
{
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        if (m_lines[i].contains(text))
            return i;
    }
    return -1;
}

qsizetype SqlLines::indexContaining(const QString &text) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].contains(text))
            return i;
    }
    return -1;
}

void SqlLines::beginUpdate()
{
    ++m_updating;
}

void SqlLines::endUpdate()
{
    if (m_updating > 0 && --m_updating == 0 && m_pending) {
        m_pending = false;
        if (m_onChange)
            m_onChange();
    }
}

void SqlLines::changed()
{
    if (m_updating > 0) {
        m_pending = true;
        return;
    }
    if (m_onChange)
        m_onChange();
}

} // namespace db
