#pragma once

#include "engine/Clock.h"
#include "engine/RecordsetReader.h"
#include "engine/StatementSplitter.h"
#include "ZDSN.h"

#include <QList>
#include <QString>
#include <QStringList>

class COptionsConsole;
class COptionsGrid;
class CSQLConnections;
class CSQLRunHost;
class CZDatabase;

// The VTL-SL interpreter of a script window: it checks and runs a script statement by statement,
// handles the workbench commands (EXIT, GOTO, CONNECT, DISCONNECT, MESSAGE, GRIDVIEW, EXTENDED
// CHECK), hands queries to Read and other SQL to the connection, and reports every step. What a
// window adds (panes, grids, status bar, the document) it asks its run host for; the desktop's
// script window and vtlsl each provide one.
class CSQLInterpreter : public CZRecordsetReader
{
public:
    // The run settings of one script window.
    struct RunSettings
    {
        bool gridView = true;    // a result grid per query
        bool outputPane = true;  // messages go to the output pane
        int maxRows = 0;         // row limit of each new grid; 0: none
    };
    // What a run is fixed to when it starts: a change in the window during the run does not
    // reach it (only the script's own CONNECT chooses another data source).
    struct RunStart
    {
        CZDSN dsn;
        QString documentPath;
        RunSettings settings;
        // The editor's list of ODBC keywords (upper case), for EXTENDED CHECK.
        QStringList odbcKeywords;
    };

    // A new script window's settings from the options: grid view "AutoShow", output pane
    // "AutoShowLocal", row limit "MaxRows".
    static RunSettings SettingsFromOptions(const COptionsGrid& grid, const COptionsConsole& console);
    // The editor options' keyword list as EXTENDED CHECK compares it.
    static QStringList OdbcKeywordsFrom(const QStringList& editorKeywords);

    CSQLInterpreter(CSQLRunHost& host, CZReportReceiver* window = nullptr);
    ~CSQLInterpreter() override;

    // Checks the script and, unless checkOnly, runs it. True when no phase failed.
    bool RunScript(const QString& text, int checkOnly, const RunStart& start);

    // The settings of reports outside a run; a run takes those it starts with.
    const RunSettings& GetRunSettings() const { return m_settings; }
    void SetRunSettings(const RunSettings& settings) { m_settings = settings; }

    // The state of the current (or last) run.
    const CZDSN& GetDataSource() const { return m_run.dsn; }
    bool GetGridView() const { return m_gridView; }
    bool GetExtendedCheck() const { return m_extendedCheck; }
    int GetMaxRows() const { return m_maxRows; }
    int GetCurrentStatement() const { return m_current; }
    // The statement that made the last run fail, or -1 (also when the user stopped it).
    int GetFailedStatement() const { return m_failed; }
    int GetElapsedTime() const { return m_elapsed; }
    const QString& GetRunStatus() const { return m_runStatus; }
    const CZSQL& GetSplitter() const { return m_sql; }
    const QList<CZRecordsetObserver*>& GetGrids() const { return m_grids; }

    void GetKeywords(QStringList& keywords) const override;
    void SendReport(const CZReport& report, int alsoMain) override;
    int RSRCmd(CDatabase* database, const QString& command, int checkOnly) override;
    int RSRBegin(CDatabase* database) override;
    int RSREnd(int result) override;
    QString GetTitle() const override;
    CZPropertyPage* GetPropertyPage(CZRecordsetReader* reader) const override;

    // Whether a statement that ran successfully may have changed the catalog, so that the
    // connection's catalog cache is read again at the end of the phase: definitions (CREATE,
    // ALTER, DROP, RENAME, COMMENT) and procedure calls or blocks, which may run definitions.
    static bool MayChangeCatalog(const QString& statement);
    // The run status after a run that the user's cancel ended (no error).
    static QString CancelledStatus();
    // The error that ends a run that ran out of memory.
    static QString OutOfMemoryText();

private:
    bool RunPhase(bool check);
    int ExecuteStatement(int index, const QString& statement);
    int FailedStatement();
    // The connection of a data source for this run's thread; waits while another run holds it.
    CZDatabase* HoldDatabase(const CZDSN& dsn);
    void RefreshCatalogs();
    // After this run's connect: the catalog of the new connection is read before the run goes on.
    void ReadNewCatalog(const CZDSN& dsn);
    void RemoveGrids();
    // CONNECT chose a data source for the rest of the run.
    void ChooseDataSource(const CZDSN& dsn);
    void SetStatusText(const QString& text);
    int ErrorResult(const QString& text);
    static bool ParseType(const QString& word, int& type);
    static bool IsNumber(const QString& word);

    int CmdExit(int checkOnly);
    int CmdGoto(int checkOnly);
    int CmdConnect(int checkOnly);
    int CmdDisconnect(int checkOnly);
    int CmdMessage(int checkOnly);
    int CmdGridView(int checkOnly);
    int CmdExtended();
    int CmdAutoCommit(int checkOnly);
    // With auto-commit off, COMMIT and ROLLBACK (alone, or with WORK or TRANSACTION) end the
    // transaction through the driver, which knows of it; CMD_UNKNOWN for any other statement.
    int EndTransaction(CZDatabase& database, const QString& statement);
    int CheckSqlWord(const QString& command);

    CSQLRunHost& m_host;
    CSQLConnections& m_connections;
    RunSettings m_settings;
    // The running (or last) run's start; its data source follows the script's CONNECT.
    RunStart m_run;
    CZSQL m_sql;
    CZClock m_clock;
    QList<CZRecordsetObserver*> m_grids;
    // The data sources whose catalog the phase changed.
    QList<CZDSN> m_refresh;
    bool m_gridView = true;
    bool m_extendedCheck = false;
    int m_maxRows = 0;
    int m_current = 0;
    int m_failed = -1;
    // The rows of the last statement that went to the database; -1 when unknown.
    long m_lastRows = -1;
    int m_elapsed = 0;
    // A statement of this run was cancelled on request before it was done.
    bool m_cancelled = false;
    QString m_runStatus = QStringLiteral("Bereit");
};
