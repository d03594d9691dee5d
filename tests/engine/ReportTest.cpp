/*
 * Checks CZReport in several ways. It checks how the display text is built from context, detail
 * and message, and which setters keep or clear the detail. It checks the mapping of kind numbers
 * to categories and titles. Most tests route reports from a CZObject sender or the free send
 * functions to a target receiver, to the main receiver, or to both. The last test sends from a
 * worker thread and checks that the report is handled on this thread while the worker is still
 * waiting.
 */
#include "engine/Report.h"
#include "engine/ReportReceiver.h"
#include "engine/ZObject.h"
#include "support/ReportCollector.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

TEST(Report, DisplayText)
{
    // The detail is shown as "(detail): " even when the message is empty. Context is joined with "
    // > ", and parts that are empty are left out.
    const struct
    {
        const char* context;
        const char* detail;
        const char* text;
        const char* display;
    } cases[] = {
        {"", "", "", ""},
        {"", "Zeile 2", "", "(Zeile 2): "},
        {"C:/daten/x.txt", "Zeile 4", "Text", "C:/daten/x.txt > (Zeile 4): Text"},
        {"ctx", "", "Text", "ctx > Text"},
        {"", "", "Text", "Text"},
    };
    for (const auto& c : cases) {
        CZReport report;
        report.SetContext(QString::fromLatin1(c.context));
        report.SetDetail(QString::fromLatin1(c.detail));
        report.SetMessageText(QString::fromLatin1(c.text));
        EXPECT_EQ(report.GetText(), QString::fromLatin1(c.display));
    }
}

TEST(Report, SettersKeepOrReplaceDetail)
{
    CZReport report;
    // SetInfo without a detail keeps "Zeile 3". SetWarning with an explicit empty QString clears
    // the detail.
    report.SetError(QStringLiteral("kaputt"), QStringLiteral("Zeile 3"));
    EXPECT_EQ(report.GetKind(), CZReport::KindError);
    report.SetInfo(QStringLiteral("weiter"));
    EXPECT_EQ(report.GetKind(), CZReport::KindInformation);
    EXPECT_EQ(report.GetDetail(), QStringLiteral("Zeile 3"));
    report.SetWarning(QStringLiteral("w"), QString());
    EXPECT_EQ(report.GetKind(), CZReport::KindWarning);
    EXPECT_TRUE(report.GetDetail().isEmpty());
    report.SetDetail(QStringLiteral("x"));
    // SetOk replaces the text with "Ok." and sets the kind to Information, whatever the detail
    // held before.
    report.SetOk();
    EXPECT_EQ(report.GetText(), QStringLiteral("Ok."));
    EXPECT_EQ(report.GetKind(), CZReport::KindInformation);

    // A copy compares equal to its source.
    CZReport copy(report);
    EXPECT_EQ(copy, report);
}

TEST(Report, KindsMapToConsoleCategories)
{
    // Only the four listed values have categories 0 to 3. Every other value, including negative
    // ones, falls into category 4.
    EXPECT_EQ(CZReport::Category(0), 0);
    EXPECT_EQ(CZReport::Category(64), 1);
    EXPECT_EQ(CZReport::Category(48), 2);
    EXPECT_EQ(CZReport::Category(16), 3);
    EXPECT_EQ(CZReport::Category(-1), 4);
    EXPECT_EQ(CZReport::Category(7), 4);
    // Title gives a general title for a kind it does not know.
    EXPECT_EQ(CZReport::Title(16), QStringLiteral("Fehler."));
    EXPECT_EQ(CZReport::Title(99), QStringLiteral("System-Meldung."));
}

// Exposes the protected sender.
class Sender : public CZObject
{
public:
    using CZObject::CZObject;
    // Sets the kind and message on the inherited report and sends it. The constructor argument is
    // the target receiver, or nullptr for none.
    void Send(int kind, int alsoMain)
    {
        m_report.SetKind(kind);
        m_report.SetMessageText(QStringLiteral("m"));
        SendReport(alsoMain);
    }
};

class Routing : public ::testing::Test
{
protected:
    // Registered before each test and unregistered after it, so that no later test sends to a
    // receiver that has been destroyed.
    void SetUp() override { SetMainReportReceiver(&main); }
    void TearDown() override { SetMainReportReceiver(nullptr); }
    vtltest::ReportCollector main;
    vtltest::ReportCollector target;
};

