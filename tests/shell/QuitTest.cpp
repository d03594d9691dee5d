#include "ShellFixture.h"
#include "ZDSN.h"
#include "catalog/ConnectionService.h"
#include "plugins/PluginKernel.h"
#include "shell/CommandIds.h"
#include "shell/ConsoleBar.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "shell/ShellTexts.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using vtltest::WaitFor;

const QString kCancelQuestion = QStringLiteral("Möchten Sie die laufende Abfrage abbrechen?");
// Works for minutes before its one row: long enough for any machine, ended only by a cancel.
const QString kSlowSqlite = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) SELECT count(*) FROM c;");

class QuitTest : public ShellTest
{
protected:
    QString ConfigText() const
    {
        QFile file(configDir + QStringLiteral("/vtl.config"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // "Datei → Beenden" as the menu sends it: the main window's close, then what main() does after
    // the event loop.
    static void Quit(TestApp& app) { app.MainFrame()->GetAction(Cmd::AppExit)->trigger(); }

    static int ErrorCount(const TestApp& app)
    {
        const CConsoleLog& log = app.MainFrame()->GetConsole()->Log();
        int errors = 0;
        for (int i = 0; i < log.GetCount(); ++i)
            errors += log.GetRow(i).category == 3 ? 1 : 0;
        return errors;
    }

    // A modified script window on the SQLite source, running the slow statement.
    static CSQLChildFrame* StartSlowRun(TestApp& app)
    {
        const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
        EXPECT_TRUE(app.ConnectionService().Connect(dsn, true));
        auto* document = qobject_cast<CScriptDocument*>(app.NewQuery(dsn, kSlowSqlite, false));
        if (!document || !document->GetWindow())
            return nullptr;
        CSQLChildFrame* window = document->GetWindow();
        window->GetView()->FindAction(QStringLiteral("run"))->trigger();
        EXPECT_TRUE(WaitFor([window] { return window->IsRunning(); }));
        return window;
    }
};

// A module that cannot be loaded today (a disk not mounted, a package being upgraded) is reported
// at the start and keeps its entry through "Beenden"; the loaded one keeps its entry too.
TEST_F(QuitTest, AMissingModuleKeepsItsEntryThroughQuit)
{
    const QString gone = dir.path() + QStringLiteral("/unmounted/VTLPGone.so");
    const QString module = qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/VTLPTextExport.so");
    {
        QFile file(configDir + QStringLiteral("/vtl.config"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<plugins>\n"
                                  "<plugin name=\"VTLPGone\" version=\"2.1\" file=\"%1\" activated=\"1\"/>\n"
                                  "<plugin name=\"VTLPTextExport\" version=\"\" file=\"%2\" activated=\"0\"/>\n"
                                  "</plugins>\n</vtl.config>\n")
                       .arg(gone, module)
                       .toUtf8());
    }
    {
        TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.PluginKernel().GetPluginCount(), 1);
        EXPECT_EQ(app.PluginKernel().GetMissingPlugins(), QStringList({gone}));
        const CConsoleLog& log = app.MainFrame()->GetConsole()->Log();
        bool reported = false;
        for (int i = 0; i < log.GetCount(); ++i)
            reported = reported || log.GetRow(i).text.contains(gone);
        EXPECT_TRUE(reported) << "the missing module is reported at the start";
        Quit(app);
        EXPECT_FALSE(app.MainFrame()->isVisible());
        app.ExitInstance();
    }
    const QString saved = ConfigText();
    EXPECT_TRUE(saved.contains(QStringLiteral("file=\"%1\" activated=\"1\"").arg(gone))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("file=\"%1\" activated=\"0\"").arg(module))) << saved.toStdString();
}

// Quitting while a statement runs: one question per decision (cancel the run, disconnect, save the
// script), nothing done before the last answer, a No at any step leaves all as it was; after the
// last answer the run is cancelled without an error box and the program ends.
TEST_F(QuitTest, QuitDuringARunAsksEachDecisionOnceAndThenEnds)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    app.Options().m_logInOut.m_saveDocuments = 0;
    app.Options().m_logInOut.m_quitConnections = 0;
    app.openConnections = 1;
    CSQLChildFrame* window = StartSlowRun(app);
    ASSERT_NE(window, nullptr);
    const QString saveQuestion = QStringLiteral("Änderungen an %1 speichern?").arg(window->GetDocument()->GetTitle());
    const QStringList all = {kCancelQuestion, ShellTexts::ExitQuestion(1), saveQuestion};
    QMdiArea* area = app.MainFrame()->GetMdiArea();
    const int errorsBefore = ErrorCount(app);

