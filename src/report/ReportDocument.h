#pragma once
// The pages of a report for a viewer: laid out on demand (the first page shows at once) and
// kept. generateAll() lays out the rest, after which the page count is final.
//
// Laying out pages that takes long shows the progress dialog (ui/ProgressDialog.h); when the
// user cancels it, the call ends with ui::Cancelled, the pages laid out so far stay and the
// next call goes on from there. A layout that fails (the data could not be read) keeps the
// pages laid out for viewing, is never complete, and raises its failure again whenever more
// pages are asked for, until reset().
#include "report/ReportPage.h"

#include <QObject>

#include <exception>
#include <memory>
#include <vector>

namespace report {

class Paginator;
class Report;

class ReportDocument : public QObject {
    Q_OBJECT
public:
    // The report must outlive the document.
    explicit ReportDocument(Report &report, QObject *parent = nullptr);
    ~ReportDocument() override;

    Report &report() const { return m_report; }
    // Pages laid out so far.
    int availablePages() const { return int(m_pages.size()); }
    // Every page is laid out.
    bool isComplete() const { return m_complete; }
    // The number of pages (lays out every page).
    int pageCount();
    // Page `index` (0-based), laying out pages up to it; nullptr beyond the last page.
    const Page *page(int index);
    // Lays out every page.
    void generateAll();
    // Drops the pages and lays the report out again from the start (data or setup changed).
    void reset();

Q_SIGNALS:
    // More pages were laid out, or the document was reset.
    void pagesChanged();
    // A short text about the work ("Gerando página 3", "12 páginas").
    void status(const QString &text);

private:
    void generateUpTo(int index);

    Report &m_report;
    std::unique_ptr<Paginator> m_paginator;
    std::vector<Page> m_pages;
    bool m_complete = false;
    std::exception_ptr m_failure;
    int m_knownCount = 0;
};

} // namespace report
