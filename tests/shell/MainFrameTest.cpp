/*
 * Drives the whole program through its main window with Qt Test. Each MainFrameTest starts a
 * TestApp in SetUp and ends it in TearDown, and a test can call Stop and Start itself to check
 * what survives a restart. Helpers open script windows and wait, through InFront and Settle, until
 * the new window is current and the queued events are handled; WaitForRun and RunEnded wait on a
 * window's output and run state. WhenModal answers modal dialogs as they open, while the tests
 * check keys, menus, tool bars, saving, recent files, looks, connections and the schema browser.
 * LoginTest adds PostgreSQL logins through the login dialog.
 */
#include "ShellFixture.h"
#include "ZDSN.h"
#include "catalog/ConnectionService.h"
#include "catalog/LoginDlg.h"
#include "catalog/SchemaBrowserBar.h"
#include "workbench/SelectColumnsDlg.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "engine/Makros.h"
#include "shell/CommandIds.h"
#include "shell/ConsoleBar.h"
#include "catalog/DataSourceRules.h"
#include "shell/KeyboardMapDlg.h"
#include "shell/FrameLayout.h"
#include "shell/FrameRecentFiles.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "shell/ToolbarCustomizeDlg.h"
#include "shell/WindowListDlg.h"
#include "support/HeadlessConnections.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "support/WhenModal.h"
#include "ui/StatusBar.h"
#include "workbench/GridBar.h"
#include "workbench/GridView.h"
#include "workbench/OutputBar.h"
#include "workbench/HistoryBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QListWidget>
#include <QStandardItem>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

using vtltest::WhenModal;


// Returns the file's text decoded as UTF-8, or a marker text when the file cannot be opened, so a
// failed comparison prints a readable value.
QString ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(nicht lesbar)");
}

