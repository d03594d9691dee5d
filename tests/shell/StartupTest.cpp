/*
 * Runs the shell program through whole start-and-stop cycles on a fresh temporary settings file
 * and configuration folder, and checks what each phase leaves behind: declared macros, the order
 * of recorded steps, files written, console and status bar texts, connections, plug-ins and script
 * windows. Each test builds a TestApp from command-line arguments, calls InitInstance, works on
 * the running program and ends with ExitInstance; tests that check a full close call
 * QueryCloseFrame and SaveFrameState before ExitInstance, the order the step log expects. Several
 * tests start a second TestApp on the same file and folder to see what the first run kept. Every
 * question goes to the fixture's fake user interface, whose preset answers take the place of a
 * user.
 */
#include "ShellFixture.h"
#include "ZDSN.h"
#include "catalog/ConnectionService.h"
#include "catalog/ZConnections.h"
#include "config/StartFolder.h"
#include "config/VtlConfig.h"
#include "workbench/RegistryConnections.h"
#include "plugins/PluginKernel.h"
#include "settings/PluginManager.h"
#include "catalog/DSNManager.h"
#include "engine/Makros.h"
#include "shell/ConsoleBar.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <Qsci/qsciscintilla.h>
#include "ui/StatusBar.h"

#include <QProgressBar>
#include "shell/ShellTexts.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QRegularExpression>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace {

// Looks the name up in its formatted form in the full macro list, so a macro counts as declared
// even when its value is empty.
bool Declared(const QString& name)
{
    QStringList keys;
    LE::MAKROS::GetMakroList(keys);
    return keys.contains(CZMakros::Format(name));
}

// Gives -1 for a step that was never logged, which then fails the order check below.
int Position(const QStringList& steps, const char* step)
{
    return int(steps.indexOf(QString::fromLatin1(step)));
}

class StartupTest : public ShellTest
{
};

TEST_F(StartupTest, StartsAndStopsInOrder)
{
    // "-cd" followed by a path sets the configuration directory; without it the program falls back
    // to its usual folder.
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    // These must exist once InitInstance returns; after the exit only some of them are checked
    // again.
    for (const char* name : {".ConfigDir", ".WorkingDir", ".MediaDir", ".PluginDir", ".Homepage", ".HelpURL",
                             ".ActiveDSN", ".DBMS", ".TableName", ".ForeignKeyName", ".PreferredDSN"})
        EXPECT_TRUE(Declared(QString::fromLatin1(name))) << name;
    QString value;
    LE::MAKROS::GetMakroValue(QStringLiteral(".ConfigDir"), value);
    EXPECT_EQ(value, configDir);
    LE::MAKROS::GetMakroValue(QStringLiteral(".WorkingDir"), value);
    EXPECT_EQ(value, configDir) << "the working directory defaults to the configuration directory";
    EXPECT_EQ(app.GetDocManager().GetDocuments().size(), 0) << "no document without a file";
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());

    // Closing follows the same order as a real close: ask, save the frame state, then exit.
    ASSERT_TRUE(app.QueryCloseFrame());
    app.SaveFrameState();
    app.ExitInstance();
    for (const char* name : {".ConfigDir", ".WorkingDir", ".PluginDir", ".Homepage", ".ActiveDSN", ".PreferredDSN",
                             ".ForeignKeyName"})
        EXPECT_FALSE(Declared(QString::fromLatin1(name))) << name;
    // Not every macro goes at the exit; this one stays declared.
    EXPECT_TRUE(Declared(QStringLiteral(".Year")));

    // Each step must come later in the log than the one before. If LoadConnections were logged at
    // index 6 and LoadOptions at 7, EXPECT_GT(6, 7) fails, and a missing step gives -1, which
    // fails as well, since the first comparison is against -1.
    const QStringList steps = app.GetStepLog();
    const char* const order[] = {"OpenSettingsStore", "ParseCommandLine", "DeclareMakros", "InitToolkit",
                                 "CreateDocTemplate", "CreateMainFrame", "LoadEditorComponent", "LoadOptions",
                                 "LoadConnections", "LoadSnippets", "DeclareContextMakros", "LoadPlugins",
                                 "ProcessShellCommand", "RestoreWindowPlacement", "ReloadViewOptions",
                                 "StartUpdateChecker", "Running", "CloseFrame", "SaveFrameState", "ExitInstance",
                                 "DeleteContextMakros", "SaveConnections", "SaveOptions", "UnloadPlugins",
                                 "StopUpdateChecker", "DeleteMakros", "Ended"};
    int previous = -1;
    for (const char* step : order) {
        const int at = Position(steps, step);
        EXPECT_GT(at, previous) << step << " in " << steps.join(QStringLiteral(", ")).toStdString();
        previous = at;
    }
    // The options were written to the file in the configuration directory, the directory to the store.
    EXPECT_TRUE(QFile::exists(configDir + QStringLiteral("/vtl.config")));
    // Reads the store back as the same INI file the program was given.
    QSettings store(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Makros/ConfigDir")).toString(), configDir);
    EXPECT_TRUE(store.contains(QStringLiteral("Settings/WindowState")));
}

