// The script windows as a user keeps them open all day: where the keys go, the window's own
// commands in the menu and on its tool bar, and plug-ins that come and go while windows are open.
#include "ShellFixture.h"
#include "ZDSN.h"
#include "catalog/DSNManager.h"
#include "plugins/PluginKernel.h"
#include "settings/PluginManager.h"
#include "shell/CommandIds.h"
#include "shell/ConsoleBar.h"
#include "shell/ConsoleLog.h"
#include "shell/FrameRecentFiles.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "ui/PropertyPage.h"
#include "ui/QtUserInterface.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

using vtltest::WaitFor;

const QString kTextExport = qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/VTLPTextExport.so");
const QByteArray kNoPlugins = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<plugins/>\n</vtl.config>\n";

class ScriptWindowDesk : public ShellTest
{
protected:
    void TearDown() override
    {
        if (!app)
            return;
        app->Options().m_logInOut.m_saveDocuments = 2;
        app->ExitInstance();
        app.reset();
    }

    // The program, active; `config` is the configuration it finds (none: a first start).
    void Start(const QByteArray& config = QByteArray())
    {
        if (!config.isEmpty()) {
            QFile file(configDir + QStringLiteral("/vtl.config"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(config);
        }
        app = std::make_unique<TestApp>(QStringList{QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    static QsciScintilla* Editor(CSQLChildFrame* window) { return window->GetView()->GetCtrl(); }
    static QString Output(CSQLChildFrame* window) { return window->GetOutputBar()->GetText(); }

    // F5 in the window; the output once the run has ended.
    static QString Run(CSQLChildFrame* window, const QString& script)
    {
        Editor(window)->setText(script);
        Editor(window)->setFocus();
        QTest::keyClick(Editor(window), Qt::Key_F5);
        EXPECT_TRUE(WaitFor([window] { return !window->GetView()->IsRunPending() && !window->IsRunning(); }));
        return Output(window);
    }

    // F7 in the window; the output once the check has ended.
    QString Check(CSQLChildFrame* window, const QString& script)
    {
        // A connect's progress dialog takes the activation, which no window manager gives back here.
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        window->GetOutputBar()->Clear();
        Editor(window)->setText(script);
        Editor(window)->setFocus();
        QTest::keyClick(Editor(window), Qt::Key_F7);
        EXPECT_TRUE(WaitFor([window] {
            const QString output = Output(window);
            return (output.contains(QStringLiteral("Prüfung erfolgreich beendet"))
                    || output.contains(QStringLiteral("Prüfung abgebrochen")))
                   && !window->IsRunning();
        }));
        return Output(window);
    }

    // Typing as a user does: the keys go to whatever has the focus.
    static void Type(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }

    // Works on the next modal sheet once it shows, then closes it with OK.
    static void OnSheet(const std::function<void(CZPropertySheet&)>& edit, bool& shown)
    {
        QTimer::singleShot(0, [edit, &shown] {
            auto* sheet = qobject_cast<CZPropertySheet*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            shown = true;
            edit(*sheet);
            sheet->accept();
        });
    }

    QString WriteScript(const QString& name, const QString& text) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    std::unique_ptr<TestApp> app;
    CMainFrame* frame = nullptr;
};

// However a script window comes, the keys typed at once land in its editor, even when the schema
// tree had them; closing a window hands them to the editor of the window that comes to the front.
TEST_F(ScriptWindowDesk, NewAndOpenedScriptsTakeTheKeysAtOnce)
{
    Start();
    const QString opened = WriteScript(QStringLiteral("offen.vtlql"), QStringLiteral("-- offen\n"));
    const QString recent = WriteScript(QStringLiteral("zuletzt.vtlql"), QStringLiteral("-- zuletzt\n"));
    QTreeView* tree = frame->GetSchemaBrowser()->GetTreeView();
    const struct
    {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"Ctrl+N", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier); }},
        {"Neue Abfrage of the schema browser", [this] { frame->NewQuery(CZDSN(), QString()); }},
        {"an opened file", [this, opened] { app->OpenDocumentFile(opened); }},
        {"a recent file",
         [this, recent] {
             frame->RecentFiles().Add(recent);
             frame->RecentFiles().Open(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = frame->GetScriptWindows().size();
        tree->setFocus();
        ASSERT_TRUE(WaitFor([tree] { return tree->hasFocus(); }));
        c.open();
        ASSERT_TRUE(WaitFor([this, before] { return frame->GetScriptWindows().size() == before + 1; }));
        CSQLChildFrame* window = frame->GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        Type(QStringLiteral("SELECT 1;"));
        EXPECT_TRUE(Editor(window)->text().contains(QStringLiteral("SELECT 1;")))
            << Editor(window)->text().toStdString();
    }

    app->Options().m_logInOut.m_saveDocuments = 2;
    CSQLChildFrame* front = frame->GetCurrentWindow();
    Editor(front)->setFocus();
    ASSERT_TRUE(frame->CloseWindow(front));
    ASSERT_TRUE(WaitFor([this, front] {
        CSQLChildFrame* next = frame->GetCurrentWindow();
        return next && next != front && Editor(next)->hasFocus();
    }));
    CSQLChildFrame* next = frame->GetCurrentWindow();
    Editor(next)->clear();
    Type(QStringLiteral("SELECT 2;"));
    EXPECT_EQ(Editor(next)->text(), QStringLiteral("SELECT 2;"));
}

// "Ergebnis-Fenster schließen", "Ausgabefenster" and "Eigenschaften" are in the "SQL" menu and on
// the window's tool bar, enabled and checked as the window stands; the properties show the run
// settings and the text export's page, and what is changed there holds for that window.
TEST_F(ScriptWindowDesk, TheWindowsOwnCommandsAreInTheMenuAndOnItsToolBar)
{
    Start();
    CSQLChildFrame* window = qobject_cast<CScriptDocument*>(
        app->NewQuery(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)), QString(), false))->GetWindow();
    ASSERT_NE(window, nullptr);
    QMenu* sql = nullptr;
    for (QAction* entry : frame->menuBar()->actions()) {
        if (entry->text() == QStringLiteral("&SQL"))
            sql = entry->menu();
    }
    ASSERT_NE(sql, nullptr);
    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("SQL Client Toolbar"));
    ASSERT_NE(toolBar, nullptr);
    const struct
    {
        int command;
        const char* action;
        const char* text;
    } commands[] = {
        {Cmd::CloseGrids, "closeGrids", "Ergebnis-Fenster schließen"},
        {Cmd::OutputPane, "outputPane", "Ausgabefenster"},
        {Cmd::WindowProperties, "properties", "Eigenschaften"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.text);
        QAction* entry = frame->GetAction(c.command);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(sql->actions().contains(entry));
        EXPECT_TRUE(toolBar->actions().contains(window->FindAction(QString::fromLatin1(c.action))));
    }

    frame->UpdateCommands();
    EXPECT_FALSE(frame->GetAction(Cmd::CloseGrids)->isEnabled()) << "no grid yet";
    EXPECT_TRUE(WaitFor([this] {
        frame->UpdateCommands();
        return frame->GetAction(Cmd::OutputPane)->isChecked();
    }));
    const QString output = Run(window, QStringLiteral("CONNECT USER_DSN VtlSqlite;\nSELECT 1 AS a;"));
    ASSERT_TRUE(output.contains(QStringLiteral("Ausführung erfolgreich beendet"))) << output.toStdString();
    ASSERT_EQ(window->GetGridBars().size(), 1);
    EXPECT_TRUE(frame->ExecuteCommand(Cmd::CloseGrids));
    EXPECT_TRUE(window->GetGridBars().isEmpty());
    frame->UpdateCommands();
    EXPECT_FALSE(frame->GetAction(Cmd::CloseGrids)->isEnabled());

    EXPECT_TRUE(frame->ExecuteCommand(Cmd::OutputPane));
    EXPECT_TRUE(window->GetOutputBar()->isHidden());
    frame->UpdateCommands();
    EXPECT_FALSE(frame->GetAction(Cmd::OutputPane)->isChecked());
    EXPECT_TRUE(frame->ExecuteCommand(Cmd::OutputPane));
    EXPECT_TRUE(window->GetOutputBar()->isVisible());
    frame->UpdateCommands();
    EXPECT_TRUE(frame->GetAction(Cmd::OutputPane)->isChecked());

    // The real sheet, as the user sees it.
    CZQtUserInterface sheets;
    CZUserInterface::SetCurrent(&sheets);
    bool shown = false;
    QStringList tabs;
    OnSheet(
        [&tabs, window](CZPropertySheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(),
                      QStringLiteral("Eigenschaften zur SQL-Ausführung (%1)").arg(window->windowTitle()));
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                tabs.append(sheet.Tabs()->tabText(i));
                if (auto* enabled = sheet.GetPage(i)->findChild<QCheckBox*>(QStringLiteral("enabled"))) {
                    EXPECT_EQ(enabled->text(), QStringLiteral("Aktiviert (für die aktuelle Abfrage)"));
                }
            }
            sheet.GetPage(0)->findChild<QLineEdit*>()->setText(QStringLiteral("7"));
        },
        shown);
    EXPECT_TRUE(frame->ExecuteCommand(Cmd::WindowProperties));
    CZUserInterface::SetCurrent(&app->ui);
    EXPECT_TRUE(shown);
    EXPECT_EQ(tabs.size(), 2) << tabs.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(tabs.value(0), QStringLiteral("Allgemeines"));
    EXPECT_EQ(window->GetRunSettings().maxRows, 7);
}