// The program on the screen, active, with the script windows a test makes.
class MainFrameTest : public ShellTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the program starts.
        ShellTest::SetUp();
        Start();
    }

    // Stop returns at once when no app is left, so it also works after a test ended its app
    // itself.
    void TearDown() override { Stop(); }

    void Start()
    {
        // Passing "-cd" with configDir means a restart inside a test reads what Stop left in the
        // same directory.
        app = std::make_unique<TestApp>(QStringList{QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        // Activation is awaited, because key clicks and window shortcuts only work in the active
        // window.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    void Stop()
    {
        if (!app)
            return;
        // Nothing a test typed is to be asked about.
        app->Options().m_logInOut.m_saveDocuments = 2;
        app->ExitInstance();
        // Resetting destroys the app; frame is cleared with it, so no test keeps a pointer from a
        // life that has ended.
        app.reset();
        frame = nullptr;
    }

    CSQLChildFrame* NewWindow(const CZDSN& dsn = CZDSN(), const QString& text = QString())
    {
        // Both ways of making a window end in InFront, so callers get the window only once it is
        // current.
        return InFront(app->NewQuery(dsn, text, false));
    }

    QString WriteScript(const QString& name, const QString& text)
    {
        // The file goes into the directory dir, and its text is written as UTF-8.
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        // EXPECT rather than ASSERT, because the helper returns a value; a failed write also shows
        // later in the tests that read the file.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    CSQLChildFrame* OpenScript(const QString& name, const QString& text)
    {
        return InFront(app->OpenDocumentFile(WriteScript(name, text)));
    }

    // The window of a new document, once it is the frame's current one.
    CSQLChildFrame* InFront(CZDocument* document)
    {
        // Only script documents have a window; for any other document the failure is recorded and
        // the frame's current window is returned instead.
        auto* script = qobject_cast<CScriptDocument*>(document);
        EXPECT_NE(script, nullptr);
        if (!script)
            return frame->GetCurrentWindow();
        // Waits until the window exists and the frame reports it as current, which can happen only
        // after NewQuery or OpenDocumentFile has returned.
        EXPECT_TRUE(vtltest::WaitFor([this, script] {
            return script->GetWindow() && frame->GetCurrentWindow() == script->GetWindow();
        }));
        // Then the queued updates that follow the switch are run, so the enabled state of the
        // commands reflects the new window.
        Settle();
        return frame->GetCurrentWindow();
    }

    // The commands follow the state once the events of the moment are handled, as between two
    // key presses of a user: a call posted now has been run.
    static void Settle()
    {
        // A lambda queued now runs only after the events already posted, so once it has set the
        // flag, those events have been handled.
        bool handled = false;
        QMetaObject::invokeMethod(
            qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(vtltest::WaitFor([&handled] { return handled; }));
    }
    // A modal dialog of the run (the connect's progress) leaves the main window inactive here,
    // where no window manager gives the activation back.
    void Activate()
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    static QsciScintilla* Editor(CSQLChildFrame* window) { return window->GetView()->GetCtrl(); }
    static QString Output(CSQLChildFrame* window) { return window->GetOutputBar()->GetEdit()->toPlainText(); }

    // The tab bar of the MDI area is found as a child widget, because QMdiArea offers no accessor
    // for it.
    QTabBar* Tabs() const { return frame->GetMdiArea()->findChild<QTabBar*>(); }
    int TabOf(CSQLChildFrame* window) const
    {
        // A window's tab index is taken as the position of its QMdiSubWindow parent in creation
        // order; it is -1 if the parent is not a sub-window.
        return int(frame->GetMdiArea()->subWindowList(QMdiArea::CreationOrder).indexOf(
            qobject_cast<QMdiSubWindow*>(window->parentWidget())));
    }
    QString TabText(CSQLChildFrame* window) const { return Tabs()->tabText(TabOf(window)); }

    // Waits until the window's run has started and ended.
    static bool WaitForRun(CSQLChildFrame* window, const QString& until)
    {
        // First waits for the text to appear in the window's output.
        if (!vtltest::WaitFor([window, until] { return Output(window).contains(until); }))
            return false;
        // The last lines of a run come from its thread just before it ends.
        const bool last = until.contains(QStringLiteral("beendet")) || until.contains(QStringLiteral("abgebrochen"));
        // For a final line, one containing "beendet" or "abgebrochen", it also waits for the run
        // state to clear; any other text returns as soon as it shows.
        return !last || RunEnded(window);
    }

    // Waits for the last line of a run, successful or not.
    static bool RunEnded(CSQLChildFrame* window)
    {
        // Both the view's pending run and the window's running state must be false, so a run that
        // is queued but not yet started still counts as unfinished.
        return vtltest::WaitFor([window] { return !window->GetView()->IsRunPending() && !window->IsRunning(); });
    }

    // The console log of the frame; ConsoleTexts reads the text of its rows.
    const CConsoleLog& Log() const { return frame->GetConsole()->Log(); }
    QStringList ConsoleTexts() const
    {
        QStringList texts;
        // The texts keep the log's row order, and the tests below expect row 0 to be the most
        // recent entry.
        for (int i = 0; i < Log().GetCount(); ++i)
            texts.append(Log().GetRow(i).text);
        return texts;
    }

    std::unique_ptr<TestApp> app;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, EveryKeyOfTheTableMeansOneCommandAndReadsGerman)
{
    // Each key in portable text form, with the one frame command it must mean; two keys can share
    // a command, as Ctrl+C and Ctrl+Ins both mean EditCopy.
    const struct {
        const char* key;
        int command;
    } keys[] = {
        {"Ctrl+F2", Cmd::BookmarkSet},      {"Ctrl+C", Cmd::EditCopy},           {"Ctrl+Ins", Cmd::EditCopy},
        {"Shift+Del", Cmd::EditCut},        {"Ctrl+X", Cmd::EditCut},            {"Ctrl+Shift+F2", Cmd::BookmarkDelete},
        {"F2", Cmd::BookmarkNext},          {"Ctrl+V", Cmd::EditPaste},          {"Shift+Ins", Cmd::EditPaste},
        {"Shift+F2", Cmd::BookmarkPrevious}, {"Alt+Backspace", Cmd::EditUndo},   {"Ctrl+Z", Cmd::EditUndo},
        {"Alt+F11", Cmd::Makros},           {"Ctrl+N", Cmd::FileNew},            {"Ctrl+O", Cmd::FileOpen},
        {"Ctrl+P", Cmd::FilePrint},         {"Ctrl+S", Cmd::FileSave},           {"F6", Cmd::NextPane},
        {"Shift+F6", Cmd::PreviousPane},    {"Ctrl+Home", Cmd::RecordFirst},     {"Ctrl+End", Cmd::RecordLast},
        {"Ctrl+Down", Cmd::RecordNext},     {"Ctrl+Up", Cmd::RecordPrevious},    {"F5", Cmd::Run},
        {"Alt+2", Cmd::ViewConsole},        {"Alt+Return", Cmd::ViewProperties}, {"F7", Cmd::Check},
    };
    // A script window with a result grid: their own keys must not compete with the frame's.
    CSQLChildFrame* window = NewWindow(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)),
                                       QStringLiteral("CONNECT USER_DSN VtlSqlite;\nSELECT 1 AS a;\n"));
    // The run makes the result grid, so the grid's own actions and keys are among the frame's
    // children when the key map is read.
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung erfolgreich beendet")));
    ASSERT_FALSE(window->GetGridBars().isEmpty());
    // The frame is made active again before the keys are read and sent.
    Activate();

    // Maps each key sequence to its holders: frame commands by their number and other actions by
    // their object name, so a clash shows who else holds the key.
    QHash<QKeySequence, QStringList> holders;
    for (QAction* action : frame->findChildren<QAction*>()) {
        // An action counts as a frame command only if GetAction with its data returns that very
        // action.
        const bool frameCommand = frame->GetAction(action->data().toInt()) == action;
        for (const QKeySequence& key : action->shortcuts())
            holders[key].append(frameCommand ? QString::number(action->data().toInt()) : action->objectName());
    }
    for (const auto& entry : keys) {
        // PortableText parses the table's English key names, whatever the language of the program.
        const QKeySequence key(QString::fromLatin1(entry.key), QKeySequence::PortableText);
        // The key must have exactly one holder with the expected number: a second holder or a
        // different command both fail.
        EXPECT_EQ(holders.value(key), QStringList{QString::number(entry.command)}) << entry.key;
    }
    // A key of the frame means nothing else anywhere in it (Qt would then do neither).
    for (const QAction* action : frame->findChildren<QAction*>()) {
        // Only the frame's commands are checked here; for each of their keys the map must list
        // just one holder.
        if (frame->GetAction(action->data().toInt()) != action)
            continue;
        for (const QKeySequence& key : action->shortcuts())
            EXPECT_EQ(holders.value(key).size(), 1) << key.toString().toStdString() << " means "
                                                    << holders.value(key).join(u',').toStdString();
    }

    // A window's own command that comes with one of the frame's keys still gets that key: the
    // script view's "Makro-Variable..." opens its macro list from Alt+F11.
    QAction* insertMakro = window->GetView()->findChild<QAction*>(QStringLiteral("makro"));
    // The "makro" action must exist in the script view before its key is tested.
    ASSERT_TRUE(insertMakro);
    // The action has no key of its own, so the count below proves that the frame's Alt+F11 passed
    // the press on to it.
    EXPECT_TRUE(insertMakro->shortcuts().isEmpty());
    int inserted = 0;
    QObject::connect(insertMakro, &QAction::triggered, insertMakro, [&inserted] { ++inserted; });
    // Whatever modal dialog the action opens is closed after 100 ms, so keyClick can return.
    QTimer::singleShot(100, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    Editor(window)->setFocus();
    // Alt+F11 is pressed while the editor has the focus.
    QTest::keyClick(Editor(window), Qt::Key_F11, Qt::AltModifier);
    // Exactly once: a second route from the key to the action would count two.
    EXPECT_EQ(inserted, 1);

    // NativeText gives the key in the words of the program's language, German here, such as Strg
    // for Ctrl.
    EXPECT_EQ(frame->GetAction(Cmd::FileSave)->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+S"));
    // Shift+Del must be the second of EditCut's keys, shown as Umschalt+Entf.
    EXPECT_EQ(frame->GetAction(Cmd::EditCut)->shortcuts().value(1).toString(QKeySequence::NativeText),
              QStringLiteral("Umschalt+Entf"));
}

// Wherever the focus is, a key reaches at most one enabled action, as Qt's shortcut map sees it:
// a key the focus widget takes for itself first (its own keys) never goes to the map.
TEST_F(MainFrameTest, NoKeyReachesTwoActionsWhereverTheFocusIs)
{
    CSQLChildFrame* window = NewWindow(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)),
                                       QStringLiteral("CONNECT USER_DSN VtlSqlite;\nSELECT 1 AS a;\n"));
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung erfolgreich beendet")));
    ASSERT_NE(window->GetVisibleGrid(), nullptr);
    Activate();
    // The console is shown, so its table can take the focus below.
    frame->GetConsole()->show();

    // Whether the action's key counts while `focus` has the focus.
    const auto reaches = [this](const QAction* action, const QWidget* focus) {
        // An action reaches the focus if any widget it is added to fits the action's shortcut
        // context: the focus itself, an ancestor of the focus, or, for wider contexts, the frame's
        // window or a menu.
        for (QObject* object : action->associatedObjects()) {
            const auto* widget = qobject_cast<const QWidget*>(object);
            if (!widget)
                continue;
            switch (action->shortcutContext()) {
            case Qt::WidgetShortcut:
                if (widget == focus)
                    return true;
                break;
            case Qt::WidgetWithChildrenShortcut:
                if (widget == focus || widget->isAncestorOf(focus))
                    return true;
                break;
            // Window and application contexts land here; both are treated as covering the whole
            // frame.
            default:
                // A menu of the menu bar counts for the whole window.
                if (qobject_cast<const QMenu*>(widget) || widget->window() == frame)
                    return true;
            }
        }
        return false;
    };
    const struct {
        const char* name;
        QWidget* focus;
    } places[] = {
        {"editor", Editor(window)},
        {"grid", window->GetVisibleGrid()->GetView()},
        {"console", frame->GetConsole()->findChild<QTableView*>()},
        {"schema browser", frame->GetSchemaBrowser()->GetTreeView()},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_NE(place.focus, nullptr);
        place.focus->setFocus();
        // setFocus may take effect later, so the wait makes sure the focus has moved before the
        // map is read.
        ASSERT_TRUE(vtltest::WaitFor([&place] { return place.focus->hasFocus(); }));
        // Lets the command updates run for the new focus, because which actions are enabled can
        // change with it.
        Settle();
        QHash<QKeySequence, QStringList> holders;
        for (const QAction* action : frame->findChildren<QAction*>()) {
            // Only enabled actions are gathered, since Qt's shortcut map skips disabled ones.
            if (!action->isEnabled() || !reaches(action, place.focus))
                continue;
            for (const QKeySequence& key : action->shortcuts())
                holders[key].append(action->objectName().isEmpty() ? action->text() : action->objectName());
        }
        for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
            // A key with one holder is fine; only shared keys need the check below.
            if (it.value().size() < 2)
                continue;
            // Only the first key combination of the sequence is sent to the focus widget.
            const QKeyCombination combination = it.key()[0];
            // A ShortcutOverride is sent straight to the focus widget: a widget that accepts it
            // takes the key before the shortcut map sees it, so its holders never clash.
            QKeyEvent event(QEvent::ShortcutOverride, int(combination.key()), combination.keyboardModifiers());
            // Set to ignored first, because a new event starts out accepted; only an accept by the
            // widget then counts.
            event.ignore();
            QApplication::sendEvent(place.focus, &event);
            EXPECT_TRUE(event.isAccepted()) << it.key().toString().toStdString() << " means "
                                               << it.value().join(u',').toStdString();
        }
    }
}

TEST_F(MainFrameTest, RunAndCheckReachTheWindowInFrontWhereverTheFocusIs)
{
    // A window without a data source; the MESSAGE script needs none, so it runs the same from
    // every place.
    CSQLChildFrame* window = NewWindow(CZDSN(), QStringLiteral("MESSAGE \"hallo\";\n"));
    QWidget* console = frame->GetConsole()->findChild<QTableView*>();
    frame->GetConsole()->show();
    ASSERT_NE(console, nullptr);
    // The SQL tool bar, whose Run and Check buttons two of the cases click.
    QToolBar* sql = frame->Layout().GetToolbar(QStringLiteral("SqlToolbar"));
    ASSERT_NE(sql, nullptr);

    // Each case gives a way to start and the output line that start must write, either Run's or
    // Check's.
    const struct {
        const char* name;
        std::function<void()> press;
        const char* started;
    } cases[] = {
        {"F5 in the editor", [&] { QTest::keyClick(Editor(window), Qt::Key_F5); }, "Starte Ausführung..."},
        {"F7 in the editor", [&] { QTest::keyClick(Editor(window), Qt::Key_F7); }, "Starte Prüfung des Skripts..."},
        {"F5 in the console", [&] { console->setFocus(); QTest::keyClick(console, Qt::Key_F5); }, "Starte Ausführung..."},
        {"F7 in the console", [&] { console->setFocus(); QTest::keyClick(console, Qt::Key_F7); },
         "Starte Prüfung des Skripts..."},
        {"Ausführen on the tool bar",
         [&] { QTest::mouseClick(sql->widgetForAction(frame->GetAction(Cmd::Run)), Qt::LeftButton); },
         "Starte Ausführung..."},
        {"Prüfen on the tool bar",
         [&] { QTest::mouseClick(sql->widgetForAction(frame->GetAction(Cmd::Check)), Qt::LeftButton); },
         "Starte Prüfung des Skripts..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is cleared each round, so the expected start line can only come from this
        // case.
        window->GetOutputBar()->Clear();
        // The focus goes back to the editor first; the console cases then move it away themselves.
        Editor(window)->setFocus();
        c.press();
        EXPECT_TRUE(WaitForRun(window, QString::fromUtf8(c.started))) << Output(window).toStdString();
        // Runs and checks both end with a line containing this text, and because it contains
        // "beendet", WaitForRun also waits for the run state to clear.
        EXPECT_TRUE(WaitForRun(window, QStringLiteral("erfolgreich beendet"))) << Output(window).toStdString();
    }
    auto* run = qobject_cast<QToolButton*>(sql->widgetForAction(frame->GetAction(Cmd::Run)));
    auto* check = qobject_cast<QToolButton*>(sql->widgetForAction(frame->GetAction(Cmd::Check)));
    ASSERT_TRUE(run && check);
    // The & in each label marks the mnemonic letter.
    EXPECT_EQ(run->text(), QStringLiteral("A&usführen"));
    EXPECT_EQ(check->text(), QStringLiteral("&Prüfen"));
    // The Run button shows its text beside the icon.
    EXPECT_EQ(run->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(frame->GetAction(Cmd::CancelRun)->isEnabled()) << "nothing runs now";
}

TEST_F(MainFrameTest, GridKeysMoveTheFocusedGridAndCopyIsItsOwn)
{
    CSQLChildFrame* window = NewWindow(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)),
                                       QStringLiteral("CONNECT USER_DSN VtlSqlite;\n"
                                                      "SELECT 1 AS a UNION ALL SELECT 2 UNION ALL SELECT 3;\n"));
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung erfolgreich beendet")));
    // The frame is made active again before the keys are sent.
    Activate();
    CGridBar* grid = window->GetVisibleGrid();
    ASSERT_NE(grid, nullptr);
    // The grid's own commands do it, reached through the frame's keys.
    QStringList done;
    // Each grid action records its name when it fires, so the order of all three can be compared
    // at the end.
    for (const char* name : {"next", "last", "copy"}) {
        QAction* action = grid->FindAction(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // The grid is the connection's context object, so the connection ends together with the
        // grid.
        QObject::connect(action, &QAction::triggered, grid, [&done, name] { done.append(QString::fromLatin1(name)); });
    }
    QTableView* view = grid->GetView();
    view->setFocus();
    // Starts on the first of the three rows.
    view->setCurrentIndex(view->model()->index(0, 0));
    // Ctrl+Down moves to the next row, from 0 to 1.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), 1);
    // Ctrl+End moves to the last row, row 2.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), 2);
    // The clipboard is cleared, so any copied text must come from this key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The current row holds the value 3, so the copied text contains it.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QLatin1Char('3'))) << QApplication::clipboard()->text().toStdString();
    // Each key fired its own grid action once and in order: the frame's keys reached the grid's
    // actions and nothing else.
    EXPECT_EQ(done, (QStringList{QStringLiteral("next"), QStringLiteral("last"), QStringLiteral("copy")}));
    // In the editor the same keys stay the editor's.
    Editor(window)->setFocus();
    Editor(window)->setCursorPosition(0, 0);
    QTest::keyClick(Editor(window), Qt::Key_End, Qt::ControlModifier);
    int line = 0, index = 0;
    Editor(window)->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    // The grid row is still 2, so the editor kept the key for itself.
    EXPECT_EQ(view->currentIndex().row(), 2);
}

TEST_F(MainFrameTest, SavingShowsAndClearsTheChangedMark)
{
    const QString path = WriteScript(QStringLiteral("a.vtlql"), QStringLiteral("SELECT 1;\n"));
    // Opening a file makes its window the current one.
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    CSQLChildFrame* window = frame->GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // Before any change, the tab and the title show the file name without the changed mark.
    EXPECT_EQ(TabText(window), QStringLiteral("a.vtlql"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vantrel - a.vtlql"));

    Editor(window)->setFocus();
    // An edit marks the document as changed, and both the tab and the title gain a trailing '*'.
    Editor(window)->insert(QStringLiteral("-- ä\n"));
    EXPECT_EQ(TabText(window), QStringLiteral("a.vtlql*"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vantrel - a.vtlql*"));
    // Ctrl+S saves to the same path; the inserted text sits at the start, before SELECT 1, because
    // the caret was there.
    QTest::keyClick(Editor(window), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(path), QStringLiteral("-- ä\nSELECT 1;\n"));
    EXPECT_EQ(TabText(window), QStringLiteral("a.vtlql"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Vantrel - a.vtlql"));

    // A new script asks for its file; afterwards the tab and the recent files name it.
    QStringList offered;
    const QString chosen = dir.path() + QStringLiteral("/neu.vtlql");
    // The save prompt is replaced by one that records the name it is offered and answers with
    // chosen; returning true stands for OK.
    CSQLDoc::SetSavePrompt([&](QString& file) {
        offered.append(file);
        file = chosen;
        return true;
    });
    CSQLChildFrame* untitled = NewWindow(CZDSN(), QStringLiteral("SELECT 2;\n"));
    Editor(untitled)->setFocus();
    Editor(untitled)->insert(QStringLiteral("-- x\n"));
    const QString title = untitled->GetDocument()->GetTitle();
    // An untitled document's tab shows its title followed by the mark.
    EXPECT_EQ(TabText(untitled), title + QLatin1Char('*'));
    QTest::keyClick(Editor(untitled), Qt::Key_S, Qt::ControlModifier);
    // The prompt was offered an empty name, because the script has no file yet.
    EXPECT_EQ(offered, QStringList{QString()});
    EXPECT_EQ(ReadFile(chosen), QStringLiteral("-- x\nSELECT 2;\n"));
    EXPECT_EQ(TabText(untitled), QStringLiteral("neu.vtlql"));
    // The newest recent file is now the new path.
    EXPECT_EQ(frame->RecentFiles().List().GetFiles().value(0), chosen);

    // "Speichern unter..." offers the present file and moves the script to the new one.
    const QString other = dir.path() + QStringLiteral("/b.vtlql");
    CSQLDoc::SetSavePrompt([&](QString& file) {
        offered.append(file);
        file = other;
        return true;
    });
    // With the untitled window still current, Save As must offer its present path and then move
    // the document to the answer, other.
    EXPECT_TRUE(frame->ExecuteCommand(Cmd::FileSaveAs));
    EXPECT_EQ(offered.last(), chosen);
    EXPECT_EQ(untitled->GetDocument()->GetPathName(), other);
    EXPECT_EQ(ReadFile(other), QStringLiteral("-- x\nSELECT 2;\n"));
    EXPECT_EQ(TabText(untitled), QStringLiteral("b.vtlql"));
    QList<QString> recorded;
    // The document manager's list of documents must carry the new path as well.
    for (const CZDocument* document : app->GetDocManager().GetDocuments())
        recorded.append(document->GetPathName());
    EXPECT_TRUE(recorded.contains(other)) << "the program's record of the document follows";

    // A cancelled name saves nothing and keeps the mark.
    CSQLDoc::SetSavePrompt([](QString&) { return false; });
    // A prompt that returns false stands for a cancelled save dialog.
    CSQLChildFrame* third = NewWindow(CZDSN(), QStringLiteral("SELECT 3;\n"));
    // Typing into the editor marks the third document as changed.
    QTest::keyClicks(Editor(third), QStringLiteral("x"));
    // SaveAll reports false because one save was cancelled, and that document keeps its mark.
    EXPECT_FALSE(frame->SaveAll());
    EXPECT_TRUE(TabText(third).endsWith(QLatin1Char('*')));
    // Set back to nullptr, so the lambda set here answers no later save.
    CSQLDoc::SetSavePrompt(nullptr);
}

TEST_F(MainFrameTest, TabMenuActsOnTheDocumentOfItsTab)
{
    const QString pathA = WriteScript(QStringLiteral("a.vtlql"), QStringLiteral("MESSAGE \"A\";\n"));
    ASSERT_NE(app->OpenDocumentFile(pathA), nullptr);
    CSQLChildFrame* a = frame->GetCurrentWindow();
    CSQLChildFrame* b = OpenScript(QStringLiteral("b.vtlql"), QStringLiteral("MESSAGE \"B\";\n"));
    // The second open made a new window, so a and b differ.
    ASSERT_TRUE(a && b && a != b);
    // b, opened last, is the window in front.
    ASSERT_EQ(frame->GetCurrentWindow(), b);
    // Both documents are changed, so saving only one of them can be told apart from saving both.
    Editor(a)->insert(QStringLiteral("-- geändert\n"));
    Editor(b)->insert(QStringLiteral("-- auch\n"));

    // A right-click on a's tab opens the program's menu for a.
    QTabBar* tabs = Tabs();
    ASSERT_NE(tabs, nullptr);
    // The centre of a's tab in tab bar coordinates; the event below also takes its global
    // position.
    const QPoint onA = tabs->tabRect(TabOf(a)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onA, tabs->mapToGlobal(onA));
    // A context menu event sent straight to the tab bar, as a right-click on a's tab would send
    // it.
    QApplication::sendEvent(tabs, &click);
    QMenu* menu = nullptr;
    // The menu is found by its object name under the frame and must be showing.
    ASSERT_TRUE(vtltest::WaitFor([&] {
        menu = frame->findChild<QMenu*>(QStringLiteral("TabMenu"));
        return menu && menu->isVisible();
    }));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    // Five entries in this order; the index checks at the end rely on it.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Speichern"), QStringLiteral("&Schließen"),
                                  QStringLiteral("Vollständigen Pfad kopieren"), QStringLiteral("Enthaltenen Ordner öffnen"),
                                  QStringLiteral("Ausführen")}));
    menu->close();

    auto trigger = [this](CSQLChildFrame* window, const QString& text) {
        // A new menu for the given window, owned here and deleted when the lambda returns; the
        // entry is found by its text.
        std::unique_ptr<QMenu> tabMenu(frame->CreateTabMenu(window));
        for (QAction* action : tabMenu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    };
    // Saves a only, even though a is not the window in front.
    trigger(a, QStringLiteral("Speichern"));
    EXPECT_EQ(ReadFile(pathA), QStringLiteral("-- geändert\nMESSAGE \"A\";\n"));
    EXPECT_TRUE(b->GetDocument()->IsModified()) << "the window in front is not saved";
    trigger(a, QStringLiteral("Vollständigen Pfad kopieren"));
    EXPECT_EQ(QApplication::clipboard()->text(), pathA);
    // Running from a's menu runs a, so b's output stays empty.
    trigger(a, QStringLiteral("Ausführen"));
    EXPECT_TRUE(WaitForRun(a, QStringLiteral("Ausführung erfolgreich beendet")));
    EXPECT_TRUE(Output(b).isEmpty());
    trigger(a, QStringLiteral("&Schließen"));
    // Closing may finish after trigger returns, hence the wait for one window left.
    ASSERT_TRUE(vtltest::WaitFor([this] { return frame->GetScriptWindows().size() == 1; }));
    EXPECT_EQ(frame->GetScriptWindows().value(0), b);

    // A script without a file offers no path commands.
    CSQLChildFrame* untitled = NewWindow();
    std::unique_ptr<QMenu> plain(frame->CreateTabMenu(untitled));
    // Copying the path and opening the folder, entries 2 and 3, are off for a window without a
    // file; Run, entry 4, stays on.
    EXPECT_FALSE(plain->actions().at(2)->isEnabled());
    EXPECT_FALSE(plain->actions().at(3)->isEnabled());
    EXPECT_TRUE(plain->actions().at(4)->isEnabled());
}

TEST_F(MainFrameTest, TheLookRestylesEditorAndGrids)
{
    // The NULL in column b gives the grid a null cell, whose colour is checked below.
    CSQLChildFrame* window = NewWindow(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)),
                                       QStringLiteral("CONNECT USER_DSN VtlSqlite;\nSELECT 1 AS a, NULL AS b;\n"));
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung erfolgreich beendet")));
    CGridBar* grid = window->GetVisibleGrid();
    ASSERT_NE(grid, nullptr);
    QsciScintilla* editor = Editor(window);
    // The ground below the last line, and a keyword's colour.
    auto ground = [editor] {
        // Grabs the editor's viewport and reads a pixel 5 pixels in from its bottom right corner,
        // on the ground below the text.
        const QImage picture = editor->viewport()->grab().toImage();
        return picture.pixelColor(picture.width() - 5, picture.height() - 5);
    };
    // The lexer's keyword colour as it is set, not as it is painted.
    auto keyword = [window] { return window->GetView()->GetLexer()->color(QsciLexerSQL::Keyword); };
    // The background role of row 0 in the given column, read from the grid's model.
    auto row = [grid](int column) {
        return grid->GetModel()->data(grid->GetModel()->index(0, column), Qt::BackgroundRole).value<QColor>();
    };

    // Command numbers with whether the test expects a dark look; 216 comes twice, so going dark
    // again after a light look is tested too.
    const struct {
        int look;
        bool dark;
    } cases[] = {{216, true}, {209, false}, {216, true}, {205, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.look);
        ASSERT_TRUE(frame->ExecuteCommand(c.look));
        // Handles the pending events, so the grab below sees the new look.
        QApplication::processEvents();
        // Every style stands on the same ground: no word keeps a white box on a dark look.
        const long defaultBack = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT);
        for (int style = 0; style <= 24; ++style)
            EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style), defaultBack) << "style " << style;
        if (c.dark) {
            // Lightness runs from 0 to 255: on the dark look the ground must be under 100 and the
            // keywords over 140.
            EXPECT_LT(ground().lightness(), 100);
            EXPECT_GT(keyword().lightness(), 140) << "keywords stay readable on the dark ground";
            EXPECT_LT(row(0).lightness(), 110);
            // row(1) reads column b, the NULL cell.
            EXPECT_LT(row(1).lightness(), 128) << "the NULL colour too";
            // The NULL cell must keep a colour of its own, distinct from the normal cell.
            EXPECT_NE(row(0), row(1));
        } else {
            // The light looks keep a white ground, grey keywords and the cell colour 150, 150,
            // 255.
            EXPECT_EQ(ground(), QColor(Qt::white));
            EXPECT_EQ(keyword(), QColor(128, 128, 128)) << "the editor's own colours on white";
            EXPECT_EQ(row(0), QColor(150, 150, 255));
        }
    }
}

TEST_F(MainFrameTest, StatusPanesFitTheirTextsAndNeverOverlap)
{
    CSQLChildFrame* window = NewWindow();
    // A wide frame, so pane 2 can get its full width.
    frame->resize(1400, 900);
    // Long texts are placed in panes 2 and 1 to test how the panes fit them.
    QLabel* size = window->GetStatusPane(2);
    size->setText(QStringLiteral("1000000 Zeilen, 5 Spalten"));
    window->GetStatusPane(1)->setText(QStringLiteral("SQLite3 ODBC Driver (sqlite3odbc.so)"));
    QApplication::processEvents();
    // Pane 2 must be at least as wide as its text in its own font.
    EXPECT_GE(size->width(), size->fontMetrics().horizontalAdvance(size->text()));

    // Classic windows: a narrow one cuts texts, but no pane lies over another.
    frame->GetAction(Cmd::Tabs)->trigger();
    // Cmd::Tabs toggles the view: the first trigger leaves the tabbed view for sub-windows, and
    // the second trigger below brings the tabs back.
    EXPECT_EQ(frame->GetMdiArea()->viewMode(), QMdiArea::SubWindowView);
    // The choice is written to the settings file at once, as Settings/Tabs equal to 0.
    EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Settings/Tabs")).toInt(), 0);
    // The sub-window is made 360 pixels wide, so the panes have to squeeze.
    window->parentWidget()->resize(360, 300);
    QApplication::processEvents();
    QList<QRect> panes;
    // Pane geometries 0 to 4 in order; neighbours must not intersect, and the last pane must end
    // inside the status bar.
    for (int i = 0; i < 5; ++i)
        panes.append(window->GetStatusPane(i)->geometry());
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(panes.at(i).intersects(panes.at(i - 1))) << "panes " << i - 1 << " and " << i;
    EXPECT_LE(panes.last().right(), window->statusBar()->width());
    frame->GetAction(Cmd::Tabs)->trigger();
    EXPECT_EQ(frame->GetMdiArea()->viewMode(), QMdiArea::TabbedView);

    // Main window: the connection count fits, and a double-click on the icon pane toggles the log.
    frame->UpdateIndicators();
    // Whether the console is shown now; a double-click on the severity pane must turn that around.
    const bool console = !frame->GetConsole()->isHidden();
    frame->OnPaneDoubleClicked(CMainFrame::PaneSeverity);
    EXPECT_EQ(frame->GetConsole()->isHidden(), console);
}

TEST_F(MainFrameTest, FullScreenComesAndGoesWithItsMark)
{
    // Starts maximised, so the way back can be checked against that state.
    frame->showMaximized();
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::FullScreen));
    EXPECT_TRUE(frame->isFullScreen());
    frame->UpdateCommands();
    EXPECT_TRUE(frame->GetAction(Cmd::FullScreen)->isChecked());
    // The second FullScreen command must restore the maximised state and clear the mark.
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::FullScreen));
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_TRUE(frame->isMaximized()) << "back to the state before";
    EXPECT_FALSE(frame->GetAction(Cmd::FullScreen)->isChecked());
}

