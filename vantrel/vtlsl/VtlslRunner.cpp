#include "vtlsl/VtlslRunner.h"

#include "engine/Report.h"
#include "shell/ProgramMakros.h"
#include "workbench/SQLConnections.h"

#include <QFileInfo>

#include <cstdio>

namespace {

void PrintLine(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}

void CVtlslOutput::OnLineAdded(const QString& line, const CZReport& report)
{
    PrintLine(stdout, line);
    if (report.GetKind() == CZReport::KindError)
        PrintLine(stderr, line);
}

void CVtlslConsole::ReceiveReport(const CZReport& report)
{
    PrintLine(stderr, QStringLiteral("%1;%2;%3").arg(report.GetKind()).arg(report.GetSource(), report.GetText()));
}

CVtlslRunner::CVtlslRunner(CSQLConnections& connections, CZReportReceiver* window, const VtlslOptions& options,
                           const QString& documentPath, const CZDSN& dsn)
    : CSQLInterpreter(connections, window), m_output(options.output), m_nullText(options.nullText),
      m_documentPath(documentPath)
{
    SetDocumentDSN(dsn);
}

CVtlslRunner::~CVtlslRunner() = default;

QString CVtlslRunner::GetTitle() const
{
    return m_documentPath.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(m_documentPath).fileName();
}

void CVtlslRunner::SetDocumentDSN(const CZDSN& dsn)
{
    CSQLInterpreter::SetDocumentDSN(dsn);
    CProgramMakros::SetActiveDSN(dsn, Connections().GetDBMSName(dsn));
}

void CVtlslRunner::SendReport(const CZReport& report, int alsoMain)
{
    CSQLInterpreter::SendReport(report, alsoMain);
    if (!GetRunSettings().outputPane && report.GetKind() == CZReport::KindError)
        PrintLine(stderr, report.GetText());
}

bool CVtlslRunner::Run(const QString& script, bool checkOnly)
{
    SetDocumentDSN(GetDocumentDSN());
    return RunScript(script, checkOnly ? 1 : 0);
}

CZRecordsetObserver* CVtlslRunner::CreateGrid(const QString&, int maxRows)
{
    if (m_output == VtlslOptions::OutputNone)
        return nullptr;
    std::fflush(stdout);
    m_printers.push_back(std::make_unique<CResultPrinter>(
        stdout, m_output == VtlslOptions::OutputCsv ? CResultPrinter::Csv : CResultPrinter::Text, maxRows, m_nullText));
    return m_printers.back().get();
}

void CVtlslRunner::DestroyGrids(const QList<CZRecordsetObserver*>&)
{
    m_printers.clear();
}
