// How the program's window answers while a script's CONNECT opens a data source with a large catalog,
// against the same window idle just before, in the same process.
//   bench_connect_latency DSN TABLES [here]
// The user comes from VTL_PG_USER: the program passes its own login, which outranks the one of the
// data source's odbc.ini entry and keeps no password it is not to save, so the data source has to
// reach the server by a way without one (bench/run-connect.sh: its socket).
// The whole program (application object, main window, schema browser; offscreen, a configuration of
// its own in a temporary folder) runs "CONNECT USER_DSN DSN;" in a script window. A 10 ms timer
// ticks on the window's thread from F5 until the run has ended and the schema browser shows TABLES
// tables; prints the gaps between its ticks (median, nine in ten at most, longest) idle for as
// long just before, and during the connect. "here" reads the catalog on the window's thread, as
// the connect did before, for comparison.
#include "ZDSN.h"
#include "catalog/SchemaBrowserBar.h"
#include "catalog/ZConnections.h"
#include "catalog/DSNManager.h"
#include "catalog/DSNObserver.h"
#include "catalog/ZConnectionInfo.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "shell/VantrelApp.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include "TickGaps.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Counts the tables the catalog announces.
class TableCounter : public CDSNObserver
{
public:
    void OnTableAdded(const CZDSN&, CZODBCObject*) override { ++tables; }
    int tables = 0;
};

class BenchApp : public CVantrelApp
{
public:
    BenchApp(const QStringList& arguments, const QString& settingsFile) : CVantrelApp(arguments)
    {
        SetSettingsFile(settingsFile);
        SetShowSplash(false);
    }
};

}

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "here") != 0)) {
        std::fprintf(stderr, "usage: bench_connect_latency DSN TABLES [here]\n");
        return 2;
    }
    const CZDSN dsn = USER_DSN(QString::fromLocal8Bit(argv[1]));
    const int tables = std::atoi(argv[2]);
    const bool here = argc == 4;

    QTemporaryDir dir;
    int status = 0;
    {
        BenchApp app({QStringLiteral("-cd"), dir.path()}, dir.filePath(QStringLiteral("settings.ini")));
        if (!app.InitInstance()) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        if (here)
            app.Connections().SetCatalogOnConnect(true);
        CZConnectionInfo login(dsn, false);
        login.m_user = QString::fromLocal8Bit(qgetenv("VTL_PG_USER"));
        app.Connections().SetConnectionInfo(login);
        TableCounter counter;
        DSNManager().AddObserver(&counter);
        CSQLChildFrame* window = qobject_cast<CScriptDocument*>(app.NewQuery(CZDSN(), QString(), false))->GetWindow();
        window->GetView()->GetCtrl()->setText(QStringLiteral("CONNECT USER_DSN %1;").arg(dsn.GetDSN()));
        const TickGaps idle = MeasureTickGaps([](qint64 gone) { return gone >= 1000; });

        window->GetView()->OnRun();
        // Half a second more after the last table: the tree takes them in at the next turn.
        QElapsedTimer complete;
        const TickGaps connect = MeasureTickGaps([&](qint64 gone) {
            const bool done = counter.tables >= tables && !window->GetView()->IsRunPending() && !window->IsRunning();
            if (!done)
                complete.invalidate();
            else if (!complete.isValid())
                complete.start();
            return (done && complete.elapsed() >= 500) || gone > 600000;
        });
        DSNManager().RemoveObserver(&counter);
        QStandardItem* folder = CSchemaTree::FindChild(app.MainFrame()->GetSchemaBrowser()->Tree().FindDSN(dsn),
                                                       CSchemaTree::TypeFolder, QStringLiteral("TABLE"));
        const int shown = folder ? folder->rowCount() : 0;
        if (shown < tables) {
            std::fprintf(stderr, "the tree shows %d tables, not %d\n", shown, tables);
            status = 1;
        }
        std::printf("idle_median=%.2f idle_p90=%.2f idle_max=%.2f idle_ticks=%zu "
                    "connect_median=%.2f connect_p90=%.2f connect_max=%.2f connect_ticks=%zu connect_ms=%lld "
                    "tables=%d\n",
                    idle.median, idle.ninetieth, idle.longest, idle.ticks, connect.median, connect.ninetieth,
                    connect.longest, connect.ticks, static_cast<long long>(connect.milliseconds - 500), shown);
        app.Options().m_logInOut.m_saveDocuments = 2;
        app.ExitInstance();
    }
    return status;
}
