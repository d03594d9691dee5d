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
class CZDatabase;

// The VTL-SL interpreter of a script window without the window: it checks and runs a script
// statement by statement, handles the workbench commands (EXIT, GOTO, CONNECT, DISCONNECT, MESSAGE,
// GRIDVIEW, EXTENDED CHECK), hands queries to Read and other SQL to the connection, and reports
// every step. What a window adds (panes, grids, status bar, the document) it asks for through the
// virtual operations below; the desktop's script window and vtlsl each implement them.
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

    // A new script window's settings from the options: grid view "AutoShow", output pane
    // "AutoShowLocal", row limit "MaxRows".
    static RunSettings SettingsFromOptions(const COptionsGrid& grid, const COptionsConsole& console);
    // The editor options' keyword list as EXTENDED CHECK compares it.
    static QStringList OdbcKeywordsFrom(const QStringList& editorKeywords);

    CSQLInterpreter(CSQLConnections& connections, CZReportReceiver* window = nullptr);
    ~CSQLInterpreter() override;

    // Checks the script and, unless checkOnly, runs it. True when no phase failed.
    bool RunScript(const QString& text, int checkOnly);

    const RunSettings& GetRunSettings() const { return m_settings; }
    void SetRunSettings(const RunSettings& settings) { m_settings = settings; }

    // The state of the current (or last) run.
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

    // Whether a statement that ran successfully may have changed the catalog, so that the
    // connection's catalog cache is read again at the end of the phase: definitions (CREATE,
    // ALTER, DROP, RENAME, COMMENT) and procedure calls or blocks, which may run definitions.
    static bool MayChangeCatalog(const QString& statement);
    // The run status after a run that the user's cancel ended (no error).
    static QString CancelledStatus();
    // The error that ends a run that ran out of memory.
    static QString OutOfMemoryText();

protected:
    // What the window adds. The defaults suit a window without panes.
    virtual void ClearOutput() {}
    virtual void ShowOutputPane() {}
    // A new result grid with the title and row limit, or null when the window has none. The window
    // owns it; the interpreter adds it to and removes it from the reader.
    virtual CZRecordsetObserver* CreateGrid(const QString& title, int maxRows);
    // The row limit a new grid gets when the script asks for scriptLimit (0: none); a window
    // whose caller set a limit of its own answers with that.
    virtual int GridRowLimit(int scriptLimit) const { return scriptLimit; }
    // The grid's pane comes to the front after its query succeeded.
    virtual void ShowGrid(CZRecordsetObserver* grid);
    // Destroys the grids of the previous run; they have left the reader already.
    virtual void DestroyGrids(const QList<CZRecordsetObserver*>& grids);
    virtual void SetStatusText(const QString& text);
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // A short pause that lets a window repaint before a run starts.
    virtual void Pause(int milliseconds);

    virtual bool HasDocument() const { return true; }
    virtual QString GetDocumentPath() const { return QString(); }
    virtual CZDSN GetDocumentDSN() const { return m_documentDsn; }
    virtual void SetDocumentDSN(const CZDSN& dsn) { m_documentDsn = dsn; }
    // A statement went to the database: the script's text of it (macros not expanded), how long
    // it took, the rows it read or changed (-1: unknown), whether it succeeded and, if not, whether
    // the user stopped it. On the run's thread.
    virtual void StatementRan(const QString& statement, const CZDSN& dsn, qint64 milliseconds, long rows, bool ok,
                              bool cancelled)
    {
        (void)statement, (void)dsn, (void)milliseconds, (void)rows, (void)ok, (void)cancelled;
    }
    // The editor's list of ODBC keywords (upper case), for EXTENDED CHECK.
    virtual QStringList GetOdbcKeywords() const;

    CSQLConnections& Connections() const { return m_connections; }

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

    CSQLConnections& m_connections;
    RunSettings m_settings;
    CZSQL m_sql;
    CZClock m_clock;
    CZDSN m_documentDsn;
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
