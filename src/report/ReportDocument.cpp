#include "report/ReportDocument.h"

#include "report/Paginator.h"
#include "report/Report.h"
#include "ui/Progress.h"
#include "ui/ProgressDialog.h"

namespace report {

ReportDocument::ReportDocument(Report &report, QObject *parent) : QObject(parent), m_report(report)
{
}

ReportDocument::~ReportDocument() = default;

void ReportDocument::reset()
{
    m_paginator.reset();
    m_pages.clear();
    m_complete = false;
    m_failure = nullptr;
    m_knownCount = 0;
    Q_EMIT pagesChanged();
}

void ReportDocument::generateUpTo(int index)
{
    if (m_complete || index < int(m_pages.size()))
        return;
    // A layout that failed stays failed: the pages laid out are not the whole report.
    if (m_failure)
        std::rethrow_exception(m_failure);
    ui::ProgressDialog progresso(QStringLiteral("Preparando o relatório..."));
    if (!m_paginator) {
        // A report that prints "page N of M" is counted first, so every page shows M.
        if (m_report.usesPageCount())
            m_knownCount = m_report.pageCount();
        m_paginator = m_report.paginate();
        if (m_knownCount > 0)
            m_paginator->setKnownPageCount(m_knownCount);
    }
    const int before = int(m_pages.size());
    try {
        while (index >= int(m_pages.size())) {
            auto page = m_paginator->next();
            if (!page) {
                m_complete = true;
                m_paginator.reset();
                break;
            }
            m_pages.push_back(std::move(*page));
            if (int(m_pages.size()) % 20 == 0)
                Q_EMIT status(tr("Gerando página %1").arg(m_pages.size()));
            ui::progress(ui::ProgressUnit::Pages, qint64(m_pages.size()), m_knownCount);
        }
    } catch (const ui::Cancelled &) {
        // Stopped by the user between two pages: the pages laid out stay, and the layout
        // goes on from there when more pages are asked for.
        if (int(m_pages.size()) != before)
            Q_EMIT pagesChanged();
        throw;
    } catch (...) {
        m_failure = std::current_exception();
        m_paginator.reset();
        if (int(m_pages.size()) != before)
            Q_EMIT pagesChanged();
        throw;
    }
    if (int(m_pages.size()) != before || m_complete)
        Q_EMIT pagesChanged();
    if (m_complete)
        Q_EMIT status(m_pages.size() == 1 ? tr("1 página") : tr("%1 páginas").arg(m_pages.size()));
}

const Page *ReportDocument::page(int index)
{
    if (index < 0)
        return nullptr;
    generateUpTo(index);
    return index < int(m_pages.size()) ? &m_pages[index] : nullptr;
}

void ReportDocument::generateAll()
{
    // One dialog for the whole run, not one per slice of pages.
    ui::ProgressDialog progresso(QStringLiteral("Preparando o relatório..."));
    if (m_failure)
        std::rethrow_exception(m_failure);
    while (!m_complete)
        generateUpTo(int(m_pages.size()) + 50);
}

int ReportDocument::pageCount()
{
    generateAll();
    return int(m_pages.size());
}

} // namespace report
