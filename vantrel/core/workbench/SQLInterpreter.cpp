/*
 * Runs a script window's SQL script on top of CZRecordsetReader. RunScript resets the run state
 * and calls RunPhase once as a check and, unless only checking, once more to execute. Each phase
 * walks the statements of m_sql, expands macros and hands each statement to Cmd; the RSRCmd
 * override recognizes the script's own commands and returns CMD_UNKNOWN for anything else, which
 * in execution goes to ExecuteStatement and on to the database through CSQLConnections. A
 * connection is held for each statement, waiting while another run holds it. Result grids come
 * from the host in RSRBegin and leave the reader in RSREnd, and catalogs that statements may have
 * changed are refreshed once per phase.
 */
#include "workbench/SQLInterpreter.h"

#include "engine/Makros.h"
#include "engine/RecordsetObserver.h"
#include "engine/ReportReceiver.h"
#include "odbc/DBException.h"
#include "settings/OptionGroups.h"
#include "workbench/SQLConnections.h"
#include "workbench/SQLRunHost.h"
#include "workbench/SQLiteStepApi.h"
#include "catalog/ZDatabase.h"
#include "odbc/Database.h"
#include "odbc/ZRecordset.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTime>

#include <new>

namespace {

// Message templates in which %1 is the command word and %2, %3 are its parameters;
// kNotDisconnected takes the data source.
const QString kParameterList2 = QStringLiteral("%1: Unzulässige Parameterliste. Es werden 2 Parameter erwartet.");
const QString kWrongType = QStringLiteral("%1 %2: Falscher Parameter (SYSTEM_DSN, FILE_DSN oder USER_DSN erwartet).");
const QString kParameterInvalid = QStringLiteral("%1: Parameter '%2' ist unzulässig.");
const QString kWrongParameterType = QStringLiteral("%1 %2: Falscher Parametertyp '%3'.");
const QString kNotDisconnected = QStringLiteral("Verbindung zu Datenquelle '%1' konnte nicht beendet werden.");
const QString kUnknownStatement = QStringLiteral("%1: Unbekannte Anweisung.");

// Case-insensitive comparison of a whole word with a Latin-1 literal.
bool Is(const QString& word, const char* expected)
{
    return word.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

}

CSQLInterpreter::RunSettings CSQLInterpreter::SettingsFromOptions(const COptionsGrid& grid,
                                                                  const COptionsConsole& console)
{
    RunSettings settings;
    settings.gridView = grid.m_autoShow;
    settings.outputPane = console.m_autoShowLocal;
    // A negative row limit from the options is clamped to 0.
    settings.maxRows = qMax(0, grid.m_maxRows);
    return settings;
}

QStringList CSQLInterpreter::OdbcKeywordsFrom(const QStringList& editorKeywords)
{
    // One upper-cased copy of each editor keyword, in the same order and with duplicates kept.
    QStringList keywords;
    keywords.reserve(editorKeywords.size());
    for (const QString& word : editorKeywords)
        keywords.append(word.toUpper());
    return keywords;
}

CSQLInterpreter::CSQLInterpreter(CSQLRunHost& host, CZReportReceiver* window)
    : CZRecordsetReader(window), m_host(host), m_connections(host.Connections())
{
}

CSQLInterpreter::~CSQLInterpreter()
{
    // The grids belong to the host, which may be going already: they only leave the reader.
    for (CZRecordsetObserver* grid : std::as_const(m_grids))
        RemoveObserver(grid);
}

void CSQLInterpreter::GetKeywords(QStringList& keywords) const
{
    // The reader's own keywords come first, then the script's command words; duplicates are not
    // removed.
    CZRecordsetReader::GetKeywords(keywords);
    for (const char* word : {"EXIT", "MESSAGE", "TYPE", "GRIDVIEW", "ON", "OFF", "MAXROWS", "CONNECT", "GOTO",
                             "EXTENDED", "CHECK", "DISCONNECT", "SYSTEM_DSN", "USER_DSN", "FILE_DSN", "AUTOCOMMIT"})
        keywords.append(QString::fromLatin1(word));
}

void CSQLInterpreter::SendReport(const CZReport& report, int alsoMain)
{
    // With the output pane on, the reader sends the report as usual. Otherwise the host gets it,
    // and `alsoMain` also sends it through SendReportTo with no target.
    if (m_settings.outputPane) {
        CZRecordsetReader::SendReport(report, alsoMain);
        return;
    }
    m_host.ReportWithoutPane(report);
    if (alsoMain)
        SendReportTo(report, nullptr);
}

QString CSQLInterpreter::GetTitle() const
{
    return m_host.GetTitle();
}

CZPropertyPage* CSQLInterpreter::GetPropertyPage(CZRecordsetReader*) const
{
    return m_host.GetPropertyPage();
}

void CSQLInterpreter::SetStatusText(const QString& text)
{
    // The text is kept so that a check-only run can put it back.
    m_runStatus = text;
    m_host.SetStatusText(text);
}

void CSQLInterpreter::RemoveGrids()
{
    if (m_grids.isEmpty())
        return;
    // Grids leave the reader before the host destroys them, and the list is copied and cleared
    // first so m_grids never keeps pointers to destroyed grids.
    for (CZRecordsetObserver* grid : std::as_const(m_grids))
        RemoveObserver(grid);
    const QList<CZRecordsetObserver*> grids = m_grids;
    m_grids.clear();
    m_host.DestroyGrids(grids);
}

bool CSQLInterpreter::RunScript(const QString& text, int checkOnly, const RunStart& start)
{
    // A stop asked for before the run (vtlsl's Ctrl+C while connecting) stops it; whatever was
    // asked of this run ends with it.
    struct ResetAtEnd
    {
        CRunControl& control;
        ~ResetAtEnd() { control.Reset(); }
    } resetAtEnd{GetRunControl()};
    ResetObserverErrors();
    m_run = start;
    m_settings = start.settings;
    // -1 means no statement has failed yet in this run.
    m_failed = -1;
    m_host.ClearOutput();
    if (m_settings.outputPane)
        m_host.ShowOutputPane();
    RemoveGrids();
    // The old output and grids are already gone, so even an empty script leaves a clean window.
    if (text.isEmpty())
        return true;

    m_host.BeginWaitCursor();
    CZReport& report = GetReport();
    report.SetSource(m_run.dsn.GetAsString());
    Info(QStringLiteral("Vantrel - Scripting Language (VTL-SL) Interpreter"), 1);
    Info(QString(64, QLatin1Char('-')), 1);
    m_host.Pause(100);
    report.SetOk();
    Info(QStringLiteral("Zeit: %1, Datei: %2")
             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), m_run.documentPath),
         1);

    // A check that passes leaves the run status as the last full run left it.
    const QString statusBefore = m_runStatus;
    SetStatusText(QStringLiteral("Bitte warten..."));
    report.SetContext(m_run.documentPath);
    m_sql.SetSQL(text);
    m_clock = CZClock(0);
    // GRIDVIEW and MAXROWS commands of an earlier run do not carry over: each run starts from its
    // own settings.
    m_gridView = m_settings.gridView;
    m_maxRows = m_settings.maxRows;
    m_extendedCheck = false;
    m_cancelled = false;

    bool ok = false;
    try {
        // Execution follows only a passed check; with checkOnly the run stops after the check.
        ok = RunPhase(true) && (checkOnly || RunPhase(false));
        if (!ok) {
            SetStatusText(m_cancelled ? CancelledStatus() : QStringLiteral("Fehler"));
        } else {
            if (!checkOnly) {
                m_elapsed = m_clock.GetElapsedTime();
                Info(QString(), 1);
                Info(QStringLiteral("Die Anweisung(en) wurde(n) in %1 msecs. erfolgreich ausgeführt.").arg(m_elapsed), 0);
                SetStatusText(m_clock.GetAsString());
            } else {
                SetStatusText(statusBefore);
            }
        }
    } catch (const CDBException& exception) {
        Error(exception.GetErrorText(), 0);
        SetStatusText(QStringLiteral("Fehler"));
        ok = false;
    } catch (const std::bad_alloc&) {
        // A statement, a macro's expansion or a result too large for the memory ends the run, not
        // the program; what it held is given back while the exception passed.
        Error(OutOfMemoryText(), 0);
        SetStatusText(QStringLiteral("Fehler"));
        ok = false;
    }
    // Reached after success and after both caught exception types.
    m_host.EndWaitCursor();
    return ok;
}

