/*
 * Checks that option changes reach the running program at once and are kept. Each test starts a
 * TestApp on the fixture's config directory and settings file. It then changes an option through
 * the options dialog, a view's action or the column dialog. Afterwards it inspects the open
 * windows, the app's Options() object and, after Quit, the saved config file or a second start.
 * Start and Quit frame each life of the program: Quit triggers the frame's exit action before
 * ExitInstance. NewWindow opens a query document on the SQLite test DSN and hands back its child
 * frame.
 */
#include "ShellFixture.h"
#include "ZDSN.h"
#include "catalog/ConnectionService.h"
#include "workbench/SelectColumnsDlg.h"
#include "engine/Makros.h"
#include "settings/OptionsBasePage.h"
#include "settings/OptionsDlg.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "workbench/GridBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

using vtltest::WaitFor;

// The options are one model: what the options dialog, a view's toggle or the column dialog change
// reaches every open window at once and is what the program saves, at the change and at the end.
class LiveOptionsTest : public ShellTest
{
protected:
    std::unique_ptr<TestApp> Start()
    {
        // Passing "-cd" with configDir points the program at the fixture's config directory, so a
        // second Start in the same test reads what the first life wrote there.
        auto app = std::make_unique<TestApp>(QStringList{QStringLiteral("-cd"), configDir}, settingsFile);
        // EXPECT rather than ASSERT, because an ASSERT_* macro cannot be used in a helper that
        // returns a value; a failed start is reported and the caller still gets the app.
        EXPECT_TRUE(app->InitInstance());
        return app;
    }

    // "Datei → Beenden", then what main() does after the event loop.
    static void Quit(TestApp& app)
    {
        // Set first so that leaving asks nothing about the documents a test typed into.
        app.Options().m_logInOut.m_saveDocuments = 2;
        // Triggering the exit action must close the main window, which the next check confirms;
        // ExitInstance then does the shutdown work that follows the event loop.
        app.MainFrame()->GetAction(Cmd::AppExit)->trigger();
        EXPECT_FALSE(app.MainFrame()->isVisible());
        app.ExitInstance();
    }

    static CSQLChildFrame* NewWindow(TestApp& app, const QString& text = QString())
    {
        const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
        // NewQuery returns a document; if it is not a script document the cast yields nullptr and
        // so does this helper, which callers check with ASSERT_NE.
        auto* document = qobject_cast<CScriptDocument*>(app.NewQuery(dsn, text, false));
        return document ? document->GetWindow() : nullptr;
    }

    // The width of margin 0 is how these tests read whether line numbers show: zero means hidden,
    // anything above zero means shown.
    static int LineNumberWidth(const CSQLChildFrame* window) { return window->GetView()->GetCtrl()->marginWidth(0); }
};

TEST_F(LiveOptionsTest, TheRowLimitFromTheOptionsDialogReachesTheNextRunOfAnOpenWindow)
{
    auto app = Start();
    // The connection is opened before the run, because the script itself has no CONNECT statement.
    ASSERT_TRUE(app->ConnectionService().Connect(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)), true));
    // The recursive query counts i from 0 to 999 and so yields 1000 rows, enough that every limit
    // below 1000 shows up in the row count.
    CSQLChildFrame* window = NewWindow(
        *app, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) SELECT i FROM n;"));
    ASSERT_NE(window, nullptr);
    // Runs the window's script, waits until the view has no pending run and the window is no
    // longer running, then returns the row count of the newest grid, or -1 when the run made none.
    auto runAndCount = [window] {
        window->GetView()->FindAction(QStringLiteral("run"))->trigger();
        EXPECT_TRUE(WaitFor([window] { return !window->GetView()->IsRunPending() && !window->IsRunning(); }));
        return window->GetGridBars().isEmpty() ? -1 : window->GetGridBars().last()->GetModel()->rowCount();
    };
    // With the options as this start leaves them, the first run stops at 150 of the 1000 rows.
    EXPECT_EQ(runAndCount(), 150);

    // First 7, which must cut the result to 7 rows, then 0, which must give all 1000 rows: zero
    // lifts the limit rather than returning nothing.
    for (const int limit : {7, 0}) {
        // A new dialog for each round, opened on page 4 and working on the program's own
        // Options(), so accept writes into the same object the open window reads at its next run.
        COptionsDlg dialog(QStringLiteral("Optionen"), app->MainFrame(), 4, app->Options());
        // The value is typed as text into item 1005 of that page; the row count of the next run
        // shows that the window picked it up.
        dialog.GetPage(4)->SetValueText(1005, QString::number(limit));
        dialog.accept();
        EXPECT_EQ(runAndCount(), limit == 0 ? 1000 : limit) << limit;
    }
    // Cancel brings the limit back, in the open window too.
    {
        COptionsDlg dialog(QStringLiteral("Optionen"), app->MainFrame(), 4, app->Options());
        dialog.GetPage(4)->SetValueText(1005, QStringLiteral("3"));
        // Reject must undo the value typed on the page, even though the dialog works on the live
        // options; the next run gives 1000 again, as the last accepted value 0 left it.
        dialog.reject();
    }
    EXPECT_EQ(runAndCount(), 1000);
    Quit(*app);
}

