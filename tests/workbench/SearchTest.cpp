// Searching script windows the way a user does: Ctrl+F, F3 and Shift+F3 in the editor and in a
// result grid of a window inside a main window that offers the same keys in its menu, the one
// find dialog with its fields, status texts and messages, and the dialog following its windows.
#include "support/QtPrinters.h"
#include "support/ResultFeed.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "support/ScriptWindows.h"

#include "engine/UserInterface.h"
#include "ui/QtUserInterface.h"
#include "shell/FindDlg.h"
#include "shell/ReplaceDlg.h"
#include "workbench/GotoLineDlg.h"
#include "shell/SearchCommands.h"
#include "shell/StatusChannel.h"
#include "ui/MainFrame.h"
#include "support/DirectConnections.h"
#include "workbench/GridBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The SQLite data source name used by the suite setup and the fixture's data source.
const QString kDsn = QString::fromLatin1(vtltest::kSqliteDsn);

// Stands in for the user: it records every message and question, counts beeps, and answers
// questions with the preset answer. EscapePressed reports the escape flag on every poll.
class RecordingUI : public CZUserInterface
{
public:
    int Message(const QString& text, int) override
    {
        messages.append(text);
        // Every message is confirmed with Ok.
        return AnswerOk;
    }
    int Question(const QString& text) override
    {
        questions.append(text);
        return answer;
    }
    void Beep(int) override { ++beeps; }
    bool EscapePressed() override { return escape; }
    QStringList messages;
    QStringList questions;
    int beeps = 0;
    bool escape = false;
    // No is the default answer to a question such as "Abbrechen?".
    int answer = AnswerNo;
};

// Collects every status text and progress value in order; info and context texts are dropped.
class StatusRecorder : public CStatusReceiver
{
public:
    void OnStatusText(const QString& text) override { texts.append(text); }
    void OnStatusProgress(int value) override { progress.append(value); }
    void OnStatusInfo(const QString&) override {}
    void OnStatusContext(const QString&) override {}
    QStringList texts;
    QList<int> progress;
};

