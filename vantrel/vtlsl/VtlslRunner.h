#pragma once

#include "engine/ReportReceiver.h"
#include "vtlsl/ResultPrinter.h"
#include "vtlsl/VtlslOptions.h"
#include "workbench/OutputPane.h"
#include "workbench/SQLInterpreter.h"

#include <memory>
#include <vector>

// The output pane of vtlsl: each line goes to standard output as it comes, errors also to
// standard error.
class CVtlslOutput : public COutputPane
{
protected:
    void OnLineAdded(const QString& line, const CZReport& report) override;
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

// Reports for the main window (the console) go to standard error as "kind;source;text".
class CVtlslConsole : public CZReportReceiver
{
public:
    void ReceiveReport(const CZReport& report) override;
};

// One script window without a window: its document is the script file (an untitled document with
// an empty path for standard input), result sets are printed while grid view is on.
class CVtlslRunner : public CSQLInterpreter
{
public:
    CVtlslRunner(CSQLConnections& connections, CZReportReceiver* window, const VtlslOptions& options,
                 const QString& documentPath, const CZDSN& dsn);
    ~CVtlslRunner() override;

    // The editor options' keyword list, for EXTENDED CHECK.
    void SetOdbcKeywords(const QStringList& keywords) { m_odbcKeywords = keywords; }
    // RunScript once the window's data source is connected: $(.DBMS) names its database system.
    bool Run(const QString& script, bool checkOnly);

protected:
    CZRecordsetObserver* CreateGrid(const QString& title, int maxRows) override;
    void DestroyGrids(const QList<CZRecordsetObserver*>& grids) override;
    void Pause(int) override {}
    QString GetDocumentPath() const override { return m_documentPath; }
    // The window text: the script's file name, or "Unbenannt" for standard input.
    QString GetTitle() const override;
    // The window's data source is the active one: $(.ActiveDSN) and $(.DBMS) follow it.
    void SetDocumentDSN(const CZDSN& dsn) override;
    QStringList GetOdbcKeywords() const override { return m_odbcKeywords; }
    // With the output pane switched off ("AutoShowLocal") the pane's lines are dropped as in the
    // desktop, but errors still reach standard error: a headless run has no other way to tell why
    // it failed.
    void SendReport(const CZReport& report, int alsoMain) override;

private:
    VtlslOptions::Output m_output;
    std::optional<QString> m_nullText;
    QString m_documentPath;
    QStringList m_odbcKeywords;
    std::vector<std::unique_ptr<CResultPrinter>> m_printers;
};
