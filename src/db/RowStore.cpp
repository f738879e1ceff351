#include "db/RowStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>

namespace db {

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_blocks.clear();
    m_large.clear();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blockUsed = kBlockSize;
    m_bytes = 0;
    m_first = 0;
}

std::size_t RowStore::rowBytes(const char *row) const
{
    const std::size_t header = sizeof(quint32) * std::size_t(m_columns);
    if (m_columns == 0)
        return header;
    // Cell ends are cumulative: the last one is the length of the cells' bytes.
    const auto *ends = reinterpret_cast<const quint32 *>(row);
    return header + (ends[m_columns - 1] & ~kNullBit);
}

void RowStore::dropBefore(quint32 row)
{
    if (row <= m_first)
        return;
    const std::size_t drop = std::min<std::size_t>(row - m_first, m_rows.size());
    // The rows kept (the few a forward reading has not passed yet) move to fresh blocks, and
    // the old blocks go with everything else.
    std::vector<std::unique_ptr<char[]>> oldBlocks = std::move(m_blocks);
    std::vector<std::unique_ptr<char[]>> oldLarge = std::move(m_large);
    std::vector<const char *> kept(m_rows.begin() + std::ptrdiff_t(drop), m_rows.end());
    m_blocks.clear();
    m_large.clear();
    m_blockUsed = kBlockSize;
    m_bytes = 0;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_rows.reserve(kept.size());
    for (const char *old : kept) {
        const std::size_t size = rowBytes(old);
        char *p = allocate(size);
        std::memcpy(p, old, size);
        m_rows.push_back(p);
    }
    m_first += quint32(drop);
}

char *RowStore::allocate(std::size_t bytes)
{
    bytes = (bytes + 3) & ~std::size_t(3); // keeps the cell-end tables aligned
    if (bytes > kBlockSize / 4) {
        // A large row (a big blob) gets a block of its own.
        m_large.emplace_back(new char[bytes]);
        m_bytes += bytes;
        return m_large.back().get();
    }
    if (m_blockUsed + bytes > kBlockSize) {
        m_blocks.emplace_back(new char[kBlockSize]);
        m_bytes += kBlockSize;
        m_blockUsed = 0;
    }
    char *p = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return p;
}

void RowStore::appendRow(const pg_result *result, int row)
{
    const std::size_t header = sizeof(quint32) * std::size_t(m_columns);
    std::size_t size = header;
    for (int c = 0; c < m_columns; ++c)
        size += std::size_t(PQgetlength(result, row, c));
    char *p = allocate(size);
    auto *ends = reinterpret_cast<quint32 *>(p);
    char *data = p + header;
    quint32 offset = 0;
    for (int c = 0; c < m_columns; ++c) {
        if (PQgetisnull(result, row, c)) {
            ends[c] = offset | kNullBit;
            continue;
        }
        const int length = PQgetlength(result, row, c);
        std::memcpy(data + offset, PQgetvalue(result, row, c), std::size_t(length));
        offset += quint32(length);
        ends[c] = offset;
    }
    m_rows.push_back(p);
}

RowStore::Cell RowStore::cell(quint32 row, int column) const
{
    const char *p = m_rows[row - m_first];
    const auto *ends = reinterpret_cast<const quint32 *>(p);
    const quint32 end = ends[column];
    if (end & kNullBit)
        return {nullptr, 0, true};
    const quint32 start = column == 0 ? 0 : (ends[column - 1] & ~kNullBit);
    return {p + sizeof(quint32) * std::size_t(m_columns) + start, int(end - start), false};
}

std::size_t RowStore::bytesUsed() const
{
    return m_bytes + m_rows.capacity() * sizeof(const char *);
}

} // namespace db