    const struct
    {
        QList<int> answers;
        int save;
        int asked;
    } refusals[] = {
        {{CZUserInterface::AnswerNo}, CZUserInterface::AnswerNo, 1},
        {{CZUserInterface::AnswerYes, CZUserInterface::AnswerNo}, CZUserInterface::AnswerNo, 2},
        {{CZUserInterface::AnswerYes, CZUserInterface::AnswerYes}, CZUserInterface::AnswerCancel, 3},
    };
    for (const auto& refusal : refusals) {
        app.ui.asked.clear();
        app.ui.answers = refusal.answers;
        app.ui.saveAnswers = {refusal.save};
        Quit(app);
        EXPECT_EQ(app.ui.asked, all.mid(0, refusal.asked));
        EXPECT_TRUE(app.MainFrame()->isVisible());
        EXPECT_EQ(area->subWindowList().size(), 1);
        EXPECT_TRUE(window->IsRunning()) << "nothing is stopped before the last answer";
        EXPECT_FALSE(window->IsClosingAfterRun());
    }

    app.ui.asked.clear();
    app.ui.answers = {CZUserInterface::AnswerYes, CZUserInterface::AnswerYes};
    app.ui.saveAnswers = {CZUserInterface::AnswerNo};
    Quit(app);
    EXPECT_EQ(app.ui.asked, all);
    EXPECT_TRUE(WaitFor([&app] { return !app.MainFrame()->isVisible(); })) << "the program ends after the last answer";
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(app.ui.asked, all) << "no question comes twice";
    EXPECT_EQ(ErrorCount(app), errorsBefore) << "a cancel the user asked for is no error";
    app.ExitInstance();
}

// Closing one running window: cancel the run, then the script; a No keeps the run and the window.
TEST_F(QuitTest, ClosingARunningWindowAsksCancelThenSaveAndClosesOnceStopped)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    app.Options().m_logInOut.m_saveDocuments = 0;
    CSQLChildFrame* window = StartSlowRun(app);
    ASSERT_NE(window, nullptr);
    QMdiArea* area = app.MainFrame()->GetMdiArea();
    auto* subWindow = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(subWindow, nullptr);
    const int errorsBefore = ErrorCount(app);

    app.ui.answers = {CZUserInterface::AnswerYes};
    app.ui.saveAnswers = {CZUserInterface::AnswerCancel};
    subWindow->close();
    EXPECT_EQ(app.ui.asked.size(), 2);
    EXPECT_TRUE(window->IsRunning());
    EXPECT_EQ(area->subWindowList().size(), 1);

    app.ui.asked.clear();
    app.ui.answers = {CZUserInterface::AnswerYes};
    app.ui.saveAnswers = {CZUserInterface::AnswerNo};
    subWindow->close();
    ASSERT_EQ(app.ui.asked.size(), 2);
    EXPECT_EQ(app.ui.asked.first(), kCancelQuestion);
    EXPECT_TRUE(WaitFor([area] { return area->subWindowList().isEmpty(); }));
    EXPECT_EQ(app.ui.asked.size(), 2);
    EXPECT_EQ(ErrorCount(app), errorsBefore);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    app.ExitInstance();
}

}
