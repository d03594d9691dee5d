/*
 * Writes a streamed result set to standard output, a file or a string, in one of four forms: an
 * aligned text table, CSV, a JSON array or JSON lines. As a recordset observer it gets begin, the
 * columns, then row start, cells and row end for each row, and finally the end. Output gathers in
 * m_block and goes out as UTF-8 to m_out, or is appended to m_target, once a block is big enough
 * or a line must appear at once. For the text table the first rows are held in m_pending while
 * column widths are measured; then the header and those rows are printed, and later rows go out
 * directly. Lone surrogates become U+FFFD and are counted, and a warning goes to stderr at the
 * end.
 */
#include "workbench/ResultPrinter.h"

#include "odbc/FieldInfo.h"

#include <QSet>

#include <algorithm>

#include <sqlext.h>

namespace {

// Caps the width of a text column. A longer value is not cut; it only gets no padding.
constexpr int kMaxWidth = 60;
// Gathered text is written once it is this long (in UTF-16 code units).
constexpr qsizetype kBlockChars = qsizetype(1) << 16;
constexpr char16_t kReplacement = 0xFFFD;

bool IsLoneSurrogate(const QString& value, qsizetype i)
{
    const QChar c = value.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= value.size() || !value.at(i + 1).isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !value.at(i - 1).isHighSurrogate());
}

// A copy without lone surrogates, which UTF-8 cannot carry; counts what it replaced.
QString Repaired(const QString& value, int& replaced)
{
    // The test reads the original value, so replacing a unit in the copy never changes how its
    // neighbours are judged.
    QString copy = value;
    for (qsizetype i = 0; i < copy.size(); ++i) {
        if (IsLoneSurrogate(value, i)) {
            copy[i] = QChar(kReplacement);
            ++replaced;
        }
    }
    return copy;
}

bool HasSurrogate(const QString& value)
{
    for (const QChar c : value) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

// Paired surrogates are fine; only then a copy is made.
const QString& Clean(const QString& value, QString& holder, int& replaced)
{
    // Most text has no surrogates at all: one scan, no copy.
    if (!HasSurrogate(value))
        return value;
    const int before = replaced;
    holder = Repaired(value, replaced);
    // The caller owns holder and must keep it alive while it uses the returned reference.
    return replaced == before ? value : holder;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number grammar of JSON: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(const QString& text, bool integerOnly)
{
    // "-0.5e3" passes; "01" fails (one leading 0 only), as do "1." and "1e".
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text.at(i) == u'-')
        ++i;
    if (i >= n || !IsDigit(text.at(i)))
        return false;
    if (text.at(i) == u'0')
        ++i;
    else
        while (i < n && IsDigit(text.at(i)))
            ++i;
    // With integerOnly, "12.0" fails and the cell is written as a JSON string.
    if (integerOnly)
        return i == n;
    if (i < n && text.at(i) == u'.') {
        ++i;
        if (i >= n || !IsDigit(text.at(i)))
            return false;
        while (i < n && IsDigit(text.at(i)))
            ++i;
    }
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        if (i >= n || !IsDigit(text.at(i)))
            return false;
        while (i < n && IsDigit(text.at(i)))
            ++i;
    }
    return i == n;
}

}

// A shared block counter lets several printers agree on which CSV result comes first. NULL
// defaults to "NULL" in the text table and to empty otherwise; in CSV an empty text is quoted, so
// the two stay apart.
CResultPrinter::CResultPrinter(std::FILE* out, const Settings& settings, int* blocks)
    : m_out(out), m_settings(settings), m_blocks(blocks ? blocks : &m_ownBlocks),
      m_nullText(settings.nullText ? *settings.nullText : settings.format == Text ? QStringLiteral("NULL") : QString()),
      m_measuring(settings.format == Text)
{
}

// With m_out null, Write appends to the target and CheckOutput has no file to check.
CResultPrinter::CResultPrinter(QString* target, const Settings& settings)
    : CResultPrinter(static_cast<std::FILE*>(nullptr), settings)
{
    m_target = target;
}

// Maps the column's ODBC SQL type to the way its cells are written in JSON.
CResultPrinter::JsonKind CResultPrinter::JsonKindOf(int sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return JsonInteger;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return JsonFloat;
    case SQL_BIT:
        return JsonBool;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return JsonHex;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return JsonTimestamp;
    default:
        // DECIMAL and NUMERIC too: their exact text, which a double would round.
        return JsonString;
    }
}

