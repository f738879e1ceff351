#pragma once
// Printed pages read back with poppler's tools: the text as laid out (pdftotext -layout),
// the words with their boxes (pdftotext -bbox), and pictures of the pages (pdftoppm).
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace reporttest {

inline QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The text of every page, laid out; pages separated by form feeds.
inline QString pdfText(const QString &pdf)
{
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

// Runs of blanks become one blank, so that texts compare whatever the columns' spacing.
// Ligatures that the PDF's text gives as one character ("ﬁ") become their letters.
inline QString simplified(const QString &text)
{
    QString result = text.normalized(QString::NormalizationForm_KC);
    result.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return result;
}

// The first of `expected` not found in `text` after the one before it (each searched from
// where the previous one ended); empty when all are there in this order.
inline QString missingInOrder(const QString &text, const QStringList &expected)
{
    const QString flat = simplified(text);
    qsizetype at = 0;
    for (const QString &item : expected) {
        const qsizetype found = flat.indexOf(simplified(item), at);
        if (found < 0)
            return item;
        at = found + simplified(item).size();
    }
    return QString();
}

struct Word {
    int page = 0;  // 1-based
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left
};

inline std::vector<Word> pdfWords(const QString &pdf)
{
    const QByteArray html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<Word> words;
    QXmlStreamReader xml(html);
    int page = 0;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            Word w;
            w.page = page;
            const auto attributes = xml.attributes();
            w.xMin = attributes.value(QLatin1String("xMin")).toDouble();
            w.yMin = attributes.value(QLatin1String("yMin")).toDouble();
            w.xMax = attributes.value(QLatin1String("xMax")).toDouble();
            w.yMax = attributes.value(QLatin1String("yMax")).toDouble();
            w.text = xml.readElementText().normalized(QString::NormalizationForm_KC);
            words.push_back(w);
        }
    }
    return words;
}

// The pages as PNG pictures at 60 dpi: prefix-1.png, prefix-2.png, ...
inline void pdfPictures(const QString &pdf, const QString &prefix)
{
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, prefix});
}

} // namespace reporttest
