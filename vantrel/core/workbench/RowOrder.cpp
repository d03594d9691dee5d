/*
 * Decides which rows of a result a grid shows and in which order, reading cells straight from the
 * store in chunks of ChunkRows, with edited cells overlaid by Fetch. Compute first runs Filter,
 * which keeps a row only when each filter word occurs case-insensitively in at least one searched
 * column. If a sort column is set and exists, Compute then builds one key per kept row and orders
 * the keys with SortRows. A text key packs eight case-folded characters, taken after the prefix
 * all texts share, into two 64-bit numbers, so most comparisons never touch the text. Number and
 * time keys hold a parsed double and fall back to comparing text for cells that do not parse. The
 * cancel flag is checked between chunks and before sorting, and a false return leaves rows
 * undefined.
 */
#include "workbench/RowOrder.h"

#include "odbc/FieldInfo.h"

#include <QChar>
#include <QLatin1String>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>

#include <sqlext.h>

namespace {

using Cell = CResultStore::Cell;

// Rows looked at between two looks at the cancel flag.
constexpr int ChunkRows = 8192;

// Reads character i of a cell as one UTF-16 unit. Wide cells hold 16-bit units; other cells hold
// single bytes, taken through uchar as Latin-1 code points so that bytes above 127 do not turn
// negative. There is no bounds check, so callers keep i below Length().
char16_t At(const Cell& cell, qsizetype i)
{
    if (cell.wide)
        return reinterpret_cast<const char16_t*>(cell.text)[i];
    return char16_t(uchar(cell.text[i]));
}

// ASCII letters are lower-cased directly as a fast path. Other characters go through Qt's per-unit
// case folding, one unit for one unit, so a folded text keeps its length.
char16_t Fold(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Four folded characters from `from` on as one number that orders like them.
quint64 Prefix(const Cell& cell, qsizetype from)
{
    // The key is built most significant first: the first character lands in the top 16 bits, so
    // comparing keys as unsigned numbers compares the characters in order. Positions past the end
    // add 0, so "ab" orders before "abc". Example: "Ab" from 0 gives 0x0061006200000000.
    quint64 key = 0;
    const qsizetype length = cell.Length();
    for (qsizetype i = from; i < from + 4; ++i)
        key = (key << 16) | (i < length ? Fold(At(cell, i)) : 0);
    return key;
}

// How many folded characters all texts begin with ("Kunde 1", "Kunde 2"): the keys start after them.
qsizetype CommonStart(const std::vector<Cell>& cells, const std::vector<int>& rows)
{
    // The first non-null cell is the reference; each later cell can only shorten the match. NULL
    // cells are skipped because they get no text key. With no non-null row the result is 0.
    const Cell* first = nullptr;
    qsizetype common = 0;
    for (const int row : rows) {
        const Cell& cell = cells[size_t(row)];
        if (cell.null)
            continue;
        if (!first) {
            first = &cell;
            common = cell.Length();
            continue;
        }
        qsizetype i = 0;
        const qsizetype n = std::min(common, cell.Length());
        while (i < n && Fold(At(*first, i)) == Fold(At(cell, i)))
            ++i;
        common = i;
        // Once nothing is shared, no later cell can raise the count again.
        if (common == 0)
            break;
    }
    return common;
}

// Compares folded units first, then lengths, and only then raw units, so texts that differ only in
// case still get a fixed order. Example: "abc" against "ABD" gives -1 because 'c' < 'd'; "Abc"
// against "abc" folds equal at the same length, and 'A' (0x41) < 'a' (0x61) gives -1.
int CompareText(const Cell& a, const Cell& b)
{
    const qsizetype la = a.Length();
    const qsizetype lb = b.Length();
    const qsizetype n = std::min(la, lb);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t fa = Fold(At(a, i));
        const char16_t fb = Fold(At(b, i));
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // A text that is a folded prefix of a longer one orders first.
    if (la != lb)
        return la < lb ? -1 : 1;
    // Equal but for case: a fixed order all the same.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = At(a, i);
        const char16_t cb = At(b, i);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

// The cell's text as ASCII without surrounding blanks, when it is short and plain enough to be a
// number or a point in time; otherwise -1.
int Ascii(const Cell& cell, char* buffer, int capacity)
{
    // Only spaces are trimmed, not tabs. The buffer is not NUL-terminated, so callers use the
    // returned length. An empty or all-blank cell returns 0, which both parsers treat as not
    // parsed.
    qsizetype begin = 0;
    qsizetype end = cell.Length();
    while (begin < end && At(cell, begin) == u' ')
        ++begin;
    while (end > begin && At(cell, end - 1) == u' ')
        --end;
    if (end - begin > capacity)
        return -1;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = At(cell, i);
        if (c >= 128)
            return -1;
        buffer[i - begin] = char(c);
    }
    return int(end - begin);
}

bool ParseNumber(const Cell& cell, double& value)
{
    char buffer[64];
    // A length of 0 or -1 means empty, too long, or non-ASCII.
    int length = Ascii(cell, buffer, int(sizeof buffer));
    if (length <= 0)
        return false;
    const char* begin = buffer;
    // std::from_chars accepts no leading '+', so it is skipped here. The whole trimmed text must
    // be consumed, so "12abc" fails, while "1e3" gives 1000.
    if (*begin == '+') {
        ++begin;
        --length;
    }
    const char* end = begin + length;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // "nan" is no number to sort by: it would break the order of all others.
    return error == std::errc() && stop == end && !std::isnan(value);
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.fff]" (also with a T) or "HH:MM:SS[.fff]" as seconds.
bool ParseTime(const Cell& cell, double& value)
{
    char buffer[40];
    const int length = Ascii(cell, buffer, int(sizeof buffer));
    if (length <= 0)
        return false;
    // Numbers fill parts in the order year, month, day, hour, minute, second. A text with '-' at
    // positions 4 and 7 starts at the year; any other text starts at the hour.
    long long parts[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    int i = 0;
    double fraction = 0;
    const bool date = length >= 10 && buffer[4] == '-' && buffer[7] == '-';
    int first = date ? 0 : 3;
    while (i < length && first + count < 6) {
        const char* end = buffer + length;
        long long number = 0;
        const auto [stop, error] = std::from_chars(buffer + i, end, number);
        if (error != std::errc() || stop == buffer + i)
            return false;
        parts[first + count++] = number;
        i = int(stop - buffer);
        if (i >= length)
            break;
        const char separator = buffer[i];
        // A '.' is taken only after the seconds. The rest of the text, from the dot on, is read as
        // the fraction and must reach the end.
        if (separator == '.' && first + count == 6) {
            const auto [fstop, ferror] = std::from_chars(buffer + i, end, fraction);
            if (ferror != std::errc() || fstop != end)
                return false;
            i = length;
            break;
        }
        // Each separator must fit its position: '-' inside the date, ' ' or 'T' between date and
        // time, and ':' inside the time. Any other character fails the whole text.
        const bool dateSeparator = first + count < 3 && separator == '-';
        const bool between = first + count == 3 && (separator == ' ' || separator == 'T');
        const bool timeSeparator = first + count > 3 && separator == ':';
        if (!dateSeparator && !between && !timeSeparator)
            return false;
        ++i;
    }
    // All of the text must be consumed. A date needs at least year, month and day; a time needs at
    // least hour and minute.
    if (i < length || count < (date ? 3 : 2))
        return false;
    // Months count as 31 days and years as 12 such months. This is no calendar count, but it keeps
    // the order of texts whose days lie within 1..31. For a time alone the first three parts stay
    // 0, so "10:20:30" gives 10*3600 + 20*60 + 30 = 37230.
    const double days = double((parts[0] * 12 + parts[1]) * 31 + parts[2]);
    value = days * 86400.0 + double(parts[3] * 3600 + parts[4] * 60 + parts[5]) + fraction;
    return true;
}

// The cell points into the QString's UTF-16 buffer and copies nothing, so it is valid only while
// that string lives unchanged. bytes is twice the number of units.
Cell EditedCell(const QString& text)
{
    Cell cell;
    cell.text = reinterpret_cast<const char*>(text.utf16());
    cell.bytes = quint32(text.size() * 2);
    cell.wide = true;
    return cell;
}

// The cells of a column for rows first..first+count-1, changed cells with their new text.
void Fetch(const CResultStore& store, const CCellEdits& edits, int column, int first, int count, Cell* cells)
{
    // Edits are keyed as CellKey builds them: row in the high 32 bits, column in the low. Every
    // edit is walked for each chunk and column, so the cost grows with the number of edits.
    // Replaced cells point into the strings of `edits`.
    store.GetColumn(column, first, count, cells);
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const int row = int(it.key() >> 32);
        if (int(it.key() & 0xFFFFFFFF) == column && row >= first && row < first + count)
            cells[row - first] = EditedCell(it.value());
    }
}

// NULL cells never match. Non-wide cells are searched as Latin-1.
bool Contains(const Cell& cell, const QString& word)
{
    if (cell.null)
        return false;
    if (cell.wide)
        return QStringView(reinterpret_cast<const QChar*>(cell.text), cell.Length()).contains(word, Qt::CaseInsensitive);
    return QLatin1String(cell.text, cell.Length()).contains(word, Qt::CaseInsensitive);
}

// Whether the row whose cells (one per column searched) are given passes.
bool RowPasses(const CRowOrder::Request& request, const Cell* const* columns, int columnCount, int index)
{
    // Every word must occur in at least one of the columns; the inner loop stops at the first hit.
    for (const QString& word : request.words) {
        bool found = false;
        for (int c = 0; c < columnCount && !found; ++c)
            found = Contains(columns[c][index], word);
        if (!found)
            return false;
    }
    return true;
}

// Sorts the keys by `compare` (then by delivery, so that equal cells keep their order) and puts
// their rows in that order into `rows`.
template <typename Key, typename Compare>
bool SortRows(std::vector<Key>& keys, Compare compare, int direction, const std::atomic<bool>& cancel,
              std::vector<int>& rows)
{
    // Cancel is checked once, before sorting; the sort itself cannot be interrupted. `direction`
    // multiplies the whole result of `compare`, including the ranks given to NULLs and unparsed
    // texts, so descending order moves those groups to the end as well. The row tie-break is not
    // multiplied, so equal keys keep delivery order in both directions.
    if (cancel.load(std::memory_order_relaxed))
        return false;
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        const int order = compare(a, b);
        if (order != 0)
            return order * direction < 0;
        return a.row < b.row;
    });
    // keys has one entry per entry of rows, so every index written here exists.
    for (size_t i = 0; i < keys.size(); ++i)
        rows[i] = keys[i].row;
    return true;
}

