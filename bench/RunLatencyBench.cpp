// How a script window answers while its statement works in the driver, against the same window idle
// just before, in the same process.
//   bench_run_latency CONNECT-STRING SQL MILLISECONDS
// A 10 ms timer ticks on the window's thread; prints the gaps between its ticks (median, nine in
// ten at most, longest) first idle, then while SQL (a statement that works for longer than the
// time given) is in the driver. A window that waited for its run would show one gap as long as
// the whole time.
#include "ZDSN.h"
#include "catalog/ZDatabase.h"
#include "engine/UserInterface.h"
#include "odbc/DBException.h"
#include "odbc/RunControl.h"
#include "ui/QtUserInterface.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLConnections.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include "TickGaps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// One connection for any data source the window names.
class BenchConnection : public CSQLConnections
{
public:
    explicit BenchConnection(const QString& connect) { m_database.OpenEx(connect, CDatabase::noOdbcDialog); }
    bool IsOpen() const { return m_database.IsOpen(); }
    CZDatabase* GetDatabase(const CZDSN&) override { return m_database.IsOpen() ? &m_database : nullptr; }
    QString GetKeywords(const CZDSN&) override { return QString(); }
    bool Connect(const CZDSN&) override { return m_database.IsOpen(); }
    bool Disconnect(const CZDSN&) override { return false; }
    bool ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                    CZReport& report) override
    {
        const bool ok = database->ExecuteSQL(sql, statement, rowCount);
        if (!ok)
            report = database->GetReport();
        return ok;
    }
    void RefreshCatalog(CZDatabase*) override {}

private:
    CZDatabase m_database{CZDSN()};
};

bool SpinUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_run_latency CONNECT-STRING SQL MILLISECONDS\n");
        return 2;
    }
    const QString connect = QString::fromLocal8Bit(argv[1]);
    const QString sql = QString::fromLocal8Bit(argv[2]);
    const int milliseconds = std::atoi(argv[3]);

    CZQtUserInterface ui;
    CZUserInterface::SetCurrent(&ui);
    QTemporaryDir dir;
    CSQLChildFrame::Options options;
    options.configFile = dir.filePath(QStringLiteral("vtl.config"));
    options.grid.SetConfigFile(options.configFile);
    options.editor.SetConfigFile(options.configFile);
    BenchConnection connection(connect);
    if (!connection.IsOpen()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(connect));
        return 1;
    }
    const CZDSN dsn = USER_DSN(QStringLiteral("Bench"));
    int status = 0;
    {
        CSQLChildFrame frame(connection, options);
        frame.GetDocument()->SetDSN(dsn, true);
        frame.resize(1000, 700);
        frame.show();
        SpinUntil([] { return false; }, 200);

        const TickGaps idle = MeasureTickGaps([milliseconds](qint64 gone) { return gone >= milliseconds; });
        frame.GetView()->GetCtrl()->setText(sql + QLatin1Char(';'));
        frame.GetView()->OnRun();
        if (!SpinUntil([&frame] { return frame.GetRunControl().IsInDriver(); }, 60000)) {
            std::fprintf(stderr, "the statement never reached the driver\n");
            status = 1;
        } else {
            const TickGaps run = MeasureTickGaps([milliseconds](qint64 gone) { return gone >= milliseconds; });
            if (!frame.GetRunControl().IsInDriver()) {
                std::fprintf(stderr, "the statement ended before the measurement did: take a slower one\n");
                status = 1;
            }
            std::printf("idle_median=%.2f idle_p90=%.2f idle_max=%.2f idle_ticks=%zu "
                        "run_median=%.2f run_p90=%.2f run_max=%.2f run_ticks=%zu\n",
                        idle.median, idle.ninetieth, idle.longest, idle.ticks, run.median, run.ninetieth,
                        run.longest, run.ticks);
        }
        frame.GetRunControl().Stop();
        if (!SpinUntil([&frame] { return !frame.IsRunning(); }, 60000)) {
            std::fprintf(stderr, "the run did not stop\n");
            std::_Exit(1);
        }
    }
    CZUserInterface::SetCurrent(nullptr);
    return status;
}
