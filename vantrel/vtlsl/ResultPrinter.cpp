/*
 * Turns the reader's callbacks into text-table or CSV lines on a stream. Column names arrive
 * through OnRSRNewCol; each row then goes NewRow, NewCellData per cell, EndRow; OnRSREnd closes
 * the set. In text format the first kMeasuredRows shown rows wait in m_pending while the widths
 * grow. PrintPending then writes the header, a dash rule and the held rows, and later rows stream
 * in those fixed widths. CSV is never measured, so its header goes out with the first row.
 */
#include "vtlsl/ResultPrinter.h"

#include "odbc/FieldInfo.h"

namespace {

// Width cap only: a longer value still prints whole and pushes the later columns out of line.
constexpr int kMaxWidth = 60;

// A field needs quotes when it holds the separator ';', a quote or a line break.
bool NeedsCsvQuotes(const QString& value)
{
    for (const QChar c : value) {
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

}

// Default null text is empty for CSV, so NULL becomes an empty field, and "NULL" for the text
// table.
CResultPrinter::CResultPrinter(std::FILE* out, Format format, int maxRows, const std::optional<QString>& nullText)
    : m_out(out), m_format(format), m_maxRows(maxRows),
      m_nullText(nullText ? *nullText : format == Csv ? QString() : QStringLiteral("NULL")),
      m_measuring(format == Text)
{
}

// Resets all per-set state, so one printer can serve several result sets in a row.
int CResultPrinter::OnRSRBegin(CZRecordsetReader*, CDatabase*)
{
    m_names.clear();
    m_widths.clear();
    m_headerDone = false;
    m_rows = 0;
    m_pending.clear();
    m_measuring = m_format == Text;
    return 1;
}

int CResultPrinter::OnRSRNewCol(CZRecordsetReader*, int, const CODBCFieldInfo& info)
{
    m_names.append(info.m_strName);
    // The name sets the starting width, e.g. a 5-letter name gives 5 and a 70-letter name gives
    // 60.
    m_widths.append(qMin(int(info.m_strName.size()), kMaxWidth));
    return 1;
}

void CResultPrinter::PrintHeader()
{
    m_headerDone = true;
    m_line.clear();
    for (int i = 0; i < m_names.size(); ++i)
        AppendField(m_names.at(i), i);
    Flush();
    if (m_format == Text) {
        for (int i = 0; i < m_widths.size(); ++i) {
            if (i)
                m_line += QLatin1String("-+-");
            m_line += QString(m_widths.at(i), QLatin1Char('-'));
        }
        Flush();
    }
}

int CResultPrinter::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    // Only CSV reaches this with no header yet; the text table gets its header from PrintPending.
    if (!m_measuring && !m_headerDone)
        PrintHeader();
    m_line.clear();
    m_cells.clear();
    return 1;
}

void CResultPrinter::PrintPending()
{
    m_measuring = false;
    PrintHeader();
    for (const QStringList& cells : std::as_const(m_pending)) {
        for (int i = 0; i < cells.size(); ++i)
            AppendField(cells.at(i), i);
        Flush();
    }
    m_pending.clear();
}

void CResultPrinter::AppendField(const QString& value, int column, bool isNull)
{
    if (m_format == Csv) {
        if (column)
            m_line += QLatin1Char(';');
        // An empty text in quotes, so that it reads back as a text and not as NULL.
        if (NeedsCsvQuotes(value) || (value.isEmpty() && !isNull)) {
            QString quoted = value;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            m_line += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            m_line += value;
        }
        return;
    }
    if (column)
        m_line += QLatin1String(" | ");
    m_line += value;
    const int width = column < m_widths.size() ? m_widths.at(column) : 0;
    // The last column is not padded, so lines have no trailing blanks; e.g. widths 3 and 5 with
    // "ab" in column 0 give "ab " before " | ".
    if (column + 1 < m_widths.size() && value.size() < width)
        m_line += QString(width - value.size(), QLatin1Char(' '));
}

int CResultPrinter::OnRSRNewCellData(CZRecordsetReader*, int column, int, const QString* text)
{
    // Cells of rows past the limit are dropped, but OnRSREndRow still counts those rows.
    if (m_maxRows > 0 && m_rows >= m_maxRows)
        return 1;
    // A null text pointer is NULL; it prints as m_nullText, and isNull keeps CSV from quoting it.
    const QString& value = text ? *text : m_nullText;
    if (m_measuring) {
        m_cells.append(value);
        if (column < m_widths.size())
            m_widths[column] = qMin(qMax(m_widths.at(column), int(value.size())), kMaxWidth);
        return 1;
    }
    AppendField(value, column, !text);
    return 1;
}

int CResultPrinter::OnRSREndRow(CZRecordsetReader*, int)
{
    // Checked before the increment: with maxRows 3, rows 0 to 2 are shown, while m_rows counts
    // every row, so the end line can say 3 of 10.
    const bool shown = m_maxRows <= 0 || m_rows < m_maxRows;
    ++m_rows;
    if (m_measuring) {
        if (shown)
            m_pending.append(m_cells);
        // Measuring ends after 200 held rows, so the widths rest on those rows alone.
        if (m_pending.size() >= kMeasuredRows)
            PrintPending();
    } else if (shown) {
        Flush();
    }
    return 1;
}

int CResultPrinter::OnRSREnd(CZRecordsetReader*, int result)
{
    // A statement that failed before it had a result leaves no table: the error says it all.
    if (!result && m_names.isEmpty())
        return 1;
    // A text set shorter than kMeasuredRows is printed here, header included.
    if (m_measuring)
        PrintPending();
    else if (!m_headerDone && !m_names.isEmpty())
        PrintHeader();
    if (m_format == Text) {
        // m_rows above m_maxRows means rows were left out.
        if (m_maxRows > 0 && m_rows > m_maxRows)
            std::fprintf(m_out, "(%d von %d Zeilen angezeigt)\n", m_maxRows, m_rows);
        else
            std::fprintf(m_out, "(%d Zeilen)\n", m_rows);
    } else if (m_maxRows > 0 && m_rows > m_maxRows) {
        // CSV has no line of its own for it; whoever reads the file must not take it for the whole.
        std::fprintf(stderr, "vtlsl: Nur %d von %d Zeilen als CSV ausgegeben (Zeilengrenze; GRIDVIEW MAXROWS 0 hebt sie auf).\n",
                     m_maxRows, m_rows);
    }
    std::fflush(m_out);
    return 1;
}

void CResultPrinter::Flush()
{
    // Each line goes out as UTF-8 plus a newline, and m_line is emptied for the next.
    const QByteArray bytes = m_line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    std::fputc('\n', m_out);
    m_line.clear();
}