TEST_F(StartupTest, NoRegistryTouchesNothingInTheStore)
{
    {
        // The order of the switches does not matter: "-cd" after "/noregistry" still takes the
        // following path.
        TestApp app({QStringLiteral("/noregistry"), QStringLiteral("-cd"), configDir}, settingsFile);
        // "cd" after "noregistry" still names the directory.
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.IsNoRegistry());
        QString value;
        LE::MAKROS::GetMakroValue(QStringLiteral(".ConfigDir"), value);
        EXPECT_EQ(value, configDir);
        app.MainFrame()->GetAction(32845)->trigger();
        ASSERT_TRUE(app.QueryCloseFrame());
        app.SaveFrameState();
        app.ExitInstance();
    }
    // Neither the test's settings file nor the store's default file may have been created by the
    // run.
    EXPECT_FALSE(QFile::exists(settingsFile));
    EXPECT_FALSE(QFile::exists(CSettingsStore::DefaultFileName()));
}

TEST_F(StartupTest, StoredDirectoriesAreUsedAndAMissingOneFallsBackToTheUsualFolder)
{
    // The store names a configuration folder that does not exist and a working folder that does.
    const QString working = dir.path() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(working));
    {
        QSettings store(settingsFile, QSettings::IniFormat);
        store.setValue(QStringLiteral("Makros/ConfigDir"), dir.path() + QStringLiteral("/gone"));
        store.setValue(QStringLiteral("Makros/WorkingDir"), working);
        store.setValue(QStringLiteral("Settings/PreferredDSN"), QStringLiteral("[Benutzer-DSN]: VtlSqlite"));
    }
    // The usual folder is removed first, so the test can see the program create it again.
    const QString usual = vtltest::TestEnvironment::get().configDir();
    QDir(usual).removeRecursively();
    // No "-cd" here, so only the store and the fallback decide the directories.
    TestApp app({}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    QString value;
    LE::MAKROS::GetMakroValue(QStringLiteral(".ConfigDir"), value);
    EXPECT_EQ(value, usual);
    EXPECT_TRUE(QFileInfo(usual).isDir()) << "the configuration directory is created";
    LE::MAKROS::GetMakroValue(QStringLiteral(".WorkingDir"), value);
    EXPECT_EQ(value, working);
    LE::MAKROS::GetMakroValue(QStringLiteral(".PreferredDSN"), value);
    EXPECT_EQ(value, QStringLiteral("[Benutzer-DSN]: VtlSqlite"));
    app.ExitInstance();
}

