#include "engine/ReportReceiver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>

namespace {
std::atomic<CZReportReceiver*> g_mainReceiver{nullptr};
}

CZReportReceiver::CZReportReceiver() : m_context(std::make_unique<QObject>())
{
}

CZReportReceiver::~CZReportReceiver()
{
    CZReportReceiver* self = this;
    g_mainReceiver.compare_exchange_strong(self, nullptr);
}

void CZReportReceiver::Deliver(const CZReport& report)
{
    if (QThread::currentThread() == m_context->thread()) {
        ReceiveReport(report);
        return;
    }
    // Like a synchronous window message: without an application there is no loop to hand over to.
    if (!QCoreApplication::instance())
        return;
    QMetaObject::invokeMethod(m_context.get(), [this, &report] { ReceiveReport(report); },
                              Qt::BlockingQueuedConnection);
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