// A plug-in added in the manager works at once in the windows that are open; removed, it leaves
// them, and its command is SQL again (the check passes it on to the database unchecked). While a
// window runs a script the plug-in cannot be removed.
TEST_F(ScriptWindowDesk, PluginsAddedOrRemovedReachTheOpenWindows)
{
    Start(kNoPlugins);
    CSQLChildFrame* window = qobject_cast<CScriptDocument*>(app->NewQuery(CZDSN(), QString(), false))->GetWindow();
    ASSERT_NE(window, nullptr);
    const QString passedOn = QStringLiteral("Prüfung wird übersprungen");
    EXPECT_TRUE(Check(window, QStringLiteral("TEXTEXPORT ON;")).contains(passedOn));

    CPluginManager manager(app->PluginKernel(), [] { DSNManager().NotifyPluginsChanged(); });
    ASSERT_TRUE(manager.Add(kTextExport));
    const QList<CPluginRow> rows = manager.Rows();
    ASSERT_EQ(rows.size(), 1);
    const QString claimed = Check(window, QStringLiteral("TEXTEXPORT ON;"));
    EXPECT_FALSE(claimed.contains(passedOn)) << claimed.toStdString();
    EXPECT_TRUE(claimed.contains(QStringLiteral("Prüfung erfolgreich beendet"))) << claimed.toStdString();

    // A run may be using the observer: the plug-in stays, and says so.
    Editor(window)->setText(QStringLiteral(
        "CONNECT USER_DSN VtlSqlite;\n"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) SELECT count(*) FROM c;"));
    window->GetView()->OnRun();
    ASSERT_TRUE(WaitFor([window] { return window->IsRunning() && window->GetRunControl().IsInDriver(); }));
    app->ui.answers = {CZUserInterface::AnswerYes};
    EXPECT_FALSE(manager.Remove(rows.first()));
    EXPECT_EQ(app->ui.messages, QStringList{CPluginManager::NotInUseWarning()});
    window->GetRunControl().Cancel();
    ASSERT_TRUE(WaitFor([window] { return !window->IsRunning(); }, 60000));
    EXPECT_FALSE(Check(window, QStringLiteral("TEXTEXPORT ON;")).contains(passedOn));

    app->ui.answers = {CZUserInterface::AnswerYes};
    ASSERT_TRUE(manager.Remove(rows.first()));
    manager.Rows();
    EXPECT_EQ(app->PluginKernel().GetPluginCount(), 0);
    EXPECT_TRUE(Check(window, QStringLiteral("TEXTEXPORT ON;")).contains(passedOn));
}

// Escape and Yes during a long statement: the window says the user cancelled, as a warning, and
// the program's log gets no error, so no error box opens and the status icon does not turn red.
// A driver error that is no cancel still reaches the log as an error.
TEST_F(ScriptWindowDesk, AUserCancelIsNoErrorForTheProgram)
{
    Start();
    CSQLChildFrame* window = qobject_cast<CScriptDocument*>(
        app->NewQuery(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)), QString(), false))->GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Run(window, QStringLiteral("CONNECT USER_DSN VtlSqlite;")).contains(QStringLiteral("erfolgreich")));
    const CConsoleLog& log = frame->GetConsole()->Log();
    const auto errors = [&log] {
        int count = 0;
        for (int i = 0; i < log.GetCount(); ++i)
            count += log.GetRow(i).category == 3 ? 1 : 0;
        return count;
    };
    const int errorsBefore = errors();
    // The connect's progress dialog took the activation, which no window manager gives back here.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    Editor(window)->setText(QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) SELECT count(*) FROM c;\n"
        "SELECT 2;"));
    Editor(window)->setFocus();
    QTest::keyClick(Editor(window), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([window] { return window->IsRunning() && window->GetRunControl().IsInDriver(); }))
        << Output(window).toStdString();
    app->ui.answers = {CZUserInterface::AnswerYes};
    QTest::keyClick(Editor(window), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([window] { return !window->IsRunning(); }, 60000));
    EXPECT_TRUE(app->ui.asked.contains(QStringLiteral("Möchten Sie die laufende Abfrage abbrechen?")));
    EXPECT_TRUE(Output(window).contains(QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen.")));
    EXPECT_EQ(errors(), errorsBefore);
    EXPECT_LT(frame->GetConsole()->GetSeverityLevel(), 3);

    // Not the user's doing: reported as before.
    Run(window, QStringLiteral("SELECT * FROM keine_solche_tabelle;"));
    EXPECT_EQ(errors(), errorsBefore + 1);
    EXPECT_EQ(frame->GetConsole()->GetSeverityLevel(), 3);
}

}
