#pragma once

#include "engine/Report.h"

#include <memory>

class QObject;

// Whatever shows reports: a script window, the main frame, a test probe.
// A receiver belongs to the thread that created it; reports sent from any other thread are handed
// over to that thread and the sender waits until the receiver is done, so a report on the sender's
// stack is safe to pass by reference. The receiver copies what it keeps.
class CZReportReceiver
{
public:
    CZReportReceiver();
    virtual ~CZReportReceiver();
    CZReportReceiver(const CZReportReceiver&) = delete;
    CZReportReceiver& operator=(const CZReportReceiver&) = delete;

    // Runs on the receiver's own thread.
    virtual void ReceiveReport(const CZReport& report) = 0;

    // Synchronous delivery from any thread. Delivery to another thread needs that thread's event loop.
    void Deliver(const CZReport& report);

private:
    std::unique_ptr<QObject> m_context;
};

// The main window's receiver (the message console); null when there is none.
void SetMainReportReceiver(CZReportReceiver* receiver);
CZReportReceiver* GetMainReportReceiver();

// To the given receiver, or to the main window when the receiver is null; dropped when neither exists.
void SendReportTo(const CZReport& report, CZReportReceiver* window);
void SendErrorReport(const QString& text, CZReportReceiver* window = nullptr);
void SendWarningReport(const QString& text, CZReportReceiver* window = nullptr);
void SendSystemReport(const QString& text, CZReportReceiver* window = nullptr);
