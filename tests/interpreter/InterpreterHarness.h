/*
 * Lets tests drive CSQLInterpreter in-process through a script window that has no widgets.
 * ScriptWindow acts as the interpreter's CSQLRunHost. Reports reach the window's COutputPane
 * through its Receiver, and the same pane is registered as an observer of the interpreter. Every
 * grid the interpreter asks for is a CountingGrid owned by the window. A CONNECT in a script
 * replaces the window's data source through DataSourceChosen, and the next RunScript starts there.
 * Tests read each outcome back as pane lines, grid counters and the interpreter's run status.
 */
#pragma once

#include "engine/RecordsetObserver.h"
#include "engine/ReportReceiver.h"
#include "support/DirectConnections.h"
#include "workbench/OutputPane.h"
#include "workbench/SQLInterpreter.h"
#include "workbench/SQLRunHost.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace vtltest {

// A grid that only counts what it is given.
class CountingGrid : public CZRecordsetObserver
{
public:
    using CZRecordsetObserver::OnRSRNewCellData;
    // Filled in by ScriptWindow::CreateGrid from the interpreter's request, so tests can compare
    // the grid's title and row limit with what the script asked for.
    QString title;
    int maxRows = 0;
    int rows = 0;
    int cells = 0;
    // Always answers 1, so the reader treats this grid as active.
    int IsActive() const override { return 1; }
    // Counts each finished row and returns 1; tests compare rows with the number of rows the
    // statement delivered.
    int OnRSREndRow(CZRecordsetReader*, int) override
    {
        ++rows;
        return 1;
    }
    // Counts each cell; the using declaration above keeps the base's other OnRSRNewCellData
    // overloads visible beside this override.
    int OnRSRNewCellData(CZRecordsetReader*, int, int, const QString*) override
    {
        ++cells;
        return 1;
    }
};

// A script window without widgets, the host of its interpreter: its output pane keeps the lines,
// its grids count rows, its document's data source follows the script's CONNECT.
class ScriptWindow : public CSQLRunHost
{
public:
    // The construction order follows the declaration order below. m_pane is built before
    // m_receiver, which holds a reference to it, and m_interpreter, declared last, gets *this and
    // the receiver only once both exist. The default path is the prefix that Messages() strips and
    // the file named in the run's header line.
    explicit ScriptWindow(CSQLConnections& connections, const CZDSN& dsn = CZDSN(),
                          const QString& path = QStringLiteral("/skripte/test.vtlql"))
        : m_connections(connections), m_dsn(dsn), m_receiver(m_pane), m_path(path), m_interpreter(*this, &m_receiver)
    {
        // The destructor removes the pane again, so the interpreter holds no observer entry for it
        // while the window's members are torn down.
        m_interpreter.AddObserver(&m_pane);
    }
    ~ScriptWindow() override { m_interpreter.RemoveObserver(&m_pane); }

    // Runs on the document's data source with the window's settings, as the script window does.
    bool RunScript(const QString& text, int checkOnly)
    {
        // Takes m_dsn as it stands now, so a data source chosen by CONNECT in one run becomes the
        // starting data source of the next run in the same window.
        CSQLInterpreter::RunStart start;
        start.dsn = m_dsn;
        start.documentPath = m_path;
        start.settings = m_interpreter.GetRunSettings();
        // odbcKeywords is a public field that is copied on every run, so a test can change it
        // before calling RunScript.
        start.odbcKeywords = odbcKeywords;
        return m_interpreter.RunScript(text, checkOnly, start);
    }
    CSQLInterpreter& Interpreter() { return m_interpreter; }
    const QString& GetRunStatus() const { return m_interpreter.GetRunStatus(); }
    const QList<CZRecordsetObserver*>& GetGrids() const { return m_interpreter.GetGrids(); }
    void SetRunSettings(const CSQLInterpreter::RunSettings& settings) { m_interpreter.SetRunSettings(settings); }
    int GetObserverCount() const { return m_interpreter.GetObserverCount(); }

    QStringList Lines() const
    {
        // Splits on CRLF because the pane joins its reports that way. An empty pane gives an empty
        // list rather than one empty string, while empty lines inside the text are kept.
        return m_pane.GetText().isEmpty() ? QStringList() : m_pane.GetText().split(QStringLiteral("\r\n"));
    }
    // The lines without the context prefix.
    QStringList Messages() const
    {
        QStringList result;
        // With the default path, "/skripte/test.vtlql > (Zeile 1): x" becomes "(Zeile 1): x"; the
        // 3 is the length of " > ". Lines without that prefix are passed through unchanged.
        for (QString line : Lines()) {
            if (line.startsWith(m_path + QStringLiteral(" > ")))
                line = line.mid(m_path.size() + 3);
            result.append(line);
        }
        return result;
    }
    const std::vector<std::unique_ptr<CountingGrid>>& AllGrids() const { return m_allGrids; }
    CZDSN DocumentDSN() const { return m_dsn; }
    QStringList odbcKeywords = {QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("INSERT"),
                                QStringLiteral("DELETE"), QStringLiteral("CREATE"), QStringLiteral("DROP")};

    CSQLConnections& Connections() override { return m_connections; }
    // Every grid stays in m_allGrids until the window is destroyed, so tests can still count a
    // grid's rows after the interpreter has dropped it. The raw pointer handed back is valid for
    // as long as the window lives.
    CZRecordsetObserver* CreateGrid(const QString& title, int maxRows, const QString&, const CZDSN&) override
    {
        auto grid = std::make_unique<CountingGrid>();
        grid->title = title;
        grid->maxRows = maxRows;
        m_allGrids.push_back(std::move(grid));
        return m_allGrids.back().get();
    }
    // Returns at once, so a script's pauses cost no test time.
    void Pause(int) override {}
    void ClearOutput() override { m_pane.Clear(); }
    // Called when a script's CONNECT selects a data source; DocumentDSN then reports it and the
    // next RunScript starts on it.
    void DataSourceChosen(const CZDSN& dsn) override { m_dsn = dsn; }

private:
    // Passes each report to the pane, which appends it as one line.
    class Receiver : public CZReportReceiver
    {
    public:
        explicit Receiver(COutputPane& pane) : m_pane(pane) {}
        void ReceiveReport(const CZReport& report) override { m_pane.AddReport(report); }

    private:
        COutputPane& m_pane;
    };

    CSQLConnections& m_connections;
    CZDSN m_dsn;
    COutputPane m_pane;
    Receiver m_receiver;
    QString m_path;
    std::vector<std::unique_ptr<CountingGrid>> m_allGrids;
    CSQLInterpreter m_interpreter;
};

}
