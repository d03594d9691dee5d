// Searching script windows the way a user does: Ctrl+F, F3 and Shift+F3 in the editor and in a
// result grid of a window inside a main window that offers the same keys in its menu, the one
// find dialog with its fields, status texts and messages, and the dialog following its windows.
#include "support/QtPrinters.h"
#include "support/ResultFeed.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "support/ScriptWindows.h"

#include "engine/UserInterface.h"
#include "shell/FindDlg.h"
#include "shell/GotoLineDlg.h"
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
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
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

const QString kDsn = QString::fromLatin1(vtltest::kSqliteDsn);

class RecordingUI : public CZUserInterface
{
public:
    int Message(const QString& text, int) override
    {
        messages.append(text);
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
    int answer = AnswerNo;
};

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
        options.saveDocuments = [] { return int(CSQLDoc::SaveNever); };
        CZUserInterface::SetCurrent(&ui);
        SetMainStatusReceiver(&status);
        main = std::make_unique<CZMainFrame>();
        search = new CSearchCommands(*main, main->menuBar()->addMenu(QStringLiteral("&Bearbeiten")));
        main->resize(1100, 750);
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void TearDown() override
    {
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
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        window->GetView()->GetCtrl()->setText(text);
        window->GetView()->GetCtrl()->setFocus();
        return window;
    }

    static QsciScintilla* Ctrl(const CSQLChildFrame* window) { return window->GetView()->GetCtrl(); }

    // The selection as (line, index) pairs.
    static QList<int> Selection(const CSQLChildFrame* window)
    {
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
    EXPECT_EQ(status.texts, (QStringList{QStringLiteral("Suche... (Abbruch mit Escape)"), QStringLiteral("Bereit")}));
    EXPECT_EQ(status.progress.mid(status.progress.size() - 2), (QList<int>{1, 101}));
    EXPECT_TRUE(Dialog()->isVisible()) << "the dialog stays open";

    // In the editor: no further match beeps and leaves the selection; Shift+F3 goes back.
    QTest::keyClick(Ctrl(window), Qt::Key_F3);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(Selection(window), (QList<int>{1, 15, 1, 23}));
    QTest::keyClick(Ctrl(window), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selection(window), (QList<int>{0, 17, 0, 25}));
    QTest::keyClick(Ctrl(window), Qt::Key_F3);
    EXPECT_EQ(Selection(window), (QList<int>{1, 15, 1, 23}));

    // Nothing found from the dialog: one message in the words of the program.
    SearchFromDialog(QStringLiteral("Beton"));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("'Beton' nicht gefunden.")});
    EXPECT_EQ(status.texts.last(), QStringLiteral("Bereit"));
}

TEST_F(Search, WholeWordCaseAndDirectionFromTheDialog)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage1"), QStringLiteral("holz Holz Holzbank"));
    QTest::keyClick(Ctrl(window), Qt::Key_F, Qt::ControlModifier);
    struct Case
    {
        const char* name;
        int caret;
        bool wholeWord;
        bool matchCase;
        bool up;
        int found;  // start of the selected match, -1: none
    };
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
        Ctrl(window)->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, c.caret);
        SearchFromDialog(QStringLiteral("Holz"), c.wholeWord, c.matchCase, c.up);
        const long start = Ctrl(window)->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = Ctrl(window)->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (c.found < 0) {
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
    EXPECT_EQ(grid->currentIndex(), bar->GetModel()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(grid->currentIndex(), bar->GetModel()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Keine (weiteren) Vorkommnisse von 'holz' gefunden")});
    QTest::keyClick(grid, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentIndex(), bar->GetModel()->index(0, 1)) << "Shift+F3 searches towards the top";

    // From the dialog the grid's own message is the only one.
    ui.messages.clear();
    SearchFromDialog(QStringLiteral("Beton"));
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Keine (weiteren) Vorkommnisse von 'Beton' gefunden")});
}

TEST_F(Search, EscapeHidesTheDialogAndTheOwnerGetsTheFocusBack)
{
    CSQLChildFrame* window = OpenWindow(QStringLiteral("Abfrage1"), QStringLiteral("SELECT 1;"));
    QTest::keyClick(Ctrl(window), Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    QTest::keyClick(Dialog()->GetTextBox()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Dialog()->isVisible());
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
                   {"goToLine", QStringLiteral("&Gehe zu..."), QKeySequence(Qt::CTRL | Qt::Key_G)}};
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
    EXPECT_EQ(Dialog()->GetSearchSpace(), window->GetView());
}

// Escape during a long search in a grid asks whether to stop; Yes ends it quietly, No goes on.
TEST(GridSearch, EscapeDuringALongSearchAsksAndYesEndsItQuietly)
{
    const COptionsGrid options;
    CGridBar bar(QStringLiteral("Ergebnis 1"), 0, options);
    CGridModel* grid = bar.GetModel();
    const int rows = 20000;
    QList<QStringList> cells(rows - 1, {QStringLiteral("Zeile"), QStringLiteral("Zeile")});
    cells.append({QStringLiteral("Ziel"), QStringLiteral("Ziel")});
    vtltest::Feed(*grid, {QStringLiteral("a"), QStringLiteral("b")}, cells);

    RecordingUI ui;
    StatusRecorder status;
    CZUserInterface::SetCurrent(&ui);
    SetMainStatusReceiver(&status);
    CFindDlg dialog;
    bar.GetParams().m_owner = &bar;
    dialog.SetSearchSpace(&bar);
    dialog.GetTextBox()->setCurrentText(QStringLiteral("Ziel"));
    ui.escape = true;
    ui.answer = CZUserInterface::AnswerYes;
    dialog.OnSearch();
    EXPECT_EQ(ui.questions, QStringList{QStringLiteral("Abbrechen?")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    EXPECT_EQ(status.texts.last(), QStringLiteral("Bereit"));
    EXPECT_EQ(status.progress.last(), 101) << "the progress bar goes away";
    EXPECT_GT(status.progress.size(), 2) << "the search showed its progress";
    EXPECT_FALSE(bar.GetView()->currentIndex().isValid());

    ui.questions.clear();
    ui.answer = CZUserInterface::AnswerNo;
    dialog.OnSearch();
    EXPECT_FALSE(ui.questions.isEmpty());
    EXPECT_EQ(bar.GetView()->currentIndex(), grid->index(rows - 1, 0)) << "No lets the search go on";
    EXPECT_TRUE(ui.messages.isEmpty());

    // F3 (here upwards over the whole grid) is cancelled the same way, without a beep, and leaves
    // no progress bar behind.
    ui.answer = CZUserInterface::AnswerYes;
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

}
