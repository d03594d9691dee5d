#include "workbench/ResultStore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The first block and record chunk are small, so that the many small results of a script cost
// little; a result that outgrows them continues in large blocks on huge pages.
constexpr size_t FirstBlockBytes = size_t(256) << 10;
constexpr size_t BlockBytes = size_t(4) << 20;
constexpr size_t FirstChunkBytes = size_t(64) << 10;
constexpr size_t ChunkBytes = size_t(4) << 20;
// Rows are written to their blocks and chunks in batches: that memory is cold, and writing it a
// row at a time stalls the reader on every cache miss.
constexpr size_t PendingBytes = size_t(64) << 10;
constexpr int PendingRows = 1024;
// A row's text ends below the flag bits of its record.
constexpr size_t RowLimit = (size_t(1) << 30) - 2;

// Writes `length` UTF-16 characters as Latin-1 bytes; false (with `target` partly written) as
// soon as one of them is not Latin-1.
bool ToLatin1(char* target, const char16_t* source, size_t length)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
        const __m128i high = _mm_srli_epi16(_mm_or_si128(a, b), 8);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(a, b));
    }
#endif
    char16_t high = 0;
    for (; i < length; ++i) {
        high |= source[i];
        target[i] = char(source[i]);
    }
    return high < 256;
}

// Copies into memory that is written once and read rarely, past the processor's caches where it
// can: a result of millions of rows would otherwise push the driver's working data out of them.
void CopyCold(void* target, const void* source, size_t bytes)
{
    auto* to = static_cast<char*>(target);
    const auto* from = static_cast<const char*>(source);
#if defined(__SSE2__)
    const size_t head = std::min(bytes, (16 - reinterpret_cast<uintptr_t>(to) % 16) % 16);
    std::memcpy(to, from, head);
    to += head;
    from += head;
    bytes -= head;
    for (; bytes >= 16; bytes -= 16, to += 16, from += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    _mm_sfence();
#endif
    std::memcpy(to, from, bytes);
}

size_t RecordSize(int columns)
{
    return size_t(columns) + 2;
}

int ChunkRows(size_t bytes, int columns)
{
    return int(std::max<size_t>(1, bytes / (RecordSize(columns) * sizeof(quint32))));
}
}

CResultStore::CResultStore() = default;
CResultStore::~CResultStore() = default;

void CResultStore::Reset(int columns)
{
    m_columns = std::max(columns, 0);
    m_firstChunkRows = ChunkRows(FirstChunkBytes, m_columns);
    m_chunkRows = ChunkRows(ChunkBytes, m_columns);
    ClearRows();
}

void CResultStore::ClearRows()
{
    m_rows = 0;
    m_published.store(0, std::memory_order_release);
    m_publishRequested.store(false);
    const std::lock_guard<std::mutex> lock(m_growth);
    m_blocks.clear();
    m_records.clear();
    m_record = nullptr;
    m_rowBytes = 0;
    m_nextColumn = 0;
    m_pendingRecords.clear();
    m_flushedRows = 0;
    std::vector<char>().swap(m_pending);
    m_pendingBytes = 0;
    m_flushedBytes = 0;
}

quint32* CResultStore::ChunkRecord(int row) const
{
    size_t chunk = 0;
    size_t index = size_t(row);
    if (row >= m_firstChunkRows) {
        chunk = 1 + size_t(row - m_firstChunkRows) / size_t(m_chunkRows);
        index = size_t(row - m_firstChunkRows) % size_t(m_chunkRows);
    }
    return reinterpret_cast<quint32*>(m_records[chunk].Data()) + index * RecordSize(m_columns);
}

const quint32* CResultStore::Record(int row) const
{
    if (row >= m_flushedRows)
        return m_pendingRecords.data() + size_t(row - m_flushedRows) * RecordSize(m_columns);
    return ChunkRecord(row);
}

void CResultStore::BeginRow()
{
    const int row = m_rows;
    m_rowRecord.resize(RecordSize(m_columns));
    m_record = m_rowRecord.data();
    m_rowBytes = 0;
    m_nextColumn = 0;
    (void)row;
}

void CResultStore::SetNull(int column)
{
    m_record[2 + column] = quint32(m_rowBytes) | NullCell;
}

char* CResultStore::Room(size_t more)
{
    if (m_rowBytes + more > RowLimit)
        return nullptr;
    // One more byte for the padding of the row's end.
    const size_t needed = m_pendingBytes + m_rowBytes + more + 1;
    if (m_pending.size() < needed)
        m_pending.resize(std::max({needed, m_pending.size() * 2, PendingBytes * 2}));
    return m_pending.data() + m_pendingBytes + m_rowBytes;
}