TEST_F(LiveOptionsTest, TheLineNumberToggleReachesEveryWindowAndSurvivesARestart)
{
    {
        auto app = Start();
        CSQLChildFrame* first = NewWindow(*app);
        CSQLChildFrame* second = NewWindow(*app);
        ASSERT_TRUE(first && second);
        // At a fresh start line numbers show in this configuration, so the toggle below turns them
        // off.
        ASSERT_GT(LineNumberWidth(first), 0);
        // The toggle is triggered in the first window only; the second window must follow because
        // both read the one shared option.
        first->GetView()->FindAction(QStringLiteral("lineNumbers"))->trigger();
        EXPECT_EQ(LineNumberWidth(first), 0);
        EXPECT_EQ(LineNumberWidth(second), 0) << "the other open window follows at once";
        // The option object itself must hold false, not only the two views.
        EXPECT_FALSE(app->Options().m_editor.m_lineNumbers);
        Quit(*app);
    }
    // The second life of the program reads the same config directory and must find the value the
    // first life saved at its end.
    auto app = Start();
    EXPECT_FALSE(app->Options().m_editor.m_lineNumbers) << "the save at the end did not write the old value back";
    CSQLChildFrame* window = NewWindow(*app);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(LineNumberWidth(window), 0);
    // Triggering again turns the margin back on, which shows that the action flips the option
    // rather than only clearing it.
    window->GetView()->FindAction(QStringLiteral("lineNumbers"))->trigger();
    EXPECT_GT(LineNumberWidth(window), 0);
    Quit(*app);
}

TEST_F(LiveOptionsTest, TheColumnDialogsDontShowAgainFromTheEditorSurvivesQuit)
{
    // The table is created through the driver before the program starts, so the catalog the column
    // dialog reads already has its two columns.
    const QString error = vtltest::execDirect(QStringLiteral("DSN=") + QString::fromLatin1(vtltest::kSqliteDsn),
                                              {QStringLiteral("DROP TABLE IF EXISTS farben"),
                                               QStringLiteral("CREATE TABLE farben (id INTEGER, name TEXT)")});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    {
        auto app = Start();
        ASSERT_TRUE(app->ConnectionService().Connect(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)), true));
        CSQLChildFrame* window = NewWindow(*app);
        ASSERT_NE(window, nullptr);
        // The view's columns action works on the table named by this macro, here the table just
        // created.
        LE::MAKROS::SetMakroValue(QStringLiteral(".TableName"), QStringLiteral("farben"));
        bool answered = false;
        // The column dialog is modal, so trigger() only returns once it closes; a timer that polls
        // every 20 ms answers it from inside that modal loop.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CSelectColumnsDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, so a later tick cannot act on the same dialog again.
            poll.stop();
            dialog->findChild<QPushButton*>(QStringLiteral("chooseAll"))->click();
            dialog->findChild<QCheckBox*>(QStringLiteral("dontShowAgain"))->setChecked(true);
            dialog->accept();
            // The result is read before the fallback reject below, which would otherwise overwrite
            // result().
            answered = dialog->result() == QDialog::Accepted;
            // If accept left the dialog open, reject ends the modal loop so that trigger() returns
            // and the ASSERT below reports the failure instead of hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        window->GetView()->FindAction(QStringLiteral("columns"))->trigger();
        // The messages the test UI collected explain why no dialog was answered.
        ASSERT_TRUE(answered) << app->ui.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(window->GetView()->GetCtrl()->text().contains(QStringLiteral("name"))) << "the columns were inserted";
        EXPECT_FALSE(app->Options().m_schemaBrowser.m_showSelectColDlg) << "the program's option, not a copy";
        Quit(*app);
    }
    // After Quit the config file on disk must carry the choice; the check reads its raw text for
    // the saved attribute.
    QFile file(configDir + QStringLiteral("/vtl.config"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ShowSelectColDlg=\"0\""));
    auto app = Start();
    EXPECT_FALSE(app->Options().m_schemaBrowser.m_showSelectColDlg);
    // Only ExitInstance here: this third life only reads the option and changes nothing.
    app->ExitInstance();
}

}
