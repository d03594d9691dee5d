/*
 * Tests the observer list of CZRecordsetReader, the order in which it passes on events and
 * keywords, how reader and observer reports are routed, and the settings property sheet.
 * RecordingObserver writes each call it gets into a shared QStringList as "name:event", so the log
 * shows the order in which the reader calls observers. ScriptedUserInterface becomes
 * CZUserInterface::Current() while it lives and records the title, pages and start page of the
 * sheet it is asked to show. SetMainReportReceiver installs a process-wide receiver, so each test
 * that sets it resets it to nullptr before it ends.
 */
#include "ReaderTestSupport.h"

#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <gtest/gtest.h>

namespace {

using readertest::FakePage;
using readertest::RecordingObserver;
using readertest::ScriptedUserInterface;
using vtltest::ReportCollector;

TEST(ReaderObservers, AddAndRemoveTellTheObserver)
{
    QStringList log;
    RecordingObserver a(log, QStringLiteral("A"));
    RecordingObserver b(log, QStringLiteral("B"));
    CZRecordsetReader reader;
    // Adding the same observer twice is allowed and counts twice.
    reader.AddObserver(&a);
    reader.AddObserver(&b);
    reader.AddObserver(&a);
    EXPECT_EQ(reader.GetObserverCount(), 3);

    RecordingObserver stranger(log, QStringLiteral("X"));
    // Removing an observer that was never added changes nothing and does not log a Remove.
    reader.RemoveObserver(&stranger);
    // Only one entry of a is removed, the first one, so b moves to index 0 and the second a to
    // index 1.
    reader.RemoveObserver(&a);
    EXPECT_EQ(log, QStringList({"A:Add", "B:Add", "A:Add", "A:Remove"}));
    ASSERT_EQ(reader.GetObserverCount(), 2);
    EXPECT_EQ(reader.GetObserver(0), &b); // the first entry went
    EXPECT_EQ(reader.GetObserver(1), &a);
    // An index past the end gives nullptr.
    EXPECT_EQ(reader.GetObserver(2), nullptr);
}

TEST(ReaderObservers, NotificationsReachActiveObserversInListOrder)
{
    QStringList log;
    RecordingObserver a(log, QStringLiteral("A"));
    RecordingObserver off(log, QStringLiteral("O"));
    off.active = 0;
    RecordingObserver b(log, QStringLiteral("B"));
    CZRecordsetReader reader;
    // The casts give the initializer list a single element type, which it needs because it also
    // holds nullptr.
    for (CZRecordsetObserver* o : {static_cast<CZRecordsetObserver*>(&a), static_cast<CZRecordsetObserver*>(nullptr),
                                   static_cast<CZRecordsetObserver*>(&off), static_cast<CZRecordsetObserver*>(&b)})
        reader.AddObserver(o);
    // Clears the "Add" entries so the log holds only the events.
    log.clear();

    reader.RSRInit();
    const QString text = QStringLiteral("x");
    reader.RSRNewCellData(1, 2, &text);
    reader.RSRExit();
    // Each event goes to every active observer before the next event starts. The null entry and
    // the inactive observer are skipped.
    EXPECT_EQ(log, QStringList({"A:Init", "B:Init", "A:Cell 1 2 x", "B:Cell 1 2 x", "A:Exit", "B:Exit"}));

    // Switching an observer on makes it hear the next event.
    off.Activate(1);
    log.clear();
    reader.RSREndRow(7);
    EXPECT_EQ(log, QStringList({"A:EndRow 7", "O:EndRow 7", "B:EndRow 7"}));
}

TEST(ReaderObservers, KeywordsOfTheReaderThenOfEachActiveObserver)
{
    QStringList log;
    RecordingObserver a(log);
    a.keywords = QStringList({QStringLiteral("TEXTEXPORT")});
    RecordingObserver off(log);
    off.active = 0;
    off.keywords = QStringList({QStringLiteral("VERSTECKT")});
    RecordingObserver b(log);
    b.keywords = QStringList({QStringLiteral("CONSOLE"), QStringLiteral("CLEAR")});
    CZRecordsetReader reader;
    reader.AddObserver(&a);
    reader.AddObserver(&off);
    reader.AddObserver(&b);

    QStringList keywords;
    reader.GetKeywords(keywords);
    // The reader's own keywords come first in a fixed order, then those of each active observer in
    // list order. The inactive observer's "VERSTECKT" does not appear.
    EXPECT_EQ(keywords, QStringList({"DELIMITER", "DEFINE", "UNDEFINE", "MAKRO", "PROGRAM", "EXECUTE", "ON", "OFF",
                                     "MAXROWS", "TEXTEXPORT", "CONSOLE", "CLEAR"}));
}

// Observer messages travel as copies of the reader's report, through the reader.
class TalkingObserver : public CZRecordsetObserver
{
public:
    using CZRecordsetObserver::Error;
    using CZRecordsetObserver::Info;
    using CZRecordsetObserver::Warn;
};

TEST(ReaderObservers, ObserverMessagesCarryTheReadersSourceContextAndLines)
{
    ReportCollector window;
    ReportCollector mainWindow;
    // The main receiver is set so the test can show that observer messages do not reach it.
    SetMainReportReceiver(&mainWindow);
    CZRecordsetReader reader(&window);
    CZReport& report = reader.GetReport();
    report.SetSource(QStringLiteral("VtlSqlite"));
    report.SetContext(QStringLiteral("/tmp/skript.vtlql"));
    report.SetDetail(QStringLiteral("Zeilen 3-4"));
    report.SetInfo(QStringLiteral("vorher"));

    TalkingObserver observer;
    // With 1 the text gets the detail in parentheses; with 0 only the context and " > " are put in
    // front. The message goes to the reader's receiver with the reader's source.
    observer.Warn(&reader, QStringLiteral("Datei fehlt."), 1);
    observer.Error(&reader, QStringLiteral("Abbruch."), 0);
    // Without a reader the message goes nowhere, which is why the window holds only two reports.
    observer.Info(nullptr, QStringLiteral("niemand"), 1);

    ASSERT_EQ(window.reports.size(), 2);
    EXPECT_EQ(window.reports.at(0).GetKind(), CZReport::KindWarning);
    EXPECT_EQ(window.reports.at(0).GetSource(), QStringLiteral("VtlSqlite"));
    EXPECT_EQ(window.reports.at(0).GetText(), QStringLiteral("/tmp/skript.vtlql > (Zeilen 3-4): Datei fehlt."));
    EXPECT_EQ(window.reports.at(1).GetKind(), CZReport::KindError);
    EXPECT_EQ(window.reports.at(1).GetText(), QStringLiteral("/tmp/skript.vtlql > Abbruch."));
    EXPECT_TRUE(mainWindow.reports.isEmpty());
    // The reader's own report is untouched.
    EXPECT_EQ(reader.GetLastReport().GetMessageText(), QStringLiteral("vorher"));
    EXPECT_EQ(reader.GetLastReport().GetDetail(), QStringLiteral("Zeilen 3-4"));
    SetMainReportReceiver(nullptr);
}

TEST(ReaderObservers, ReaderReportsFollowTheRoutingRule)
{
    ReportCollector window;
    ReportCollector mainWindow;
    SetMainReportReceiver(&mainWindow);
    CZRecordsetReader reader(&window);
    reader.GetReport().SetDetail(QStringLiteral("Zeile 1"));
    // Warn with 1 adds the detail and Info with 0 does not. Only the KindSystem report is also
    // sent to the main receiver.
    reader.Warn(QStringLiteral("w"), 1);
    reader.Info(QStringLiteral("i"), 0);
    CZReport system(CZReport::KindSystem);
    system.SetMessageText(QStringLiteral("s"));
    reader.SendReport(system, 0);
    EXPECT_EQ(window.texts(), QStringList({"(Zeile 1): w", "i", "s"}));
    EXPECT_EQ(mainWindow.texts(), QStringList({"s"}));

    CZRecordsetReader blind;
    // A reader without a receiver does not pass its error on to the main receiver either.
    blind.Error(QStringLiteral("e"), 1);
    EXPECT_EQ(mainWindow.texts(), QStringList({"s"}));
    SetMainReportReceiver(nullptr);
}

class PagedReader : public CZRecordsetReader
{
public:
    CZPropertyPage* own = nullptr;
    // Lets the test decide whether the reader itself offers a page.
    CZPropertyPage* GetPropertyPage(CZRecordsetReader*) const override { return own; }
};

TEST(ReaderSettings, OneSheetWithTheReadersAndTheActiveObserversPages)
{
    ScriptedUserInterface ui;
    PagedReader reader;
    // With no pages at all, Settings shows one message, opens no sheet and answers AnswerOk.
    EXPECT_EQ(reader.Settings(QStringLiteral("Einstellungen"), nullptr), CZUserInterface::AnswerOk);
    EXPECT_EQ(ui.messages, QStringList({QStringLiteral("Keine Eigenschaften definiert.")}));
    EXPECT_TRUE(ui.sheetTitle.isEmpty());

    // FakePage on the same int gives equal pointers, which the page comparisons below rely on.
    int anchors[3] = {};
    QStringList log;
    RecordingObserver withPage(log);
    withPage.page = FakePage(anchors[1]);
    RecordingObserver asleep(log);
    asleep.active = 0;
    asleep.page = FakePage(anchors[2]);
    RecordingObserver withoutPage(log);
    reader.own = FakePage(anchors[0]);
    reader.AddObserver(&withoutPage);
    reader.AddObserver(&asleep);
    // The expected pages are the reader's own, then those of active observers that have one, in
    // list order. The observer without a page adds nothing, and the inactive observer is skipped.
    reader.AddObserver(&withPage);

    // The scripted sheet reports page 1 as the page it closed on.
    ui.sheetEndPage = 1;
    ui.sheetAnswer = CZUserInterface::AnswerCancel;
    EXPECT_EQ(reader.Settings(QStringLiteral("Einstellungen"), nullptr), CZUserInterface::AnswerCancel);
    EXPECT_EQ(ui.sheetTitle, QStringLiteral("Einstellungen"));
    EXPECT_EQ(ui.sheetPages, QList<CZPropertyPage*>({FakePage(anchors[0]), FakePage(anchors[1])}));
    EXPECT_EQ(ui.sheetStartPage, 0);

    // The page shown last comes first next time, as long as it still exists.
    ui.sheetAnswer = CZUserInterface::AnswerOk;
    EXPECT_EQ(reader.Settings(QStringLiteral("Einstellungen"), nullptr), CZUserInterface::AnswerOk);
    // The page is remembered even though the earlier sheet was cancelled.
    EXPECT_EQ(ui.sheetStartPage, 1);
    reader.RemoveObserver(&withPage);
    reader.Settings(QStringLiteral("Einstellungen"), nullptr);
    // With withPage removed only one page is left, so the remembered index 1 no longer exists and
    // the sheet starts at 0.
    EXPECT_EQ(ui.sheetStartPage, 0);
}

TEST(ReaderSettings, AnObserversOwnSheet)
{
    ScriptedUserInterface ui;
    QStringList log;
    RecordingObserver observer(log);
    // An observer without a page answers AnswerCancel and opens no sheet.
    EXPECT_EQ(observer.DoSettingsDlg(), CZUserInterface::AnswerCancel);
    EXPECT_TRUE(ui.sheetTitle.isEmpty());

    int anchor = 0;
    observer.page = FakePage(anchor);
    // With a page, the observer opens its own sheet titled "Eigenschaften" that holds only that
    // page.
    EXPECT_EQ(observer.DoSettingsDlg(), CZUserInterface::AnswerOk);
    EXPECT_EQ(ui.sheetTitle, QStringLiteral("Eigenschaften"));
    EXPECT_EQ(ui.sheetPages, QList<CZPropertyPage*>({FakePage(anchor)}));
}

TEST(UserInterface, TheBuiltInServiceAnswersNoAndNeverWaits)
{
    // With no scripted service installed, Question answers No, Message answers Ok, Escape is never
    // pressed and a property sheet is cancelled, so nothing blocks.
    CZUserInterface& ui = CZUserInterface::Current();
    EXPECT_EQ(ui.Question(QStringLiteral("Weiter?")), CZUserInterface::AnswerNo);
    EXPECT_EQ(ui.Message(QStringLiteral("Hallo"), CZReport::KindInformation), CZUserInterface::AnswerOk);
    EXPECT_FALSE(ui.EscapePressed());
    int page = 0;
    EXPECT_EQ(ui.PropertySheet(QStringLiteral("x"), {}, nullptr, page), CZUserInterface::AnswerCancel);
    {
        ScriptedUserInterface scripted;
        EXPECT_EQ(&CZUserInterface::Current(), &scripted);
    }
    // When the scripted service goes out of scope, the earlier service is current again.
    EXPECT_EQ(&CZUserInterface::Current(), &ui);
}

}