TEST_F(MainFrameTest, LoginIsOfferedWhenARunNeedsAConnectionAndTheOptionSaysSo)
{
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    // Each case gives the option value, the dialog's answer, whether a dialog must appear and
    // whether the run ends connected; in this table, 0 offers the dialog and 2 never does.
    const struct {
        const char* name;
        int openDB;
        bool accept;
        bool dialog;
        bool connected;
    } cases[] = {
        {"standard, OK", 0, true, true, true},
        {"standard, cancelled", 0, false, true, false},
        {"never a dialog", 2, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The option is changed in Options() and then handed to the connections through
        // SetOptions.
        app->Options().m_logInOut.m_openDB = c.openDB;
        app->Connections().SetOptions(CZConnectOptions::FromOptions(app->Options()));
        CSQLChildFrame* window = NewWindow(dsn, QStringLiteral("SELECT 1 AS a;\n"));
        bool shown = false;
        // While watch lives, each modal login dialog is checked for the DSN and then accepted or
        // rejected as the case says.
        const auto watch = WhenModal<CLoginDlg>([&](CLoginDlg* dialog) {
            shown = true;
            EXPECT_EQ(dialog->DSNEdit()->text(), dsn.GetDSN());
            c.accept ? dialog->accept() : dialog->reject();
        });
        // F5 runs the script; the connection it needs is missing, so the login option decides what
        // happens.
        QTest::keyClick(Editor(window), Qt::Key_F5);
        // "Ausführung" matches the start line, so this returns once the run has begun; RunEnded
        // then waits for its end.
        ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung")));
        ASSERT_TRUE(RunEnded(window));
        EXPECT_EQ(shown, c.dialog);
        EXPECT_EQ(app->Connections().IsConnected(dsn), c.connected);
        // A run that is not connected must report the missing connection in its output.
        EXPECT_EQ(Output(window).contains(QStringLiteral("Es besteht keine Verbindung zur Datenquelle")), !c.connected)
            << Output(window).toStdString();
        // Disconnected again, so the next case starts without a connection.
        if (app->Connections().IsConnected(dsn)) {
            app->Options().m_logInOut.m_quitConnections = 1;
            app->ConnectionService().Disconnect(dsn);
        }
    }
}

TEST_F(MainFrameTest, DroppedFilesOpenAsScripts)
{
    const QString script = WriteScript(QStringLiteral("fallen.sql"), QStringLiteral("SELECT 'fallen';\n"));
    QMimeData data;
    // One script that exists and one path that does not.
    data.setUrls({QUrl::fromLocalFile(script), QUrl::fromLocalFile(dir.path() + QStringLiteral("/fehlt.sql"))});
    // A drop at the frame's centre with the copy action.
    QDropEvent drop(QPointF(frame->width() / 2.0, frame->height() / 2.0), Qt::CopyAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    // Straight to the window: without a drag in progress the application would not deliver it.
    static_cast<QObject*>(frame)->event(&drop);
    // The drop is accepted even though one of the two files fails.
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(frame->GetScriptWindows().size(), 1);
    EXPECT_EQ(frame->GetScriptWindows().first()->GetDocument()->GetPathName(), script);
    // The missing file is reported as a console line.
    EXPECT_TRUE(ConsoleTexts().contains(QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden.")
                                            .arg(dir.path() + QStringLiteral("/fehlt.sql"))));
    // Only the file that opened enters the recent files.
    EXPECT_EQ(frame->RecentFiles().List().GetFiles(), QStringList{script});
}

TEST_F(MainFrameTest, RecentFilesSurviveARestartAndLoseWhatIsGone)
{
    const QString first = WriteScript(QStringLiteral("eins.sql"), QStringLiteral("SELECT 1;\n"));
    // A name with & tests that the menu doubles it, so it is not taken as a mnemonic.
    const QString second = WriteScript(QStringLiteral("zwei & drei.sql"), QStringLiteral("SELECT 2;\n"));
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    ASSERT_NE(app->OpenDocumentFile(second), nullptr);
    // Opening the first file again moves it to the front without a duplicate, giving first then
    // second.
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    EXPECT_EQ(frame->RecentFiles().List().GetFiles(), (QStringList{first, second}));
    // The list must survive this Stop and Start; the second file is removed in between.
    Stop();
    ASSERT_TRUE(QFile::remove(second));
    Start();
    auto* menu = frame->findChild<QMenu*>(QStringLiteral("RecentFilesMenu"));
    ASSERT_NE(menu, nullptr);
    // The menu's entries are read after aboutToShow is emitted by hand.
    emit menu->aboutToShow();
    // Both entries are still listed: a file that is gone is only noticed when it is chosen.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("&1 ") + first);
    // The & in the path appears as &&, so Qt shows it as a plain character.
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("&2 ") + QString(second).replace(QStringLiteral("&"), QStringLiteral("&&")));
    // Choosing the file that is gone opens nothing and drops it from the list.
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(frame->GetScriptWindows().isEmpty());
    EXPECT_EQ(frame->RecentFiles().List().GetFiles(), QStringList{first}) << "a file that is gone leaves the list";
    menu->actions().at(0)->trigger();
    ASSERT_EQ(frame->GetScriptWindows().size(), 1);
}

TEST(RecentFileListTest, NewestFirstWithoutDuplicatesAndAtMostItsSize)
{
    // The list holds at most three entries.
    CRecentFileList list(3);
    // b comes twice and /x/../d.sql is cleaned to /d.sql; newest first gives d, b, c, so a falls
    // off the end.
    for (const char* file : {"/a.sql", "/b.sql", "/c.sql", "/b.sql", "/x/../d.sql"})
        list.Add(QString::fromLatin1(file));
    EXPECT_EQ(list.GetFiles(), (QStringList{QStringLiteral("/d.sql"), QStringLiteral("/b.sql"), QStringLiteral("/c.sql")}));
    // An empty path adds nothing, and the list keeps its three entries.
    list.Add(QString());
    EXPECT_EQ(list.GetFiles().size(), 3);
}

TEST(ToolbarLayoutTest, HiddenButtonsTakeTheirSeparatorsAlong)
{
    // 0 is a separator between the groups 1 2, 3 4 and 5.
    const QList<int> defaults{1, 2, 0, 3, 4, 0, 5};
    const struct {
        QList<int> hidden;
        QList<int> shown;
    } cases[] = {
        {{}, {1, 2, 0, 3, 4, 0, 5}},
        {{3, 4}, {1, 2, 0, 5}},
        {{1, 2}, {3, 4, 0, 5}},
        {{5}, {1, 2, 0, 3, 4}},
        {{1, 2, 3, 4, 5}, {}},
    };
    // A separator is dropped when a group beside it is hidden as a whole: hiding 3 and 4 leaves 1
    // 2 0 5, hiding 5 drops the trailing separator, and hiding everything leaves an empty list.
    for (const auto& c : cases)
        EXPECT_EQ(CToolbarLayout::Visible(defaults, c.hidden), c.shown);
}

TEST_F(MainFrameTest, CustomisedToolbarsAreKeptAcrossStarts)
{
    // Answers the customise dialog: the ODBC bar, third of five, is unchecked, and so is the
    // Drucken button of the first bar.
    const auto watch = WhenModal<CToolbarCustomizeDlg>([](CToolbarCustomizeDlg* dialog) {
        // Hide the ODBC bar and the "Drucken" button of the standard bar.
        QListWidget* bars = dialog->BarList();
        ASSERT_EQ(bars->count(), 5);
        EXPECT_EQ(bars->item(2)->text(), QStringLiteral("ODBC"));
        bars->item(2)->setCheckState(Qt::Unchecked);
        // Row 0 is selected before the button list is read.
        bars->setCurrentRow(0);
        QListWidget* buttons = dialog->ButtonList();
        for (int i = 0; i < buttons->count(); ++i) {
            if (buttons->item(i)->text() == QStringLiteral("Drucken"))
                buttons->item(i)->setCheckState(Qt::Unchecked);
        }
        dialog->accept();
    });
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::Customize));
    // Whether the print action is on the standard tool bar.
    auto printShown = [this] {
        return frame->Layout().GetToolbar(QStringLiteral("StandardToolbar"))->actions().contains(frame->GetAction(Cmd::FilePrint));
    };
    EXPECT_FALSE(printShown());
    EXPECT_TRUE(frame->Layout().GetToolbar(QStringLiteral("OdbcToolbar"))->isHidden());
    // Taking it off the bar leaves the action visible, so the menu keeps it.
    EXPECT_TRUE(frame->GetAction(Cmd::FilePrint)->isVisible()) << "the menu keeps its entry";
    // A restart must keep both choices.
    Stop();
    Start();
    EXPECT_FALSE(printShown());
    EXPECT_TRUE(frame->Layout().GetToolbar(QStringLiteral("OdbcToolbar"))->isHidden());
    // "Zurücksetzen" brings the buttons back.
    const auto watchAgain = WhenModal<CToolbarCustomizeDlg>([](CToolbarCustomizeDlg* dialog) {
        dialog->BarList()->setCurrentRow(0);
        // OnReset with row 0 selected brings the standard bar's print button back.
        dialog->OnReset();
        dialog->accept();
    });
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::Customize));
    EXPECT_TRUE(printShown());
}

