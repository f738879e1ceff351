#pragma once
// Fetched rows of a query, kept compactly: each row's cells in the server's text form, one
// after the other in large blocks of memory, with a small table of cell ends in front of
// them. Nothing is converted until it is read.
//
// Row layout: quint32 end[columns] (offset just past each cell; the high bit marks NULL),
// then the cells' bytes.
//
// Rows are numbered in the order they were appended. A forward-only reading drops the rows it
// has passed (dropBefore); the numbers of the rows kept do not change.
#include <QtGlobal>

#include <memory>
#include <vector>

struct pg_result;

namespace db {

class RowStore {
public:
    struct Cell {
        const char *data;
        int length;
        bool null;
    };

    void reset(int columns);
    int columns() const { return m_columns; }
    // Rows appended since reset(), dropped ones included: the number the next row gets.
    quint32 rowCount() const { return m_first + quint32(m_rows.size()); }
    // Rows held now.
    quint32 keptRows() const { return quint32(m_rows.size()); }
    // Releases every row numbered below `row`; the others keep their numbers.
    void dropBefore(quint32 row);
    // Copies row `row` of a libpq result.
    void appendRow(const pg_result *result, int row);
    Cell cell(quint32 row, int column) const;
    // Bytes held (for the benchmark and diagnostics).
    std::size_t bytesUsed() const;

private:
    char *allocate(std::size_t bytes);
    std::size_t rowBytes(const char *row) const;

    static constexpr std::size_t kBlockSize = 256 * 1024;
    static constexpr quint32 kNullBit = 0x80000000u;

    int m_columns = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks; // the last one is being filled
    std::vector<std::unique_ptr<char[]>> m_large;
    std::size_t m_blockUsed = kBlockSize;
    std::size_t m_bytes = 0;
    std::vector<const char *> m_rows; // rows m_first, m_first + 1, ...
    quint32 m_first = 0;
};

} // namespace db