// kind orders first: NULL (0), then parsed values (1), then texts that did not parse (2).
struct NumberKey
{
    double value;
    int kind;  // 0 NULL, 1 a value, 2 a text that is none
    int row;
};

// high and low are Prefix at the shared start and at the shared start plus 4.
struct TextKey
{
    quint64 high;
    quint64 low;
    int row;
    bool null;
};

}

// The listed numeric types, SQL_BIT included, sort as numbers; date and time types sort as points
// in time; every other type sorts as text.
CRowOrder::Kind CRowOrder::KindOf(int sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_BIT:
        return Kind::Number;
    default:
        return IsDateTimeType(SQLSMALLINT(sqlType)) ? Kind::Time : Kind::Text;
    }
}

// Runs of whitespace split the words, and empty parts are dropped, so a blank line gives no words
// and therefore no filter.
QStringList CRowOrder::Words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool CRowOrder::Filter(const CResultStore& store, int first, int count, const Request& request, const CCellEdits& edits,
                       const std::atomic<bool>& cancel, std::vector<int>& rows)
{
    // Without words, every row is appended in order and no cell is read.
    if (!request.Filters()) {
        for (int r = first; r < first + count; ++r)
            rows.push_back(r);
        return true;
    }
    // filterColumn -1 searches every column of the store. With a store of 0 columns, columnCount
    // is 0 and no row can pass.
    const int from = request.filterColumn >= 0 ? request.filterColumn : 0;
    const int to = request.filterColumn >= 0 ? request.filterColumn : store.GetColumnCount() - 1;
    const int columnCount = std::max(0, to - from + 1);
    // The chunk size is at least 1, so the buffer is never empty; with count 0 the loop below
    // never runs.
    const int chunk = std::min(ChunkRows, std::max(count, 1));
    // One buffer holds columnCount slices of `chunk` cells each; `columns` points at the start of
    // each slice, so RowPasses reads columns[c][i].
    std::vector<Cell> cells(size_t(columnCount) * size_t(chunk));
    std::vector<const Cell*> columns;
    for (int c = 0; c < columnCount; ++c)
        columns.push_back(cells.data() + size_t(c) * size_t(chunk));
    for (int begin = first; begin < first + count; begin += chunk) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        const int n = std::min(chunk, first + count - begin);
        for (int c = 0; c < columnCount; ++c)
            Fetch(store, edits, from + c, begin, n, cells.data() + size_t(c) * size_t(chunk));
        for (int i = 0; i < n; ++i) {
            if (RowPasses(request, columns.data(), columnCount, i))
                rows.push_back(begin + i);
        }
    }
    return true;
}