TEST_F(StartupTest, OpensTheNamedScriptAndFailsOnAMissingOne)
{
    // The script holds a non-ASCII character, so it has to be read in the right encoding.
    const QString script = dir.path() + QStringLiteral("/demo.vtlql");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SELECT 'ä' ;\n");
    }
    {
        TestApp app({QStringLiteral("-cd"), configDir, script}, settingsFile);
        ASSERT_TRUE(app.InitInstance());
        const QList<CZDocument*> documents = app.GetDocManager().GetDocuments();
        ASSERT_EQ(documents.size(), 1);
        EXPECT_EQ(documents.first()->GetPathName(), script);
        EXPECT_EQ(app.MainFrame()->GetMdiArea()->subWindowList().size(), 1);
        app.ExitInstance();
    }
    // A missing script makes InitInstance fail; ExitInstance is still called and must leave no
    // configuration macro behind.
    TestApp failing({QStringLiteral("-cd"), configDir, dir.path() + QStringLiteral("/missing.sql")}, settingsFile);
    EXPECT_FALSE(failing.InitInstance());
    failing.ExitInstance();
    EXPECT_FALSE(Declared(QStringLiteral(".ConfigDir")));
}

TEST_F(StartupTest, ExitQuestionCountsOpenConnections)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    // The question's text carries this count, as the expected string shows.
    app.openConnections = 3;
    app.ui.answer = CZUserInterface::AnswerNo;
    EXPECT_FALSE(app.QueryCloseFrame());
    EXPECT_EQ(app.ui.questions,
              QStringList{QStringLiteral("Es bestehen noch Verbindungen zu 3 Datenquellen. Möchten Sie diese "
                                         "Verbindungen nun trennen?")});
    // Closing the window asks a second time, and No again keeps the frame visible.
    app.MainFrame()->close();
    EXPECT_TRUE(app.MainFrame()->isVisible()) << "No keeps the program open";
    EXPECT_EQ(app.ui.questions.size(), 2) << "the window's close asks too";

    // With m_quitConnections at 1 the frame closes without asking, although three connections
    // remain.
    app.Options().m_logInOut.m_quitConnections = 1;
    EXPECT_TRUE(app.QueryCloseFrame());
    EXPECT_EQ(app.ui.questions.size(), 2) << "no question when closing at once";

    // Back at 0 with a Yes the close goes through; with no connections left no question is asked
    // at all.
    app.Options().m_logInOut.m_quitConnections = 0;
    app.ui.answer = CZUserInterface::AnswerYes;
    EXPECT_TRUE(app.QueryCloseFrame());
    app.openConnections = 0;
    app.ui.questions.clear();
    EXPECT_TRUE(app.QueryCloseFrame());
    EXPECT_TRUE(app.ui.questions.isEmpty());
    app.ExitInstance();
}

TEST_F(StartupTest, ReportsOfStartupReachTheConsoleOnlyOnceTheFrameExists)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    // Rows logged before the frame existed are not in this log; only later reports are.
    const CConsoleLog& log = app.MainFrame()->GetConsole()->Log();
    // The directory checks ran before the frame; the snippet count after it.
    ASSERT_GE(log.GetCount(), 1);
    // With no configuration file there are no snippets, so the last row is the zero form of the
    // count phrase.
    EXPECT_EQ(log.GetRow(log.GetCount() - 1).text, QStringLiteral("Es wurden keine SQL-Snippets gefunden."));
    app.ExitInstance();
}

TEST_F(StartupTest, SnippetsAreLoadedAndCountedWithWhatCouldNotBeRead)
{
    // Two snippets and one unknown element; the second snippet's SQL is tied to a particular
    // product.
    QDir().mkpath(configDir);
    QFile config(configDir + QStringLiteral("/vtl.config"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<vtl.config><snippets><sqlsnippet name=\"A\"><sql>SELECT 1</sql></sqlsnippet>"
                 "<sqlsnippet name=\"B\"><sql dbms=\"SQLite\">SELECT 2</sql></sqlsnippet><kaputt/>"
                 "</snippets></vtl.config>");
    config.close();
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    const CConsoleLog& log = app.MainFrame()->GetConsole()->Log();
    QStringList texts;
    for (int i = 0; i < log.GetCount(); ++i)
        texts.append(log.GetRow(i).text);
    // Only the two snippet elements are counted; the unknown element is reported on its own line
    // and kept in the file.
    EXPECT_TRUE(texts.contains(QStringLiteral("Es wurden 2 SQL-Snippets gefunden."))) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Das Element <kaputt> in <snippets> wurde nicht verstanden; es bleibt in "
                                              "der Konfigurationsdatei erhalten.")))
        << texts.join('\n').toStdString();
    app.ExitInstance();
}