QString CSQLInterpreter::CancelledStatus()
{
    return QStringLiteral("Abgebrochen");
}

QString CSQLInterpreter::OutOfMemoryText()
{
    return QStringLiteral("Nicht genügend Arbeitsspeicher. Die Ausführung wurde abgebrochen.");
}

bool CSQLInterpreter::RunPhase(bool check)
{
    RSRInit();
    GetReport().SetOk();
    m_clock.StartTime();
    Info(QString(), 1);
    Info(check ? QStringLiteral("Starte Prüfung des Skripts...") : QStringLiteral("Starte Ausführung..."), 1);

    CRunControl& control = GetRunControl();
    bool failed = false;
    m_refresh.clear();
    // The index advances to m_current + 1, so a GOTO that moves m_current chooses the next
    // statement. Example: a target of 5 sets m_current to 4, and the next i is 5. The loop also
    // ends as soon as a statement fails.
    for (int i = 0; i < m_sql.GetSize() && !failed; i = m_current + 1) {
        // A stopped run starts no further statement.
        if (control.IsStopped()) {
            failed = true;
            break;
        }
        m_current = i;
        GetReport().SetDetail(m_sql.GetLinesAt(i));
        // Macros that grow without end, or a cancel while they grow, end the run like a failed statement.
        QString statement;
        QString expansionError;
        // The run control is passed so that a cancel can stop an expansion while it grows.
        if (!LE::MAKROS::Makro(m_sql.GetAt(i), QString(), statement, expansionError, &control)) {
            if (control.IsCancelled())
                Info(expansionError, 1);
            else
                Error(expansionError, 1);
            failed = true;
            // A cancelled expansion is not recorded as the failing statement.
            if (!control.IsCancelled())
                m_failed = i;
            break;
        }
        const int result = Cmd(nullptr, statement, check ? 1 : 0);
        if (result == CMD_ERROR) {
            failed = true;
        } else if (result == CMD_EXIT) {
            // EXIT ends the phase without failing it.
            break;
        } else if (result == CMD_UNKNOWN) {
            if (check) {
                Info(QStringLiteral("Prüfung wird übersprungen. In der Ausführung wird die Anweisung direkt an "
                                    "die Datenbank übergeben."),
                     1);
            } else {
                QElapsedTimer took;
                took.start();
                failed = ExecuteStatement(i, statement) == CMD_ERROR;
                // The host gets -1 rows for a failed statement, and is told it was cancelled only
                // when it also failed.
                m_host.StatementRan(m_sql.GetAt(i), m_run.dsn, took.elapsed(), failed ? -1 : m_lastRows, !failed,
                                    failed && control.IsCancelled());
            }
        }
        // m_failed keeps the index of the failing statement, unless the run was cancelled or
        // stopped.
        if (failed && !control.IsCancelled() && !control.IsStopped())
            m_failed = i;
        // A cancel that came after the statement ended belongs to it, not to the next one.
        control.ClearCancel();
    }
    // A stop that came during the last statement still fails the phase.
    if (control.IsStopped())
        failed = true;
    // Refreshing runs after a failed phase too, for the statements that did run.
    RefreshCatalogs();

    m_clock.StopTime();
    if (!failed) {
        Info((check ? QStringLiteral("Prüfung erfolgreich beendet (%1).")
                    : QStringLiteral("Ausführung erfolgreich beendet (%1)."))
                 .arg(m_clock.GetAsString()),
             0);
    } else {
        Info(check ? QStringLiteral("Prüfung abgebrochen.") : QStringLiteral("Ausführung abgebrochen."), 0);
    }
    RSRExit();
    return !failed;
}