TEST_F(Routing, FollowsTargetAlsoMainAndSystemRule)
{
    // Read from the table: the target gets the report whenever there is one. The main receiver
    // gets it when alsoMain is 1 or the kind is System, with or without a target. An error with no
    // target and alsoMain 0 reaches nobody.
    const struct
    {
        bool withTarget;
        int kind;
        int alsoMain;
        int toTarget;
        int toMain;
    } cases[] = {
        {false, CZReport::KindSystem, 0, 0, 1},  {false, CZReport::KindError, 0, 0, 0},
        {false, CZReport::KindError, 1, 0, 1},   {true, CZReport::KindInformation, 0, 1, 0},
        {true, CZReport::KindWarning, 1, 1, 1},  {true, CZReport::KindSystem, 0, 1, 1},
    };
    for (const auto& c : cases) {
        main.reports.clear();
        target.reports.clear();
        Sender sender(c.withTarget ? &target : nullptr);
        sender.Send(c.kind, c.alsoMain);
        EXPECT_EQ(target.reports.size(), c.toTarget) << c.kind << " " << c.alsoMain;
        EXPECT_EQ(main.reports.size(), c.toMain) << c.kind << " " << c.alsoMain;
    }
}

TEST_F(Routing, FreeSendersBuildTheirKinds)
{
    // Error and warning reports from the free senders go to the main receiver.
    SendErrorReport(QStringLiteral("e"));
    SendWarningReport(QStringLiteral("w"));
    // With a target given, the system report reaches only the target, since the main receiver's
    // count stays at 2.
    SendSystemReport(QStringLiteral("s"), &target);
    ASSERT_EQ(main.reports.size(), 2);
    EXPECT_EQ(main.reports[0].GetKind(), CZReport::KindError);
    EXPECT_EQ(main.reports[1].GetKind(), CZReport::KindWarning);
    ASSERT_EQ(target.reports.size(), 1);
    EXPECT_EQ(target.reports[0].GetKind(), CZReport::KindSystem);
}

TEST(ReportRouting, WithoutMainWindowReportIsDropped)
{
    // With no main receiver the sends have nowhere to go. The test passes as long as they return.
    SetMainReportReceiver(nullptr);
    SendErrorReport(QStringLiteral("nobody hears this"));
    Sender(nullptr).Send(CZReport::KindSystem, 1);
    SUCCEED();
}

TEST(ReportRouting, DestroyedMainReceiverUnregisters)
{
    {
        vtltest::ReportCollector main;
        SetMainReportReceiver(&main);
    }
    // Destroying the registered receiver clears the registration, so it can never be reached
    // afterwards.
    EXPECT_EQ(GetMainReportReceiver(), nullptr);
}

TEST(ReportRouting, WorkerWaitsUntilReceiverOnItsThreadIsDone)
{
    // The report lives on the worker's stack and is handled on this thread while the worker waits.
    vtltest::ReportCollector receiver;
    std::atomic<bool> returned{false};
    std::atomic<bool> handledBeforeReturn{false};

    // Records the thread a report is handled on and whether the worker's send had not yet returned
    // at that moment.
    struct Probe : vtltest::ReportCollector
    {
        std::atomic<bool>* returned = nullptr;
        std::atomic<bool>* handledBeforeReturn = nullptr;
        Qt::HANDLE thread = nullptr;
        void ReceiveReport(const CZReport& report) override
        {
            thread = QThread::currentThreadId();
            handledBeforeReturn->store(!returned->load());
            ReportCollector::ReceiveReport(report);
        }
    } probe;
    probe.returned = &returned;
    probe.handledBeforeReturn = &handledBeforeReturn;

    // The report lives on the worker's stack, so it must be handled before SendReportTo returns.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CZReport report(CZReport::KindWarning);
        report.SetMessageText(QStringLiteral("vom Arbeiter"));
        SendReportTo(report, &probe);
        // Set only after the send returns, which is how the probe can tell whether it handled the
        // report first.
        returned = true;
    }));
    worker->start();
    // The report is delivered through this thread's events. Without processing them here the
    // worker would wait forever.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joins the finished thread before the QThread is destroyed.
    worker->wait();

    ASSERT_EQ(probe.reports.size(), 1);
    EXPECT_EQ(probe.reports[0].GetMessageText(), QStringLiteral("vom Arbeiter"));
    EXPECT_EQ(probe.thread, QThread::currentThreadId());
    EXPECT_TRUE(handledBeforeReturn.load());
}

}
