/*
 * Routes a headless run's reports and result sets to the process streams. The output pane and the
 * console receiver each print reports through a shared VtlslProtocol copy. The copies share one
 * lastProblem string, so an error the pane has already printed is not printed again by the
 * console. The runner acts as the interpreter's host: it keeps the active data source in the
 * program macros, runs the script, and creates one result printer on standard output per grid the
 * interpreter asks for.
 */
#include "vtlsl/VtlslRunner.h"

#include "engine/Report.h"
#include "shell/ProgramMakros.h"
#include "workbench/SQLConnections.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// Writes the line as UTF-8 plus a newline and flushes each time, so lines on stdout and stderr
// appear in the order they were printed.
void PrintLine(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}

// Only errors and warnings count as problems; these survive --quiet and take part in
// deduplication.
bool VtlslProtocol::IsProblem(const CZReport& report)
{
    return report.GetKind() == CZReport::KindError || report.GetKind() == CZReport::KindWarning;
}

// For example, a window warning with context "/home/u/a.vtlql" and detail "Zeile 3" becomes
// "vtlsl: a.vtlql, Zeile 3: Warnung: text". A report that has neither gives just "vtlsl: text".
QString VtlslProtocol::ReadableLine(const CZReport& report, bool fromWindow)
{
    QString where;
    if (fromWindow) {
        if (!report.GetContext().isEmpty())
            where = QFileInfo(report.GetContext()).fileName();
        if (!report.GetDetail().isEmpty())
            where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + report.GetDetail();
    } else {
        where = report.GetSource();
    }
    QString line = QStringLiteral("vtlsl: ");
    if (!where.isEmpty())
        line += where + QLatin1String(": ");
    if (report.GetKind() == CZReport::KindWarning)
        line += QLatin1String("Warnung: ");
    // A report of several lines stays one line of the protocol.
    line += QString(report.GetMessageText()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// Every problem's text is recorded in lastProblem, so the console can skip its copy of the same
// report.
void CVtlslOutput::OnLineAdded(const QString& line, const CZReport& report)
{
    const bool problem = VtlslProtocol::IsProblem(report);
    if (m_protocol.quiet && !problem)
        return;
    if (problem)
        *m_protocol.lastProblem = report.GetMessageText();
    // With a data format, stdout must hold data only, so every protocol line goes to stderr.
    // Problems get their readable form there, and other lines are printed as the pane shows them.
    if (m_protocol.machine) {
        PrintLine(stderr, problem ? VtlslProtocol::ReadableLine(report, true) : line);
        return;
    }
    // In text mode, errors appear twice: in the protocol on stdout and as a readable line on
    // stderr. Warnings appear only on stdout.
    PrintLine(stdout, line);
    if (report.GetKind() == CZReport::KindError)
        PrintLine(stderr, VtlslProtocol::ReadableLine(report, true));
}

void CVtlslConsole::ReceiveReport(const CZReport& report)
{
    const bool problem = VtlslProtocol::IsProblem(report);
    if (m_protocol.quiet && !problem)
        return;
    // A match clears lastProblem, so only the one console copy right after the pane's report is
    // dropped. A later identical error is printed again.
    if (problem && !m_protocol.lastProblem->isNull() && *m_protocol.lastProblem == report.GetMessageText()) {
        *m_protocol.lastProblem = QString();
        return;
    }
    PrintLine(stderr, VtlslProtocol::ReadableLine(report, false));
}

// m_interpreter is declared last, so every other member is already constructed when it receives
// *this.
CVtlslRunner::CVtlslRunner(CSQLConnections& connections, CZReportReceiver* window, const VtlslOptions& options,
                           const QString& documentPath, const CZDSN& dsn)
    : m_connections(connections), m_options(options), m_documentPath(documentPath), m_dsn(dsn),
      m_interpreter(*this, window)
{
    DataSourceChosen(dsn);
}

CVtlslRunner::~CVtlslRunner() = default;

QString CVtlslRunner::GetTitle() const
{
    return m_documentPath.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(m_documentPath).fileName();
}

void CVtlslRunner::DataSourceChosen(const CZDSN& dsn)
{
    m_dsn = dsn;
    CProgramMakros::SetActiveDSN(dsn, m_connections.GetDBMSName(dsn));
}

void CVtlslRunner::ReportWithoutPane(const CZReport& report)
{
    if (report.GetKind() == CZReport::KindError) {
        PrintLine(stderr, VtlslProtocol::ReadableLine(report, true));
        *m_protocol.lastProblem = report.GetMessageText();
    }
}

// Setting the data source again before each run refreshes $(.ActiveDSN) and $(.DBMS) in case the
// macros changed since construction.
bool CVtlslRunner::Run(const QString& script, bool checkOnly)
{
    DataSourceChosen(m_dsn);
    CSQLInterpreter::RunStart start;
    start.dsn = m_dsn;
    start.documentPath = m_documentPath;
    start.settings = m_interpreter.GetRunSettings();
    start.odbcKeywords = m_odbcKeywords;
    // The mode argument is 1 for a check-only run and 0 for a full run.
    return m_interpreter.RunScript(script, checkOnly ? 1 : 0, start);
}

// Output kinds map one to one onto printer formats. OutputNone returns no observer, so no printer
// is created and the result set is not printed.
CZRecordsetObserver* CVtlslRunner::CreateGrid(const QString&, int maxRows, const QString&, const CZDSN&)
{
    CResultPrinter::Settings settings;
    switch (m_options.output) {
    case VtlslOptions::OutputNone:
        return nullptr;
    case VtlslOptions::OutputText:
        settings.format = CResultPrinter::Text;
        break;
    case VtlslOptions::OutputCsv:
        settings.format = CResultPrinter::Csv;
        break;
    case VtlslOptions::OutputJson:
        settings.format = CResultPrinter::Json;
        break;
    case VtlslOptions::OutputJsonl:
        settings.format = CResultPrinter::Jsonl;
        break;
    }
    settings.maxRows = maxRows;
    settings.nullText = m_options.nullText;
    settings.separator = m_options.csvSeparator;
    settings.header = m_options.csvHeader;
    settings.quiet = m_options.quiet;
    // `vtlsl … | head`: once the reader has gone, the run stops instead of reading every row.
    settings.writeFailed = [this] { m_interpreter.GetRunControl().Stop(); };
    // Flushing first keeps anything already buffered on stdout ahead of the new printer's output.
    std::fflush(stdout);
    // Every printer shares m_resultBlocks, so the count of result sets spans all grids of the run.
    m_printers.push_back(std::make_unique<CResultPrinter>(stdout, settings, &m_resultBlocks));
    return m_printers.back().get();
}

// All printers are released regardless of which grids are passed in.
void CVtlslRunner::DestroyGrids(const QList<CZRecordsetObserver*>&)
{
    m_printers.clear();
}