// The schema browser's own "Anpassen ..." button: one bar in the dialog, the choice kept like the
// main tool bars', and the button itself stays, as it is the way back.
TEST_F(MainFrameTest, SchemaBrowserToolbarIsCustomisedFromItsOwnButton)
{
    // The browser is looked up each time, because a restart makes a new frame with a new browser.
    const auto browser = [this] { return frame->findChild<CSchemaBrowserBar*>(); };
    ASSERT_NE(browser(), nullptr);
    const auto connectShown = [&browser] {
        return browser()->GetToolbar()->actions().contains(browser()->GetAction(SchemaCmd::Connect));
    };
    ASSERT_TRUE(connectShown());
    const auto watch = WhenModal<CToolbarCustomizeDlg>([](CToolbarCustomizeDlg* dialog) {
        // The dialog opened from the browser lists only the browser's own bar.
        ASSERT_EQ(dialog->BarList()->count(), 1);
        EXPECT_EQ(dialog->BarList()->item(0)->text(), QStringLiteral("Schema-Browser"));
        dialog->BarList()->setCurrentRow(0);
        QListWidget* buttons = dialog->ButtonList();
        // Every button is unchecked, yet the customise action must stay on the bar.
        for (int i = 0; i < buttons->count(); ++i)
            buttons->item(i)->setCheckState(Qt::Unchecked);
        dialog->accept();
    });
    browser()->GetCustomizeAction()->trigger();
    EXPECT_FALSE(connectShown());
    EXPECT_TRUE(browser()->GetToolbar()->actions().contains(browser()->GetCustomizeAction()));
    Stop();
    Start();
    EXPECT_FALSE(connectShown());
    EXPECT_TRUE(browser()->GetToolbar()->actions().contains(browser()->GetCustomizeAction()));
}