TEST_F(StartupTest, StatusMessagesReachTheStatusBar)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame& frame = *app.MainFrame();
    // A value of 50 shows the progress bar with that value; 101 and -1, outside 0 to 100, hide it
    // again.
    SetStatusProgress(50);
    EXPECT_TRUE(frame.GetProgressBar()->isVisibleTo(&frame));
    EXPECT_EQ(frame.GetProgressBar()->value(), 50);
    SetStatusProgress(101);
    EXPECT_FALSE(frame.GetProgressBar()->isVisibleTo(&frame));
    SetStatusProgress(-1);
    EXPECT_FALSE(frame.GetProgressBar()->isVisibleTo(&frame));
    SetStatusText(QStringLiteral("Bitte warten..."));
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(CMainFrame::PaneText), QStringLiteral("Bitte warten..."));
    // The indicator panes are filled from GetOpenConnectionCount and GetDataSourceCounts, which
    // TestApp holds at zero.
    frame.UpdateIndicators();
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(CMainFrame::PaneConnections), QStringLiteral("Verbindungen: 0"));
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(CMainFrame::PaneDataSources),
              QStringLiteral("0 Benutzer-DSN / 0 System-DSN / 0 Datei-DSN"));
    app.ExitInstance();
    // Without a main window the senders do nothing.
    SetStatusText(QStringLiteral("niemand"));
}

// -1 and 0 both give "keine" with the plural, 1 gives "ein" with the singular, and any higher
// count gives the number with the plural.
TEST(ShellTextsTest, CountPhrase)
{
    const QString s = QStringLiteral("SQL-Snippet"), p = QStringLiteral("SQL-Snippets"), v = QStringLiteral("gefunden");
    EXPECT_EQ(ShellTexts::CountPhrase(-1, s, p, v), QStringLiteral("Es wurden keine SQL-Snippets gefunden."));
    EXPECT_EQ(ShellTexts::CountPhrase(0, s, p, v), QStringLiteral("Es wurden keine SQL-Snippets gefunden."));
    EXPECT_EQ(ShellTexts::CountPhrase(1, s, p, v), QStringLiteral("Es wurde ein SQL-Snippet gefunden."));
    EXPECT_EQ(ShellTexts::CountPhrase(3, s, p, v), QStringLiteral("Es wurden 3 SQL-Snippets gefunden."));
}

}