// A main window with the search commands in its menu and script windows on a SQLite data source.
class Search : public ::testing::Test
{
protected:
    // Three rows, two of them containing "Holz", one of those only within "Holzbank".
    static void SetUpTestSuite()
    {
        const QString error = vtltest::execDirect(
            QStringLiteral("DSN=") + kDsn,
            {QStringLiteral("DROP TABLE IF EXISTS suchtest"), QStringLiteral("CREATE TABLE suchtest (nr INTEGER, name TEXT)"),
             QStringLiteral("INSERT INTO suchtest VALUES (1, 'Holz'), (2, 'Holzbank'), (3, 'Stein')")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(connections.Connect(dsn)) << connections.GetLastError().toStdString();
        options = vtltest::ScriptWindowOptions(dir);
        // Every window opened here gets the fixed save choice SaveNever.
        options.saveDocuments = [] { return int(CSQLDoc::SaveNever); };
        // The user interface and status receiver are installed before the main window is built.
        // TearDown removes them only after that window is gone.
        CZUserInterface::SetCurrent(&ui);
        SetMainStatusReceiver(&status);
        main = std::make_unique<CZMainFrame>();
        // The search commands are added to a menu of the main window, so their shortcuts are the
        // menu's shortcuts.
        search = new CSearchCommands(*main, main->menuBar()->addMenu(QStringLiteral("&Bearbeiten")));
        main->resize(1100, 750);
        main->show();
        QApplication::setActiveWindow(main.get());
        // The main window must be active for the menu shortcuts to reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void TearDown() override
    {
        // The main window is destroyed first, and the dialog host must leave with it.
        main.reset();
        EXPECT_EQ(CSearchSpace::GetDialogHost(), nullptr) << "the host leaves with its main window";
        SetMainStatusReceiver(nullptr);
        CZUserInterface::SetCurrent(nullptr);
    }

    CSQLChildFrame* OpenWindow(const QString& title, const QString& text)
    {
        auto* window = new CSQLChildFrame(connections, options);
        window->GetDocument()->SetDSN(dsn, true);
        window->GetDocument()->SetTitle(title);
        window->setWindowTitle(title);
        QMdiSubWindow* sub = main->GetMdiArea()->addSubWindow(window);
        // Closing the subwindow deletes the script window through a deferred deletion.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        // The text is set after the window is shown, and the editor gets the focus so keys go to
        // it.
        window->GetView()->GetCtrl()->setText(text);
        window->GetView()->GetCtrl()->setFocus();
        return window;
    }

    static QsciScintilla* Ctrl(const CSQLChildFrame* window) { return window->GetView()->GetCtrl(); }

    // The selection as (line, index) pairs.
    static QList<int> Selection(const CSQLChildFrame* window)
    {
        // Fields start at -1 and are filled by getSelection.
        int fromLine = -1, fromIndex = -1, toLine = -1, toIndex = -1;
        Ctrl(window)->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        return {fromLine, fromIndex, toLine, toIndex};
    }

    CFindDlg* Dialog() const { return search->GetDialog(); }

    // The user fills in the dialog and presses OK.
    void SearchFromDialog(const QString& text, bool wholeWord = false, bool matchCase = false, bool up = false)
    {
        ASSERT_NE(Dialog(), nullptr);
        ASSERT_TRUE(Dialog()->isVisible());
        Dialog()->GetTextBox()->lineEdit()->selectAll();
        QTest::keyClicks(Dialog()->GetTextBox()->lineEdit(), text);
        Dialog()->GetWholeWord()->setChecked(wholeWord);
        Dialog()->GetMatchCase()->setChecked(matchCase);
        Dialog()->GetSearchUp()->setChecked(up);
        // The dialog's OK button starts the search, just as a user's click would.
        QTest::mouseClick(Dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    QTemporaryDir dir;
    CZDSN dsn = USER_DSN(kDsn);
    CDirectConnections connections;
    CSQLChildFrame::Options options;
    RecordingUI ui;
    StatusRecorder status;
    std::unique_ptr<CZMainFrame> main;
    CSearchCommands* search = nullptr;
};

TEST_F(Search, CtrlFInTheEditorSearchesFromTheDialogAndF3GoesOnBothWays)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage7"),
                                        QStringLiteral("SELECT name FROM suchtest;\nSELECT nr FROM suchtest WHERE nr = 1;\n"));
    Ctrl(window)->setSelection(0, 17, 0, 25);
    QTest::keyClick(Ctrl(window), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr) << "the editor's Ctrl+F and the menu's must not cancel each other out";
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->windowTitle(), QStringLiteral("Suchen in Abfrage7"));
    EXPECT_EQ(Dialog()->GetTextBox()->currentText(), QStringLiteral("suchtest")) << "the selection is the search text";

    status.texts.clear();
    QTest::mouseClick(Dialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(Selection(window), (QList<int>{1, 15, 1, 23})) << "the next occurrence after the selected one";
    // One text while searching, then "Bereit" at the end.
    EXPECT_EQ(status.texts, (QStringList{QStringLiteral("Suche... (Abbruch mit Escape)"), QStringLiteral("Bereit")}));
    // The last two progress values are 1 and then 101, which clears the progress bar, as the grid
    // test below shows.
    EXPECT_EQ(status.progress.mid(status.progress.size() - 2), (QList<int>{1, 101}));
    EXPECT_TRUE(Dialog()->isVisible()) << "the dialog stays open";

    // In the editor: no further match beeps and leaves the selection; Shift+F3 goes back.
    QTest::keyClick(Ctrl(window), Qt::Key_F3);
    // F3 in the editor signals "nothing further" with a single beep and no message, and keeps the
    // selection.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(Selection(window), (QList<int>{1, 15, 1, 23}));
    QTest::keyClick(Ctrl(window), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selection(window), (QList<int>{0, 17, 0, 25}));
    QTest::keyClick(Ctrl(window), Qt::Key_F3);
    EXPECT_EQ(Selection(window), (QList<int>{1, 15, 1, 23}));

    // Nothing found from the dialog: one message in the words of the program.
    SearchFromDialog(QStringLiteral("Beton"));
    // From the dialog, the same outcome shows a message instead of a beep.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("'Beton' nicht gefunden.")});
    EXPECT_EQ(status.texts.last(), QStringLiteral("Bereit"));
}

TEST_F(Search, WholeWordCaseAndDirectionFromTheDialog)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage1"), QStringLiteral("holz Holz Holzbank"));
    QTest::keyClick(Ctrl(window), Qt::Key_F, Qt::ControlModifier);
    // One row of the table of search settings and their expected outcome.
    struct Case
    {
        const char* name;
        int caret;
        bool wholeWord;
        bool matchCase;
        bool up;
        // Character offset where the selected match must start, or -1 when no match is expected.
        int found;  // start of the selected match, -1: none
    };
    // The text "holz Holz Holzbank" has "holz" at 0, "Holz" at 5 and "Holzbank" at 10, and is 18
    // characters long. Upwards from 18, any match is the one in Holzbank at 10; with whole words
    // it is 5. Upwards from 0, there is nothing left.
    const Case cases[] = {
        {"a match right at the caret counts", 0, false, false, false, 0},
        {"match case", 0, false, true, false, 5},
        {"whole word and case", 0, true, true, false, 5},
        {"upwards from the end", 18, false, false, true, 10},
        {"upwards, whole word", 18, true, false, true, 5},
        {"upwards from the start finds nothing", 0, false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        // SCI_GOTOPOS moves the caret and drops the selection, so each case searches from the
        // caret alone.
        Ctrl(window)->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, c.caret);
        SearchFromDialog(QStringLiteral("Holz"), c.wholeWord, c.matchCase, c.up);
        const long start = Ctrl(window)->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = Ctrl(window)->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (c.found < 0) {
            // An empty selection means nothing was selected as a match.
            EXPECT_EQ(start, end);
            EXPECT_EQ(ui.messages, QStringList{QStringLiteral("'Holz' nicht gefunden.")});
        } else {
            EXPECT_EQ(start, c.found);
            EXPECT_EQ(end, c.found + 4);
            EXPECT_TRUE(ui.messages.isEmpty());
        }
        // The window keeps its own settings for the next search.
        EXPECT_EQ(window->GetView()->GetParams().m_searchUp, c.up);
        EXPECT_EQ(window->GetView()->GetParams().m_wholeWord, c.wholeWord);
    }
}

TEST_F(Search, CtrlFInAGridFindsCellsWithOneMessageAtTheEnd)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage1"), QStringLiteral("SELECT nr, name FROM suchtest ORDER BY nr;"));
    QTest::keyClick(Ctrl(window), Qt::Key_F5);
    // The run fills the grid searched below.
    ASSERT_TRUE(vtltest::WaitFor([window] { return !window->GetView()->IsRunPending() && !window->IsRunning(); }));
    ASSERT_EQ(window->GetGridBars().size(), 1);
    CGridBar* bar = window->GetGridBars().first();
    QTableView* grid = bar->GetView();
    grid->setFocus();
    grid->setCurrentIndex(bar->GetModel()->index(0, 0));

    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->windowTitle(), QStringLiteral("Suchen in Ergebnis 1"));
    SearchFromDialog(QStringLiteral("holz"));
    // Ignoring case, "holz" first hits Holz at (0, 1), then Holzbank at (1, 1). A third F3 finds
    // nothing below and shows the grid's message.
    EXPECT_EQ(grid->currentIndex(), bar->GetModel()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(grid->currentIndex(), bar->GetModel()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Keine (weiteren) Vorkommnisse von 'holz' gefunden")});
    QTest::keyClick(grid, Qt::Key_F3, Qt::ShiftModifier);
    // From (1, 1), upwards gives (0, 1).
    EXPECT_EQ(grid->currentIndex(), bar->GetModel()->index(0, 1)) << "Shift+F3 searches towards the top";

    // From the dialog the grid's own message is the only one.
    ui.messages.clear();
    SearchFromDialog(QStringLiteral("Beton"));
    // Only the grid's wording appears, not the editor's "'...' nicht gefunden."
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Keine (weiteren) Vorkommnisse von 'Beton' gefunden")});
}

TEST_F(Search, EscapeHidesTheDialogAndTheOwnerGetsTheFocusBack)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage1"), QStringLiteral("SELECT 1;"));
    QTest::keyClick(Ctrl(window), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    // Escape only reaches the dialog once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    QTest::keyClick(Dialog()->GetTextBox()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Dialog()->isVisible());
    // The focus returns asynchronously.
    EXPECT_TRUE(vtltest::WaitFor([window] { return Ctrl(window)->hasFocus(); }));
}

TEST_F(Search, AClosedWindowTakesTheDialogAwayAndAnotherWindowGetsItBack)
{
    CSQLChildFrame* first = OpenWindow(QStringLiteral("Erste"), QStringLiteral("SELECT 1;"));
    QTest::keyClick(Ctrl(first), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_EQ(Dialog()->GetSearchSpace(), first->GetView());

    ASSERT_TRUE(main->GetMdiArea()->currentSubWindow()->close());
    // The window goes once its deferred deletion has run.
    EXPECT_TRUE(vtltest::WaitFor([this] { return Dialog()->GetSearchSpace() == nullptr; }));
    EXPECT_FALSE(Dialog()->isVisible());
    // OK now searches nothing instead of a window that is gone.
    Dialog()->OnSearch();
    EXPECT_TRUE(ui.messages.isEmpty());

    CSQLChildFrame* second = OpenWindow(QStringLiteral("Zweite"), QStringLiteral("SELECT 2;"));
    QTest::keyClick(Ctrl(second), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Dialog()->windowTitle(), QStringLiteral("Suchen in Zweite"));
    SearchFromDialog(QStringLiteral("2"));
    EXPECT_EQ(Ctrl(second)->selectedText(), QStringLiteral("2"));
}

TEST_F(Search, TheMenuEntriesActOnTheEditorInFrontWhenTheFocusIsElsewhere)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage1"), QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;"));
    const struct
    {
        const char* name;
        QString text;
        QKeySequence key;
    } entries[] = {{"find", QStringLiteral("&Suchen..."), QKeySequence(Qt::CTRL | Qt::Key_F)},
                   {"findNext", QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3)},
                   {"findPrevious", QStringLiteral("&Rückwärts weitersuchen"), QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                   {"replace", QStringLiteral("&Ersetzen..."), QKeySequence(Qt::CTRL | Qt::Key_H)},
                   {"goToLine", QStringLiteral("&Gehe zu..."), QKeySequence(Qt::CTRL | Qt::Key_G)}};
    // Each search command exists with its menu text and shortcut.
    for (const auto& entry : entries) {
        QAction* action = search->GetAction(QString::fromLatin1(entry.name));
        ASSERT_NE(action, nullptr) << entry.name;
        EXPECT_EQ(action->text(), entry.text);
        EXPECT_EQ(action->shortcut(), entry.key);
    }