TEST_F(MainFrameTest, KeyboardMapListsEveryCommandWithItsGermanKeys)
{
    const QList<CKeyboardMapDlg::Row> rows = frame->GetKeyboardMap();
    // Finds the row of a command by its text, or an empty row when none matches, so the checks
    // then fail on empty strings.
    auto find = [&rows](const QString& command) {
        for (const CKeyboardMapDlg::Row& row : rows) {
            if (row.command == command)
                return row;
        }
        return CKeyboardMapDlg::Row{};
    };
    EXPECT_EQ(find(QStringLiteral("Speichern")).keys, QStringLiteral("Strg+S"));
    EXPECT_EQ(find(QStringLiteral("Speichern")).category, QStringLiteral("Datei"));
    // Several keys are joined with ", ".
    EXPECT_EQ(find(QStringLiteral("Kopieren")).keys, QStringLiteral("Strg+C, Strg+Einfg"));
    EXPECT_EQ(find(QStringLiteral("Ausführen")).keys, QStringLiteral("F5"));
    EXPECT_EQ(find(QStringLiteral("Mit Datenquelle verbinden")).category, QStringLiteral("ODBC"));
    EXPECT_FALSE(find(QStringLiteral("Suchen")).command.isEmpty()) << "tool bar commands are listed too";
    QSet<QString> commands;
    // Category and command together form the key; equal sizes mean no row repeats.
    for (const CKeyboardMapDlg::Row& row : rows)
        commands.insert(row.category + u'/' + row.command);
    EXPECT_EQ(commands.size(), rows.size()) << "each command once";

    // The dialog's list has one item per row, and OnCopy puts the table on the clipboard before
    // the dialog is closed.
    const auto watch = WhenModal<CKeyboardMapDlg>([](CKeyboardMapDlg* dialog) {
        EXPECT_EQ(dialog->List()->topLevelItemCount(), dialog->GetRows().size());
        dialog->OnCopy();
        dialog->reject();
    });
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::KeyboardMap));
    const QString copied = QApplication::clipboard()->text();
    const QString pdf = dir.path() + QStringLiteral("/tasten.pdf");
    // The map is printed to a PDF in dir; a file over 1000 bytes is taken as having the table in
    // it.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    CKeyboardMapDlg(rows).Print(printer);
    EXPECT_GT(QFileInfo(pdf).size(), 1000) << "the printout has the table";
    // The copied text is tab-separated, with a header line first.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Kategorie\tBefehl\tTastenkombination\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("\nDatei\tSpeichern\tStrg+S\n")));
}

