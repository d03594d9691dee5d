/*
 * Drives the main frame's "Extras" features through a running application. These are the
 * application looks and their stored id, the options and plug-in dialogs, the user tools menu with
 * its storage and launching, the user tools dialog, the standard tools taken from the environment,
 * and saved queries. Each TestApp is started with "-cd" on the test's config directory and reads
 * and writes settingsFile. A later instance sees what an earlier one stored only after Stop has
 * closed the frame, saved its state and exited. Modal dialogs are driven by zero-delay timers
 * queued just before the action is triggered; the callback runs inside the dialog's event loop and
 * finds the dialog as the active modal widget.
 */
#include "ShellFixture.h"
#include "catalog/ConnectionService.h"
#include "engine/Makros.h"
#include "settings/OptionsBasePage.h"
#include "settings/OptionsDlg.h"
#include "shell/ApplicationLook.h"
#include "shell/ConsoleBar.h"
#include "shell/FrameLook.h"
#include "shell/FrameUserTools.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "settings/QueryManager2.h"
#include "settings/QueryManagerDlg.h"
#include "support/TestEnvironment.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"
#include "shell/UserToolsDlg.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

namespace {

class FrameExtrasTest : public ShellTest
{
protected:
    QStringList Arguments() const { return {QStringLiteral("-cd"), configDir}; }

    // Writes straight into the INI file before an application starts, as if an earlier run had
    // stored the value; the QSettings object is destroyed, and so flushed, on return.
    void Store(const QString& key, const QVariant& value)
    {
        QSettings store(settingsFile, QSettings::IniFormat);
        store.setValue(key, value);
    }

    // The order matters: the frame must agree to close before its state is saved, and ExitInstance
    // comes last. Because Stop returns void, the ASSERT only leaves Stop, not the calling test.
    static void Stop(TestApp& app)
    {
        ASSERT_TRUE(app.QueryCloseFrame());
        app.SaveFrameState();
        app.ExitInstance();
    }

    // The current application palette's window colour, compared against the palette a look is
    // expected to have installed.
    static QColor Window() { return QApplication::palette().color(QPalette::Window); }

    // The entries of "Exte&rne Tools" as the user sees them.
    static QStringList ToolsMenu(CMainFrame& frame)
    {
        auto* menu = frame.findChild<QMenu*>(QStringLiteral("UserToolsMenu"));
        QStringList texts;
        // A marker entry instead of an empty list, so a missing menu cannot pass a check that
        // expects no tools.
        if (!menu)
            return {QStringLiteral("(kein Menü)")};
        EXPECT_EQ(menu->title(), QStringLiteral("Exte&rne Tools"));
        for (const QAction* action : menu->actions())
            texts.append(action->text());
        return texts;
    }
};

TEST(ApplicationLookTest, ElevenDistinctLooksWithTheirMenuTexts)
{
    const QList<int> ids = CApplicationLook::MenuCommands();
    // Ids 211 to 214 lie inside the range but are not in the menu.
    EXPECT_EQ(ids, (QList<int>{205, 206, 207, 208, 209, 210, 215, 216, 217, 218, 219}));
    QStringList texts;
    QSet<QString> looks;
    for (const int id : ids) {
        texts.append(CApplicationLook::MenuText(id));
        // A look is identified by its style name together with its window and highlight colours;
        // equal set and id counts mean no two entries share all three.
        looks.insert(CApplicationLook::StyleName(id) + CApplicationLook::Palette(id).color(QPalette::Window).name()
                     + CApplicationLook::Palette(id).color(QPalette::Highlight).name());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Windows &2000"), QStringLiteral("Office &XP"),
                                  QStringLiteral("&Windows XP"), QStringLiteral("Office 200&3"),
                                  QStringLiteral("Visual Studio 200&5"), QStringLiteral("Visual Studio 200&8"),
                                  QStringLiteral("Stil '&Blau'"), QStringLiteral("Stil 'S&chwarz'"),
                                  QStringLiteral("Stil '&Silber'"), QStringLiteral("Stil '&Aqua'"),
                                  QStringLiteral("Win&dows 7")}));
    EXPECT_EQ(looks.size(), ids.size()) << "every entry looks different";
    // The ids without an entry show the Office 2007 look and mark its entry.
    for (const int id : {211, 212, 213, 214}) {
        EXPECT_TRUE(CApplicationLook::MenuText(id).isEmpty());
        EXPECT_EQ(CApplicationLook::MenuCommand(id), 215);
        EXPECT_EQ(CApplicationLook::Palette(id), CApplicationLook::Palette(215));
    }
    // Ids just outside the range on either side, 204 and 220, both fall back to 209.
    EXPECT_EQ(CApplicationLook::Normalize(204), 209);
    EXPECT_EQ(CApplicationLook::Normalize(220), 209);
}