CZDatabase* CSQLInterpreter::HoldDatabase(const CZDSN& dsn)
{
    // Polls every 50 ms until the connection is free or the run is cancelled, telling the user
    // only once. It returns null when the source has no open connection or when the run was
    // cancelled.
    bool told = false;
    for (;;) {
        bool busy = false;
        CZDatabase* database = m_connections.HoldDatabase(dsn, this, busy);
        if (!busy)
            return database;
        // Another script window runs on this connection: one thread at a time.
        if (!told) {
            Info(QStringLiteral("Die Verbindung zur Datenquelle '%1' wird gerade von einer anderen Ausführung "
                                "benutzt. Es wird gewartet, bis sie frei ist...")
                     .arg(dsn.GetDSN()),
                 1);
            told = true;
        }
        if (GetRunControl().IsCancelled())
            return nullptr;
        QThread::msleep(50);
    }
}

int CSQLInterpreter::ExecuteStatement(int index, const QString& statement)
{
    // Stays -1 unless the statement succeeds.
    m_lastRows = -1;
    const CZDSN dsn = m_run.dsn;
    CZDatabase* database = HoldDatabase(dsn);
    // Chosen in the box but not connected yet: the user may log in instead of the run failing.
    if (!database && !GetRunControl().IsCancelled() && m_connections.OfferLogin(dsn)) {
        // Waits for a catalog read that another thread may be doing before trying to hold the
        // connection again.
        ReadNewCatalog(dsn);
        database = HoldDatabase(dsn);
    }
    if (!database) {
        if (GetRunControl().IsCancelled())
            Warn(CancelledText(), 0);
        else
            Error(QStringLiteral("Es besteht keine Verbindung zur Datenquelle '%1'.").arg(GetReport().GetSource()), 1);
        return FailedStatement();
    }
    // Held since HoldDatabase; let go when the statement is done.
    const CDatabaseHold held(database, this);
    // Only COMMIT or ROLLBACK in manual-commit mode is handled here; any other answer than
    // CMD_UNKNOWN is that statement's whole outcome.
    if (const int ended = EndTransaction(*database, statement); ended != CMD_UNKNOWN)
        return ended;

    long rows = -1;
    // A single SELECT is read directly, and its row count is the number of rows read.
    if (m_sql.IsSingleSelectStmt(index)) {
        int read = 0;
        if (!Read(database, statement, read))
            return FailedStatement();
        rows = read;
    } else {
        CZRecordset executed(database);
        // The run control lets a cancel reach the running statement.
        executed.SetRunControl(&GetRunControl());
        CZReport failure(CZReport::KindError);
        if (!m_connections.ExecuteSQL(database, statement, executed, rows, failure)) {
            // The driver's complaint about the cancel it was asked for is no error.
            if (GetRunControl().IsCancelled()) {
                Warn(CancelledText(), 0);
                return FailedStatement();
            }
            // The connection's diagnostic, told with this run's source, context and lines.
            CZReport& report = GetReport();
            report.SetKind(failure.GetKind());
            report.SetMessageText(failure.GetMessageText());
            CZRecordsetReader::SendReport(0);
            return FailedStatement();
        }
        // Any statement that turns out to deliver rows is read like a query: WITH, VALUES,
        // PRAGMA, EXPLAIN, SHOW, a procedure's result.
        if (executed.GetResultColumnCount() > 0) {
            int read = 0;
            if (!ReadResult(database, executed, read))
                return FailedStatement();
            rows = read;
        } else {
            // NotRun reports the refusal and fails without going through FailedStatement.
            // RanUncounted drops the count to -1.
            switch (SQLiteStepApi::Classify(*database, dsn, statement)) {
            case SQLiteStepApi::Outcome::NotRun:
                Error(SQLiteStepApi::RefusalText(), 1);
                return CMD_ERROR;
            case SQLiteStepApi::Outcome::RanUncounted:
                rows = -1;
                break;
            case SQLiteStepApi::Outcome::Usual:
                break;
            }
        }
        // Each source is queued once per phase; single SELECTs never queue a refresh.
        if (MayChangeCatalog(statement) && !m_refresh.contains(dsn))
            m_refresh.append(dsn);
    }
    m_lastRows = rows;
    if (rows >= 0)
        Info(QStringLiteral("Es waren %1 Zeilen von der Datenbank-Operation betroffen.").arg(rows), 1);
    else
        Info(QStringLiteral("Die Datenbank-Operation wurde erfolgreich ausgeführt. Die Anzahl der betroffenen "
                            "Zeilen wurde nicht ermittelt."),
             1);
    return CMD_OK;
}

