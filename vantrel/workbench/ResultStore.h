#pragma once

#include <QString>
#include <QStringView>

#include <deque>
#include <memory>
#include <vector>

// The rows of one result set in a few large blocks: all cell texts of a row lie next to each other
// in one UTF-16 block, each row keeps where it starts, each cell where it ends, NULL cells are one
// bit each. Appending a row never moves what is stored, so a result of millions of rows costs
// little more than its text and is never copied while it grows.
class CResultStore
{
public:
    CResultStore();
    ~CResultStore();
    CResultStore(const CResultStore&) = delete;
    CResultStore& operator=(const CResultStore&) = delete;

    // Empties the store and sets the number of columns of each row.
    void Reset(int columns);
    int GetColumnCount() const { return m_columns; }
    int GetRowCount() const { return int(m_rowStart.size()); }

    // A row is built cell by cell: BeginRow, then SetCell for any of its columns (the others stay
    // NULL), then EndRow. Cells must be given in column order.
    void BeginRow();
    void SetCell(int column, const QString* text);
    void EndRow();

    QStringView GetCell(int row, int column) const;
    bool IsNull(int row, int column) const;
    // Drops all rows, keeps the columns.
    void ClearRows();
    // Bytes held for the rows (blocks, offsets, NULL bits).
    size_t GetMemoryUsage() const;

private:
    struct FreeBlock
    {
        void operator()(char16_t* text) const;
    };
    struct Block
    {
        std::unique_ptr<char16_t[], FreeBlock> text;
        size_t size = 0;
        size_t used = 0;
    };
    struct RowStart
    {
        quint32 block;
        quint32 offset;
    };
    char16_t* Reserve(size_t length);

    int m_columns = 0;
    std::vector<Block> m_blocks;
    std::deque<RowStart> m_rowStart;
    // End of each cell, counted from its row's start; NULL cells end where the previous one does.
    std::deque<quint32> m_cellEnd;
    std::deque<quint64> m_nullBits;
    // The row being built: its text until EndRow, then copied once into a block.
    std::vector<char16_t> m_row;
    std::vector<quint32> m_rowEnds;
    std::vector<bool> m_rowNulls;
    int m_nextColumn = 0;
};