void CResultPrinter::AppendJsonString(QString& out, const QString& value, int& replaced)
{
    QString holder;
    const QString& text = Clean(value, holder, replaced);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\') {
            out += c;
            continue;
        }
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        default:
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        }
    }
    out += QLatin1Char('"');
}

// Whatever does not fit its kind falls back to a quoted string: for JsonInteger "12.5" is written
// as "12.5" in quotes.
void CResultPrinter::AppendJsonValue(QString& out, JsonKind kind, const QString& value, int& replaced)
{
    switch (kind) {
    case JsonInteger:
    case JsonFloat:
        // NaN and the infinities are no JSON numbers: they stay texts ("NaN", "Infinity").
        if (IsJsonNumber(value, kind == JsonInteger)) {
            out += value;
            return;
        }
        break;
    // Accepts 1/0, true/false and t/f, the words in any case; anything else, "yes" say, stays a
    // string.
    case JsonBool:
        if (value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || value.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("true");
            return;
        }
        if (value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
            || value.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("false");
            return;
        }
        break;
    // Hex is written as a lowercase string: X'00FF' gives "00ff"; the size test lets X'' give "".
    case JsonHex:
        // The SQLite driver writes binary data as a literal, X'00FF'; the digits are what counts.
        if (value.size() >= 3 && (value.startsWith(QLatin1String("X'")) || value.startsWith(QLatin1String("x'")))
            && value.endsWith(QLatin1Char('\''))) {
            AppendJsonString(out, value.mid(2, value.size() - 3).toLower(), replaced);
            return;
        }
        AppendJsonString(out, value.toLower(), replaced);
        return;
    case JsonTimestamp:
        // ODBC's "2024-05-01 12:30:00" with ISO 8601's T between date and time.
        // Patched in the output rather than in a copy of the value: no allocation per cell.
        if (value.size() > 10 && value.at(10) == u' ' && value.at(4) == u'-') {
            const auto plain = [](QChar c) {
                return c.unicode() >= 0x20 && c != u'"' && c != u'\\';
            };
            // In out, start is the opening quote, start+1..start+10 the date and start+11 the
            // blank.
            const qsizetype start = out.size();
            AppendJsonString(out, value, replaced);
            // Nothing before the blank was escaped, so it stands right after the quote and the date.
            if (std::all_of(value.cbegin(), value.cbegin() + 10, plain))
                out[start + 11] = QLatin1Char('T');
            return;
        }
        break;
    case JsonString:
        break;
    }
    AppendJsonString(out, value, replaced);
}

// Duplicate names get _2, _3 and so on, skipping a suffix that is another column's name.
// ["a","a","a_2"]: the second "a" would be "a_2", which is taken, so it goes on to "a_3"; the
// result is ["a","a_3","a_2"].
QStringList CResultPrinter::UniqueKeys(const QStringList& names)
{
    // A suffix never takes the name of a later column.
    const QSet<QString> taken(names.cbegin(), names.cend());
    QSet<QString> used;
    QStringList keys;
    keys.reserve(names.size());
    for (const QString& name : names) {
        QString key = name;
        for (int n = 2; used.contains(key); ++n) {
            key = QStringLiteral("%1_%2").arg(name).arg(n);
            if (taken.contains(key))
                key = name;
        }
        used.insert(key);
        keys.append(key);
    }
    return keys;
}

// Clears per-result state; m_keys and m_kinds are rebuilt by PrintHeader, and m_replaced is reset
// in OnRSREnd.
int CResultPrinter::OnRSRBegin(CZRecordsetReader*, CDatabase*)
{
    m_names.clear();
    m_types.clear();
    m_widths.clear();
    m_headerDone = false;
    m_rows = 0;
    m_pending.clear();
    m_measuring = m_settings.format == Text;
    return 1;
}

int CResultPrinter::OnRSRNewCol(CZRecordsetReader*, int, const CODBCFieldInfo& info)
{
    m_names.append(info.m_strName);
    m_types.append(info.m_nSQLType);
    // The width starts at the name's length, so the header always fits unless it exceeds
    // kMaxWidth.
    m_widths.append(qMin(int(info.m_strName.size()), kMaxWidth));
    return 1;
}

// Every CSV result after the first in the count starts with a blank line. Text tables do not
// count.
void CResultPrinter::BeginData()
{
    if (m_settings.format == Csv && *m_blocks > 0)
        m_block += QLatin1Char('\n');
    ++*m_blocks;
}

