// The whole program on a real display: the demo script runs in its script window, then two
// pictures of the main window are saved, in the default look and in the dark one.
//   main_frame_shot LIGHT.png DARK.png
#include "support/DemoDataSource.h"
#include "support/TestEnvironment.h"

#include "engine/UserInterface.h"
#include "shell/CommandIds.h"
#include "shell/ConsoleDlg.h"
#include "shell/FrameLayout.h"
#include "shell/MainFrame.h"
#include "shell/VantrelApp.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <cstdio>

namespace {

// Writes the text to stderr and returns 1, the exit status main uses for every failure.
int Fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

// Every button of every tool bar is on the screen, none pushed into an overflow menu.
QString MissingButtons(const CMainFrame& frame)
{
    QStringList missing;
    // Each tool bar of the frame's layout is checked in three ways: hidden as a whole, showing its
    // overflow button, or holding an action whose button is missing or not visible.
    for (const QToolBar* toolbar : frame.Layout().GetToolbars()) {
        if (toolbar->isHidden())
            missing.append(toolbar->windowTitle());
        // A bar too short for its buttons shows its overflow button.
        if (const auto* more = toolbar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")); more && more->isVisible())
            missing.append(toolbar->windowTitle() + QStringLiteral(" (zu kurz)"));
        // Separators are left out of the check, since they have no button a user could press.
        for (QAction* action : toolbar->actions()) {
            const QWidget* button = toolbar->widgetForAction(action);
            if (!action->isSeparator() && (!button || !button->isVisible()))
                missing.append(toolbar->windowTitle() + QStringLiteral(": ") + action->text());
        }
    }
    // An empty string means every button is on the screen; main treats any other text as a failure
    // and reports it.
    return missing.join(QStringLiteral(", "));
}

}

int main(int argc, char** argv)
{
    // The test environment is set up before the QApplication exists and torn down only after
    // ExitInstance at the very end of main.
    vtltest::TestEnvironment::setUp();
    QApplication application(argc, argv);
    if (argc < 3)
        return Fail(QStringLiteral("usage: main_frame_shot LIGHT.png DARK.png"));
    const QString light = QString::fromLocal8Bit(argv[1]);
    const QString dark = QString::fromLocal8Bit(argv[2]);
    // VTL_SOURCE_DIR names the source tree: the demo data source is made from it, and the demo
    // script is opened from it.
    const QString source = qEnvironmentVariable("VTL_SOURCE_DIR");
    const auto& env = vtltest::TestEnvironment::get();

    // The demo data source is created before the program starts; the greeting in the run's output
    // must later name it.
    if (const QString error = vtltest::CreateDemoDataSource(source); !error.isEmpty())
        return Fail(error);

    // The configuration lives in a directory under the environment's root, created here if it does
    // not exist yet.
    const QString configDir = env.root() + QStringLiteral("/shot-config");
    QDir().mkpath(configDir);
    // The script path as the last argument opens the demo script in a script window at start, and
    // the first timer below then runs that window.
    CVantrelApp vantrel({QStringLiteral("-cd"), configDir, source + QStringLiteral("/vantrel/resources/demo/demo.vtlql")});
    vantrel.SetSettingsFile(env.root() + QStringLiteral("/shot-settings.ini"));
    vantrel.SetShowSplash(false);
    if (!vantrel.InitInstance())
        return Fail(QStringLiteral("the program did not start"));
    // The demo's MESSAGE and the console answer without a dialog that nobody would close.
    CZUserInterface::SetCurrent(nullptr);
    vantrel.Options().m_console.m_autoShowMessageBox = false;
    CMainFrame& frame = *vantrel.MainFrame();
    frame.activateWindow();
    // The demo's "MESSAGE ... TYPE I" shows its message in the console's dialog: read and closed.
    // (The connect's progress dialog closes itself; closing it would cancel the connect.)
    QTimer dialogs;
    // Every 100 ms all top-level widgets are searched and each visible console dialog is rejected,
    // so every message the run shows is closed whenever it appears.
    QObject::connect(&dialogs, &QTimer::timeout, &frame, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<CConsoleDlg*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    dialogs.start(100);
    // A two-minute limit: if the run has not ended by then, its output goes to stderr and the
    // event loop exits with 1.
    QTimer::singleShot(120000, &frame, [&] {
        const CSQLChildFrame* window = frame.GetCurrentWindow();
        Fail(QStringLiteral("the run did not end:\n")
             + (window ? window->GetOutputBar()->GetEdit()->toPlainText() : QStringLiteral("(no window)")));
        QApplication::exit(1);
    });

    // Stays 1 unless every check passes and both pictures are saved.
    int status = 1;
    // 300 ms after the loop starts, the window opened at start is run through the frame's Run
    // command.
    QTimer::singleShot(300, &frame, [&] {
        CSQLChildFrame* window = frame.GetCurrentWindow();
        // Without a current window, or when the frame refuses the command, there is nothing to
        // picture, so the loop ends at once with status 1.
        if (!window || !frame.ExecuteCommand(Cmd::Run)) {
            Fail(QStringLiteral("no script window to run"));
            application.quit();
            return;
        }
        // The poll timer is parented to the frame, so it is freed together with the frame.
        auto* poll = new QTimer(&frame);
        // The run counts as finished only when the output has the success line and the window no
        // longer runs; both are needed, because the success line can appear before the run's
        // thread has ended.
        QObject::connect(poll, &QTimer::timeout, &frame, [&, window, poll] {
            if (!window->GetOutputBar()->GetEdit()->toPlainText().contains(QStringLiteral("Ausführung erfolgreich beendet"))
                || window->IsRunning())
                return;
            poll->stop();
            const QList<CGridBar*> grids = window->GetGridBars();
            const QString output = window->GetOutputBar()->GetEdit()->toPlainText();
            const QString missing = MissingButtons(frame);

            // The checks come in order: a grid with rows, a greeting that names the data source,
            // every tool bar button shown, and the light picture saved; the first check that fails
            // is reported and the rest are skipped.
            if (grids.isEmpty() || grids.first()->GetModel()->rowCount() == 0) {
                Fail(QStringLiteral("no filled grid:\n") + output);
            } else if (!output.contains(QStringLiteral("Datenquelle: [Benutzer-DSN]: VantrelDemo"))) {
                Fail(QStringLiteral("the greeting lacks the data source:\n") + output);
            } else if (!missing.isEmpty()) {
                Fail(QStringLiteral("tool bar buttons not shown: ") + missing);
            } else if (!frame.grab().save(light)) {
                Fail(QStringLiteral("cannot save ") + light);
            } else {
                // Switches the program to the dark look; the pixel read below confirms that the
                // editor followed.
                frame.ExecuteCommand(216);
                // Handles the events of the restyle, so the grab below sees the new look.
                QApplication::processEvents();
                const QImage editor = window->GetView()->GetCtrl()->viewport()->grab().toImage();
                // A pixel 5 in from the bottom right corner lies on the editor's ground, below the
                // last line of the script.
                const QColor ground = editor.pixelColor(editor.width() - 5, editor.height() - 5);
                // QColor lightness runs from 0 to 255; below 100 counts as dark here.
                if (ground.lightness() >= 100)
                    Fail(QStringLiteral("the dark look left the editor light: ") + ground.name());
                else if (!frame.grab().save(dark))
                    Fail(QStringLiteral("cannot save ") + dark);
                else {
                    std::printf("%s\n%d grids, screenshots %s and %s\n", output.toUtf8().constData(),
                                int(grids.size()), light.toUtf8().constData(), dark.toUtf8().constData());
                    status = 0;
                }
            }
            // These leaving options are set on every path, so ExitInstance after the loop runs the
            // same way after a failed check as after a pass.
            vantrel.Options().m_logInOut.m_quitConnections = 1;
            vantrel.Options().m_logInOut.m_saveDocuments = 2;
            application.quit();
        });
        poll->start(50);
    });
    // Returns once a check quits the loop or the time limit exits it with 1.
    QApplication::exec();
    // The shutdown after the loop; the return value is whatever status the poll left.
    vantrel.ExitInstance();
    vtltest::TestEnvironment::tearDown();
    return status;
}
