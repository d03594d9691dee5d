// Shows a script window on a real display, runs the demo script on the demo database and saves a
// screenshot of the window: script, filled grid and output pane.
//   script_window_shot OUTPUT.png
#include "support/DemoDataSource.h"
#include "support/TestEnvironment.h"

#include "engine/Makros.h"
#include "support/DirectConnections.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <cstdio>

namespace {

// Writes the text to standard error and returns 1, so main can hand it back as its exit status.
// Inside the timer lambdas the return value is dropped, and status keeps its value of 1.
int Fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

}

int main(int argc, char** argv)
{
    // Set up before the application object exists and torn down only after the event loop has
    // ended. env.root() below names the directory that holds vtl.config.
    vtltest::TestEnvironment::setUp();
    QApplication app(argc, argv);
    if (argc < 2)
        return Fail(QStringLiteral("usage: script_window_shot OUTPUT.png"));
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString source = qEnvironmentVariable("VTL_SOURCE_DIR");
    const auto& env = vtltest::TestEnvironment::get();

    if (const QString error = vtltest::CreateDemoDataSource(source); !error.isEmpty())
        return Fail(error);

    const CZDSN demo = USER_DSN(QStringLiteral("VantrelDemo"));
    // The .ActiveDSN macro holds the same data source that the connection below opens, in its
    // string form.
    LE::MAKROS::DeclareMakro(QStringLiteral(".ActiveDSN"), demo.GetAsString());
    CDirectConnections connections;
    // On failure the reason comes from the connection object itself.
    if (!connections.Connect(demo))
        return Fail(QStringLiteral("connect: ") + connections.GetLastError());

    CSQLChildFrame::Options options;
    options.configFile = env.root() + QStringLiteral("/vtl.config");
    options.grid.SetConfigFile(options.configFile);
    options.grid.m_autoSize = 3;
    options.editor.SetConfigFile(options.configFile);
    CSQLChildFrame frame(connections, options);
    QString error;
    // The demo script is read from the source tree under VTL_SOURCE_DIR, which is also where
    // CreateDemoDataSource got its data.
    if (!frame.OpenDocument(source + QStringLiteral("/vantrel/resources/demo/demo.vtlql"), error))
        return Fail(error);
    frame.resize(1200, 760);
    frame.show();
    frame.activateWindow();

    // Stays 1 unless the poll finds a filled grid and the picture is saved. The two-minute timeout
    // and every failure path leave it at 1.
    int status = 1;
    // The picture is taken once the run has ended, however long a busy machine takes for it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frame, [&] {
        // A run can be asked for but not yet started. Waiting only on IsRunning could therefore
        // take the picture before the run has even begun.
        if (frame.IsRunning() || frame.GetView()->IsRunPending())
            return;
        poll.stop();
        // Status panes are refreshed before grab so the picture shows the final row counts and
        // times.
        frame.UpdateStatus();
        const QList<CGridBar*> grids = frame.GetGridBars();
        const QPixmap shot = frame.grab();
        // A missing grid and an empty first grid both fail, and the output pane's text is printed
        // to show why.
        if (grids.isEmpty() || grids.first()->GetModel()->rowCount() == 0)
            Fail(QStringLiteral("no filled grid:\n") + frame.GetOutputBar()->GetText());
        else if (!shot.save(output))
            Fail(QStringLiteral("cannot save ") + output);
        else {
            std::printf("%s\n%d grids, screenshot %s\n", frame.GetOutputBar()->GetText().toUtf8().constData(),
                        int(grids.size()), output.toUtf8().constData());
            status = 0;
        }
        app.quit();
    });
    // Runs on the first pass of the event loop, after the window is shown. Polling starts only
    // once OnRun has been called, so the first check cannot see an idle window before the run was
    // requested.
    QTimer::singleShot(0, &frame, [&] {
        frame.GetView()->OnRun();
        poll.start(50);
    });
    // 120000 ms is a two-minute limit. If it fires first, the application quits with status still
    // 1.
    QTimer::singleShot(120000, &frame, [&] {
        Fail(QStringLiteral("the run did not end:\n") + frame.GetOutputBar()->GetText());
        app.quit();
    });
    app.exec();
    vtltest::TestEnvironment::tearDown();
    return status;
}
