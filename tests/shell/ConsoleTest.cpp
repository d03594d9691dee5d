/*
 * Tests the console pane that lists reports. Each AddReport puts the new report on top of the log
 * and its table model; the pane keeps the most severe kind seen since the last clear and,
 * depending on the flags, shows itself or opens the details. Further tests cover the details
 * dialog stepping through rows, saving the log as text lines, the time column, and reports sent
 * from a worker thread. ProbeConsole replaces OpenDetails with a counter that records the selected
 * row, so tests can see when details would open without showing a dialog.
 */
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "shell/ConsoleBar.h"
#include "shell/ConsoleDlg.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace {

class ProbeConsole : public CConsoleBar
{
public:
    int detailsOpened = 0;
    int shownRow = -1;

protected:
    // Records the selection mark at the moment the details open, so a test can tell which row they
    // would show.
    void OpenDetails() override
    {
        ++detailsOpened;
        shownRow = GetSelectionMark();
    }
};

CZReport Make(int kind, const QString& text, const QString& source = QString())
{
    // An empty source appears as "System" in the log, as the first test shows.
    CZReport report(kind);
    report.SetMessageText(text);
    report.SetSource(source);
    return report;
}

TEST(ConsoleTest, NewestFirstAndTheMostSevereKindSinceClearing)
{
    ProbeConsole console;
    console.AddReport(Make(CZReport::KindInformation, QStringLiteral("eins"), QStringLiteral("Skript")), false, false);
    console.AddReport(Make(CZReport::KindWarning, QStringLiteral("zwei")), false, false);
    console.AddReport(Make(CZReport::KindDebug, QStringLiteral("drei")), false, false);
    const CConsoleLog& log = console.Log();
    ASSERT_EQ(log.GetCount(), 3);
    EXPECT_EQ(log.GetRow(0).text, QStringLiteral("drei"));
    EXPECT_EQ(log.GetRow(1).text, QStringLiteral("zwei"));
    EXPECT_EQ(log.GetRow(2).text, QStringLiteral("eins"));
    EXPECT_EQ(log.GetRow(2).source, QStringLiteral("Skript"));
    EXPECT_EQ(log.GetRow(1).source, QStringLiteral("System"));
    // After an information, a warning and a debug report the level is 2; the later system report
    // leaves it there.
    EXPECT_EQ(console.GetSeverityLevel(), 2);
    // A system message never counts.
    console.AddReport(Make(CZReport::KindSystem, QStringLiteral("vier")), false, false);
    EXPECT_EQ(console.GetSeverityLevel(), 2);
    // The system report is still listed on top, in the text column 2, even though it does not
    // raise the level.
    EXPECT_EQ(console.List()->model()->data(console.List()->model()->index(0, 2)).toString(), QStringLiteral("vier"));
    EXPECT_EQ(console.List()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Quelle"));
    EXPECT_EQ(console.detailsOpened, 0);
    // Clearing resets the level to 0, empties the log, and disables both the save and the clear
    // actions.
    console.Clear();
    EXPECT_EQ(console.GetSeverityLevel(), 0);
    EXPECT_EQ(log.GetCount(), 0);
    EXPECT_FALSE(console.SaveAction()->isEnabled());
    EXPECT_FALSE(console.ClearAction()->isEnabled());
}

TEST(ConsoleTest, ErrorsShowThePaneAndTheDetailsWhenTheOptionsSaySo)
{
    ProbeConsole console;
    console.hide();
    // With both flags false an error neither shows the hidden pane nor opens details; with both
    // true it does both, on the new row 0.
    console.AddReport(Make(CZReport::KindError, QStringLiteral("still")), false, false);
    EXPECT_TRUE(console.isHidden());
    EXPECT_EQ(console.detailsOpened, 0);
    console.AddReport(Make(CZReport::KindError, QStringLiteral("laut")), true, true);
    EXPECT_FALSE(console.isHidden());
    EXPECT_EQ(console.detailsOpened, 1);
    EXPECT_EQ(console.shownRow, 0);
    // A warning opens the details only with its dialog flag.
    console.AddReport(Make(CZReport::KindWarning, QStringLiteral("w")), true, true);
    EXPECT_EQ(console.detailsOpened, 1);
    CZReport flagged = Make(CZReport::KindWarning, QStringLiteral("mit Dialog"));
    flagged.SetDialog(true);
    console.AddReport(flagged, false, false);
    EXPECT_EQ(console.detailsOpened, 2);
}

TEST(ConsoleTest, DetailsDialogWalksOlderAndNewer)
{
    ProbeConsole console;
    for (const char* text : {"alt", "mitte", "neu"})
        console.AddReport(Make(CZReport::KindWarning, QString::fromLatin1(text), QStringLiteral("Quelle")), false, false);
    // Without a selection the dialog starts on the newest row.
    CConsoleDlg dialog(console);
    EXPECT_EQ(dialog.GetShownRow(), 0);
    EXPECT_EQ(dialog.Text()->toPlainText(), QStringLiteral("neu"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vantrel - Meldungen"));
    EXPECT_EQ(dialog.Header()->GetTitle(), QStringLiteral("Warnung!"));
    EXPECT_TRUE(dialog.Header()->GetDescription().endsWith(QStringLiteral("\nQuelle:\t'Quelle'")));
    EXPECT_TRUE(dialog.PreviousButton()->isEnabled());
    EXPECT_FALSE(dialog.NextButton()->isEnabled()) << "nothing is newer than the newest";
    // Previous steps to older rows: two steps from "neu" reach "alt", where Previous is disabled.
    dialog.Previous();
    dialog.Previous();
    EXPECT_EQ(dialog.Text()->toPlainText(), QStringLiteral("alt"));
    EXPECT_FALSE(dialog.PreviousButton()->isEnabled()) << "nothing is older than the oldest";
    EXPECT_TRUE(dialog.NextButton()->isEnabled());
    dialog.Next();
    EXPECT_EQ(dialog.Text()->toPlainText(), QStringLiteral("mitte"));
    // The selection follows its message when a new one arrives on top.
    console.AddReport(Make(CZReport::KindInformation, QStringLiteral("neuer")), false, false);
    EXPECT_EQ(console.GetSelectionMark(), 2);
}

TEST(ConsoleTest, SavesOneLinePerMessageNewestFirst)
{
    ProbeConsole console;
    console.AddReport(Make(CZReport::KindInformation, QStringLiteral("a;b")), false, false);
    CZReport withContext = Make(CZReport::KindError, QStringLiteral("Fehler"), QStringLiteral("Skript"));
    withContext.SetContext(QStringLiteral("/tmp/x.sql"));
    withContext.SetDetail(QStringLiteral("42S02"));
    console.AddReport(withContext, false, false);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/log.txt");
    // Each line holds time, source and text separated by semicolons and ends in CR LF, newest
    // first; a context and a detail form the prefix "context > (detail): ", and a semicolon inside
    // the text is not escaped.
    ASSERT_TRUE(console.SaveLogTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The final LF leaves an empty piece after the split, so two messages give three pieces.
    ASSERT_EQ(lines.size(), 3);
    const CConsoleLog& log = console.Log();
    EXPECT_EQ(QString::fromUtf8(lines[0]), log.GetRow(0).time + QStringLiteral(";Skript;/tmp/x.sql > (42S02): Fehler\r"));
    EXPECT_EQ(QString::fromUtf8(lines[1]), log.GetRow(1).time + QStringLiteral(";System;a;b\r"));
    EXPECT_TRUE(lines[2].isEmpty());
    // Saving into a directory that does not exist returns false rather than creating it.
    EXPECT_FALSE(console.SaveLogTo(dir.path() + QStringLiteral("/fehlt/log.txt")));
}

TEST(ConsoleTest, TimeColumnFormat)
{
    // Day, month, hour, minute and second all get leading zeros, as in 8:05:09 becoming 08:05:09.
    EXPECT_EQ(CConsoleLog::FormatTime(QDateTime(QDate(2026, 3, 7), QTime(8, 5, 9))), QStringLiteral("07.03.2026 08:05:09"));
}

TEST(ConsoleTest, TimeColumnShowsTheSecondsBesideTheIcon)
{
    // A large font must not cut the seconds off.
    const QFont original = QApplication::font();
    QFont font = original;
    // A doubled font makes the time text wider; column 0 must still fit that text plus 16 pixels
    // beside the icon, and be at least 150 pixels wide.
    font.setPointSize(font.pointSize() * 2);
    QApplication::setFont(font);
    ProbeConsole console;
    console.AddReport(Make(CZReport::KindError, QStringLiteral("x")), false, false);
    const QTableView* list = console.List();
    const QString time = list->model()->index(0, 0).data().toString();
    EXPECT_GE(list->columnWidth(0), 16 + list->fontMetrics().horizontalAdvance(time));
    EXPECT_GE(list->columnWidth(0), 150);
    // The tests after this one measure with the program's own font.
    QApplication::setFont(original);
}

// The frame's receiver takes reports from a worker while the sender waits.
class ConsoleReceiver : public CZReportReceiver
{
public:
    void ReceiveReport(const CZReport& report) override
    {
        // Records the thread that delivered the report, which is what the worker test checks.
        onThread = QThread::currentThread();
        console.AddReport(report, false, false);
    }
    ProbeConsole console;
    QThread* onThread = nullptr;
};

TEST(ConsoleTest, ReportsFromAWorkerArriveOnTheWindowThread)
{
    ConsoleReceiver receiver;
    SetMainReportReceiver(&receiver);
    std::unique_ptr<QThread> worker(QThread::create([] { SendWarningReport(QStringLiteral("vom Arbeiter")); }));
    worker->start();
    // The worker sends its warning through the main receiver while this thread handles events in
    // 10 ms slices, so a delivery queued to this thread is processed; a call made directly on the
    // worker would record the worker thread instead.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker->wait();
    // Unregisters the receiver before the checks, so a failing assertion cannot leave this local
    // object registered.
    SetMainReportReceiver(nullptr);
    ASSERT_EQ(receiver.console.Log().GetCount(), 1);
    EXPECT_EQ(receiver.onThread, QThread::currentThread());
}

}