int CSQLInterpreter::FailedStatement()
{
    // A statement cancelled before it was done ends the run, calmly: nothing after it runs on
    // the assumption that it happened.
    if (GetRunControl().IsCancelled())
        m_cancelled = true;
    return CMD_ERROR;
}

void CSQLInterpreter::RefreshCatalogs()
{
    // Once per phase, however many statements changed the catalog, on this run's thread.
    const QList<CZDSN> sources = m_refresh;
    // Copied and cleared first, so the list is empty again for the next phase.
    m_refresh.clear();
    for (const CZDSN& dsn : sources) {
        bool busy = false;
        CZDatabase* database = m_connections.HoldDatabase(dsn, this, busy);
        const CDatabaseHold held(database, this);
        // Refreshes only when the hold succeeded; a source held elsewhere is skipped in this
        // phase.
        if (held)
            m_connections.RefreshCatalog(database);
    }
}

void CSQLInterpreter::ReadNewCatalog(const CZDSN& dsn)
{
    // The desktop reads a new connection's catalog on a worker, which holds the connection
    // meanwhile: waiting for it here, quietly, spares the next statement the message of a
    // connection that another run uses. A catalog nobody has read yet is read on this thread.
    for (;;) {
        bool busy = false;
        CZDatabase* database = m_connections.HoldDatabase(dsn, this, busy);
        if (!busy) {
            const CDatabaseHold held(database, this);
            // Reads only a catalog still marked pending. While the connection is busy, this polls
            // every 20 ms until it is free or the run is cancelled.
            if (held && database->IsCatalogPending())
                m_connections.RefreshCatalog(database);
            return;
        }
        if (GetRunControl().IsCancelled())
            return;
        QThread::msleep(20);
    }
}