TEST_F(FrameExtrasTest, SwitchedLookIsRestoredAtTheNextStart)
{
    {
        TestApp app(Arguments(), settingsFile);
        ASSERT_TRUE(app.InitInstance());
        CMainFrame& frame = *app.MainFrame();
        // Without a stored value the application starts on look 209, and its menu entry carries
        // the check mark.
        EXPECT_EQ(frame.Look().Get(), 209) << "the default look without a stored one";
        EXPECT_TRUE(frame.GetAction(209)->isChecked());
        ASSERT_NE(frame.GetAction(207), nullptr);
        EXPECT_EQ(frame.GetAction(207)->text(), QStringLiteral("&Windows XP"));
        // Triggering the menu action is the whole switch: the look id, the radio mark and the
        // application palette must all follow.
        frame.GetAction(207)->trigger();
        EXPECT_EQ(frame.Look().Get(), 207);
        EXPECT_TRUE(frame.GetAction(207)->isChecked());
        EXPECT_FALSE(frame.GetAction(209)->isChecked()) << "one radio mark";
        EXPECT_EQ(Window(), CApplicationLook::Palette(207).color(QPalette::Window));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone again";
        Stop(app);
    }
    // Stop stored the chosen id, and the second start below must read it back and apply it.
    EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Settings/ApplicationLook")).toInt(),
              207);
    TestApp again(Arguments(), settingsFile);
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.MainFrame()->Look().Get(), 207);
    EXPECT_TRUE(again.MainFrame()->GetAction(207)->isChecked());
    EXPECT_EQ(Window(), QColor(QStringLiteral("#ece9d8")));
    again.ExitInstance();
}

// "Optionen..." and "Plugins..." in "E&xtras" open their dialogs over the program's own options and
// plug-in kernel; what the options dialog confirms is there at the next start.
TEST_F(FrameExtrasTest, OptionsAndPluginsOpenTheirDialogs)
{
    {
        TestApp app(Arguments(), settingsFile);
        ASSERT_TRUE(app.InitInstance());
        CMainFrame& frame = *app.MainFrame();
        ASSERT_NE(frame.GetAction(32828), nullptr);
        ASSERT_NE(frame.GetAction(32995), nullptr);
        EXPECT_EQ(frame.GetAction(32828)->text(), QStringLiteral("&Optionen..."));
        EXPECT_EQ(frame.GetAction(32995)->text(), QStringLiteral("&Plugins..."));

        QString title;
        // Queued before the trigger so that it runs inside the options dialog's modal loop. It
        // sets value 1005 on page 4 to 321 and accepts, which must show up in m_maxRows once
        // trigger returns.
        QTimer::singleShot(0, [&title] {
            auto* dialog = qobject_cast<COptionsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            dialog->SetActivePage(4);
            ASSERT_TRUE(dialog->GetPage(4)->SetValueText(1005, QStringLiteral("321")));
            dialog->accept();
        });
        frame.GetAction(32828)->trigger();
        EXPECT_EQ(title, QStringLiteral("Options"));
        EXPECT_EQ(app.Options().m_grid.m_maxRows, 321);

        QTimer::singleShot(0, [&title] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            // The plug-in dialog is only rejected, so nothing from it is expected to change.
            qobject_cast<QDialog*>(dialog)->reject();
        });
        frame.GetAction(32995)->trigger();
        EXPECT_EQ(title, QStringLiteral("Plugin-Manager"));
        Stop(app);
    }
    TestApp again(Arguments(), settingsFile);
    ASSERT_TRUE(again.InitInstance());
    // The value accepted in the options dialog was stored by Stop and is read again by the fresh
    // instance.
    EXPECT_EQ(again.Options().m_grid.m_maxRows, 321);
    again.ExitInstance();
}