namespace {

// Writes down what the connection service tells the program.
class ConnectingApp : public TestApp
{
public:
    using TestApp::TestApp;
    // One entry per notification, "+" for a connect and "-" for a disconnect, followed by the data
    // source name, in the order they arrived.
    QStringList notified;

protected:
    void NotifyConnected(const CZDSN& dsn, bool on) override
    {
        // The program's own handling runs before the entry is recorded.
        TestApp::NotifyConnected(dsn, on);
        notified.append((on ? QStringLiteral("+") : QStringLiteral("-")) + dsn.GetDSN());
    }
};

QString ProductsInFile(const QString& configDir)
{
    // Opens the configuration file in the given folder; "(no file)" is returned when it cannot be
    // opened, otherwise the stored products joined with ';'.
    CVtlConfig config(configDir + QStringLiteral("/vtl.config"), true);
    if (!config.Open())
        return QStringLiteral("(no file)");
    return CConnectionService::ReadProducts(config).join(QLatin1Char(';'));
}

TEST_F(StartupTest, ConnectRemembersTheProductAndDisconnectAsksFirst)
{
    ConnectingApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    const CZDSN dsn = USER_DSN(QStringLiteral("VtlSqlite"));
    // The first connect of a new configuration: no file, no section yet.
    ASSERT_FALSE(QFile::exists(configDir + QStringLiteral("/vtl.config")));
    ASSERT_TRUE(app.ConnectionService().Connect(dsn, true));
    EXPECT_EQ(app.GetXmlProfileString(QStringLiteral("systems;dbms"), QStringLiteral("products"), QString()),
              QStringLiteral("Oracle;ACCESS;EXCEL;Microsoft SQL Server;SQLite"));
    // A second connect to a connected source fails and writes its reason as the first console row.
    EXPECT_FALSE(app.ConnectionService().Connect(dsn, true));
    const CConsoleLog& log = app.MainFrame()->GetConsole()->Log();
    EXPECT_EQ(log.GetRow(0).text, QStringLiteral("Es besteht bereits eine Verbindung zur Datenquelle '[Benutzer-DSN]: VtlSqlite'."));
    // A default-constructed data source cannot be connected.
    EXPECT_FALSE(app.ConnectionService().Connect(CZDSN(), true));

    // Making the source active sets .DBMS to the product of its connection.
    EXPECT_TRUE(app.SetActiveDSN(dsn));
    QString value;
    LE::MAKROS::GetMakroValue(QStringLiteral(".DBMS"), value);
    EXPECT_EQ(value, QStringLiteral("SQLite"));
    EXPECT_EQ(app.GetActiveDSN(true), dsn);

    // Disconnect asks first; No leaves the source connected and the call returns false.
    app.ui.answer = CZUserInterface::AnswerNo;
    EXPECT_FALSE(app.ConnectionService().Disconnect(app.GetActiveDSN(true)));
    EXPECT_EQ(app.ui.questions.last(), QStringLiteral("Möchten Sie die Verbindung zur Datenquelle 'VtlSqlite' nun trennen?"));
    EXPECT_TRUE(app.Connections().IsConnected(dsn));
    app.ui.answer = CZUserInterface::AnswerYes;
    EXPECT_TRUE(app.ConnectionService().Disconnect(app.GetActiveDSN(true)));
    // Exactly one connect and one disconnect notification reach the program.
    EXPECT_EQ(app.notified, (QStringList{QStringLiteral("+VtlSqlite"), QStringLiteral("-VtlSqlite")}));
    EXPECT_FALSE(app.ConnectionService().Disconnect(dsn)) << "no longer connected";
    app.ExitInstance();
}

// "Beenden" after a connect of the login command or of a script: every save at exit keeps the
// product that the connect wrote.
TEST_F(StartupTest, TheProductOfAConnectSurvivesTheExit)
{
    const CZDSN dsn = USER_DSN(QStringLiteral("VtlSqlite"));
    // The same check runs for both ways of connecting: the connection service and the script
    // connections.
    const std::function<bool(TestApp&)> connects[] = {
        [&](TestApp& app) { return app.ConnectionService().Connect(dsn, true); },
        [&](TestApp& app) { return app.ScriptConnections().Connect(dsn); },
    };
    for (const auto& connect : connects) {
        // Each round starts without a configuration file or store, so nothing left over from the
        // first round can satisfy the second.
        QFile::remove(configDir + QStringLiteral("/vtl.config"));
        QFile::remove(settingsFile);
        {
            TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
            ASSERT_TRUE(app.InitInstance());
            ASSERT_TRUE(connect(app));
            app.ui.answer = CZUserInterface::AnswerYes;
            ASSERT_TRUE(app.QueryCloseFrame());
            app.SaveFrameState();
            app.ExitInstance();
        }
        // The save at exit must keep the product list that the connect wrote rather than overwrite
        // it.
        EXPECT_EQ(ProductsInFile(configDir), QStringLiteral("Oracle;ACCESS;EXCEL;Microsoft SQL Server;SQLite"));
    }
}

TEST_F(StartupTest, RegistryConnectsAndRemembersItsEntriesAcrossStarts)
{
    const CZDSN dsn = USER_DSN(QStringLiteral("VtlSqlite"));
    {
        TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.ConnectionService().Connect(dsn, true));
        EXPECT_TRUE(app.Connections().IsConnected(dsn));
        EXPECT_EQ(app.Connections().GetCount(), 1);
        EXPECT_FALSE(app.GetDBMSName(dsn).isEmpty());
        // The login entry is set while connected; it outlives the disconnect, which drops the
        // connection count to 0, and the restart.
        CZConnectionInfo entry;
        entry.m_dsn = dsn;
        entry.m_user = QStringLiteral("anna");
        app.Connections().SetConnectionInfo(entry);
        app.ui.answer = CZUserInterface::AnswerYes;
        EXPECT_TRUE(app.ConnectionService().Disconnect(dsn));
        EXPECT_FALSE(app.Connections().IsConnected(dsn));
        EXPECT_EQ(app.Connections().GetCount(), 0);
        ASSERT_TRUE(app.QueryCloseFrame());
        app.ExitInstance();
    }
    TestApp again({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(again.InitInstance());
    const CZConnectionInfo* entry = again.Connections().GetConnectionInfo(dsn);
    ASSERT_NE(entry, nullptr) << "the remembered login survives the restart";
    EXPECT_EQ(entry->m_user, QStringLiteral("anna"));
    again.ExitInstance();
}

// The file dialogs of a new start open where the user last took a file from; a folder that is gone
// by then leaves them where they start without one.
TEST_F(StartupTest, FileDialogsStartInTheLastFolderAfterARestart)
{
    const QString chosen = dir.path() + QStringLiteral("/skripte");
    ASSERT_TRUE(QDir().mkpath(chosen));
    {
        TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app.InitInstance());
        // Remember takes a file path; what comes back at the next start is the folder that holds
        // it.
        CZStartFolder::Remember(chosen + QStringLiteral("/abfrage.sql"));
        app.ExitInstance();
    }
    const struct
    {
        const char* name;
        bool removed;
    } starts[] = {{"kept", false}, {"removed", true}};
    // First a restart with the folder still there, then one after it has been deleted.
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        if (start.removed) {
            ASSERT_TRUE(QDir(chosen).removeRecursively());
        }
        // Clears what this process remembers, so For can only return what the restart loaded.
        CZStartFolder::Forget();  // a new process knows nothing of the last one
        TestApp again({QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(again.InitInstance());
        const QString folder = CZStartFolder::For();
        // When the folder is gone, For must give the same answer as with nothing remembered at
        // all.
        if (start.removed) {
            EXPECT_NE(folder, chosen);
            CZStartFolder::Forget();
            EXPECT_EQ(folder, CZStartFolder::For());
        } else {
            EXPECT_EQ(folder, chosen);
        }
        again.ExitInstance();
    }
}

TEST_F(StartupTest, ScriptsOpenInScriptWindows)
{
    const QString script = dir.path() + QStringLiteral("/demo.vtlql");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SELECT 'ä' ;\n");
    }
    TestApp app({QStringLiteral("-cd"), configDir, script}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    const QList<QMdiSubWindow*> windows = app.MainFrame()->GetMdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 1);
    // A script opened from the command line sits in an MDI subwindow whose widget is a script
    // child frame.
    auto* window = qobject_cast<CSQLChildFrame*>(windows.first()->widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetDocument()->GetPathName(), script);
    EXPECT_EQ(window->GetView()->GetCtrl()->text(), QStringLiteral("SELECT 'ä' ;\n"));

    const CZDSN dsn = USER_DSN(QStringLiteral("VtlSqlite"));
    // NewQuery opens a second window for the given source with the given text; the document it
    // returns is a script document tied to that window.
    CZDocument* query = app.NewQuery(dsn, QStringLiteral("SELECT 1;"), false);
    ASSERT_NE(query, nullptr);
    ASSERT_EQ(app.MainFrame()->GetMdiArea()->subWindowList().size(), 2);
    auto* record = qobject_cast<CScriptDocument*>(query);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetWindow(), nullptr);
    EXPECT_EQ(record->GetDSN(), dsn);
    EXPECT_EQ(record->GetWindow()->GetView()->GetCtrl()->text(), QStringLiteral("SELECT 1;"));
    // Closing with open windows must not leave them to a deferred delete after the plug-ins go.
    app.ExitInstance();
}