bool CRowOrder::Compute(const CResultStore& store, int count, const Request& request, const CCellEdits& edits,
                        const std::atomic<bool>& cancel, std::vector<int>& rows)
{
    // Filter appends, so earlier contents have to go first.
    rows.clear();
    count = std::max(count, 0);
    if (!Filter(store, 0, count, request, edits, cancel, rows))
        return false;
    // Without sorting, or with a sort column the store lacks, the filtered rows stay in delivery
    // order.
    if (!request.Sorts() || request.sortColumn >= store.GetColumnCount())
        return true;

    // The cells of the sort column for all rows; the kept rows point into it.
    std::vector<Cell> cells(static_cast<size_t>(count));
    for (int begin = 0; begin < count; begin += ChunkRows) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        Fetch(store, edits, request.sortColumn, begin, std::min(ChunkRows, count - begin), cells.data() + begin);
    }
    const int direction = request.descending ? -1 : 1;
    if (request.kind == Kind::Text) {
        // Eight characters after what all texts share decide most comparisons without the texts.
        const qsizetype common = CommonStart(cells, rows);
        std::vector<TextKey> keys;
        keys.reserve(rows.size());
        for (const int row : rows) {
            const Cell& cell = cells[size_t(row)];
            if (cell.null)
                keys.push_back({0, 0, row, true});
            else
                keys.push_back({Prefix(cell, common), Prefix(cell, common + 4), row, false});
        }
        return SortRows(
            keys,
            [&](const TextKey& a, const TextKey& b) {
                // NULL ranks before every value before direction is applied.
                if (a.null != b.null)
                    return a.null ? -1 : 1;
                if (a.high != b.high)
                    return a.high < b.high ? -1 : 1;
                if (a.low != b.low)
                    return a.low < b.low ? -1 : 1;
                // Eight equal characters fall back to the full texts. Two NULLs compare equal,
                // which leaves the order to the row numbers.
                return a.null ? 0 : CompareText(cells[size_t(a.row)], cells[size_t(b.row)]);
            },
            direction, cancel, rows);
    }
    std::vector<NumberKey> keys;
    keys.reserve(rows.size());
    for (const int row : rows) {
        const Cell& cell = cells[size_t(row)];
        NumberKey key{0, 0, row};
        if (!cell.null) {
            // Text columns returned above, so every kind other than Number reaching this point is
            // Time.
            const bool parsed = request.kind == Kind::Number ? ParseNumber(cell, key.value) : ParseTime(cell, key.value);
            key.kind = parsed ? 1 : 2;
        }
        keys.push_back(key);
    }
    return SortRows(
        keys,
        [&](const NumberKey& a, const NumberKey& b) {
            if (a.kind != b.kind)
                return a.kind < b.kind ? -1 : 1;
            // ParseNumber rejects NaN, so values always compare in a consistent order.
            if (a.kind == 1)
                return a.value == b.value ? 0 : a.value < b.value ? -1 : 1;
            // Unparsed texts order among themselves by CompareText; two NULLs compare equal.
            return a.kind == 2 ? CompareText(cells[size_t(a.row)], cells[size_t(b.row)]) : 0;
        },
        direction, cancel, rows);
}
