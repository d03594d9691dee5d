#include "vtlsl/VtlslRunner.h"

#include "engine/Makros.h"
#include "engine/Report.h"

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
    : CSQLInterpreter(connections, window), m_output(options.output), m_documentPath(documentPath)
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
    if (!LE::MAKROS::SetMakroValue(QStringLiteral(".ActiveDSN"), dsn.GetAsString()))
        LE::MAKROS::DeclareMakro(QStringLiteral(".ActiveDSN"), dsn.GetAsString());
}

CZRecordsetObserver* CVtlslRunner::CreateGrid(const QString&, int maxRows)
{
    if (m_output == VtlslOptions::OutputNone)
        return nullptr;
    std::fflush(stdout);
    m_printers.push_back(std::make_unique<CResultPrinter>(
        stdout, m_output == VtlslOptions::OutputCsv ? CResultPrinter::Csv : CResultPrinter::Text, maxRows));
    return m_printers.back().get();
}

void CVtlslRunner::DestroyGrids(const QList<CZRecordsetObserver*>&)
{
    m_printers.clear();
}
