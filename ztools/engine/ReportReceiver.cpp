/*
 * Routes reports to receivers. A process-wide atomic pointer names the main receiver, and
 * SendReportTo picks the given receiver or that one. Deliver runs ReceiveReport on the thread that
 * created the receiver's context object.
 */
#include "engine/ReportReceiver.h"

#include "engine/CrossThread.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>

namespace {
std::atomic<CZReportReceiver*> g_mainReceiver{nullptr};
}

// The context object takes the constructing thread's affinity, which fixes the thread that reports
// are handed to.
CZReportReceiver::CZReportReceiver() : m_context(std::make_unique<QObject>())
{
}

CZReportReceiver::~CZReportReceiver()
{
    CZReportReceiver* self = this;
    // Clears the main pointer only while it still names this receiver, so destroying some other
    // receiver never unregisters the current main one.
    g_mainReceiver.compare_exchange_strong(self, nullptr);
}

void CZReportReceiver::Deliver(const CZReport& report)
{
    // Like a synchronous window message: without an application there is no loop to hand over to.
    if (!IsThreadOf(m_context.get()) && !QCoreApplication::instance())
        return;
    RunOnThreadOf(m_context.get(), [this, &report] { ReceiveReport(report); });
}

void SetMainReportReceiver(CZReportReceiver* receiver)
{
    g_mainReceiver.store(receiver);
}

CZReportReceiver* GetMainReportReceiver()
{
    return g_mainReceiver.load();
}

void SendReportTo(const CZReport& report, CZReportReceiver* window)
{
    CZReportReceiver* target = window ? window : g_mainReceiver.load();
    if (target)
        target->Deliver(report);
}

namespace {
void SendTextReport(int kind, const QString& text, CZReportReceiver* window)
{
    // Only kind and text are set; source, context and detail stay empty.
    CZReport report(kind);
    report.SetMessageText(text);
    SendReportTo(report, window);
}
}

void SendErrorReport(const QString& text, CZReportReceiver* window)
{
    SendTextReport(CZReport::KindError, text, window);
}

void SendWarningReport(const QString& text, CZReportReceiver* window)
{
    SendTextReport(CZReport::KindWarning, text, window);
}

void SendSystemReport(const QString& text, CZReportReceiver* window)
{
    SendTextReport(CZReport::KindSystem, text, window);
}
