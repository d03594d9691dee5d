// What a script window does beyond running: its close rules, the date and time dialog, the data
// source box following the DSN manager, the keyword lists of the open connection, and the status
// texts that reach the main window.
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "support/ScriptWindows.h"

#include "catalog/ODBCTableObjects.h"
#include "engine/Makros.h"
#include "engine/UserInterface.h"
#include "catalog/DSNManager.h"
#include "workbench/DateTimeDlg.h"
#include "shell/StatusChannel.h"
#include "ui/HelpProvider.h"
#include "support/DirectConnections.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The data source every test here uses, built once from the test environment's constant so the
// suite setup, the fixture and the status pane checks all name the same source.
const QString kDsn = QString::fromLatin1(vtltest::kSqliteDsn);

using vtltest::WaitFor;

// Returns the file's bytes, or a marker when it cannot be opened, so a missing file fails a byte
// comparison with a readable value instead of matching an empty expectation.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Answers the save question as told and remembers questions and messages.
class SaveQuestionUI : public CZUserInterface
{
public:
    // Every question is recorded before it is answered, so a test can count how often closing
    // asked and check the wording; the answer is whatever the test last set.
    int QuestionYesNoCancel(const QString& text) override
    {
        questions.append(text);
        return answer;
    }
    // Messages are only recorded and always acknowledged with AnswerOk, so an error report never
    // stops a test waiting for input.
    int Message(const QString& text, int) override
    {
        messages.append(text);
        return AnswerOk;
    }
    // Starts as cancel, so a question a case did not plan for keeps the window open rather than
    // saving or discarding.
    int answer = AnswerCancel;
    QStringList questions;
    QStringList messages;
};

// What the main window's status bar would show.
class StatusRecorder : public CStatusReceiver
{
public:
    // Texts, progress values and context strings are kept in arrival order so tests can compare
    // whole sequences; info texts are dropped because no test checks them.
    void OnStatusText(const QString& text) override { texts.append(text); }
    void OnStatusProgress(int value) override { progress.append(value); }
    void OnStatusInfo(const QString&) override {}
    void OnStatusContext(const QString& text) override { contexts.append(text); }
    QStringList texts;
    QList<int> progress;
    QStringList contexts;
};

