/*
 * Keeps a result's cells as UTF-16 text in large blocks with little bookkeeping per cell. A row is
 * built in scratch buffers by BeginRow and SetCell and committed by EndRow, which copies it whole
 * into the last block. EndRow records the row's block and offset, each cell's end relative to the
 * row start, and one NULL bit per cell. GetCell and IsNull read through those tables, so only
 * committed rows are visible; Reset or ClearRows frees every block.
 */
#include "workbench/ResultStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// 4 MB blocks: large enough that their count stays small, small enough that the unused tail of the
// last block does not matter.
constexpr size_t BlockChars = size_t(2) << 20;
// Blocks are aligned to and sized in multiples of 2 MB so the system can back them with huge
// pages.
constexpr size_t HugePage = size_t(2) << 20;

// Uninitialised memory (every character is written before it is read), on huge pages where the
// system offers them: a result of millions of rows then costs few page faults.
char16_t* AllocateBlock(size_t chars)
{
    // Example: the default 2M characters take 4 MB, exactly two huge pages; a block of 3M
    // characters (6 MB) is rounded up to 6 MB, already a multiple.
    const size_t bytes = (chars * sizeof(char16_t) + HugePage - 1) / HugePage * HugePage;
    void* memory = std::aligned_alloc(HugePage, bytes);
    if (!memory)
        throw std::bad_alloc();
    // The advice's result is ignored; without huge pages the block simply uses ordinary pages.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return static_cast<char16_t*>(memory);
}
}

void CResultStore::FreeBlock::operator()(char16_t* text) const
{
    // free matches the aligned_alloc in AllocateBlock.
    std::free(text);
}

CResultStore::CResultStore() = default;
CResultStore::~CResultStore() = default;

void CResultStore::Reset(int columns)
{
    // A negative count becomes 0 columns; the rows of the old shape are dropped as well.
    m_columns = std::max(columns, 0);
    ClearRows();
}

void CResultStore::ClearRows()
{
    m_blocks.clear();
    m_rowStart.clear();
    m_cellEnd.clear();
    m_nullBits.clear();
    m_row.clear();
    m_rowEnds.clear();
    m_rowNulls.clear();
    m_nextColumn = 0;
}

void CResultStore::BeginRow()
{
    m_row.clear();
    // Every column starts out NULL with end 0, so a row with no SetCell calls has only empty NULL
    // cells.
    m_rowEnds.assign(size_t(m_columns), 0);
    m_rowNulls.assign(size_t(m_columns), true);
    m_nextColumn = 0;
}

void CResultStore::SetCell(int column, const QString* text)
{
    // Cells must come in ascending column order; a repeated, earlier or out-of-range column is
    // ignored.
    if (column < m_nextColumn || column >= m_columns)
        return;
    // Skipped columns are NULL and end where the text so far ends.
    const quint32 before = quint32(m_row.size());
    for (int c = m_nextColumn; c < column; ++c)
        m_rowEnds[size_t(c)] = before;
    if (text) {
        const char16_t* data = reinterpret_cast<const char16_t*>(text->utf16());
        m_row.insert(m_row.end(), data, data + text->size());
        m_rowNulls[size_t(column)] = false;
    }
    // A NULL cell still gets an end, equal to its start, so it has length 0.
    m_rowEnds[size_t(column)] = quint32(m_row.size());
    m_nextColumn = column + 1;
}

void CResultStore::EndRow()
{
    const quint32 total = quint32(m_row.size());
    // Columns never set at the end of the row are NULL and empty.
    for (int c = m_nextColumn; c < m_columns; ++c)
        m_rowEnds[size_t(c)] = total;

    // Reserve keeps a row in one block, so its offset and the relative cell ends are enough to
    // find every cell.
    char16_t* target = Reserve(m_row.size());
    if (!m_row.empty())
        std::memcpy(target, m_row.data(), m_row.size() * sizeof(char16_t));
    const Block& block = m_blocks.back();
    // used was advanced by Reserve, so subtracting the row's length gives where the row starts.
    m_rowStart.push_back(RowStart{quint32(m_blocks.size() - 1), quint32(block.used - m_row.size())});

    const size_t firstCell = m_cellEnd.size();
    for (int c = 0; c < m_columns; ++c) {
        m_cellEnd.push_back(m_rowEnds[size_t(c)]);
        const size_t bit = firstCell + size_t(c);
        // Bits grow one at a time, so at most one new 64-bit word is needed per cell.
        if (bit / 64 >= m_nullBits.size())
            m_nullBits.push_back(0);
        if (m_rowNulls[size_t(c)])
            m_nullBits[bit / 64] |= quint64(1) << (bit % 64);
    }
    m_nextColumn = m_columns;
}

char16_t* CResultStore::Reserve(size_t length)
{
    // Example: with 100 characters left and a 150-character row, a new block starts and the old
    // tail stays unused.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < length) {
        Block block;
        // A row longer than the default block gets a block of its own size.
        block.size = std::max(BlockChars, length);
        block.text.reset(AllocateBlock(block.size));
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    char16_t* result = block.text.get() + block.used;
    block.used += length;
    return result;
}

QStringView CResultStore::GetCell(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_columns)
        return QStringView();
    const RowStart& start = m_rowStart[size_t(row)];
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    const quint32 end = m_cellEnd[index];
    // Cell ends are relative to the row, so column 0 starts at 0 and every other column starts
    // where the one before ended.
    const quint32 begin = column == 0 ? 0 : m_cellEnd[index - 1];
    return QStringView(m_blocks[start.block].text.get() + start.offset + begin, qsizetype(end - begin));
}

bool CResultStore::IsNull(int row, int column) const
{
    // Cells outside the stored rows and columns are not NULL.
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= m_columns)
        return false;
    const size_t bit = size_t(row) * size_t(m_columns) + size_t(column);
    // Example: with 3 columns, row 21 column 1 is bit 64, which is bit 0 of word 1.
    return (m_nullBits[bit / 64] >> (bit % 64)) & 1u;
}

size_t CResultStore::GetMemoryUsage() const
{
    size_t bytes = 0;
    // Counts each block's whole capacity, used or not, plus the index tables.
    for (const Block& block : m_blocks)
        bytes += block.size * sizeof(char16_t);
    return bytes + m_rowStart.size() * sizeof(RowStart) + m_cellEnd.size() * sizeof(quint32)
           + m_nullBits.size() * sizeof(quint64);
}