void CResultStore::FlushPending()
{
    // Records go into their chunks a run at a time.
    const size_t recordSize = RecordSize(m_columns);
    for (int row = m_flushedRows; row < m_rows;) {
        const size_t chunksNeeded =
            row < m_firstChunkRows ? 1 : 2 + size_t(row - m_firstChunkRows) / size_t(m_chunkRows);
        if (m_records.size() < chunksNeeded) {
            const bool first = m_records.empty();
            const int rows = first ? m_firstChunkRows : m_chunkRows;
            CMappedMemory chunk(size_t(rows) * recordSize * sizeof(quint32), !first);
            const std::lock_guard<std::mutex> lock(m_growth);
            m_records.push_back(std::move(chunk));
        }
        const int chunkEnd = row < m_firstChunkRows
                                 ? m_firstChunkRows
                                 : m_firstChunkRows + int(chunksNeeded - 1) * m_chunkRows;
        const int count = std::min(m_rows, chunkEnd) - row;
        CopyCold(ChunkRecord(row), m_pendingRecords.data() + size_t(row - m_flushedRows) * recordSize,
                 size_t(count) * recordSize * sizeof(quint32));
        row += count;
    }
    m_pendingRecords.clear();
    m_flushedRows = m_rows;
    if (m_pendingBytes > 0) {
        CopyCold(m_blocks.back().text.Data() + m_flushedBytes, m_pending.data(), m_pendingBytes);
        m_flushedBytes += m_pendingBytes;
        // The row being built moves to the front.
        if (m_rowBytes > 0)
            std::memmove(m_pending.data(), m_pending.data() + m_pendingBytes, m_rowBytes);
        m_pendingBytes = 0;
    }
    // After a huge row the buffer goes back to its usual size.
    if (m_rowBytes == 0 && m_pending.size() > PendingBytes * 8)
        std::vector<char>(PendingBytes * 2).swap(m_pending);
}

void CResultStore::SetCell(int column, const QString* text)
{
    if (!m_record || column < m_nextColumn || column >= m_columns)
        return;
    // Skipped columns are NULL.
    for (int c = m_nextColumn; c < column; ++c)
        SetNull(c);
    m_nextColumn = column + 1;
    if (!text) {
        SetNull(column);
        return;
    }
    const auto* source = reinterpret_cast<const char16_t*>(text->utf16());
    size_t length = size_t(text->size());
    char* target = Room(length);
    if (target && ToLatin1(target, source, length)) {
        m_rowBytes += length;
        m_record[2 + column] = quint32(m_rowBytes);
        return;
    }
    // UTF-16, on an even offset so that it can be read in place. A row that would outgrow its
    // limit keeps what fits of the cell.
    const size_t pad = m_rowBytes % 2;
    length = std::min(length, (RowLimit - m_rowBytes - pad) / 2);
    target = Room(pad + length * 2);
    if (target) {
        std::memcpy(target + pad, source, length * 2);
        m_rowBytes += pad + length * 2;
    }
    m_record[2 + column] = quint32(m_rowBytes) | WideCell;
}

void CResultStore::EndRow()
{
    if (!m_record)
        return;
    for (int c = m_nextColumn; c < m_columns; ++c)
        SetNull(c);
    Room(0);
    // A row never spans two blocks: one that does not fit starts the next block.
    if (m_blocks.empty() || m_blocks.back().text.Size() - m_blocks.back().used < m_rowBytes) {
        if (!m_blocks.empty())
            FlushPending();
        const bool first = m_blocks.empty();
        Block block;
        block.text = CMappedMemory(std::max(first ? FirstBlockBytes : BlockBytes, m_rowBytes), !first);
        const std::lock_guard<std::mutex> lock(m_growth);
        m_blocks.push_back(std::move(block));
        m_flushedBytes = 0;
    }
    Block& block = m_blocks.back();
    m_record[0] = quint32(m_blocks.size() - 1);
    m_record[1] = quint32(block.used);
    // Rows start on even offsets, as their UTF-16 cells need.
    const size_t used = std::min(block.text.Size(), block.used + m_rowBytes + m_rowBytes % 2);
    m_pendingBytes += used - block.used;
    block.used = used;
    m_pendingRecords.insert(m_pendingRecords.end(), m_rowRecord.begin(), m_rowRecord.end());
    ++m_rows;
    m_record = nullptr;
    m_rowBytes = 0;
    m_nextColumn = 0;
    if (m_pendingBytes >= PendingBytes || m_rows - m_flushedRows >= PendingRows)
        FlushPending();
    if (m_publishRequested.load(std::memory_order_relaxed))
        Publish();
}