TEST_F(MainFrameTest, WindowListActivatesAndClosesTheChosenWindows)
{
    CSQLChildFrame* first = NewWindow();
    CSQLChildFrame* second = NewWindow();
    CSQLChildFrame* third = NewWindow();
    ASSERT_EQ(frame->GetCurrentWindow(), third);
    // Items are listed newest first, so item 2 is the first window; closing it leaves two items,
    // and item 1 is then the second window, which is activated.
    const auto watch = WhenModal<CWindowListDlg>([&](CWindowListDlg* dialog) {
        QListWidget* list = dialog->List();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), third->GetDocument()->GetTitle()) << "the latest first";
        list->clearSelection();
        list->item(2)->setSelected(true);
        dialog->OnCloseWindows();
        EXPECT_EQ(list->count(), 2);
        list->clearSelection();
        list->item(1)->setSelected(true);
        dialog->OnActivate();
    });
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::WindowList));
    // Closing may finish later, hence the wait for two windows.
    ASSERT_TRUE(vtltest::WaitFor([this] { return frame->GetScriptWindows().size() == 2; }));
    EXPECT_FALSE(frame->GetScriptWindows().contains(first));
    EXPECT_EQ(frame->GetCurrentWindow(), second);
}

TEST_F(MainFrameTest, QtsOwnTextsAreGerman)
{
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // The mnemonic & is removed before comparing.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Speichern"));
    EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+N")).toString(QKeySequence::NativeText), QStringLiteral("Strg+N"));
}

TEST_F(MainFrameTest, SnippetAndSavedQueryCommandsOpenTheirDialogs)
{
    const struct {
        int command;
        const char* title;
    } cases[] = {
        {Cmd::Snippets, "SQL-Snippets verwalten"},
        {Cmd::SavedQueries, "Gespeicherte Abfragen"},
    };
    for (const auto& c : cases) {
        QString title;
        // Runs inside the modal loop the command starts: it reads the active dialog's title and
        // closes the dialog.
        QTimer::singleShot(0, [&title] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            dialog->reject();
        });
        EXPECT_TRUE(frame->ExecuteCommand(c.command));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
    // Without a connection the commands that need one are off.
    EXPECT_FALSE(frame->ExecuteCommand(Cmd::DataTypes));
    // Without a connection, ExecuteCommand returns false for these commands.
    EXPECT_FALSE(frame->ExecuteCommand(Cmd::Disconnect));
}

