#pragma once
// Helpers of the report engine's tests: an in-memory table of rows, running poppler's tools
// on a PDF, and the pages of a report laid out in full.
#include "db/Field.h"
#include "db/MemTable.h"
#include "report/Paginator.h"
#include "report/Report.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace reporttest {

// Every page of the report.
inline std::vector<report::Page> layAll(report::Report &r)
{
    return r.layoutAll();
}

// Standard output of a program (empty when it is missing or fails).
inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// pdftotext -layout of the whole file; pages are separated by form feeds.
inline QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Words with their boxes (points): pdftotext -bbox.
struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};
std::vector<Word> pdfWords(const QString &path);

// A table of N rows: GRUPO (string), NOME (string), VALOR (float), OBS (memo).
struct Rows {
    db::MemTable table;
    Rows()
    {
        table.addField(QStringLiteral("GRUPO"), db::FieldType::String, 20);
        table.addField(QStringLiteral("NOME"), db::FieldType::String, 40);
        table.addField(QStringLiteral("VALOR"), db::FieldType::Float);
        table.addField(QStringLiteral("OBS"), db::FieldType::Memo);
        table.open();
    }
    void add(const QString &grupo, const QString &nome, double valor, const QString &obs = QString())
    {
        table.append();
        table.fieldByName(QStringLiteral("GRUPO"))->setAsString(grupo);
        table.fieldByName(QStringLiteral("NOME"))->setAsString(nome);
        table.fieldByName(QStringLiteral("VALOR"))->setAsFloat(valor);
        if (!obs.isEmpty())
            table.fieldByName(QStringLiteral("OBS"))->setAsString(obs);
        table.post();
    }
};

} // namespace reporttest