// The plug-in manager's "Schließen" saves the list; the end of the program never does.
TEST_F(StartupTest, PluginsStayLoadedAcrossStartsAndLeaveWithTheirWindows)
{
    // The plug-in module is looked up in the folder named by the VTL_BIN_DIR environment variable.
    const QString module = qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/VTLPTextExport.so");
    ASSERT_TRUE(QFile::exists(module)) << module.toStdString();
    {
        TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app.InitInstance());
        // The manager gets an empty callback; its Close saves the plug-in list.
        CPluginManager manager(app.PluginKernel(), [] {});
        ASSERT_TRUE(manager.Add(module));
        manager.Close();
        // Switched off without the manager: never saved, on again at the next start.
        app.PluginKernel().ActivatePlugin(module, false);
        // A script window takes an observer of the plug-in; it must be gone before the unload.
        ASSERT_NE(app.NewQuery(CZDSN(), QString(), false), nullptr);
        app.ExitInstance();
        // The exit unloads every plug-in, even with the script window still open.
        EXPECT_EQ(app.PluginKernel().GetPluginCount(), 0);
    }
    TestApp again({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.PluginKernel().GetPluginCount(), 1);
    EXPECT_TRUE(again.PluginKernel().IsPluginActive(module));
    again.ExitInstance();
}

}

