#pragma once
// SQL text kept as a list of lines, edited line by line as the screens do (add a line, delete
// line w, insert at w, find the last line holding a marker). The owner is told after every
// change, once per change or once per beginUpdate()/endUpdate() pair; a query closes itself
// and derives its parameters again.
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

class SqlLines {
public:
    SqlLines() = default;
    SqlLines(const SqlLines &other) : m_lines(other.m_lines) {}
    // Copies the lines only; the owner's notification stays.
    SqlLines &operator=(const SqlLines &other);
    SqlLines &operator=(const QStringList &lines);

    const QStringList &lines() const { return m_lines; }
    operator const QStringList &() const { return m_lines; }
    qsizetype count() const { return m_lines.size(); }
    qsizetype size() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &at(qsizetype i) const { return m_lines.at(i); }
    const QString &operator[](qsizetype i) const { return m_lines.at(i); }

    // The lines joined, each one ended by a line break.
    QString text() const;
    // Replaces everything by the lines of text.
    void setText(const QString &text);

    void add(const QString &line) { append(line); }
    void append(const QString &line);
    void append(const QStringList &lines);
    SqlLines &operator<<(const QString &line)
    {
        append(line);
        return *this;
    }
    void insert(qsizetype i, const QString &line);
    void replace(qsizetype i, const QString &line);
    void removeAt(qsizetype i);
    // Removes lines [from, end).
    void removeFrom(qsizetype from);
    void clear();

    // Index of the last line containing text (case-sensitive), -1 when none.
    qsizetype lastIndexContaining(const QString &text) const;
    qsizetype indexContaining(const QString &text) const;

    // Changes between these two are told once, at the end.
    void beginUpdate();
    void endUpdate();

    // Called after each change (for the owning query).
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();

    QStringList m_lines;
    std::function<void()> m_onChange;
    int m_updating = 0;
    bool m_pending = false;
};

} // namespace db