// Each test gets a fresh temporary directory, an open direct connection to the data source, window
// options pointing into that directory, and the recording user interface installed as the current
// one.
class ScriptWindowView : public ::testing::Test
{
protected:
    // Runs once for the whole suite: it rebuilds the lieferanten table with two rows, one with a
    // NULL firma, so queries and keyword lists always see the same catalog; any driver error
    // aborts setup with its text.
    static void SetUpTestSuite()
    {
        const QString error = vtltest::execDirect(
            QStringLiteral("DSN=") + kDsn,
            {QStringLiteral("DROP TABLE IF EXISTS lieferanten"),
             QStringLiteral("CREATE TABLE lieferanten (nr INTEGER, firma TEXT)"),
             QStringLiteral("INSERT INTO lieferanten VALUES (1, 'Holz AG'), (2, NULL)")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        // The connection has to exist before Open, because the window reads it when it is created
        // for its status pane and keyword lists.
        ASSERT_TRUE(connections.Connect(dsn)) << connections.GetLastError().toStdString();
        options = vtltest::ScriptWindowOptions(dir);
        CZUserInterface::SetCurrent(&ui);
    }

    void TearDown() override
    {
        // The window goes first, while the user interface, save prompt and status receiver it may
        // still call are installed; only then are those globals cleared so the next test starts
        // without them.
        frame.reset();
        CZUserInterface::SetCurrent(nullptr);
        CSQLDoc::SetSavePrompt(nullptr);
        SetMainStatusReceiver(nullptr);
    }

    // Replaces any earlier window, which is destroyed; tests that open in a loop reset frame at
    // the end of each pass.
    void Open() { frame = vtltest::OpenScriptWindow(connections, options, dsn); }

    QsciScintilla* ctrl() const { return frame->GetView()->GetCtrl(); }

    QTemporaryDir dir;
    CZDSN dsn = USER_DSN(kDsn);
    CDirectConnections connections;
    CSQLChildFrame::Options options;
    SaveQuestionUI ui;
    std::unique_ptr<CSQLChildFrame> frame;
};

TEST_F(ScriptWindowView, ClosingAModifiedScriptFollowsTheSaveOption)
{
    struct Case
    {
        const char* name;
        int mode;            // the option "SaveDocuments"
        bool hasFile;
        bool modified;
        int answer;          // to the save question
        bool promptGivesFile; // the file dialog for a script without a file
        bool closed;
        bool asked;
        bool saved;          // the typed text reached a file
    };
    const int yes = CZUserInterface::AnswerYes;
    const int no = CZUserInterface::AnswerNo;
    const int cancel = CZUserInterface::AnswerCancel;
    // Mode 0 asks, mode 1 saves without asking when a file exists, mode 2 discards without asking;
    // a script without a file needs the save prompt for a name, and a refused name keeps the
    // window open.
    const Case cases[] = {
        {"unmodified closes without a word", 0, true, false, cancel, false, true, false, false},
        {"ask: yes saves", 0, true, true, yes, false, true, true, true},
        {"ask: no discards", 0, true, true, no, false, true, true, false},
        {"ask: cancel keeps the window", 0, true, true, cancel, false, false, true, false},
        {"ask: yes without a file and no name chosen keeps it", 0, false, true, yes, false, false, true, false},
        {"save always saves silently", 1, true, true, cancel, false, true, false, true},
        {"save always asks about a script without a file", 1, false, true, yes, true, true, true, true},
        {"save always, no file, cancel keeps it", 1, false, true, cancel, true, false, true, false},
        {"never discards silently", 2, true, true, cancel, false, true, false, false},
        {"never, even without a file", 2, false, true, cancel, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.questions.clear();
        ui.messages.clear();
        ui.answer = c.answer;
        // Both paths lie in the fixture's directory; the chosen one is removed on every pass so a
        // save from an earlier case cannot make this one look saved.
        const QString file = dir.filePath(QStringLiteral("skript.sql"));
        const QString chosen = dir.filePath(QStringLiteral("neu.sql"));
        QFile::remove(chosen);
        {
            // The file is rewritten with the same text before each case, so an unsaved case can be
            // checked against exactly that content.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("SELECT 1;");
        }
        int prompts = 0;
        // Stands in for the file dialog: it counts calls and hands back the chosen path only when
        // the case allows it.
        CSQLDoc::SetSavePrompt([&](QString& path) {
            ++prompts;
            if (!c.promptGivesFile)
                return false;
            path = chosen;
            return true;
        });
        // The option is read through a callable; this one returns the case's mode, captured by
        // value.
        options.saveDocuments = [mode = c.mode] { return mode; };
        Open();
        if (c.hasFile) {
            QString error;
            ASSERT_TRUE(frame->OpenDocument(file, error)) << error.toStdString();
        }
        if (c.modified) {
            // Typing at the start marks the document modified, and Return adds a line so the
            // editor text differs from the file.
            ctrl()->setCursorPosition(0, 0);
            QTest::keyClicks(ctrl(), QStringLiteral("-- neu"));
            QTest::keyClick(ctrl(), Qt::Key_Return);
        }
        ASSERT_EQ(frame->GetDocument()->IsModified(), c.modified);
        // Taken before closing so the bytes on disk can be compared with the full editor text as
        // UTF-8.
        const QByteArray typed = ctrl()->text().toUtf8();

        EXPECT_EQ(frame->close(), c.closed);
        EXPECT_EQ(!ui.questions.isEmpty(), c.asked) << ui.questions.join('|').toStdString();
        if (c.asked) {
            ASSERT_EQ(ui.questions.size(), 1);
            // The question names the file, or Unbenannt for a script that has none.
            EXPECT_EQ(ui.questions.first(), QStringLiteral("Änderungen an %1 speichern?")
                                                .arg(c.hasFile ? QStringLiteral("skript.sql") : QStringLiteral("Unbenannt")));
        }
        const QString target = c.hasFile ? file : chosen;
        if (c.saved) {
            EXPECT_EQ(ReadAll(target), typed);
            EXPECT_FALSE(frame->GetDocument()->IsModified());
        } else if (c.hasFile) {
            EXPECT_EQ(ReadAll(file), QByteArray("SELECT 1;"));
        }
        // The file dialog appears only for a script without a file whose save was agreed to with
        // yes and whose mode is not 2; for example mode 1, no file, answer cancel expects no
        // prompt.
        EXPECT_EQ(prompts > 0, !c.hasFile && c.answer == yes && c.mode != 2);
        if (!c.closed) {
            // A window kept open asks again next time; the user then lets it go.
            ui.answer = no;
            EXPECT_TRUE(frame->close());
            // Two questions in all: the refused close and this one.
            EXPECT_EQ(ui.questions.size(), 2);
        }
        frame.reset();
    }
}

TEST_F(ScriptWindowView, AScriptThatCannotBeSavedStaysOpenAndSaysWhy)
{
    const QString folder = dir.filePath(QStringLiteral("weg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/skript.sql");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("SELECT 1;");
    }
    // SaveAlways makes closing save without a question, so the only dialog left is the error
    // message.
    options.saveDocuments = [] { return int(CSQLDoc::SaveAlways); };
    Open();
    QString error;
    ASSERT_TRUE(frame->OpenDocument(file, error));
    QTest::keyClicks(ctrl(), QStringLiteral("-- x"));
    // Deleting the folder after the document is open makes the save at close fail.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // A failed save keeps the window open, reports exactly one message naming the full path, and
    // leaves the document modified.
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first(), QStringLiteral("Die Datei '%1' konnte nicht gespeichert werden.").arg(file));
    EXPECT_TRUE(frame->GetDocument()->IsModified());
    // The typed keys went in at the caret, which sits at the start after opening.
    EXPECT_EQ(ctrl()->text(), QStringLiteral("-- xSELECT 1;")) << "the text is still there";
}

// FormatSQL builds ODBC escape literals: ts when both date and time are chosen, d for date only, t
// for time only, and an empty string when neither is.
TEST(DateTimeDialog, LiteralsByChoice)
{
    const QDateTime moment(QDate(2026, 3, 7), QTime(14, 5, 9));
    struct Case
    {
        bool date;
        bool time;
        QDateTime moment;
        QString literal;
    };
    const Case cases[] = {
        {true, true, moment, QStringLiteral("{ts'2026-03-07 14:05:09'}")},
        {true, false, moment, QStringLiteral("{d'2026-03-07'}")},
        {false, true, moment, QStringLiteral("{t'14:05:09'}")},
        {false, false, moment, QString()},
        // What cannot be had in local time: -1, and 0 for month and year.
        {true, true, QDateTime(), QStringLiteral("{ts'0000-00--1 -1:-1:-1'}")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDateTimeDlg::FormatSQL(c.date, c.time, c.moment), c.literal) << c.date << c.time;
}

// The choice outlives a dialog instance and is stored only when the dialog is accepted.
TEST(DateTimeDialog, RemembersTheChoiceForTheNextOpening)
{
    {
        // Scoped so this dialog is destroyed before the next is built; what the next one shows
        // must come from remembered state, not the same object.
        CDateTimeDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datum und Uhrzeit auswählen"));
        dialog.GetDateCheck()->setChecked(false);
        dialog.GetTimeCheck()->setChecked(true);
        dialog.GetTimeEdit()->setTime(QTime(14, 5, 9));
        dialog.accept();
        // With only time checked, the literal uses the t form.
        EXPECT_EQ(dialog.GetAsSQL(), QStringLiteral("{t'14:05:09'}"));
    }
    CDateTimeDlg again;
    EXPECT_FALSE(again.GetDateCheck()->isChecked());
    EXPECT_TRUE(again.GetTimeCheck()->isChecked());
    EXPECT_EQ(again.GetTimeEdit()->time(), QTime(14, 5, 9));
    // Cancel changes nothing that is remembered.
    again.GetTimeCheck()->setChecked(false);
    again.reject();
    // A fresh dialog still yields the accepted time literal, so the unchecked time box from the
    // rejected one was not stored.
    EXPECT_EQ(CDateTimeDlg().GetAsSQL(), QStringLiteral("{t'14:05:09'}"));

    // "Heute" and "Jetzt" fill their picker with the present.
    CDateTimeDlg third;
    third.GetDateEdit()->setDate(QDate(2000, 1, 1));
    // The button is found by its object name; clicking it replaces the old date set just above.
    QTest::mouseClick(third.findChild<QPushButton*>(QStringLiteral("today")), Qt::LeftButton);
    EXPECT_EQ(third.GetDateEdit()->date(), QDate::currentDate());
}

// F1 in any child builds a help URL from .HelpURL with the dialog caption as title and stores the
// caption in .HelpContextID.
TEST(DateTimeDialog, F1OpensHelpForItsCaption)
{
    QStringList opened;
    // The opener is replaced so nothing is launched; it records each URL and reports success.
    CZHelpProvider::SetUrlOpener([&opened](const QString& url) {
        opened.append(url);
        return true;
    });
    LE::MAKROS::DeclareMakro(QStringLiteral(".HelpURL"), QStringLiteral("https://hilfe.example/vantrel"));
    // Emptied beforehand so the later check shows that F1 wrote it.
    LE::MAKROS::DeclareMakro(QStringLiteral(".HelpContextID"), QString());
    CDateTimeDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.GetDateEdit(), Qt::Key_F1);
    // Restored before the assertions, so an early return from a failing ASSERT cannot leave the
    // recorder installed.
    CZHelpProvider::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QStringLiteral("https://hilfe.example/vantrel?title=Datum und Uhrzeit auswählen"));
    EXPECT_EQ(LE::MAKROS::Makro(QStringLiteral("$(.HelpContextID)")), QStringLiteral("Datum und Uhrzeit auswählen"));
    LE::MAKROS::DeleteMakro(QStringLiteral(".HelpURL"));
    LE::MAKROS::DeleteMakro(QStringLiteral(".HelpContextID"));
}

TEST_F(ScriptWindowView, TheDateAndTimeCommandInsertsTheChosenLiteralOverTheSelection)
{
    Open();
    ctrl()->setText(QStringLiteral("WHERE d = X"));
    // Selects just the X on the first line, columns 10 to 11, which the accepted literal must
    // replace.
    ctrl()->setSelection(0, 10, 0, 11);
    struct Step
    {
        bool accept;
        QString expected;
    };
    // Cancelling leaves the text as it was; accepting a date-only choice swaps the selection for a
    // d literal.
    const Step steps[] = {{false, QStringLiteral("WHERE d = X")}, {true, QStringLiteral("WHERE d = {d'2026-12-24'}")}};
    for (const Step& step : steps) {
        // The dialog is modal, so trigger blocks; this zero timer fires inside its event loop,
        // finds it as the active modal widget and answers it. Capturing step by reference holds
        // because trigger returns only after the dialog has closed.
        QTimer::singleShot(0, [&step] {
            auto* dialog = qobject_cast<CDateTimeDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->GetDateCheck()->setChecked(true);
            dialog->GetTimeCheck()->setChecked(false);
            dialog->GetDateEdit()->setDate(QDate(2026, 12, 24));
            if (step.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        frame->GetView()->FindAction(QStringLiteral("dateTimeDialog"))->trigger();
        EXPECT_EQ(ctrl()->text(), step.expected);
    }
    // The ampersand marks the menu mnemonic.
    EXPECT_EQ(frame->GetView()->FindAction(QStringLiteral("dateTimeDialog"))->text(),
              QStringLiteral("&Datum und Uhrzeit auswählen..."));
}

TEST_F(ScriptWindowView, TheDataSourceBoxFollowsTheDSNManager)
{
    Open();
    QComboBox* box = frame->GetDSNCombo();
    ASSERT_EQ(box->currentText(), dsn.GetAsString());
    const int before = box->count();

    // A new data source joins once.
    const CZDSN added = USER_DSN(QStringLiteral("VtlNeu"));
    DSNManager().NotifyDSNAdded(added);
    // Notified twice, yet the box grows by one entry only.
    DSNManager().NotifyDSNAdded(added);
    EXPECT_EQ(box->count(), before + 1);
    EXPECT_GE(box->findText(added.GetAsString()), 0);
    EXPECT_EQ(box->currentText(), dsn.GetAsString()) << "the selection stays";

    // Another window's data source going changes nothing of this document.
    DSNManager().NotifyDSNRemoved(added);
    EXPECT_LT(box->findText(added.GetAsString()), 0);
    EXPECT_EQ(frame->GetDocument()->GetDSN().GetAsString(), dsn.GetAsString());

    // Disconnected and connected: the status pane and the keyword lists follow at once.
    ASSERT_FALSE(frame->GetView()->GetKeywordLists().at(1).isEmpty());
    ASSERT_TRUE(connections.Disconnect(dsn));
    // Both the connection and the manager's notice change; the window follows the notice without
    // reopening.
    DSNManager().NotifyDisconnected(dsn);
    EXPECT_EQ(frame->GetStatusPane(0)->text(), QStringLiteral("VtlSqlite (nicht verbunden)"));
    EXPECT_TRUE(frame->GetView()->GetKeywordLists().at(1).isEmpty());
    ASSERT_TRUE(connections.Connect(dsn));
    DSNManager().NotifyConnected(dsn);
    EXPECT_EQ(frame->GetStatusPane(0)->text(), QStringLiteral("VtlSqlite (SQLite, verbunden)"));
    EXPECT_TRUE(frame->GetView()->GetKeywordLists().at(1).split(' ').contains(QStringLiteral("lieferanten")));

    // The document's own data source going: it leaves the box and the document takes another.
    LE::MAKROS::DeclareMakro(QStringLiteral(".ActiveDSN"), QString());
    DSNManager().NotifyDSNRemoved(dsn);
    EXPECT_LT(box->findText(dsn.GetAsString()), 0);
    // Once its own source is removed, the document switches to another source, which the box then
    // shows and the interpreter's report uses.
    EXPECT_NE(frame->GetDocument()->GetDSN().GetAsString(), dsn.GetAsString());
    EXPECT_EQ(box->currentText(), frame->GetDocument()->GetDSN().GetAsString());
    EXPECT_EQ(frame->GetInterpreter().GetReport().GetSource(), frame->GetDocument()->GetDSN().GetAsString());
    LE::MAKROS::DeleteMakro(QStringLiteral(".ActiveDSN"));
}

TEST_F(ScriptWindowView, CatalogNewsRecolourOnceAndADroppedTableIsReported)
{
    Open();
    CODBCTable table;
    table.SetText(CODBCTable::TABLE_NAME, QStringLiteral("lieferanten"));
    table.SetText(CODBCTable::TABLE_TYPE, QStringLiteral("TABLE"));
    // Two notices in a row must lead to a single recolouring, deferred until after the burst.
    DSNManager().NotifyTableAdded(dsn, &table);
    DSNManager().NotifyColumnAdded(dsn, &table);
    EXPECT_TRUE(frame->GetView()->IsSyntaxHighlighterPending()) << "a burst of news is coloured once, afterwards";
    // Polls until the pending colouring has run.
    EXPECT_TRUE(WaitFor([this] { return !frame->GetView()->IsSyntaxHighlighterPending(); }));

    DSNManager().NotifyTableRemoved(dsn, &table);
    // A removal appends a line to the output bar naming table, type and data source.
    EXPECT_TRUE(frame->GetOutputBar()->GetText().endsWith(
        QStringLiteral("Tabelle 'lieferanten' (TABLE) aus Datenquelle VtlSqlite gelöscht.")))
        << frame->GetOutputBar()->GetText().toStdString();
}

// List 4 holds script words plus ODBC words when connected, list 1 table names in lower case, list
// 0 columns.
TEST_F(ScriptWindowView, KeywordListsHoldTheScriptsTheDriversAndTheCatalogsWords)
{
    struct Case
    {
        const char* name;
        bool connected;
        bool colouring;
    };
    const Case cases[] = {{"connected", true, true}, {"not connected", false, true}, {"colouring off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before each Open because the lists are built when the window opens.
        if (!c.connected)
            connections.Disconnect(dsn);
        else
            connections.Connect(dsn);
        options.editor.m_syntaxHighlighting = c.colouring;
        Open();
        const QStringList lists = frame->GetView()->GetKeywordLists();
        const QStringList script = lists.at(4).split(' ');
        EXPECT_EQ(script.contains(QStringLiteral("gridview")), c.colouring);
        EXPECT_EQ(script.contains(QStringLiteral("select")), c.colouring && c.connected) << "ODBC's words need a connection";
        EXPECT_EQ(lists.at(1).split(' ').contains(QStringLiteral("lieferanten")), c.colouring && c.connected);
        // Table names must already be lower case, so comparing with a lowered copy proves it.
        EXPECT_EQ(lists.at(1), lists.at(1).toLower());
        // Plain connections keep no catalog, so no column is known.
        EXPECT_TRUE(lists.at(0).isEmpty());
        frame.reset();
    }
    options.editor.m_syntaxHighlighting = true;
}

TEST_F(ScriptWindowView, AResultsStatusTextsReachTheMainWindow)
{
    StatusRecorder recorder;
    SetMainStatusReceiver(&recorder);
    // 0 turns automatic column sizing off; a positive value adds its status text before Bereit.
    for (int autoSize : {0, 3}) {
        SCOPED_TRACE(autoSize);
        recorder.texts.clear();
        // The window's own options model, which its grids read.
        options.grid.m_autoSize = autoSize;
        Open();
        ctrl()->setText(QStringLiteral("SELECT nr, firma FROM lieferanten;"));
        QTest::keyClick(ctrl(), Qt::Key_F5);
        // Waits on both flags: a run still queued in the view and one still executing in the
        // frame.
        ASSERT_TRUE(WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }));
        const QStringList expected = autoSize > 0
                                         ? QStringList{QStringLiteral("Spaltengröße automatisch anpassen..."),
                                                       QStringLiteral("Bereit.")}
                                         : QStringList{QStringLiteral("Bereit.")};
        EXPECT_EQ(recorder.texts, expected);
        frame.reset();
    }
}

// With a total of 4, the expected values show begin sending 1, each step its share of the total (1
// of 4 gives 25, 2 of 4 gives 50), and found sending 101 with the text Bereit.
TEST(SearchStatus, ASearchShowsItsProgressAndEndsReady)
{
    StatusRecorder recorder;
    SetMainStatusReceiver(&recorder);
    CSearchSpace space;
    space.GetParams().m_total = 4;
    space.GetParams().m_position = 0;
    space.OnSearchBegin();
    space.OnSearchStep();
    space.OnSearchStep();
    space.OnSearchFound();
    // Cleared before the expectations so a failing one leaves no receiver installed.
    SetMainStatusReceiver(nullptr);
    EXPECT_EQ(recorder.texts, (QStringList{QStringLiteral("Suche... (Abbruch mit Escape)"), QStringLiteral("Bereit")}));
    EXPECT_EQ(recorder.progress, (QList<int>{1, 25, 50, 101}));
    // One context per step, written as position and total separated by a semicolon.
    EXPECT_EQ(recorder.contexts, (QStringList{QStringLiteral("1;4"), QStringLiteral("2;4")}));
}


TEST_F(ScriptWindowView, PrintPreviewShowsTheTextOnPagesAndF1AsksForHelpByTitle)
{
    Open();
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(QStringLiteral("SELECT %1 FROM lieferanten;").arg(i));
    ctrl()->setText(lines.join(QLatin1Char('\n')));
    int pages = -1;
    // The preview dialog is modal, so the page count is read from inside its event loop; without a
    // preview widget pages stays -1 and the check below fails.
    QTimer::singleShot(0, [&pages] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
        dialog->close();
    });
    frame->GetView()->FindAction(QStringLiteral("printPreview"))->trigger();
    EXPECT_GT(pages, 1) << "300 lines do not fit on one page";

    QStringList opened;
    CZHelpProvider::SetUrlOpener([&opened](const QString& url) {
        opened.append(url);
        return true;
    });
    LE::MAKROS::DeclareMakro(QStringLiteral(".HelpURL"), QStringLiteral("https://hilfe.example"));
    LE::MAKROS::DeclareMakro(QStringLiteral(".HelpContextID"), QString());
    // F1 in the editor uses the document's title as the help title.
    frame->GetDocument()->SetTitle(QStringLiteral("Abfrage7"));
    QTest::keyClick(ctrl(), Qt::Key_F1);
    CZHelpProvider::SetUrlOpener(nullptr);
    LE::MAKROS::DeleteMakro(QStringLiteral(".HelpURL"));
    LE::MAKROS::DeleteMakro(QStringLiteral(".HelpContextID"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://hilfe.example?title=Abfrage7")});
}
}
