#pragma once

#include "workbench/MappedMemory.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

// The rows of one result set in a few large blocks. The cell texts of a row lie next to each other
// in one block, one byte per character when all of a cell's characters are Latin-1 (nearly every
// cell of a typical result), two bytes otherwise. Each row has one fixed-size record: where its
// text starts and where each of its cells ends, with a flag for a NULL cell. The newest rows wait
// in a small buffer and reach their block in batches; once there, a row never moves, so a result
// of millions of rows costs little more than its text and is never copied while it grows. Texts
// are decoded only when they are asked for, which is for the cells on screen, a copy or a search.
//
// One thread may write while another reads: the writer publishes its rows now and then (Publish,
// or at its next row after RequestPublish), and the reader asks only for published rows. Those
// never change; only the lists of blocks and chunks grow, under a lock that the writer takes
// when it adds to them, which is every few megabytes.
class CResultStore
{
public:
    CResultStore();
    ~CResultStore();
    CResultStore(const CResultStore&) = delete;
    CResultStore& operator=(const CResultStore&) = delete;

    // Empties the store and sets the number of columns of each row. Not while another thread reads.
    void Reset(int columns);
    int GetColumnCount() const { return m_columns; }
    // The writer's count, the row being built not included.
    int GetRowCount() const { return m_rows; }

    // The writer makes its finished rows readable for another thread.
    void Publish();
    // Any thread: the writer publishes at the end of its next row.
    void RequestPublish() { m_publishRequested.store(true, std::memory_order_relaxed); }
    // Any thread: the rows another thread may read.
    int GetPublishedRowCount() const { return m_published.load(std::memory_order_acquire); }

    // A row is built cell by cell: BeginRow, then SetCell for any of its columns (the others stay
    // NULL), then EndRow. Cells must be given in column order.
    void BeginRow();
    void SetCell(int column, const QString* text);
    void EndRow();

    // The text of a cell; empty for NULL and outside the store. The writer may ask for any of its
    // rows, another thread for published rows only.
    QString GetCell(int row, int column) const;
    // Appends the text of a cell to `target` without a temporary string.
    void AppendCell(int row, int column, QString& target) const;
    // The number of characters of a cell.
    qsizetype GetCellLength(int row, int column) const;
    bool IsNull(int row, int column) const;
    // Where a cell's text lies in the store: Latin-1 bytes, or UTF-16 when wide. It stays there
    // until the rows are dropped.
    struct Cell
    {
        const char* text = nullptr;
        quint32 bytes = 0;
        bool wide = false;
        bool null = false;
        qsizetype Length() const { return qsizetype(wide ? bytes / 2 : bytes); }
    };
    // The cells of a column for `count` rows from `first`, all found in one go. Another thread
    // than the writer asks for published rows only.
    void GetColumn(int column, int first, int count, Cell* cells) const;
    // All cells of one row, found in one go; false outside the store.
    bool GetRow(int row, Cell* cells) const;
    // Drops all rows, keeps the columns.
    void ClearRows();
    // Bytes held for the rows (blocks and row records).
    size_t GetMemoryUsage() const;

private:
    struct Block
    {
        CMappedMemory text;
        size_t used = 0;
    };
    // The record of a row: block, offset of its text in the block, then the end of each cell
    // counted in bytes from the row's text; WideCell marks a cell stored in UTF-16, NullCell a
    // NULL cell.
    static constexpr quint32 WideCell = quint32(1) << 31;
    static constexpr quint32 NullCell = quint32(1) << 30;
    static constexpr quint32 CellFlags = WideCell | NullCell;
    const quint32* Record(int row) const;
    quint32* ChunkRecord(int row) const;
    // Size, kind and NULL flag of a cell from its row's record; answers where its text begins.
    static quint32 Describe(const quint32* record, int column, Cell& cell);
    // Published rows for any thread, the others for the writer.
    bool Find(int row, int column, Cell& cell) const;
    bool Locate(int row, int column, Cell& cell) const;
    bool LocatePublished(int row, int column, Cell& cell) const;
    // Makes room for `more` bytes after the row being built. Returns where they go, nullptr when
    // the row would outgrow the limit of a row's text.
    char* Room(size_t more);
    // Copies the finished rows waiting in the buffers into the last block and the chunks.
    void FlushPending();
    void SetNull(int column);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<Block> m_blocks;
    // Row records in chunks, never reallocated: a small first chunk of m_firstChunkRows rows (a
    // small result stays small), then chunks of m_chunkRows rows.
    std::vector<CMappedMemory> m_records;
    int m_firstChunkRows = 1;
    int m_chunkRows = 1;
    // The text of the last finished rows, not yet in the last block, where it goes from
    // m_flushedBytes on; then the text of the row being built.
    std::vector<char> m_pending;
    size_t m_pendingBytes = 0;
    size_t m_flushedBytes = 0;
    // The records of the rows from m_flushedRows on, not yet in their chunks.
    std::vector<quint32> m_pendingRecords;
    int m_flushedRows = 0;
    std::vector<quint32> m_rowRecord;
    // The row being built: its record, its bytes so far, the next column.
    quint32* m_record = nullptr;
    size_t m_rowBytes = 0;
    int m_nextColumn = 0;
    std::atomic<int> m_published{0};
    std::atomic<bool> m_publishRequested{false};
    // Held by the writer while the lists of blocks and chunks grow, by a reader while it reads.
    mutable std::mutex m_growth;
};