// A table of the schema browser: "SELECT in" "Neues Abfrage-Editor-Fenster" asks for the columns and
// opens a new window for the data source with the whole script around the SELECT; "Zwischenablage"
// gets the bare statement.
TEST_F(MainFrameTest, BrowserTableCommandsWriteTheSelect)
{
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    // A table with three columns is created through the driver before connecting.
    ASSERT_EQ(vtltest::execDirect(vtltest::TestEnvironment::sqliteConnectString(vtltest::TestEnvironment::get().sqliteDatabase()),
                                  {QStringLiteral("DROP TABLE IF EXISTS gen_orders"),
                                   QStringLiteral("CREATE TABLE gen_orders(ID INTEGER, NAME TEXT, NOTE TEXT)")}),
              QString());
    ASSERT_TRUE(app->ConnectionService().Connect(dsn, true));
    // The catalog is read beside the window once connected.
    const CZDatabase* database = app->Connections().GetDatabase(dsn);
    // Waits until the database is neither held nor waiting for its catalog, so the table is in the
    // tree.
    ASSERT_TRUE(vtltest::WaitFor([database] { return !database->IsHeld() && !database->IsCatalogPending(); }));
    CSchemaBrowserBar* browser = frame->GetSchemaBrowser();
    CSchemaTree& tree = browser->Tree();
    // The table is looked for under the DSN's type folder, then by its name.
    QStandardItem* folder = CSchemaTree::FindChild(tree.FindDSN(dsn), CSchemaTree::TypeFolder);
    QStandardItem* table = folder ? CSchemaTree::FindChild(folder, CSchemaTree::Table, QStringLiteral("gen_orders")) : nullptr;
    ASSERT_NE(table, nullptr);
    browser->SelectItem(table);

    const auto watch = WhenModal<CSelectColumnsDlg>([](CSelectColumnsDlg* dialog) {
        // Keep ID and NAME.
        dialog->GetChosenList()->item(2)->setSelected(true);
        // Item 2 of the chosen list is the third column, NOTE, so removing it keeps ID and NAME.
        dialog->GetButton(QStringLiteral("remove"))->click();
        dialog->accept();
    });
    ASSERT_TRUE(browser->Execute(SchemaCmd::SelectWindow));
    CSQLChildFrame* window = frame->GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // The new window is the current one and is bound to the data source.
    EXPECT_EQ(window->GetDocument()->GetDSN(), dsn);
    const QString text = Editor(window)->text();
    EXPECT_TRUE(text.contains(QStringLiteral("-- Verbindung direkt aufbauen\nCONNECT USER_DSN \"VtlSqlite\";\n")))
        << text.toStdString();
    // The SELECT lists the kept columns, quoted and aligned under SELECT, and ends the script.
    EXPECT_TRUE(text.endsWith(QStringLiteral("-- Datenbank-Operation\nSELECT \"ID\",\n       \"NAME\"\n  FROM \"gen_orders\";\n\n")))
        << text.toStdString();

    // With the column dialog off, all three columns go to the clipboard as a bare statement
    // without a semicolon.
    app->Options().m_schemaBrowser.m_showSelectColDlg = false;
    ASSERT_TRUE(browser->Execute(SchemaCmd::SelectClipboard));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("SELECT \"ID\",\n       \"NAME\",\n       \"NOTE\"\n  FROM \"gen_orders\""));
    // Disconnected at the end, so the next test finds no connection.
    app->Options().m_logInOut.m_quitConnections = 1;
    app->ConnectionService().Disconnect(dsn);
}

// "Aktualisieren" in the frame waits its turn like the browser's: a connection a running script
// holds is not read from a second thread; the user is told why nothing happened.
TEST_F(MainFrameTest, RefreshLeavesAConnectionARunningScriptHolds)
{
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    ASSERT_TRUE(app->ConnectionService().Connect(dsn, true));
    // The active data source is the one the frame's refresh command acts on here.
    ASSERT_TRUE(app->SetActiveDSN(dsn));
    CZDatabase* database = app->Connections().GetDatabase(dsn);
    ASSERT_NE(database, nullptr);
    // Past the first read of its catalog.
    ASSERT_TRUE(vtltest::WaitFor([database] { return !database->IsHeld(); }));
    // The address of a local variable serves as the holder's identity; Release must be given the
    // same address.
    const int runningScript = 0;
    // The database is free at this point, so TryHold succeeds and stands for a running script.
    ASSERT_TRUE(database->TryHold(&runningScript));
    // Any modal dialog is rejected, so a question cannot block the command.
    const auto watch = WhenModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    frame->ExecuteCommand(Cmd::RefreshCatalog);
    const CConsoleLog& log = frame->GetConsole()->Log();
    ASSERT_GT(log.GetCount(), 0);
    // Row 0 is the busy text for this DSN, so the refresh read nothing.
    EXPECT_EQ(log.GetRow(0).text, CSchemaBrowserBar::BusyText(dsn));
    database->Release(&runningScript);

    // Free again, the refresh reads and leaves the connection free.
    const int before = log.GetCount();
    // The count before the second refresh must not grow, so a refresh that succeeds logs nothing.
    frame->ExecuteCommand(Cmd::RefreshCatalog);
    // Once the read ends, the database is free again.
    EXPECT_TRUE(vtltest::WaitFor([database] { return !database->IsHeld(); }));
    EXPECT_EQ(log.GetCount(), before);
    app->Options().m_logInOut.m_quitConnections = 1;
    app->ConnectionService().Disconnect(dsn);
}

// "Löschen" of the schema browser on a connected data source: the connection is closed first
// (asking), and a refused disconnect keeps both and says why in the console.
TEST_F(MainFrameTest, DeletingADataSourceClosesItsConnectionFirst)
{
    // A file DSN whose GetDSN is the path of its file, as the file checks below use it.
    const CZDSN dsn = vtltest::WriteSqliteFileDsn(QStringLiteral("VtlFrameOpen"));
    ASSERT_TRUE(dsn.IsValid());
    const QString path = dsn.GetDSN();
    // Set to 0 here, the value under which the disconnect below asks its question.
    app->Options().m_logInOut.m_quitConnections = 0;
    ASSERT_TRUE(app->ConnectionService().Connect(dsn, true));
    // The test UI answers No to the next question.
    app->ui.answers = {CZUserInterface::AnswerNo};
    frame->DeleteDataSource(dsn);
    // One question was asked, the disconnect's, naming the file path.
    EXPECT_EQ(app->ui.asked, QStringList{CConnectionService::DisconnectQuestion(path)});
    // After the refusal, the console says the data source is still connected, and both the file
    // and the connection remain.
    EXPECT_TRUE(ConsoleTexts().contains(CDataSourceRules::StillConnectedText(dsn))) << ConsoleTexts().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(app->Connections().IsConnected(dsn));

    app->ui.answers = {CZUserInterface::AnswerYes};
    frame->DeleteDataSource(dsn);
    // A second question, answered Yes: the connection closes and the file is deleted.
    EXPECT_EQ(app->ui.asked.size(), 2);
    EXPECT_FALSE(app->Connections().IsConnected(dsn));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MainFrameTest, TheActiveDataSourceFollowsTheWindowInFrontFromTheStart)
{
    // The default start is ended, so the app can start again with a script on its command line.
    Stop();
    const QString script = WriteScript(QStringLiteral("start.vtlql"),
                                       QStringLiteral("CONNECT SYSTEM_DSN VtlSqliteSys;\n"
                                                      "MESSAGE \"Datenquelle: $(.ActiveDSN)\";\n"));
    // The script path as the last argument opens the script at start.
    app = std::make_unique<TestApp>(QStringList{QStringLiteral("-cd"), configDir, script}, settingsFile);
    ASSERT_TRUE(app->InitInstance());
    // frame is set here because Start is not used; TearDown's Stop then ends this app.
    frame = app->MainFrame();
    CSQLChildFrame* window = frame->GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    const QString shown = window->GetDSNCombo()->currentText();
    EXPECT_FALSE(shown.isEmpty());
    // The macro must already equal the combo's text before any run.
    EXPECT_EQ(LE::MAKROS::Makro(QStringLiteral("$(.ActiveDSN)")), shown) << "the window opened at start counts";
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung")));
    ASSERT_TRUE(RunEnded(window));
    // The MESSAGE expands the macro after the CONNECT, so the output names the system DSN.
    EXPECT_TRUE(Output(window).contains(QStringLiteral("Datenquelle: [System-DSN]: VtlSqliteSys")))
        << Output(window).toStdString();
}

