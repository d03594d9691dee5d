#pragma once

#include "engine/ReportReceiver.h"
#include "workbench/ResultPrinter.h"
#include "vtlsl/VtlslOptions.h"
#include "workbench/OutputPane.h"
#include "workbench/SQLInterpreter.h"
#include "workbench/SQLRunHost.h"

#include <QString>

#include <memory>
#include <vector>

// Where the protocol of a run goes. In the text output its lines go to standard output as the
// pane shows them (errors also to standard error as readable lines); with a data format standard
// output carries data only, and the lines go to standard error. Quiet keeps warnings and errors.
struct VtlslProtocol
{
    bool machine = false;
    bool quiet = false;
    // An error of the script reaches the window and the console: the console's copy of the error
    // the window has just printed is left out. Shared by the copies of one run.
    std::shared_ptr<QString> lastProblem = std::make_shared<QString>();

    explicit VtlslProtocol(const VtlslOptions& options) : machine(options.IsMachineOutput()), quiet(options.quiet) {}
    VtlslProtocol() = default;
    // "vtlsl: skript.vtlql, Zeile 3: text" for a report of the window (a script from standard
    // input has no file name), "vtlsl: source: text" for one of the program.
    static QString ReadableLine(const CZReport& report, bool fromWindow);
    static bool IsProblem(const CZReport& report);
};

// The output pane of vtlsl.
class CVtlslOutput : public COutputPane
{
public:
    explicit CVtlslOutput(const VtlslProtocol& protocol = VtlslProtocol()) : m_protocol(protocol) {}

protected:
    void OnLineAdded(const QString& line, const CZReport& report) override;

private:
    VtlslProtocol m_protocol;
};

// Reports for the window go to its output pane.
class CVtlslWindow : public CZReportReceiver
{
public:
    explicit CVtlslWindow(COutputPane& pane) : m_pane(pane) {}
    void ReceiveReport(const CZReport& report) override { m_pane.AddReport(report); }

private:
    COutputPane& m_pane;
};

// Reports for the main window (the console) go to standard error as readable lines.
class CVtlslConsole : public CZReportReceiver
{
public:
    explicit CVtlslConsole(const VtlslProtocol& protocol = VtlslProtocol()) : m_protocol(protocol) {}
    void ReceiveReport(const CZReport& report) override;

private:
    VtlslProtocol m_protocol;
};

// One script window without a window, the console's host of its interpreter: its document is the
// script file (an untitled document with an empty path for standard input), result sets are
// printed while grid view is on.
class CVtlslRunner : public CSQLRunHost
{
public:
    CVtlslRunner(CSQLConnections& connections, CZReportReceiver* window, const VtlslOptions& options,
                 const QString& documentPath, const CZDSN& dsn);
    ~CVtlslRunner() override;

    CSQLInterpreter& Interpreter() { return m_interpreter; }
    // Where its errors go when the output pane is switched off: the run's protocol.
    void SetProtocol(const VtlslProtocol& protocol) { m_protocol = protocol; }
    void SetRunSettings(const CSQLInterpreter::RunSettings& settings) { m_interpreter.SetRunSettings(settings); }
    // The editor options' keyword list, for EXTENDED CHECK.
    void SetOdbcKeywords(const QStringList& keywords) { m_odbcKeywords = keywords; }
    // Runs the script once the window's data source is connected: $(.DBMS) names its database system.
    bool Run(const QString& script, bool checkOnly);

    CSQLConnections& Connections() override { return m_connections; }
    CZRecordsetObserver* CreateGrid(const QString& title, int maxRows, const QString& statement,
                                    const CZDSN& dsn) override;
    int GridRowLimit(int scriptLimit) const override { return m_options.RowLimit(scriptLimit); }
    void DestroyGrids(const QList<CZRecordsetObserver*>& grids) override;
    void Pause(int) override {}
    // The window's data source is the active one: $(.ActiveDSN) and $(.DBMS) follow it.
    void DataSourceChosen(const CZDSN& dsn) override;
    // With the output pane switched off ("AutoShowLocal") the pane's lines are dropped as in the
    // desktop, but errors still reach standard error: a headless run has no other way to tell why
    // it failed.
    void ReportWithoutPane(const CZReport& report) override;
    // The window text: the script's file name, or "Unbenannt" for standard input.
    QString GetTitle() const override;

private:
    CSQLConnections& m_connections;
    VtlslOptions m_options;
    VtlslProtocol m_protocol;
    int m_resultBlocks = 0;  // result sets written, over the whole run
    QString m_documentPath;
    CZDSN m_dsn;
    QStringList m_odbcKeywords;
    std::vector<std::unique_ptr<CResultPrinter>> m_printers;
    CSQLInterpreter m_interpreter;
};
