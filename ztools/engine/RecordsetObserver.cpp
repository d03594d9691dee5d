/*
 * Supplies the base answers of a recordset reader's observer. Every OnRSR callback accepts with 1
 * and does nothing, except OnRSRCmd, which recognises no command. Info, Warn and Error build a
 * report on the reader's last report, and Send passes it back through the reader. DoSettingsDlg
 * shows a sheet only when GetPropertyPage yields a page.
 */
#include "engine/RecordsetObserver.h"

#include "engine/RecordsetReader.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"

CZRecordsetObserver::~CZRecordsetObserver() = default;

CZPropertyPage* CZRecordsetObserver::GetPropertyPage(CZRecordsetReader*) const
{
    return nullptr;
}

int CZRecordsetObserver::DoSettingsDlg()
{
    // The base page is null, so the settings dialog answers as cancelled without showing anything.
    CZPropertyPage* page = GetPropertyPage(nullptr);
    if (!page)
        return CZUserInterface::AnswerCancel;
    // There is a single page, and the active index the sheet writes back is not used.
    int active = 0;
    return CZUserInterface::Current().PropertySheet(QStringLiteral("Eigenschaften"), {page}, nullptr, active);
}

void CZRecordsetObserver::GetKeywords(QStringList&) const
{
}

int CZRecordsetObserver::IsActive() const
{
    // The base observer always counts as active, and Activate changes nothing.
    return 1;
}

void CZRecordsetObserver::Activate(int)
{
}

int CZRecordsetObserver::Delete()
{
    return 0;
}

int CZRecordsetObserver::OnRSRAddToReader(CZRecordsetReader*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRRemoveFromReader(CZRecordsetReader*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRInit(CZRecordsetReader*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRExit(CZRecordsetReader*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRCmd(CZRecordsetReader*, CDatabase*, const QString&)
{
    // No command is recognised here.
    return CZRecordsetReader::CMD_UNKNOWN;
}

int CZRecordsetObserver::OnRSRBegin(CZRecordsetReader*, CDatabase*)
{
    return 1;
}

int CZRecordsetObserver::OnRSREnd(CZRecordsetReader*, int)
{
    return 1;
}

int CZRecordsetObserver::OnRSRRecordsetOpened(CZRecordsetReader*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRRecordsetClosed(CZRecordsetReader*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRColumnCount(CZRecordsetReader*, int)
{
    return 1;
}

int CZRecordsetObserver::OnRSRNewCol(CZRecordsetReader*, int, const CODBCFieldInfo&)
{
    return 1;
}

int CZRecordsetObserver::OnRSRNewRow(CZRecordsetReader*, int, const QString&)
{
    return 1;
}

int CZRecordsetObserver::OnRSREndRow(CZRecordsetReader*, int)
{
    return 1;
}

int CZRecordsetObserver::OnRSRNewCellData(CZRecordsetReader*, int, int, const CDBVariant&)
{
    return 1;
}

int CZRecordsetObserver::OnRSRNewCellData(CZRecordsetReader*, int, int, const QString*)
{
    return 1;
}

int CZRecordsetObserver::OnRSRMessage(CZRecordsetReader*, const CZReport&)
{
    return 1;
}

void CZRecordsetObserver::Info(CZRecordsetReader* reader, const QString& text, int keepDetail)
{
    Send(reader, CZReport::KindInformation, text, keepDetail);
}

void CZRecordsetObserver::Warn(CZRecordsetReader* reader, const QString& text, int keepDetail)
{
    Send(reader, CZReport::KindWarning, text, keepDetail);
}

void CZRecordsetObserver::Error(CZRecordsetReader* reader, const QString& text, int keepDetail)
{
    Send(reader, CZReport::KindError, text, keepDetail);
}

void CZRecordsetObserver::Send(CZRecordsetReader* reader, int kind, const QString& text, int keepDetail)
{
    // Without a reader there is nowhere to send, and the text is dropped.
    if (!reader)
        return;
    // Starting from the reader's last report keeps its other fields; only the kind and text are
    // replaced.
    CZReport report = reader->GetLastReport();
    report.SetKind(kind);
    report.SetMessageText(text);
    // With keepDetail 0 the detail copied from the earlier report is cleared, so the new text is
    // not shown with it.
    if (!keepDetail)
        report.SetDetail(QString());
    // Only errors are counted on the reader, and the count is taken before the report is sent.
    if (kind == CZReport::KindError)
        reader->CountObserverError();
    reader->SendReport(report, 0);
}