    // The focus in the data source box of the window: the keys go to the menu's commands.
    window->GetDSNCombo()->setFocus();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CGotoLineDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->GetLineBox()->setValue(3);
        dialog->accept();
    });
    QTest::keyClick(window->GetDSNCombo(), Qt::Key_G, Qt::ControlModifier);
    int line = -1, index = -1;
    Ctrl(window)->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);

    // The modal dialog has gone: the main window is the active one again.
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    window->GetDSNCombo()->setFocus();
    QTest::keyClick(window->GetDSNCombo(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    // Ctrl+F from the data source box still searches the editor of the window in front.
    EXPECT_EQ(Dialog()->GetSearchSpace(), window->GetView());
}

// Ctrl+H in the editor: "Alle ersetzen" by the settings of the dialog, with the count in the
// status bar and the dialog, undone by one Ctrl+Z.
TEST_F(Search, CtrlHReplacesAllAsOneUndoStepAndCounts)
{
    // The first line, "Holz holz Holzbank", is 18 characters long. "Holz" occurs three times with
    // that exact case and four times ignoring case, three times as a whole word.
    const QString text = QStringLiteral("Holz holz Holzbank\nHolz;");
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage3"), text);
    QTest::keyClick(Ctrl(window), Qt::Key_H, Qt::ControlModifier);
    CReplaceDlg* dialog = search->GetReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ersetzen in Abfrage3"));
    EXPECT_EQ(dialog->GetView(), window->GetView());

    struct Case
    {
        const char* name;
        QString what;
        QString with;
        bool wholeWord;
        bool matchCase;
        bool firstLineSelected;
        QString result;
        QString count;
    };
    const Case cases[] = {
        {"any case, within words", QStringLiteral("holz"), QStringLiteral("Eisen"), false, false, false,
         QStringLiteral("Eisen Eisen Eisenbank\nEisen;"), QStringLiteral("Es wurden 4 Vorkommen ersetzt.")},
        {"match case", QStringLiteral("Holz"), QStringLiteral("Eisen"), false, true, false,
         QStringLiteral("Eisen holz Eisenbank\nEisen;"), QStringLiteral("Es wurden 3 Vorkommen ersetzt.")},
        {"whole words", QStringLiteral("holz"), QStringLiteral("Eisen"), true, false, false,
         QStringLiteral("Eisen Eisen Holzbank\nEisen;"), QStringLiteral("Es wurden 3 Vorkommen ersetzt.")},
        {"a replacement holding the text is not replaced again", QStringLiteral("holz"),
         QStringLiteral("holzholz"), true, true, false, QStringLiteral("Holz holzholz Holzbank\nHolz;"),
         QStringLiteral("Es wurde ein Vorkommen ersetzt.")},
        {"only in the selection", QStringLiteral("holz"), QStringLiteral("Ü"), false, false, true,
         QStringLiteral("Ü Ü Übank\nHolz;"), QStringLiteral("Es wurden 3 Vorkommen ersetzt.")},
        {"nothing there", QStringLiteral("Stein"), QStringLiteral("Eisen"), false, false, false, text,
         QStringLiteral("Es wurden keine Vorkommen ersetzt.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.firstLineSelected)
            Ctrl(window)->setSelection(0, 0, 0, 18);
        else
            Ctrl(window)->setCursorPosition(1, 2);
        dialog->GetSearchBox()->setCurrentText(c.what);
        dialog->GetReplaceBox()->setCurrentText(c.with);
        dialog->GetWholeWord()->setChecked(c.wholeWord);
        dialog->GetMatchCase()->setChecked(c.matchCase);
        dialog->GetSelectionOnly()->setChecked(c.firstLineSelected);
        // The button is found by its object name "replaceAll".
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("replaceAll")), Qt::LeftButton);
        EXPECT_EQ(Ctrl(window)->text(), c.result);
        EXPECT_EQ(dialog->GetResult()->text(), c.count);
        EXPECT_EQ(status.texts.last(), c.count);
        // One Ctrl+Z restores the original, so each case starts from the same text.
        QTest::keyClick(Ctrl(window), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Ctrl(window)->text(), text) << "one undo step";
    }
    // Replacing all reports only through the dialog and the status bar, never through a message.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

// "Ersetzen" replaces the selected occurrence and selects the next; F3 then goes on with the
// text of the replace dialog.
TEST_F(Search, ReplaceStepsThroughTheOccurrences)
{
    // In "a Holz b HOLZ c Holz" the matches start at 2, 9 and 16.
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage4"), QStringLiteral("a Holz b HOLZ c Holz"));
    Ctrl(window)->setCursorPosition(0, 0);
    // From the menu, while the focus is in the window's data source box.
    window->GetDSNCombo()->setFocus();
    search->GetAction(QStringLiteral("replace"))->trigger();
    CReplaceDlg* dialog = search->GetReplaceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetView(), window->GetView());
    QTest::keyClicks(dialog->GetSearchBox()->lineEdit(), QStringLiteral("holz"));
    QTest::keyClicks(dialog->GetReplaceBox()->lineEdit(), QStringLiteral("Stein"));
    QPushButton* replace = dialog->findChild<QPushButton*>(QStringLiteral("replace"));
    QTest::mouseClick(replace, Qt::LeftButton);
    // The first press only selects "Holz" at 2 to 6.
    EXPECT_EQ(Ctrl(window)->text(), QStringLiteral("a Holz b HOLZ c Holz")) << "the first press only finds";
    EXPECT_EQ(Selection(window), (QList<int>{0, 2, 0, 6}));
    QTest::mouseClick(replace, Qt::LeftButton);
    // The second press replaces the selection. The next match, HOLZ, then sits at 10 to 14 because
    // "Stein" is one character longer than "Holz".
    EXPECT_EQ(Ctrl(window)->text(), QStringLiteral("a Stein b HOLZ c Holz"));
    EXPECT_EQ(Selection(window), (QList<int>{0, 10, 0, 14}));

    dialog->GetMatchCase()->setChecked(true);
    dialog->GetSearchBox()->setCurrentText(QStringLiteral("Holz"));
    QTest::mouseClick(replace, Qt::LeftButton);
    // With match case on, the selected HOLZ is no match, so the press moves on to "Holz" at 17 to
    // 21 without replacing.
    EXPECT_EQ(Ctrl(window)->text(), QStringLiteral("a Stein b HOLZ c Holz")) << "HOLZ does not match any more";
    EXPECT_EQ(Selection(window), (QList<int>{0, 17, 0, 21}));
    QTest::mouseClick(replace, Qt::LeftButton);
    EXPECT_EQ(Ctrl(window)->text(), QStringLiteral("a Stein b HOLZ c Stein"));
    // After the last replacement no further "Holz" is found, which gives exactly one message.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("'Holz' nicht gefunden.")});

    // Escape closes the dialog; F3 in the editor goes on with what the dialog looked for.
    dialog->GetSearchBox()->setCurrentText(QStringLiteral("HOLZ"));
    Ctrl(window)->setCursorPosition(0, 0);
    // Match case is still on, so "HOLZ" is found at 10 to 14 from the start.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("findNext")), Qt::LeftButton);
    EXPECT_EQ(Selection(window), (QList<int>{0, 10, 0, 14}));
    QTest::keyClick(dialog->GetSearchBox()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(vtltest::WaitFor([window] { return Ctrl(window)->hasFocus(); }));
    Ctrl(window)->setCursorPosition(0, 0);
    // F3 uses "HOLZ", the text from the replace dialog.
    QTest::keyClick(Ctrl(window), Qt::Key_F3);
    EXPECT_EQ(Selection(window), (QList<int>{0, 10, 0, 14}));

    // A closed window takes the dialog with it.
    window->parentWidget()->close();
    EXPECT_TRUE(vtltest::WaitFor([dialog] { return dialog->GetView() == nullptr; }));
}

// Escape during a long search in a grid asks whether to stop; Yes ends it quietly, No goes on.
TEST(GridSearch, EscapeDuringALongSearchAsksAndYesEndsItQuietly)
{
    const COptionsGrid options;
    // A single grid bar with no window around it.
    CGridBar bar(QStringLiteral("Ergebnis 1"), 0, options);
    CGridModel* grid = bar.GetModel();
    const int rows = 20000;
    // 19999 rows of "Zeile" and "Ziel" only in the last row, so the search lasts long enough to
    // poll for Escape.
    QList<QStringList> cells(rows - 1, {QStringLiteral("Zeile"), QStringLiteral("Zeile")});
    cells.append({QStringLiteral("Ziel"), QStringLiteral("Ziel")});
    vtltest::Feed(*grid, {QStringLiteral("a"), QStringLiteral("b")}, cells);

    RecordingUI ui;
    StatusRecorder status;
    CZUserInterface::SetCurrent(&ui);
    SetMainStatusReceiver(&status);
    CFindDlg dialog;
    // The bar is its own owner here, and the dialog searches in it.
    bar.GetParams().m_owner = &bar;
    dialog.SetSearchSpace(&bar);
    dialog.GetTextBox()->setCurrentText(QStringLiteral("Ziel"));
    // Every poll now reports Escape, and each "Abbrechen?" is answered Yes.
    ui.escape = true;
    ui.answer = CZUserInterface::AnswerYes;
    dialog.OnSearch();
    EXPECT_EQ(ui.questions, QStringList{QStringLiteral("Abbrechen?")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    EXPECT_EQ(status.texts.last(), QStringLiteral("Bereit"));
    // The search had reported progress before being stopped, and ends with 101.
    EXPECT_EQ(status.progress.last(), 101) << "the progress bar goes away";
    EXPECT_GT(status.progress.size(), 2) << "the search showed its progress";
    // A cancelled search sets no current cell.
    EXPECT_FALSE(bar.GetView()->currentIndex().isValid());

    ui.questions.clear();
    ui.answer = CZUserInterface::AnswerNo;
    // With No, the search goes on after each question and ends on the match in the last row.
    dialog.OnSearch();
    EXPECT_FALSE(ui.questions.isEmpty());
    EXPECT_EQ(bar.GetView()->currentIndex(), grid->index(rows - 1, 0)) << "No lets the search go on";
    EXPECT_TRUE(ui.messages.isEmpty());

    // F3 (here upwards over the whole grid) is cancelled the same way, without a beep, and leaves
    // no progress bar behind.
    ui.answer = CZUserInterface::AnswerYes;
    // An upward search for absent text, cancelled with Yes, returns false.
    bar.GetParams().m_searchText = QStringLiteral("Nirgends");
    bar.GetParams().m_searchUp = true;
    EXPECT_FALSE(bar.SearchNext());
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(status.texts.last(), QStringLiteral("Bereit"));
    EXPECT_EQ(status.progress.last(), 101);

    SetMainStatusReceiver(nullptr);
    CZUserInterface::SetCurrent(nullptr);
}


// The desktop's own service sees every Escape; the one that closed the find dialog must not be
// taken for a cancel of the next search, from F3 or from the dialog.
TEST(GridSearch, AnEscapeBeforeTheSearchCancelsNothing)
{
    const COptionsGrid options;
    CGridBar bar(QStringLiteral("Ergebnis 1"), 0, options);
    QList<QStringList> cells(20000, {QStringLiteral("Zeile"), QStringLiteral("Zeile")});
    vtltest::Feed(*bar.GetModel(), {QStringLiteral("a"), QStringLiteral("b")}, cells);
    // The real Qt user interface is used here, so questions and messages appear as real boxes.
    CZQtUserInterface ui;
    CZUserInterface::SetCurrent(&ui);
    // Every box that opens is written down and answered No.
    QStringList boxes;
    QTimer watcher;
    // Every 10 ms, any open message box is recorded and answered No.
    QObject::connect(&watcher, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            box->reject();
        }
    });
    watcher.start(10);

    CFindDlg dialog;
    bar.GetParams().m_owner = &bar;
    // Shows the dialog on the bar, then hides it with an Escape that must not count for the next
    // search.
    const auto closeWithEscape = [&dialog, &bar] {
        dialog.SetSearchSpace(&bar);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.GetTextBox()->setCurrentText(QStringLiteral("Nirgends"));
        QTest::keyClick(dialog.GetTextBox()->lineEdit(), Qt::Key_Escape);
        ASSERT_FALSE(dialog.isVisible());
    };
    // Each search runs to its end and says so, without a question first.
    const QString notFound = QStringLiteral("Keine (weiteren) Vorkommnisse von 'Nirgends' gefunden");
    closeWithEscape();
    bar.GetParams().m_searchText = QStringLiteral("Nirgends");
    // The whole grid is searched. The only box is the not-found message, with no "Abbrechen?"
    // before it.
    EXPECT_FALSE(bar.SearchNext());
    EXPECT_FALSE(bar.GetParams().m_cancelled);
    EXPECT_EQ(boxes, QStringList{notFound});

    boxes.clear();
    closeWithEscape();
    // The same check through the dialog: the earlier Escape does not cancel this search either.
    dialog.OnSearch();
    EXPECT_FALSE(bar.GetParams().m_cancelled);
    EXPECT_EQ(boxes, QStringList{notFound});
    CZUserInterface::SetCurrent(nullptr);
}

}
