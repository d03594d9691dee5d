#pragma once

#include "engine/Report.h"

class CXml;
class CZReportReceiver;

// Base of the objects that tell the user what they did: each keeps its last report and a target.
class CZObject
{
public:
    explicit CZObject(CZReportReceiver* target = nullptr) : m_target(target) {}
    virtual ~CZObject() = default;
    CZObject(const CZObject&) = default;
    CZObject& operator=(const CZObject&) = default;

    const CZReport& GetLastReport() const { return m_report; }
    CZReportReceiver* GetTarget() const { return m_target; }
    void SetTarget(CZReportReceiver* target) { m_target = target; }

    // XML persistence hooks; the base has nothing to store.
    virtual int Read(CXml& xml);
    virtual int Write(CXml& xml);

protected:
    // To the target if there is one; also to the main window when asked, and always for system messages.
    void SendReport(int alsoMain);

    CZReport m_report{CZReport::KindInformation};

private:
    CZReportReceiver* m_target;
};