bool CSQLInterpreter::MayChangeCatalog(const QString& statement)
{
    // Procedures and anonymous blocks may run DDL of their own.
    const QString trimmed = statement.trimmed();
    // Example: "  {call p}" trims to a text starting with '{' and counts as a possible change;
    // "create table" counts through its first word.
    if (trimmed.startsWith(QLatin1Char('{')))
        return true;
    const QString first = SQLiteStepApi::FirstWord(statement);
    for (const char* word : {"CREATE", "ALTER", "DROP", "RENAME", "COMMENT", "CALL", "EXEC", "EXECUTE", "DO"}) {
        if (first.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int CSQLInterpreter::RSRBegin(CDatabase* database)
{
    const int result = CZRecordsetReader::RSRBegin(database);
    if (m_gridView) {
        // Grids are numbered by how many exist already, so the first grid of a run is "Ergebnis
        // 1".
        const QString title = QStringLiteral("Ergebnis %1").arg(m_grids.size() + 1);
        const int maxRows = m_host.GridRowLimit(m_maxRows);
        const QString statement = m_current >= 0 && m_current < m_sql.GetSize() ? m_sql.GetAt(m_current) : QString();
        if (CZRecordsetObserver* grid = m_host.CreateGrid(title, maxRows, statement, m_run.dsn)) {
            if (maxRows > 0)
                Info(QStringLiteral("Die Anzeige im Grid '%1' wird auf maximal %2 Zeilen begrenzt.")
                         .arg(title)
                         .arg(maxRows),
                     1);
            m_grids.append(grid);
            // As an observer, the grid receives the rows the reader delivers for this query.
            AddObserver(grid);
        }
    }
    return result;
}

int CSQLInterpreter::RSREnd(int result)
{
    // Only the newest grid leaves the reader. A nonzero result shows it; otherwise the output pane
    // is shown.
    const int answer = CZRecordsetReader::RSREnd(result);
    if (!m_grids.isEmpty()) {
        CZRecordsetObserver* newest = m_grids.last();
        // The grid leaves the reader also after a failure: it must not collect the next query's rows.
        RemoveObserver(newest);
        if (result)
            m_host.ShowGrid(newest);
        else
            m_host.ShowOutputPane();
    }
    return answer;
}

void CSQLInterpreter::ChooseDataSource(const CZDSN& dsn)
{
    // Statements after CONNECT run on this source, and the report and the host follow it.
    m_run.dsn = dsn;
    GetReport().SetSource(dsn.GetAsString());
    m_host.DataSourceChosen(dsn);
}

int CSQLInterpreter::ErrorResult(const QString& text)
{
    Error(text, 1);
    return CMD_ERROR;
}

bool CSQLInterpreter::ParseType(const QString& word, int& type)
{
    // Anything other than the three type words leaves `type` unchanged and returns false.
    if (Is(word, "SYSTEM_DSN"))
        type = CZDSN::DSN_SYSTEM;
    else if (Is(word, "USER_DSN"))
        type = CZDSN::DSN_USER;
    else if (Is(word, "FILE_DSN"))
        type = CZDSN::DSN_FILE;
    else
        return false;
    return true;
}

bool CSQLInterpreter::IsNumber(const QString& word)
{
    // Only ASCII digits are accepted: no sign and no blanks. An overflowing number still passes
    // here, so callers check toInt's ok.
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int CSQLInterpreter::RSRCmd(CDatabase* database, const QString& command, int checkOnly)
{
    // The reader's commands come first. Any word not known here goes to CheckSqlWord, which
    // returns CMD_UNKNOWN unless the extended check rejects it.
    const int base = CZRecordsetReader::RSRCmd(database, command, checkOnly);
    if (base != CMD_UNKNOWN)
        return base;
    const QStringList& words = GetTokens();
    if (words.isEmpty())
        return CMD_UNKNOWN;
    const QString& first = words.first();
    if (Is(first, "EXIT"))
        return CmdExit(checkOnly);
    if (Is(first, "GOTO"))
        return CmdGoto(checkOnly);
    if (Is(first, "CONNECT"))
        return CmdConnect(checkOnly);
    if (Is(first, "DISCONNECT"))
        return CmdDisconnect(checkOnly);
    if (Is(first, "MESSAGE"))
        return CmdMessage(checkOnly);
    if (Is(first, "GRIDVIEW"))
        return CmdGridView(checkOnly);
    if (Is(first, "EXTENDED"))
        return CmdExtended();
    if (Is(first, "AUTOCOMMIT"))
        return CmdAutoCommit(checkOnly);
    return CheckSqlWord(command);
}

int CSQLInterpreter::CmdExit(int checkOnly)
{
    if (GetTokens().size() > 1)
        return ErrorResult(QStringLiteral("Fehler: Die EXIT-Anweisung erwartet keine Parameter."));
    // In the check phase EXIT passes without ending the check.
    if (checkOnly)
        return CMD_OK;
    Info(QStringLiteral("EXIT: Das Skript wird beendet."), 1);
    return CMD_EXIT;
}

int CSQLInterpreter::CmdGoto(int checkOnly)
{
    const QStringList& words = GetTokens();
    // Any count of tokens other than 2 returns CMD_OK without jumping.
    if (words.size() != 2)
        return CMD_OK;
    if (!IsNumber(words.at(1)))
        return ErrorResult(kWrongParameterType.arg(words.at(0), words.at(1), words.at(1)));
    bool ok = false;
    const int line = words.at(1).toInt(&ok);
    if (!ok)
        return ErrorResult(kWrongParameterType.arg(words.at(0), words.at(1), words.at(1)));
    const int target = m_sql.FindLine(line);
    // FindLine maps the script line to a statement index, and backward jumps are refused in both
    // phases. Example: with m_current 3 and a target of 6, m_current becomes 5 and the next
    // statement is 6; the check validates the jump without taking it.
    if (target - 1 < m_current)
        return ErrorResult(QStringLiteral("Zurückspringen nicht möglich."));
    if (!checkOnly) {
        m_current = target - 1;
        Info(QStringLiteral("Springe zu Zeile %1.").arg(line), 1);
    }
    return CMD_OK;
}

int CSQLInterpreter::CmdConnect(int checkOnly)
{
    const QStringList& words = GetTokens();
    if (words.size() != 3)
        return ErrorResult(kParameterList2.arg(words.at(0)));
    int type = CZDSN::DSN_NONE;
    // The type word comes before the data source name.
    if (!ParseType(words.at(1), type))
        return ErrorResult(kWrongType.arg(words.at(0), words.at(1)));
    if (checkOnly)
        return CMD_OK;
    const CZDSN dsn(words.at(2), type);
    // An open connection is only chosen; a new one is connected and its catalog read first.
    if (!m_connections.IsConnected(dsn)) {
        Info(QStringLiteral("Stelle Verbindung mit Datenquelle '%1' her...").arg(dsn.GetDSN()), 1);
        if (!m_connections.Connect(dsn))
            return ErrorResult(
                QStringLiteral("Es konnte keine Verbindung zur Datenquelle '%1' aufgebaut werden.").arg(dsn.GetDSN()));
        ReadNewCatalog(dsn);
    }
    ChooseDataSource(dsn);
    Info(QStringLiteral("Datenquelle '%1' ausgewählt.").arg(dsn.GetDSN()), 1);
    return CMD_OK;
}

int CSQLInterpreter::CmdDisconnect(int checkOnly)
{
    const QStringList& words = GetTokens();
    // Without parameters the run's current source is disconnected; a refusal there is only a
    // warning.
    if (words.size() == 1) {
        if (!checkOnly) {
            const CZDSN dsn = m_run.dsn;
            if (!m_connections.Disconnect(dsn)) {
                Warn(kNotDisconnected.arg(dsn.GetAsString()), 1);
                return CMD_WARNING;
            }
        }
        return CMD_OK;
    }
    if (words.size() != 3)
        return ErrorResult(kParameterList2.arg(words.at(0)));
    int type = CZDSN::DSN_NONE;
    if (!ParseType(words.at(1), type))
        return ErrorResult(kWrongType.arg(words.at(0), words.at(1)));
    if (!checkOnly) {
        const CZDSN dsn(words.at(2), type);
        // A refusal for a named source is reported as an error, but the command still returns
        // CMD_WARNING.
        if (!m_connections.Disconnect(dsn)) {
            Error(kNotDisconnected.arg(dsn.GetAsString()), 1);
            return CMD_WARNING;
        }
    }
    return CMD_OK;
}

int CSQLInterpreter::CmdMessage(int checkOnly)
{
    const QStringList& words = GetTokens();
    CZReport message(CZReport::KindInformation);
    if (!checkOnly)
        message.SetSource(m_run.dsn.GetAsString());

    // The two-token form only writes the text to the output.
    if (words.size() == 2) {
        if (!checkOnly)
            Info(words.at(1), 0);
        return CMD_OK;
    }
    if (words.size() == 4 && Is(words.at(2), "TYPE")) {
        const QString& kind = words.at(3);
        int result = CMD_OK;
        int reportKind = CZReport::KindInformation;
        if (Is(kind, "E")) {
            // TYPE E returns CMD_ERROR, so the statement fails the run after the message is shown.
            result = CMD_ERROR;
            reportKind = CZReport::KindError;
        } else if (Is(kind, "I")) {
            result = CMD_OK;
        } else if (Is(kind, "W")) {
            result = CMD_WARNING;
            reportKind = CZReport::KindWarning;
        } else {
            return ErrorResult(QStringLiteral("Unbekannter TYPE in MESSAGE-Anweisung: '%1'.").arg(kind));
        }
        if (checkOnly)
            return CMD_OK;
        if (reportKind == CZReport::KindError)
            Error(words.at(1), 0);
        else if (reportKind == CZReport::KindWarning)
            Warn(words.at(1), 0);
        else
            Info(words.at(1), 0);
        message.SetKind(reportKind);
        message.SetMessageText(words.at(1));
        // Typed messages are also sent as a dialog report with no target.
        message.SetDialog(true);
        SendReportTo(message, nullptr);
        return result;
    }
    // Any other shape returns CMD_ERROR, in the check phase too.
    Warn(QStringLiteral("Fehlerhafte Anwendung der MESSAGE-Anweisung."), 1);
    return CMD_ERROR;
}

int CSQLInterpreter::CmdGridView(int checkOnly)
{
    const QStringList& words = GetTokens();
    if (words.size() == 2) {
        const bool on = Is(words.at(1), "ON");
        if (!on && !Is(words.at(1), "OFF"))
            return ErrorResult(kParameterInvalid.arg(words.at(0), words.at(1)));
        if (!checkOnly)
            m_gridView = on;
        return CMD_OK;
    }
    if (words.size() == 3) {
        if (!Is(words.at(1), "MAXROWS"))
            return ErrorResult(kParameterInvalid.arg(words.at(0), words.at(1)));
        bool ok = IsNumber(words.at(2));
        const int rows = ok ? words.at(2).toInt(&ok) : 0;
        if (!ok)
            return ErrorResult(kWrongParameterType.arg(words.at(0), words.at(1), words.at(2)));
        if (!checkOnly)
            m_maxRows = rows;
        return CMD_OK;
    }
    return ErrorResult(
        QStringLiteral("%1: Unzulässige Parameterliste. Es werden 2 oder 3 Parameter erwartet.").arg(words.at(0)));
}

int CSQLInterpreter::CmdExtended()
{
    // Mistakes are reported, but the run goes on.
    const QStringList& words = GetTokens();
    // checkOnly is not passed, so the setting changes during the check too. RunScript resets it
    // only once, before both phases, so a setting made in the check is still in force when
    // execution starts.
    if (words.size() != 3)
        Error(QStringLiteral("%1: Unzulässige Parameterliste. Es werden 3 Parameter erwartet.").arg(words.at(0)), 1);
    else if (!Is(words.at(1), "CHECK"))
        Error(kParameterInvalid.arg(words.at(0), words.at(1)), 1);
    else if (Is(words.at(2), "ON"))
        m_extendedCheck = true;
    else if (Is(words.at(2), "OFF"))
        m_extendedCheck = false;
    else
        Error(QStringLiteral("%1 %2: Parameter '%3' ist unzulässig.").arg(words.at(0), words.at(1), words.at(2)), 1);
    return CMD_OK;
}

int CSQLInterpreter::CmdAutoCommit(int checkOnly)
{
    const QStringList& words = GetTokens();
    if (words.size() != 2)
        return ErrorResult(QStringLiteral("%1: Unzulässige Parameterliste. Es wird ein Parameter erwartet (ON oder OFF).")
                               .arg(words.at(0)));
    const bool on = Is(words.at(1), "ON");
    if (!on && !Is(words.at(1), "OFF"))
        return ErrorResult(kParameterInvalid.arg(words.at(0), words.at(1)));
    if (checkOnly)
        return CMD_OK;
    const CZDSN dsn = m_run.dsn;
    CZDatabase* database = HoldDatabase(dsn);
    if (!database) {
        // A cancelled wait returns CMD_ERROR without going through FailedStatement.
        if (GetRunControl().IsCancelled())
            Info(QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen."), 1);
        else
            Error(QStringLiteral("Es besteht keine Verbindung zur Datenquelle '%1'.").arg(GetReport().GetSource()), 1);
        return CMD_ERROR;
    }
    const CDatabaseHold held(database, this);
    // Read before switching, to tell whether turning autocommit on committed an open transaction.
    const bool wasOpen = database->HasOpenTransaction();
    try {
        database->SetAutoCommit(on);
    } catch (const CDBException& exception) {
        return ErrorResult(exception.GetErrorText());
    }
    if (!on)
        Info(QStringLiteral("Automatisches Bestätigen ist ausgeschaltet: Änderungen gelten erst nach COMMIT."), 1);
    else if (wasOpen)
        Info(QStringLiteral("Automatisches Bestätigen ist eingeschaltet; die offene Transaktion wurde bestätigt."), 1);
    else
        Info(QStringLiteral("Automatisches Bestätigen ist eingeschaltet."), 1);
    return CMD_OK;
}

int CSQLInterpreter::EndTransaction(CZDatabase& database, const QString& statement)
{
    if (database.GetAutoCommit())
        return CMD_UNKNOWN;
    // Collapsing blanks lets forms such as "  commit   work " split into exactly two words. Only
    // COMMIT or ROLLBACK, optionally followed by WORK or TRANSACTION, are ended here; other texts
    // return CMD_UNKNOWN and go to the database.
    const QStringList words = statement.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
        return CMD_UNKNOWN;
    const bool commit = Is(words.at(0), "COMMIT");
    if (!commit && !Is(words.at(0), "ROLLBACK"))
        return CMD_UNKNOWN;
    // ROLLBACK TO a savepoint is the database's.
    if (words.size() == 2 && !Is(words.at(1), "WORK") && !Is(words.at(1), "TRANSACTION"))
        return CMD_UNKNOWN;
    try {
        database.EndTransaction(commit);
    } catch (const CDBException& exception) {
        Error(exception.GetErrorText(), 1);
        return FailedStatement();
    }
    Info(commit ? QStringLiteral("Die Transaktion wurde bestätigt.") : QStringLiteral("Die Transaktion wurde zurückgesetzt."),
         1);
    return CMD_OK;
}

int CSQLInterpreter::CheckSqlWord(const QString& command)
{
    // Only active after EXTENDED CHECK ON. ODBC keywords and escape texts starting with '{' pass
    // unchecked, and without a connection the word passes with a warning.
    if (!m_extendedCheck)
        return CMD_UNKNOWN;
    const QString& first = GetTokens().first();
    if (m_run.odbcKeywords.contains(first, Qt::CaseInsensitive) || command.trimmed().startsWith(QLatin1Char('{')))
        return CMD_UNKNOWN;
    const CZDSN& dsn = m_run.dsn;
    if (!m_connections.IsConnected(dsn)) {
        Warn(QStringLiteral("Warnung! Anweisung \"%1\" kann nicht geprüft werden: Keine Verbindung zur Datenbank.")
                 .arg(first),
             1);
        return CMD_UNKNOWN;
    }
    // The driver's keywords come as one text separated by spaces; a first word missing from them
    // fails the statement.
    const QStringList driverWords = m_connections.GetKeywords(dsn).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!driverWords.contains(first, Qt::CaseInsensitive))
        return ErrorResult(kUnknownStatement.arg(first));
    return CMD_UNKNOWN;
}