// Marks the header done first, so it is printed once per result. The text header ignores
// settings.header; CSV honours it.
void CResultPrinter::PrintHeader()
{
    m_headerDone = true;
    switch (m_settings.format) {
    case Text:
        m_line.clear();
        for (int i = 0; i < m_names.size(); ++i)
            AppendTextField(m_names.at(i), i);
        EndTextLine();
        // The "-+-" joints sit under the " | " separators of the name line.
        for (int i = 0; i < m_widths.size(); ++i) {
            if (i)
                m_line += QLatin1String("-+-");
            m_line += QString(m_widths.at(i), QLatin1Char('-'));
        }
        EndTextLine();
        return;
    case Csv:
        BeginData();
        if (m_settings.header) {
            for (int i = 0; i < m_names.size(); ++i) {
                if (i)
                    m_block += m_settings.separator;
                AppendCsvField(m_names.at(i), false);
            }
            m_block += QLatin1Char('\n');
        }
        return;
    case Json:
    case Jsonl:
        BeginData();
        m_keys.clear();
        m_kinds.clear();
        for (const QString& key : UniqueKeys(m_names)) {
            QString quoted;
            AppendJsonString(quoted, key, m_replaced);
            // Keys are quoted and escaped once here, colon included, and reused for every row.
            m_keys.append(quoted + QLatin1Char(':'));
        }
        for (const int type : std::as_const(m_types))
            m_kinds.append(JsonKindOf(type));
        if (m_settings.format == Json)
            m_block += QLatin1Char('[');
        return;
    }
}

int CResultPrinter::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    // The data formats print their header on the first row; the text table waits until
    // PrintPending knows the widths.
    if (!m_measuring && !m_headerDone)
        PrintHeader();
    if (!Shown())
        return 1;
    m_line.clear();
    m_cells.clear();
    // m_rows is still zero before the first row ends, so only later rows get a comma.
    if (m_settings.format == Json)
        m_block += m_rows == 0 ? QLatin1String("\n{") : QLatin1String(",\n{");
    else if (m_settings.format == Jsonl)
        m_block += QLatin1Char('{');
    return 1;
}

// Ends measuring, so widths are fixed from here on; a later, longer value just pushes its line
// wider.
void CResultPrinter::PrintPending()
{
    m_measuring = false;
    PrintHeader();
    for (const QStringList& cells : std::as_const(m_pending)) {
        for (int i = 0; i < cells.size(); ++i)
            AppendTextField(cells.at(i), i);
        EndTextLine();
    }
    m_pending.clear();
}

void CResultPrinter::AppendCsvField(const QString& value, bool isNull)
{
    if (isNull) {
        m_block += m_nullText;
        return;
    }
    // One look at each character: whether the field needs quotes, and whether it has surrogates.
    bool quote = value.isEmpty();  // an empty text in quotes, so that it reads back as a text and not as NULL
    bool surrogates = false;
    for (const QChar c : value) {
        if (c == m_settings.separator || c == u'"' || c == u'\n' || c == u'\r')
            quote = true;
        else if (c.isSurrogate())
            surrogates = true;
    }
    QString holder;
    // Clean runs only when the scan above saw a surrogate.
    const QString& text = surrogates ? Clean(value, holder, m_replaced) : value;
    if (!quote) {
        m_block += text;
        return;
    }
    m_block += QLatin1Char('"');
    // Inner quotes are doubled: a"b becomes "a""b".
    for (const QChar c : text) {
        if (c == u'"')
            m_block += QLatin1Char('"');
        m_block += c;
    }
    m_block += QLatin1Char('"');
}

void CResultPrinter::AppendTextField(const QString& value, int column)
{
    if (column)
        m_line += QLatin1String(" | ");
    QString holder;
    m_line += Clean(value, holder, m_replaced);
    const int width = column < m_widths.size() ? m_widths.at(column) : 0;
    // The last column gets no padding, so lines carry no trailing blanks. Widths count UTF-16
    // units.
    if (column + 1 < m_widths.size() && value.size() < width)
        m_line += QString(width - value.size(), QLatin1Char(' '));
}

void CResultPrinter::EndTextLine()
{
    m_block += m_line;
    m_block += QLatin1Char('\n');
    m_line.clear();
    // The table shares standard output with the protocol's lines: it goes out line by line.
    Write(true);
}

