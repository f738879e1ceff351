#pragma once
// Lays a report out one page at a time: the pull side of the engine, which outputs and
// viewers drive. Made by Report::paginate(); while it lives the report's data set is held
// (disableControls) and walked; when it ends or is destroyed the data set goes back to the
// record it was on.
//
//     auto p = report.paginate();
//     while (auto page = p->next())
//         draw(*page);
#include "report/ReportPage.h"

#include <memory>
#include <optional>

namespace report {

class Report;

class Paginator {
public:
    explicit Paginator(Report &report);
    ~Paginator();
    Paginator(const Paginator &) = delete;
    Paginator &operator=(const Paginator &) = delete;

    // The next page; std::nullopt after the last one.
    std::optional<Page> next();
    bool atEnd() const;
    // Pages handed out so far.
    int pagesDone() const;

    // Texts holding the page count are laid out with kPageCountMark; when the count is known
    // beforehand (a first pass), it is printed right away.
    void setKnownPageCount(int count);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace report