TEST_F(StartupTest, ExitSettlesEveryModifiedScriptBeforeAnyWindowGoes)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    // With this value the close asks about each modified script.
    app.Options().m_logInOut.m_saveDocuments = 0;
    const CZDSN dsn = USER_DSN(QStringLiteral("VtlSqlite"));
    ASSERT_NE(app.NewQuery(dsn, QStringLiteral("SELECT 1;"), false), nullptr);
    ASSERT_NE(app.NewQuery(dsn, QStringLiteral("SELECT 2;"), false), nullptr);
    // Empty text leaves this window unmodified, so no save question is asked about it.
    ASSERT_NE(app.NewQuery(dsn, QString(), false), nullptr);
    QMdiArea* area = app.MainFrame()->GetMdiArea();

    // The first is let go, the second cancelled: the program stays, with all three windows.
    app.ui.saveAnswers = {CZUserInterface::AnswerNo, CZUserInterface::AnswerCancel};
    EXPECT_FALSE(app.QueryCloseFrame());
    EXPECT_EQ(area->subWindowList().size(), 3);
    ASSERT_EQ(app.ui.saveQuestions.size(), 2) << "the unmodified window is not asked about";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Änderungen an Abfrage\\d+ speichern\\?$"))
                    .match(app.ui.saveQuestions.first())
                    .hasMatch())
        << app.ui.saveQuestions.first().toStdString();

    // Next time both are asked again; once settled, closing the windows asks nothing more.
    app.ui.saveAnswers = {CZUserInterface::AnswerNo, CZUserInterface::AnswerNo};
    // Both modified scripts are asked about again, bringing the count to 4, and once settled every
    // window closes without another question.
    EXPECT_TRUE(app.QueryCloseFrame());
    EXPECT_EQ(app.ui.saveQuestions.size(), 4);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    app.ExitInstance();
}

TEST_F(StartupTest, TheScriptWindowInFrontGivesTheActiveDataSource)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    const CZDSN user = USER_DSN(QStringLiteral("VtlSqlite"));
    const CZDSN system = SYSTEM_DSN(QStringLiteral("VtlSqliteSys"));
    auto* first = qobject_cast<CScriptDocument*>(app.NewQuery(user, QString(), false));
    auto* second = qobject_cast<CScriptDocument*>(app.NewQuery(system, QString(), false));
    ASSERT_TRUE(first && second && first->GetWindow() && second->GetWindow());
    QMdiArea* area = app.MainFrame()->GetMdiArea();
    // Expands the macro freshly at each call, so every check sees the current active source.
    auto activeDSN = [] { return LE::MAKROS::Makro(QStringLiteral("$(.ActiveDSN)")); };

    // The active source follows whichever subwindow is brought to the front.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->GetWindow()->parentWidget()));
    EXPECT_EQ(activeDSN(), user.GetAsString());
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->GetWindow()->parentWidget()));
    EXPECT_EQ(activeDSN(), system.GetAsString());

    // Picking another data source in the box of the window in front makes that one active.
    QComboBox* box = second->GetWindow()->GetDSNCombo();
    box->setCurrentIndex(box->findText(user.GetAsString()));
    EXPECT_EQ(second->GetDSN(), user);
    EXPECT_EQ(activeDSN(), user.GetAsString());
    // A window behind does not change it.
    QComboBox* behind = first->GetWindow()->GetDSNCombo();
    // A change in the box of a window behind does not change the active source.
    behind->setCurrentIndex(behind->findText(system.GetAsString()));
    EXPECT_EQ(activeDSN(), user.GetAsString());
    app.ExitInstance();
}

