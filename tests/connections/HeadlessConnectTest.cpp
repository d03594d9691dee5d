// The headless connect interface: a worker's reports reach a receiver of the waiting thread while
// it waits, and the wait ends with the worker's result.
#include "catalog/ConnectUI.h"
#include "catalog/Process.h"
#include "support/ReportCollector.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

class ReportingWorker : public CProcess
{
public:
    explicit ReportingWorker(CZReportReceiver& receiver) : m_receiver(receiver) {}
    Qt::HANDLE deliveredOn = nullptr;

protected:
    void Run() override
    {
        for (int i = 0; i < 3; ++i) {
            CZReport report;
            report.SetInfo(QStringLiteral("Schritt %1").arg(i));
            // Blocks until the receiver's thread has taken it.
            m_receiver.Deliver(report);
        }
        SetResult(QStringLiteral("Anmeldung fehlgeschlagen"), -1);
    }

private:
    CZReportReceiver& m_receiver;
};

class ThreadProbe : public vtltest::ReportCollector
{
public:
    QList<Qt::HANDLE> threads;
    void ReceiveReport(const CZReport& report) override
    {
        threads.append(QThread::currentThreadId());
        ReportCollector::ReceiveReport(report);
    }
};

TEST(HeadlessConnectUI, WorkerReportsArriveOnTheWaitingThreadInOrder)
{
    ThreadProbe receiver;
    CZHeadlessConnectUI ui;
    QString error;
    ASSERT_TRUE(ui.RunWorker(std::make_unique<ReportingWorker>(receiver), QString(), QString(), 15, error));
    EXPECT_EQ(error, QStringLiteral("Anmeldung fehlgeschlagen"));
    EXPECT_EQ(receiver.texts(), (QStringList{QStringLiteral("Schritt 0"), QStringLiteral("Schritt 1"), QStringLiteral("Schritt 2")}));
    for (const Qt::HANDLE thread : receiver.threads)
        EXPECT_EQ(thread, QThread::currentThreadId());
}

}