void CResultStore::Publish()
{
    m_publishRequested.store(false, std::memory_order_relaxed);
    if (m_flushedRows < m_rows)
        FlushPending();
    m_published.store(m_flushedRows, std::memory_order_release);
}

quint32 CResultStore::Describe(const quint32* record, int column, Cell& cell)
{
    const quint32 end = record[2 + column];
    quint32 begin = column == 0 ? 0 : record[1 + column] & ~CellFlags;
    cell.wide = end & WideCell;
    if (cell.wide)
        begin += begin % 2;
    cell.bytes = (end & ~CellFlags) - begin;
    cell.null = end & NullCell;
    return begin;
}

bool CResultStore::Locate(int row, int column, Cell& cell) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return false;
    const quint32* record = Record(row);
    const quint32 begin = Describe(record, column, cell);
    // The last rows may still wait in the buffer.
    if (record[0] + 1 == m_blocks.size() && record[1] >= m_flushedBytes)
        cell.text = m_pending.data() + (record[1] - m_flushedBytes) + begin;
    else
        cell.text = m_blocks[record[0]].text.Data() + record[1] + begin;
    return true;
}

bool CResultStore::Find(int row, int column, Cell& cell) const
{
    if (row >= 0 && row < m_published.load(std::memory_order_acquire))
        return LocatePublished(row, column, cell);
    return Locate(row, column, cell);
}

bool CResultStore::LocatePublished(int row, int column, Cell& cell) const
{
    // Published rows lie in their blocks and chunks for good; only the lists may grow meanwhile.
    if (column < 0 || column >= m_columns)
        return false;
    const std::lock_guard<std::mutex> lock(m_growth);
    const quint32* record = ChunkRecord(row);
    const quint32 begin = Describe(record, column, cell);
    cell.text = m_blocks[record[0]].text.Data() + record[1] + begin;
    return true;
}

void CResultStore::GetColumn(int column, int first, int count, Cell* cells) const
{
    if (column < 0 || column >= m_columns || first < 0)
        return;
    int row = first;
    const int published = std::min(first + count, m_published.load(std::memory_order_acquire));
    if (row < published) {
        const std::lock_guard<std::mutex> lock(m_growth);
        for (; row < published; ++row) {
            Cell& cell = cells[row - first];
            const quint32* record = ChunkRecord(row);
            const quint32 begin = Describe(record, column, cell);
            cell.text = m_blocks[record[0]].text.Data() + record[1] + begin;
        }
    }
    for (; row < first + count; ++row)
        Locate(row, column, cells[row - first]);
}

bool CResultStore::GetRow(int row, Cell* cells) const
{
    // Published rows first: another thread must not look at the writer's count.
    if (row >= 0 && row < m_published.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(m_growth);
        const quint32* record = ChunkRecord(row);
        const char* text = m_blocks[record[0]].text.Data() + record[1];
        for (int column = 0; column < m_columns; ++column)
            cells[column].text = text + Describe(record, column, cells[column]);
        return true;
    }
    if (row < 0 || row >= m_rows)
        return false;
    for (int column = 0; column < m_columns; ++column)
        Locate(row, column, cells[column]);
    return true;
}

QString CResultStore::GetCell(int row, int column) const
{
    Cell cell;
    if (!Find(row, column, cell))
        return QString();
    if (cell.wide)
        return QString(reinterpret_cast<const QChar*>(cell.text), qsizetype(cell.bytes / 2));
    return QString::fromLatin1(cell.text, qsizetype(cell.bytes));
}

void CResultStore::AppendCell(int row, int column, QString& target) const
{
    Cell cell;
    if (!Find(row, column, cell))
        return;
    if (cell.wide)
        target.append(reinterpret_cast<const QChar*>(cell.text), qsizetype(cell.bytes / 2));
    else
        target.append(QLatin1String(cell.text, qsizetype(cell.bytes)));
}

qsizetype CResultStore::GetCellLength(int row, int column) const
{
    Cell cell;
    if (!Find(row, column, cell))
        return 0;
    return qsizetype(cell.wide ? cell.bytes / 2 : cell.bytes);
}

bool CResultStore::IsNull(int row, int column) const
{
    Cell cell;
    return Find(row, column, cell) && cell.null;
}

size_t CResultStore::GetMemoryUsage() const
{
    size_t bytes = m_pending.capacity()
                   + m_pendingRecords.capacity() * sizeof(quint32);
    for (const Block& block : m_blocks)
        bytes += block.text.Size();
    for (const CMappedMemory& chunk : m_records)
        bytes += chunk.Size();
    return bytes;
}