int CResultPrinter::OnRSRNewCellData(CZRecordsetReader*, int column, int, const QString* text)
{
    if (!Shown())
        return 1;
    switch (m_settings.format) {
    case Text: {
        const QString& value = text ? *text : m_nullText;
        if (m_measuring) {
            m_cells.append(value);
            if (column < m_widths.size())
                m_widths[column] = qMin(qMax(m_widths.at(column), int(value.size())), kMaxWidth);
        } else {
            AppendTextField(value, column);
        }
        return 1;
    }
    case Csv:
        if (column)
            m_block += m_settings.separator;
        AppendCsvField(text ? *text : QString(), !text);
        return 1;
    case Json:
    case Jsonl:
        // Cells past the columns that have keys are dropped.
        if (column >= m_keys.size())
            return 1;
        if (column)
            m_block += QLatin1Char(',');
        m_block += m_keys.at(column);
        if (text)
            AppendJsonValue(m_block, m_kinds.at(column), *text, m_replaced);
        else
            m_block += QLatin1String("null");
        return 1;
    }
    return 1;
}

int CResultPrinter::OnRSREndRow(CZRecordsetReader*, int)
{
    const bool shown = Shown();
    // Counted whether shown or not, so the end line can give the total.
    ++m_rows;
    if (!shown)
        return 1;
    switch (m_settings.format) {
    case Text:
        if (m_measuring) {
            m_pending.append(m_cells);
            // Once kMeasuredRows rows are held, widths are frozen and those rows are printed.
            if (m_pending.size() >= kMeasuredRows)
                PrintPending();
        } else {
            EndTextLine();
        }
        return 1;
    case Csv:
        m_block += QLatin1Char('\n');
        break;
    case Json:
        m_block += QLatin1Char('}');
        break;
    case Jsonl:
        m_block += QLatin1String("}\n");
        break;
    }
    // Data rows go out only once the block has reached kBlockChars.
    Write(false);
    return 1;
}

int CResultPrinter::OnRSREnd(CZRecordsetReader*, int result)
{
    // A statement that failed before it had a result leaves no table: the error says it all.
    if (m_names.isEmpty() && (!result || m_settings.format != Text))
        return 1;
    // With fewer than kMeasuredRows rows, measuring is still on here and the held rows are printed
    // now.
    if (m_measuring)
        PrintPending();
    else if (!m_headerDone)
        PrintHeader();
    // With maxRows 7 and 10 rows, shown is 7; with maxRows 0 there is no limit.
    const int shown = m_settings.maxRows > 0 ? qMin(m_rows, m_settings.maxRows) : m_rows;
    if (m_settings.format == Text) {
        if (shown < m_rows)
            m_block += QStringLiteral("(%1 von %2 Zeilen angezeigt)\n").arg(shown).arg(m_rows);
        else
            m_block += QStringLiteral("(%1 Zeilen)\n").arg(m_rows);
    } else if (m_settings.format == Json) {
        // An empty result gives "[]" on one line.
        m_block += shown ? QLatin1String("\n]\n") : QLatin1String("]\n");
    }
    Write(true);
    if (m_out)
        std::fflush(m_out);
    CheckOutput();
    // The data formats have no line of their own for it: whoever reads the file must not take a
    // part for the whole, nor a replaced character for what the database holds.
    if (m_settings.format != Text && shown < m_rows && !m_settings.quiet)
        std::fprintf(stderr, "vtlsl: Nur %d von %d Zeilen ausgegeben (--max-rows).\n", shown, m_rows);
    if (m_replaced > 0)
        std::fprintf(stderr, "vtlsl: Warnung: %d Zeichen ohne gültige UTF-8-Form wurden durch U+FFFD ersetzt.\n",
                     m_replaced);
    // The count starts anew for each result.
    m_replaced = 0;
    return 1;
}

// An unforced call waits until the block holds kBlockChars UTF-16 units.
void CResultPrinter::Write(bool force)
{
    if (m_block.isEmpty() || (!force && m_block.size() < kBlockChars))
        return;
    if (m_target) {
        m_target->append(m_block);
        m_block.resize(0);
        return;
    }
    const QByteArray bytes = m_block.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    m_block.resize(0);  // keeps its room for the next block
    CheckOutput();
}

// Reports the first stream error once through the writeFailed callback; later errors are not
// reported again.
void CResultPrinter::CheckOutput()
{
    if (m_writeFailed || !m_out || !std::ferror(m_out))
        return;
    m_writeFailed = true;
    if (m_settings.writeFailed)
        m_settings.writeFailed();
}
