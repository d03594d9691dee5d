/*
 * The persistence hooks report success, and SendReport routes the last report to the target, the
 * main window or both.
 */
#include "engine/ZObject.h"

#include "engine/ReportReceiver.h"

int CZObject::Read(CXml&)
{
    return 1;
}

int CZObject::Write(CXml&)
{
    return 1;
}

void CZObject::SendReport(int alsoMain)
{
    if (m_target)
        SendReportTo(m_report, m_target);
    if (alsoMain || m_report.GetKind() == CZReport::KindSystem)
        SendReportTo(m_report, nullptr);
}