TEST_F(FrameExtrasTest, StoredLookIsAppliedAtCreation)
{
    const struct {
        QVariant stored;
        int look;
        int marked;
        const char* style;
    } cases[] = {
        {211, 211, 215, "fusion"},  // Office 2007 in its current style
        {205, 205, 205, "windows"},
        {216, 216, 216, "fusion"},
        {3, 209, 209, "fusion"},    // unknown ids take the default
        {220, 209, 209, "fusion"},
        {QStringLiteral("blau"), 209, 209, "fusion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Each iteration overwrites the stored value before starting a new instance, so the cases
        // do not influence each other.
        Store(QStringLiteral("Settings/ApplicationLook"), c.stored);
        TestApp app(Arguments(), settingsFile);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.MainFrame()->Look().Get(), c.look);
        EXPECT_TRUE(app.MainFrame()->GetAction(c.marked)->isChecked());
        EXPECT_EQ(QApplication::style()->name(), QString::fromLatin1(c.style));
        EXPECT_EQ(Window(), CApplicationLook::Palette(c.look).color(QPalette::Window));
        app.ExitInstance();
        // After exit, the stored value equals the look that was applied, so an invalid stored
        // value is replaced by 209.
        EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Settings/ApplicationLook")).toInt(),
                  c.look)
            << "what was applied is what is stored";
    }
    EXPECT_EQ(CApplicationLook::Palette(211).color(QPalette::Window), QColor(QStringLiteral("#bfdbff")));
}

TEST_F(FrameExtrasTest, FirstStartOffersTheTwoStandardToolsAgainWhenAllWereDeleted)
{
    const QStringList standard{QStringLiteral("&Texteditor"), QStringLiteral("&Dateimanager")};
    {
        TestApp app(Arguments(), settingsFile);
        ASSERT_TRUE(app.InitInstance());
        CMainFrame& frame = *app.MainFrame();
        EXPECT_EQ(ToolsMenu(frame), standard);
        EXPECT_EQ(frame.GetAction(32936)->text(), QStringLiteral("&Texteditor"));
        EXPECT_EQ(frame.GetAction(32937)->text(), QStringLiteral("&Dateimanager"));
        // Only two tools exist, so the third command id has no action.
        EXPECT_EQ(frame.GetAction(32938), nullptr);
        EXPECT_EQ(frame.UserTools().Tools().GetTool(1)->m_command, QStringLiteral("xdg-open"));
        frame.UserTools().Tools().RemoveAll();
        // Removing the tools does not update the menu until Rebuild runs.
        frame.UserTools().Rebuild();
        EXPECT_TRUE(ToolsMenu(frame).isEmpty());
        EXPECT_EQ(frame.GetAction(32936), nullptr);
        Stop(app);
    }
    // A count of 0 is stored, yet the next start below still offers both standard tools again.
    EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("UserTools/Count")).toInt(), 0);
    TestApp again(Arguments(), settingsFile);
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(ToolsMenu(*again.MainFrame()), standard);
    again.ExitInstance();
}

