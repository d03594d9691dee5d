/*
 * Collects report texts into one CRLF-separated string and answers the interpreter's CONSOLE CLEAR
 * command by emptying it; every other command is left as unknown for other observers.
 */
#include "workbench/OutputPane.h"

#include "engine/CommandTokenizer.h"
#include "engine/RecordsetReader.h"
#include "engine/Report.h"

void COutputPane::AddReport(const CZReport& report)
{
    const QString line = report.GetText();
    // The separator goes between lines only, so the text never starts with one.
    if (!m_text.isEmpty())
        m_text += QLatin1String("\r\n");
    m_text += line;
    OnLineAdded(line, report);
}

void COutputPane::OnLineAdded(const QString&, const CZReport&)
{
}

void COutputPane::Clear()
{
    m_text.clear();
}

int COutputPane::OnRSRCmd(CZRecordsetReader* reader, CDatabase*, const QString& command)
{
    if (command.isNull())
        return CZRecordsetReader::CMD_UNKNOWN;
    // The reader has split the command already; without a reader, split it here.
    QStringList ownWords;
    if (!reader)
        TokenizeCommand(command, ownWords);
    const QStringList& words = reader ? reader->GetTokens() : ownWords;
    // Exactly two words must match, ignoring case: "CONSOLE CLEAR ALL" stays unknown.
    if (words.size() == 2 && words.at(0).compare(QLatin1String("CONSOLE"), Qt::CaseInsensitive) == 0
        && words.at(1).compare(QLatin1String("CLEAR"), Qt::CaseInsensitive) == 0) {
        Clear();
        return CZRecordsetReader::CMD_OK;
    }
    return CZRecordsetReader::CMD_UNKNOWN;
}

int COutputPane::OnRSREnd(CZRecordsetReader*, int)
{
    return 1;
}
