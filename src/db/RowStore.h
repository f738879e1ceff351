#pragma once
// Fetched rows of a query, kept compactly: each row's cells in the server's text form, one
// after the other in large blocks of memory, with a small table of cell ends in front of
// them. Nothing is converted until it is read.
//
// Row layout: quint32 end[columns] (offset just past each cell; the high bit marks NULL),
// then the cells' bytes.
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
    quint32 rowCount() const { return quint32(m_rows.size()); }
    // Copies row `row` of a libpq result.
    void appendRow(const pg_result *result, int row);
    Cell cell(quint32 row, int column) const;
    // Bytes held (for the benchmark and diagnostics).
    std::size_t bytesUsed() const;

private:
    char *allocate(std::size_t bytes);

    static constexpr std::size_t kBlockSize = 256 * 1024;
    static constexpr quint32 kNullBit = 0x80000000u;

    int m_columns = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks; // the last one is being filled
    std::vector<std::unique_ptr<char[]>> m_large;
    std::size_t m_blockUsed = kBlockSize;
    std::size_t m_bytes = 0;
    std::vector<const char *> m_rows;
};

} // namespace db
