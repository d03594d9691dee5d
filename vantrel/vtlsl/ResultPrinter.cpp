#include "vtlsl/ResultPrinter.h"

#include "odbc/FieldInfo.h"

namespace {

const QString kNull = QStringLiteral("NULL");
constexpr int kMaxWidth = 40;

bool NeedsCsvQuotes(const QString& value)
{
    for (const QChar c : value) {
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

}

CResultPrinter::CResultPrinter(std::FILE* out, Format format, int maxRows)
    : m_out(out), m_format(format), m_maxRows(maxRows)
{
}

int CResultPrinter::OnRSRBegin(CZRecordsetReader*, CDatabase*)
{
    m_names.clear();
    m_widths.clear();
    m_headerDone = false;
    m_rows = 0;
    return 1;
}

int CResultPrinter::OnRSRNewCol(CZRecordsetReader*, int, const CODBCFieldInfo& info)
{
    m_names.append(info.m_strName);
    // Streaming leaves no room to measure the data: the declared size, within limits, sets the width.
    const int declared = info.m_nPrecision > 0 && info.m_nPrecision < SQLULEN(kMaxWidth) ? int(info.m_nPrecision) : kMaxWidth;
    m_widths.append(qMax(int(info.m_strName.size()), qMin(declared, kMaxWidth)));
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
    if (!m_headerDone)
        PrintHeader();
    m_line.clear();
    return 1;
}

void CResultPrinter::AppendField(const QString& value, int column)
{
    if (m_format == Csv) {
        if (column)
            m_line += QLatin1Char(';');
        if (NeedsCsvQuotes(value)) {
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
    if (column + 1 < m_widths.size() && value.size() < width)
        m_line += QString(width - value.size(), QLatin1Char(' '));
}

int CResultPrinter::OnRSRNewCellData(CZRecordsetReader*, int column, int, const QString* text)
{
    if (m_maxRows > 0 && m_rows >= m_maxRows)
        return 1;
    AppendField(text ? *text : (m_format == Csv ? QString() : kNull), column);
    return 1;
}

int CResultPrinter::OnRSREndRow(CZRecordsetReader*, int)
{
    if (m_maxRows <= 0 || m_rows < m_maxRows)
        Flush();
    ++m_rows;
    return 1;
}

int CResultPrinter::OnRSREnd(CZRecordsetReader*, int)
{
    if (!m_headerDone && !m_names.isEmpty())
        PrintHeader();
    if (m_format == Text) {
        if (m_maxRows > 0 && m_rows > m_maxRows)
            std::fprintf(m_out, "(%d von %d Zeilen angezeigt)\n", m_maxRows, m_rows);
        else
            std::fprintf(m_out, "(%d Zeilen)\n", m_rows);
    }
    std::fflush(m_out);
    return 1;
}

void CResultPrinter::Flush()
{
    const QByteArray bytes = m_line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    std::fputc('\n', m_out);
    m_line.clear();
}