// The PostgreSQL data source of the test environment has no login of its own: the user gives it.
class LoginTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        VTL_REQUIRE_POSTGRES();
        MainFrameTest::SetUp();
    }

    // Fills the dialog as told; remembers what it showed.
    void Login(const QString& user, const QString& password, bool remember, bool accept = true)
    {
        // The watcher is kept in m_watch, and a later call replaces it, ending the earlier one.
        m_watch = WhenModal<CLoginDlg>([this, user, password, remember, accept](CLoginDlg* dialog) {
            // What the dialog showed is saved before its fields are overwritten.
            shownDSN = dialog->DSNEdit()->text();
            shownPassword = dialog->PasswordEdit()->text();
            EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
            dialog->UserEdit()->setText(user);
            dialog->PasswordEdit()->setText(password);
            dialog->SavePasswordCheck()->setChecked(remember);
            accept ? dialog->accept() : dialog->reject();
        });
    }

    // The PostgreSQL user DSN of the test environment.
    const CZDSN pg = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
    std::unique_ptr<QTimer> m_watch;
    QString shownDSN;
    QString shownPassword;
};

TEST_F(LoginTest, ConnectCommandLogsInAndTheKeyringRemembersThePassword)
{
    const vtltest::TestEnvironment& env = vtltest::TestEnvironment::get();
    // pg becomes the active data source, so Connect and Disconnect act on it.
    app->SetActiveDSN(pg);
    EXPECT_TRUE(frame->GetAction(Cmd::Connect)->isEnabled());
    frame->UpdateCommands();
    // Disconnect is off while pg is not connected.
    EXPECT_FALSE(frame->GetAction(Cmd::Disconnect)->isEnabled());

    // A wrong password: the driver's refusal is told, nothing is connected.
    Login(env.pgUser(), QStringLiteral("falsch"), false);
    frame->GetAction(Cmd::Connect)->trigger();
    EXPECT_EQ(shownDSN, QString::fromLatin1(vtltest::kPgDsn));
    EXPECT_FALSE(app->Connections().IsConnected(pg));
    ASSERT_GE(Log().GetCount(), 1);
    // The driver's refusal must be the newest console row, with category 3.
    EXPECT_EQ(Log().GetRow(0).category, 3) << Log().GetRow(0).text.toStdString();

    // Cancelled: nothing happens.
    const int before = Log().GetCount();
    Login(env.pgUser(), env.pgPassword(), true, false);
    frame->GetAction(Cmd::Connect)->trigger();
    EXPECT_FALSE(app->Connections().IsConnected(pg));
    // A cancelled login writes no console row.
    EXPECT_EQ(Log().GetCount(), before);

    Login(env.pgUser(), env.pgPassword(), true);
    frame->GetAction(Cmd::Connect)->trigger();
    ASSERT_TRUE(app->Connections().IsConnected(pg));
    EXPECT_EQ(Log().GetRow(0).text, CZConnections::ConnectedText());
    frame->UpdateCommands();
    EXPECT_TRUE(frame->GetAction(Cmd::Disconnect)->isEnabled());
    // The password must appear in no console text and not in the config file.
    for (const QString& text : ConsoleTexts())
        EXPECT_FALSE(text.contains(env.pgPassword())) << text.toStdString();
    EXPECT_FALSE(ReadFile(configDir + QStringLiteral("/vtl.config")).contains(env.pgPassword()));

    // "Verbindung trennen..." asks first; No keeps the connection.
    app->ui.answer = CZUserInterface::AnswerNo;
    // The question text is checked, and with No the connection stays.
    frame->GetAction(Cmd::Disconnect)->trigger();
    EXPECT_EQ(app->ui.questions.value(0),
              QStringLiteral("Möchten Sie die Verbindung zur Datenquelle '%1' nun trennen?").arg(pg.GetDSN()));
    EXPECT_TRUE(app->Connections().IsConnected(pg));
    app->ui.answer = CZUserInterface::AnswerYes;
    frame->GetAction(Cmd::Disconnect)->trigger();
    EXPECT_FALSE(app->Connections().IsConnected(pg));

    // After a restart a script connects without any dialog: the keyring has the password.
    Stop();
    // A restart, after which the script below has to connect without the login dialog.
    Start();
    CSQLChildFrame* window = NewWindow(pg, QStringLiteral("CONNECT USER_DSN VtlPg;\nSELECT 1 AS eins;\n"));
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(RunEnded(window));
    EXPECT_TRUE(Output(window).contains(QStringLiteral("Ausführung erfolgreich beendet"))) << Output(window).toStdString();
    EXPECT_TRUE(app->Connections().IsConnected(pg));
    app->Options().m_logInOut.m_quitConnections = 1;
    app->ConnectionService().Disconnect(pg);
    // The login dialog starts from the remembered login, password included (masked).
    app->SetActiveDSN(pg);
    // The dialog is rejected, since only what it shows matters here: the remembered password must
    // fill its password field.
    Login(env.pgUser(), env.pgPassword(), true, false);
    frame->GetAction(Cmd::Connect)->trigger();
    EXPECT_EQ(shownPassword, env.pgPassword());
}

// What the script windows add to the program: the SQL menu's entries, Ctrl+Enter and F4 through the
// frame's keys into the window in front, and the history pane in the view menu with what ran.
TEST_F(MainFrameTest, RunAtCaretErrorsTransactionsAndHistoryAreInTheMenus)
{
    QStringList sqlEntries;
    // Collects the texts of the entries of the &SQL menu.
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() == QStringLiteral("&SQL")) {
            for (QAction* entry : action->menu()->actions())
                sqlEntries.append(entry->text());
        }
    }
    for (const char* text : {"Anweisung an der Einfügemarke ausführen", "Ab der Einfügemarke ausführen", "Nächster &Fehler",
                             "Automatisch bestätigen", "Bestätigen", "Zurücksetzen"})
        EXPECT_TRUE(sqlEntries.contains(QString::fromUtf8(text))) << text;

    CSQLChildFrame* window = NewWindow(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)),
                                       QStringLiteral("CONNECT USER_DSN VtlSqlite;\nSELECT 1 AS a;\n"));
    window->GetView()->FindAction(QStringLiteral("run"))->trigger();
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung erfolgreich beendet")));
    Activate();
    // After the run, with auto-commit on, Commit must be off.
    EXPECT_TRUE(frame->GetAction(Cmd::Commit)->isEnabled() == false) << "auto-commit is on";

    // Two statements on one line: "SELECT 2 AS a; " fills positions 0 to 14, so position 20 lies
    // in the second statement, which fails because its table does not exist.
    Editor(window)->setText(QStringLiteral("SELECT 2 AS a; SELECT * FROM fehlt_hier;"));
    Editor(window)->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 20L);
    Editor(window)->setFocus();
    // Ctrl+Return runs only the statement at the caret, so the output of the first SELECT must not
    // appear.
    QTest::keyClick(Editor(window), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(WaitForRun(window, QStringLiteral("Ausführung abgebrochen")));
    EXPECT_FALSE(Output(window).contains(QStringLiteral("Es waren"))) << "only the statement at the caret ran";
    Editor(window)->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    // F4 goes to the next error, which starts at position 15, right after "; ".
    QTest::keyClick(Editor(window), Qt::Key_F4);
    EXPECT_EQ(Editor(window)->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 15L);

    // The history lists the newest first: the failed statement, then SELECT 1 AS a from the first
    // run.
    ASSERT_TRUE(frame->ExecuteCommand(Cmd::ViewHistory));
    CHistoryBar* history = frame->GetHistoryBar();
    EXPECT_TRUE(history->isVisible());
    ASSERT_GE(history->GetShown().size(), 2);
    EXPECT_EQ(history->GetShown().at(0).statement, QStringLiteral("SELECT * FROM fehlt_hier"));
    EXPECT_FALSE(history->GetShown().at(0).ok);
    EXPECT_EQ(history->GetShown().at(1).statement, QStringLiteral("SELECT 1 AS a"));
}

}