TEST_F(StartupTest, ScriptConnectAndDisconnectTakeTheProgramsOwnCommands)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    // The product list goes into an existing file only; the options make one.
    app.Options().SaveAll();
    app.Options().m_logInOut.m_quitConnections = 0;
    const CZDSN dsn = USER_DSN(QStringLiteral("VtlSqlite"));
    // Opens a script window, runs it, waits until nothing is pending or running and the output
    // shows an end message, and returns the output; empty when no window came up.
    auto run = [&app](const QString& script) {
        auto* document = qobject_cast<CScriptDocument*>(app.NewQuery(CZDSN(), script, false));
        EXPECT_TRUE(document && document->GetWindow());
        if (!document || !document->GetWindow())
            return QString();
        CSQLChildFrame* window = document->GetWindow();
        // The window is not in front here, so the command goes in as the F5 key would send it.
        window->GetView()->FindAction(QStringLiteral("run"))->trigger();
        const auto output = [window] { return window->GetOutputBar()->GetEdit()->toPlainText(); };
        EXPECT_TRUE(vtltest::WaitFor([window, output] {
            return !window->GetView()->IsRunPending() && !window->IsRunning()
                && (output().contains(QStringLiteral("Ausführung erfolgreich beendet"))
                    || output().contains(QStringLiteral("Ausführung abgebrochen")));
        })) << output().toStdString();
        return output();
    };

    // The user keeps the connection: the script hears that it could not be closed.
    app.ui.answer = CZUserInterface::AnswerNo;
    // The connect in the script succeeds, and the disconnect asks; the No keeps the connection and
    // the script reports that it could not be closed.
    const QString output = run(QStringLiteral("CONNECT USER_DSN VtlSqlite;\nDISCONNECT USER_DSN VtlSqlite;\n"));
    EXPECT_TRUE(app.Connections().IsConnected(dsn));
    EXPECT_TRUE(output.contains(QStringLiteral("Verbindung zu Datenquelle '[Benutzer-DSN]: VtlSqlite' konnte nicht beendet werden.")))
        << output.toStdString();
    ASSERT_EQ(app.ui.questions.size(), 1);
    EXPECT_EQ(app.ui.questions.first(), QStringLiteral("Möchten Sie die Verbindung zur Datenquelle 'VtlSqlite' nun trennen?"));
    // Like the menu's connect, the script's remembers the product.
    EXPECT_EQ(app.GetXmlProfileString(QStringLiteral("systems;dbms"), QStringLiteral("products"), QString()),
              QStringLiteral("Oracle;ACCESS;EXCEL;Microsoft SQL Server;SQLite"));

    // Connecting what is connected is no failure for a script; a Yes closes it.
    app.ui.answer = CZUserInterface::AnswerYes;
    // The second connect finds the source still connected and goes on; the Yes closes the
    // connection, and only one more question is asked.
    run(QStringLiteral("CONNECT USER_DSN VtlSqlite;\nDISCONNECT USER_DSN VtlSqlite;\n"));
    EXPECT_FALSE(app.Connections().IsConnected(dsn));
    EXPECT_EQ(app.ui.questions.size(), 2);
    app.Options().m_logInOut.m_saveDocuments = 2;
    app.ExitInstance();
}