TEST_F(FrameExtrasTest, ToolsAreKeptWithTheFrameStateButNotWithNoRegistry)
{
    {
        TestApp app(Arguments(), settingsFile);
        ASSERT_TRUE(app.InitInstance());
        CZUserToolsManager& tools = app.MainFrame()->UserTools().Tools();
        // Removes the text editor, so the new "&Diff" tool is second in the list.
        ASSERT_TRUE(tools.RemoveTool(tools.GetTool(0)));
        CZUserTool* tool = tools.CreateNewTool();
        tool->m_name = QStringLiteral("&Diff");
        tool->m_command = QStringLiteral("/usr/bin/diff");
        // The quoted argument with a blank and the unexpanded macros must come back unchanged
        // after a restart.
        tool->m_arguments = QStringLiteral("\"$(.WorkingDir)/a b.sql\" x.sql");
        tool->m_initialDirectory = QStringLiteral("$(.ConfigDir)");
        Stop(app);
    }
    {
        TestApp again(Arguments(), settingsFile);
        ASSERT_TRUE(again.InitInstance());
        EXPECT_EQ(ToolsMenu(*again.MainFrame()), (QStringList{QStringLiteral("&Dateimanager"), QStringLiteral("&Diff")}));
        // After the restart, id 32937 belongs to the second entry, which is now "&Diff".
        const CZUserTool* tool = again.MainFrame()->UserTools().Tools().FindTool(32937);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->m_command, QStringLiteral("/usr/bin/diff"));
        EXPECT_EQ(tool->m_arguments, QStringLiteral("\"$(.WorkingDir)/a b.sql\" x.sql"));
        EXPECT_EQ(tool->m_initialDirectory, QStringLiteral("$(.ConfigDir)"));
        again.ExitInstance();
    }
    // A byte-for-byte snapshot of the settings file, taken before the run with "/noregistry".
    const QByteArray before = [this] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TestApp unregistered({QStringLiteral("/noregistry"), QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(unregistered.InitInstance());
    EXPECT_EQ(ToolsMenu(*unregistered.MainFrame()), (QStringList{QStringLiteral("&Texteditor"), QStringLiteral("&Dateimanager")}))
        << "nothing is read from the store";
    unregistered.MainFrame()->UserTools().Tools().RemoveAll();
    // Removing all tools and switching the look would both be stored in a normal run; with
    // "/noregistry" the file must stay as it was.
    unregistered.MainFrame()->GetAction(216)->trigger();
    Stop(unregistered);
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "nothing is written either";
}

TEST_F(FrameExtrasTest, ToolReceivesTheExpandedWorkingDirectoryAsOneArgument)
{
    // A folder with a blank: the expanded path must still arrive as one argument.
    const QString working = dir.path() + QStringLiteral("/mit Leerzeichen");
    ASSERT_TRUE(QDir().mkpath(working));
    Store(QStringLiteral("Makros/WorkingDir"), working);
    const QString script = dir.path() + QStringLiteral("/args.sh");
    const QString output = dir.path() + QStringLiteral("/args.txt");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script prints each argument it received on its own line into a temporary file and
        // only then renames it, so the polling loop below never reads a half-written output.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(output).toUtf8());
        file.close();
        // Without the owner's execute bit the tool could not be started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TestApp app(Arguments(), settingsFile);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame& frame = *app.MainFrame();
    CZUserTool* tool = frame.UserTools().Tools().CreateNewTool();
    ASSERT_NE(tool, nullptr);
    tool->m_name = QStringLiteral("&Argumente");
    tool->m_command = script;
    // After expansion the argument contains the folder's blank. The expected output is a single
    // line, which shows it arrived as one argument rather than being split in two.
    tool->m_arguments = QStringLiteral("$(.WorkingDir)/x.txt");
    tool->m_initialDirectory = QStringLiteral("$(.WorkingDir)");
    frame.UserTools().Rebuild();
    // The two standard tools take 32936 and 32937, so the new tool is 32938.
    ASSERT_NE(frame.GetAction(32938), nullptr);
    frame.GetAction(32938)->trigger();
    QElapsedTimer wait;
    wait.start();
    // Waits up to 60 seconds, since the tool runs as a separate process.
    while (!QFile::exists(output) && wait.elapsed() < 60000)
        QThread::msleep(10);
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the tool did not run";
    EXPECT_EQ(QString::fromUtf8(result.readAll()), working + QStringLiteral("/x.txt\n"));

    // A program that is not there is reported, not silently dropped.
    tool->m_command = dir.path() + QStringLiteral("/fehlt");
    // Invoke returns false for a missing program, and the failure appears as the console log's
    // first row with the tool name without its "&".
    EXPECT_FALSE(frame.UserTools().Invoke(32938));
    const CConsoleLog& log = frame.GetConsole()->Log();
    ASSERT_GE(log.GetCount(), 1);
    EXPECT_EQ(log.GetRow(0).text,
              QStringLiteral("Das externe Tool 'Argumente' (%1) konnte nicht gestartet werden.").arg(tool->m_command));
    app.ExitInstance();
}


// The text editor is the one the user's environment names, with its own arguments kept apart
// from the program; without one the desktop opens the file.
TEST(StandardToolsTest, TheTextEditorFollowsTheEnvironment)
{
    // The current values are saved so that they can be restored after the cases below have changed
    // them.
    const QByteArray visual = qgetenv("VISUAL"), editor = qgetenv("EDITOR");
    const struct {
        const char* visual;
        const char* editor;
        QString command;
        QString arguments;
    } cases[] = {
        {"", "", QStringLiteral("xdg-open"), QStringLiteral("\"$(.ConfigDir)/vtl.config\"")},
        {"", "mousepad", QStringLiteral("mousepad"), QStringLiteral("\"$(.ConfigDir)/vtl.config\"")},
        {"code --wait", "vi", QStringLiteral("code"), QStringLiteral("--wait \"$(.ConfigDir)/vtl.config\"")},
    };
    for (const auto& c : cases) {
        qputenv("VISUAL", c.visual);
        qputenv("EDITOR", c.editor);
        CZUserToolsManager tools(32936, 32941);
        CFrameUserTools::AddStandardTools(tools);
        ASSERT_EQ(tools.GetCount(), 2);
        EXPECT_EQ(tools.GetTool(0)->m_name, QStringLiteral("&Texteditor"));
        EXPECT_EQ(tools.GetTool(0)->m_command, c.command) << c.visual << "/" << c.editor;
        EXPECT_EQ(tools.GetTool(0)->m_arguments, c.arguments);
        EXPECT_EQ(tools.GetTool(1)->m_name, QStringLiteral("&Dateimanager"));
        EXPECT_EQ(tools.GetTool(1)->m_command, QStringLiteral("xdg-open"));
    }
    qputenv("VISUAL", visual);
    qputenv("EDITOR", editor);
}

TEST(UserToolsDlgTest, EditsACopyAndKeepsBadInputForTheUser)
{
    ShellUserInterface ui;
    CZUserInterface::SetCurrent(&ui);
    CZUserToolsManager tools(32936, 32941);
    CFrameUserTools::AddStandardTools(tools);
    ASSERT_EQ(tools.GetCount(), 2);
    {
        // The dialog edits a copy: both tools are removed, which disables the delete button, but
        // reject leaves the manager at two tools.
        CUserToolsDlg cancelled(tools);
        cancelled.Select(0);
        cancelled.RemoveTool();
        cancelled.RemoveTool();
        EXPECT_TRUE(cancelled.GetEntries().isEmpty());
        EXPECT_FALSE(cancelled.DeleteButton()->isEnabled());
        cancelled.reject();
        EXPECT_EQ(tools.GetCount(), 2) << "Cancel changes nothing";
    }
    CUserToolsDlg dialog(tools);
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("&Texteditor"));
    dialog.Select(1);
    EXPECT_EQ(dialog.ArgumentsEdit()->text(), QStringLiteral("\"$(.WorkingDir)\""));
    // Four additions bring the list to six; the fifth is refused, the new-tool button is disabled,
    // and the last added tool stays current at index 5.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(dialog.AddTool());
    EXPECT_FALSE(dialog.AddTool()) << "six tools at most";
    EXPECT_FALSE(dialog.NewButton()->isEnabled());
    EXPECT_EQ(dialog.GetCurrent(), 5);
    dialog.show();
    // The new tools have no command, so accept reports the first one by name, keeps the dialog
    // open and writes nothing to the manager.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "a tool without a program keeps the dialog open";
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Das Tool 'Neues Tool' hat keinen Befehl.")});
    EXPECT_EQ(tools.GetCount(), 2);

    // Going from the end downwards keeps the indexes of the rows that are not yet visited stable
    // while tools 5, 4 and 3 are removed and tool 2 is filled in.
    for (int i = 5; i >= 2; --i) {
        dialog.Select(i);
        if (i == 2) {
            dialog.NameEdit()->setText(QStringLiteral("&Ausgabe"));
            dialog.CommandEdit()->setText(QStringLiteral("/bin/cat"));
            dialog.ArgumentsEdit()->setText(QStringLiteral("$(.WorkingDir)/x.txt"));
        } else {
            dialog.RemoveTool();
        }
    }
    dialog.Select(0);
    // Removing the text editor at index 0 leaves "&Dateimanager" and "&Ausgabe".
    dialog.RemoveTool();
    EXPECT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("&Ausgabe"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(tools.GetCount(), 2);
    EXPECT_EQ(tools.GetTool(0)->m_name, QStringLiteral("&Dateimanager"));
    // Once accepted, the second tool gets id 32937 and carries the command and arguments typed
    // into the dialog.
    EXPECT_EQ(tools.FindTool(32937)->m_command, QStringLiteral("/bin/cat"));
    EXPECT_EQ(tools.FindTool(32937)->m_arguments, QStringLiteral("$(.WorkingDir)/x.txt"));
    CZUserInterface::SetCurrent(nullptr);
}


// "Gespeicherte Abfragen..." in "E&xtras": "Einfügen" puts the chosen query's text for the front
// window's database system at its caret, "In neuem Fenster" opens it for the active data source.
TEST_F(FrameExtrasTest, ASavedQueryGoesToTheFrontEditorOrANewWindow)
{
    TestApp app(Arguments(), settingsFile);
    ASSERT_TRUE(app.InitInstance());
    CQueryManager2 catalogue(app.Options().GetConfigFile());
    catalogue.Load();
    // Two rows share the name: one with no database system and one for SQLite, each with different
    // text so the test can tell which was used.
    ASSERT_TRUE(catalogue.Store(QStringLiteral("Lagerbestand"), QString(), QStringLiteral("SELECT 'allgemein'")));
    ASSERT_TRUE(catalogue.Store(QStringLiteral("Lagerbestand"), QStringLiteral("SQLite"), QStringLiteral("SELECT 'sqlite'")));
    ASSERT_TRUE(catalogue.Save());
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    ASSERT_TRUE(app.ConnectionService().Connect(dsn, true));
    auto* document = qobject_cast<CScriptDocument*>(app.NewQuery(dsn, QStringLiteral("-- oben\n"), false));
    ASSERT_NE(document, nullptr);
    QsciScintilla* editor = document->GetWindow()->GetView()->GetCtrl();
    editor->setCursorPosition(1, 0);
    CMainFrame& frame = *app.MainFrame();
    ASSERT_EQ(frame.GetCurrentWindow(), document->GetWindow());
    QAction* command = frame.GetAction(32858);
    ASSERT_NE(command, nullptr);

    // The default row chosen: the name decides, the text is the one for SQLite.
    const auto choose = [](const char* button) {
        QTimer::singleShot(0, [button] {
            auto* dialog = qobject_cast<CQueryManagerDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QTreeWidgetItem* row : dialog->GetList()->findItems(QStringLiteral("Lagerbestand"), Qt::MatchExactly)) {
                if (row->text(1) == QStringLiteral("< Default >"))
                    dialog->GetList()->setCurrentItem(row);
            }
            QPushButton* use = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_TRUE(use->isEnabled());
            QTest::mouseClick(use, Qt::LeftButton);
        });
    };
    choose("insert");
    command->trigger();
    // Although the default row was chosen, the text inserted is the SQLite one, matching the front
    // window's data source.
    EXPECT_EQ(editor->text(), QStringLiteral("-- oben\nSELECT 'sqlite'"));

    const int windows = int(frame.GetScriptWindows().size());
    choose("newWindow");
    command->trigger();
    ASSERT_EQ(frame.GetScriptWindows().size(), windows + 1);
    CSQLChildFrame* opened = frame.GetCurrentWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetView()->GetCtrl()->text(), QStringLiteral("SELECT 'sqlite'"));
    // The new window is bound to the same data source as the window that was in front.
    EXPECT_EQ(opened->GetDocument()->GetDSN().GetAsString(), dsn.GetAsString());
    EXPECT_EQ(editor->text(), QStringLiteral("-- oben\nSELECT 'sqlite'")) << "the first window keeps its text";
    // Scripted answers, two "No" for save prompts and one "Yes", so that closing the frame in Stop
    // does not wait for the user.
    app.ui.saveAnswers = {CZUserInterface::AnswerNo, CZUserInterface::AnswerNo};
    app.ui.answers = {CZUserInterface::AnswerYes};
    Stop(app);
}

}
