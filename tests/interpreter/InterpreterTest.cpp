// The interpreter of a script window, run in-process on real data sources.
#include "interpreter/InterpreterHarness.h"
#include "catalog/ZDatabase.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include "engine/Makros.h"

#include "odbc/Recordset.h"

#include <gtest/gtest.h>

namespace {

using vtltest::ScriptWindow;

// The line the check phase prints for each plain SQL statement it passes on to the database. A
// full run therefore shows it once per SQL line before "Starte Ausführung..." appears.
const QString kSkipped = QStringLiteral(
    "Prüfung wird übersprungen. In der Ausführung wird die Anweisung direkt an die Datenbank übergeben.");

// True when `expected` appear in `lines` in this order (each as a whole line).
::testing::AssertionResult InOrder(const QStringList& lines, const QStringList& expected)
{
    // Each expected line is searched for from just after the previous match. Lines must appear in
    // this order but may have others between them: {a, x, b} matches {a, b} but not {b, a}.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = lines.indexOf(line, at);
        if (found < 0)
            return ::testing::AssertionFailure()
                << "missing \"" << line.toStdString() << "\" in:\n" << lines.join('\n').toStdString();
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

// Connects the SQLite user DSN and names a table after the lowercased test name, so
// FullRunReportsEveryStep works on t_fullrunreportseverystep. The table is dropped first, so a
// leftover from an earlier run cannot make CREATE TABLE fail.
class Interpreter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connections.Connect(dsn)) << connections.GetLastError().toStdString();
        table = QStringLiteral("t_%1").arg(QString::fromLatin1(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()).toLower());
        Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table, ignoredRows, ignoredReport);
    }
    // Runs SQL directly on the connection without the interpreter. It returns false when the
    // statement fails, which CheckOnlyNeverTouchesTheDatabase uses to show that a table does not
    // exist.
    bool Execute(const QString& sql, long& rows, CZReport& report)
    {
        CZDatabase* database = connections.GetDatabase(dsn);
        CRecordset statement(database);
        return connections.ExecuteSQL(database, sql, statement, rows, report);
    }
    // Replaces every "$T" with the table name. A macro use such as "$(TabName)" is left alone,
    // because it contains "$(" and not "$T".
    QString Script(QString text) const { return text.replace(QStringLiteral("$T"), table); }

    CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    CDirectConnections connections;
    QString table;
    long ignoredRows = 0;
    CZReport ignoredReport;
};

// The first run leaves lines and one grid behind. A run on empty text still clears both and prints
// nothing, not even the header.
TEST_F(Interpreter, EmptyScriptClearsAndPrintsNothing)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(QStringLiteral("SELECT 1"), 0));
    ASSERT_FALSE(window.Lines().isEmpty());
    EXPECT_EQ(window.GetGrids().size(), 1);
    EXPECT_TRUE(window.RunScript(QString(), 0));
    EXPECT_TRUE(window.Lines().isEmpty());
    EXPECT_TRUE(window.GetGrids().isEmpty());
}

// Traces the layout of a full run: a header, a rule of 64 dashes, the time and file line, then the
// check phase listing every SQL line as skipped, then the execution phase with the row counts of
// the second and third lines, and finally a closing line with the duration.
TEST_F(Interpreter, FullRunReportsEveryStep)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(Script("CREATE TABLE $T (a INTEGER);\nINSERT INTO $T VALUES (1), (2);\n"
                                        "SELECT * FROM $T;"),
                                 0));
    const QStringList lines = window.Messages();
    EXPECT_EQ(lines.value(0), QStringLiteral("Vantrel - Scripting Language (VTL-SL) Interpreter"));
    EXPECT_EQ(lines.value(1), QString(64, QLatin1Char('-')));
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("Zeit: ")));
    EXPECT_TRUE(lines.value(2).endsWith(QStringLiteral(", Datei: /skripte/test.vtlql")));
    EXPECT_TRUE(InOrder(lines, {"", "Starte Prüfung des Skripts...", "(Zeile 1): " + kSkipped,
                                "(Zeile 2): " + kSkipped, "(Zeile 3): " + kSkipped, "", "Starte Ausführung...",
                                "(Zeile 2): Es waren 2 Zeilen von der Datenbank-Operation betroffen.",
                                "(Zeile 3): Es waren 2 Zeilen von der Datenbank-Operation betroffen."}));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Die Anweisung(en) wurde(n) in ")));
    // An empty line separates the phases; it survives because Lines() keeps empty entries.
    EXPECT_TRUE(lines.contains(QString()));
    // After an executed run, the status holds the elapsed time, which ends in "s".
    EXPECT_TRUE(window.GetRunStatus().endsWith(QStringLiteral("s")));
    ASSERT_EQ(window.AllGrids().size(), 1u);
    EXPECT_EQ(window.AllGrids()[0]->title, QStringLiteral("Ergebnis 1"));
    EXPECT_EQ(window.AllGrids()[0]->rows, 2);
}

// With checkOnly set to 1, only the check runs and ends with its success line. Querying the table
// directly afterwards must fail, because CREATE TABLE never reached the database.
TEST_F(Interpreter, CheckOnlyNeverTouchesTheDatabase)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(Script("CREATE TABLE $T (a INTEGER); SELECT * FROM $T;"), 1));
    EXPECT_TRUE(window.Messages().last().startsWith(QStringLiteral("Prüfung erfolgreich beendet (")));
    EXPECT_FALSE(window.Messages().contains(QStringLiteral("Starte Ausführung...")));
    // The table was never created.
    long rows = 0;
    CZReport report;
    EXPECT_FALSE(Execute(Script("SELECT * FROM $T"), rows, report));
}

// A first passing check gives "Bereit" and an executed run gives a timed status. A later passing
// check leaves that timed status as it was, while a failing check replaces it with "Fehler".
TEST_F(Interpreter, APassedCheckKeepsTheRunStatusOfTheLastRun)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(QStringLiteral("SELECT 1;"), 1));
    EXPECT_EQ(window.GetRunStatus(), QStringLiteral("Bereit"));
    ASSERT_TRUE(window.RunScript(QStringLiteral("SELECT 1;"), 0));
    const QString timed = window.GetRunStatus();
    ASSERT_TRUE(timed.endsWith(QStringLiteral("s")));
    ASSERT_TRUE(window.RunScript(QStringLiteral("SELECT 2;"), 1));
    EXPECT_EQ(window.GetRunStatus(), timed);
    // A check that fails says so.
    EXPECT_FALSE(window.RunScript(QStringLiteral("SELECT 1;\nGOTO 1;"), 1));
    EXPECT_EQ(window.GetRunStatus(), QStringLiteral("Fehler"));
}

// The check phase walks every line, including the third line that the GOTO passes over, and
// reports it as skipped. Execution jumps from the second line to the fourth, so only the second
// INSERT runs and the SELECT's grid gets one row.
TEST_F(Interpreter, GotoJumpsForwardInExecutionOnly)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(Script("CREATE TABLE $T (a INTEGER);\n"
                                        "GOTO 4;\n"
                                        "INSERT INTO $T VALUES (1);\n"
                                        "INSERT INTO $T VALUES (2);\n"
                                        "SELECT * FROM $T;"),
                                 0));
    EXPECT_TRUE(InOrder(window.Messages(), {"(Zeile 3): " + kSkipped, "(Zeile 2): Springe zu Zeile 4."}));
    ASSERT_EQ(window.AllGrids().size(), 1u);
    EXPECT_EQ(window.AllGrids()[0]->rows, 1);  // only the second INSERT ran
}

// A jump back and a jump to the GOTO's own line are both refused in the check. Execution never
// starts, no grid is created and the status becomes "Fehler".
TEST_F(Interpreter, GotoBackwardOrToItsOwnLineStopsTheCheck)
{
    for (const char* script : {"SELECT 1;\nGOTO 1;", "SELECT 1;\nGOTO 2;"}) {
        ScriptWindow window(connections, dsn);
        EXPECT_FALSE(window.RunScript(QString::fromLatin1(script), 0)) << script;
        EXPECT_TRUE(InOrder(window.Messages(), {"(Zeile 2): Zurückspringen nicht möglich.", "Prüfung abgebrochen."}));
        EXPECT_FALSE(window.Messages().contains(QStringLiteral("Starte Ausführung...")));
        EXPECT_EQ(window.GetRunStatus(), QStringLiteral("Fehler"));
        EXPECT_TRUE(window.AllGrids().empty());
    }
}

// The check still walks past EXIT and reports the third line as skipped. Execution stops at EXIT,
// so only the first SELECT creates a grid and the success line appears exactly once.
TEST_F(Interpreter, ExitStopsOnlyTheExecution)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(QStringLiteral("SELECT 1;\nEXIT;\nSELECT 2;"), 0));
    const QStringList lines = window.Messages();
    EXPECT_TRUE(InOrder(lines, {"(Zeile 3): " + kSkipped, "(Zeile 2): EXIT: Das Skript wird beendet."}));
    EXPECT_TRUE(lines.filter(QStringLiteral("Ausführung erfolgreich beendet (")).size() == 1);
    EXPECT_EQ(window.AllGrids().size(), 1u);

    ScriptWindow wrong(connections, dsn);
    // EXIT with any parameter is an error and fails the run.
    EXPECT_FALSE(wrong.RunScript(QStringLiteral("EXIT jetzt;"), 0));
    EXPECT_TRUE(wrong.Messages().contains(QStringLiteral("(Zeile 1): Fehler: Die EXIT-Anweisung erwartet keine Parameter.")));
}

// GRIDVIEW OFF suppresses the first SELECT's grid. The only grid therefore belongs to the second
// SELECT, is still titled "Ergebnis 1" as the first grid, and carries the limit of 100 rows set
// before it.
TEST_F(Interpreter, GridViewAndRowLimit)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(QStringLiteral("GRIDVIEW OFF;\nSELECT 1;\nGRIDVIEW ON;\nGRIDVIEW MAXROWS 100;\n"
                                                "SELECT 2;"),
                                 0));
    ASSERT_EQ(window.AllGrids().size(), 1u);
    EXPECT_EQ(window.AllGrids()[0]->maxRows, 100);
    EXPECT_TRUE(window.Messages().contains(
        QStringLiteral("(Zeile 5): Die Anzeige im Grid 'Ergebnis 1' wird auf maximal 100 Zeilen begrenzt.")));

    const struct
    {
        const char* script;
        const char* error;
    } errors[] = {
        {"GRIDVIEW AN;", "GRIDVIEW: Parameter 'AN' ist unzulässig."},
        {"GRIDVIEW MAXROWS viele;", "GRIDVIEW MAXROWS: Falscher Parametertyp 'viele'."},
        {"GRIDVIEW ROWS 5;", "GRIDVIEW: Parameter 'ROWS' ist unzulässig."},
        {"GRIDVIEW;", "GRIDVIEW: Unzulässige Parameterliste. Es werden 2 oder 3 Parameter erwartet."},
    };
    // Each malformed GRIDVIEW gets a fresh window and must already fail the check-only run, with
    // its own message on the first line.
    for (const auto& c : errors) {
        ScriptWindow failing(connections, dsn);
        EXPECT_FALSE(failing.RunScript(QString::fromLatin1(c.script), 1)) << c.script;
        EXPECT_TRUE(failing.Messages().contains(QStringLiteral("(Zeile 1): ") + QString::fromUtf8(c.error)))
            << failing.Messages().join('\n').toStdString();
    }
}

TEST_F(Interpreter, MessageKinds)
{
    vtltest::ReportCollector console;
    SetMainReportReceiver(&console);
    const struct
    {
        const char* script;
        bool ok;
        const char* line;
        int consoleKind;  // 0: nothing reaches the console
    } cases[] = {
        {"MESSAGE \"Hallo Welt\";", true, "Hallo Welt", 0},
        {"MESSAGE Achtung TYPE W;", true, "Achtung", CZReport::KindWarning},
        {"MESSAGE Info TYPE i;", true, "Info", CZReport::KindInformation},
        {"MESSAGE Halt TYPE E;", false, "Halt", CZReport::KindError},
        {"MESSAGE Hallo TYPE X;", false, "(Zeile 1): Unbekannter TYPE in MESSAGE-Anweisung: 'X'.", 0},
        {"MESSAGE a b;", false, "(Zeile 1): Fehlerhafte Anwendung der MESSAGE-Anweisung.", 0},
    };
    for (const auto& c : cases) {
        console.reports.clear();
        ScriptWindow window(connections, dsn);
        EXPECT_EQ(window.RunScript(QString::fromUtf8(c.script), 0), c.ok) << c.script;
        EXPECT_TRUE(window.Messages().contains(QString::fromUtf8(c.line))) << window.Messages().join('\n').toStdString();
        if (c.consoleKind) {
            ASSERT_EQ(console.reports.size(), 1) << c.script;
            EXPECT_EQ(console.reports[0].GetKind(), c.consoleKind);
            EXPECT_TRUE(console.reports[0].GetDialog());
            EXPECT_EQ(console.reports[0].GetSource(), dsn.GetAsString());
        } else {
            EXPECT_TRUE(console.reports.isEmpty()) << c.script;
        }
    }
    // The wrong kind fails the check already.
    ScriptWindow check(connections, dsn);
    // The unknown type is rejected when the script is checked, not only when it runs.
    EXPECT_FALSE(check.RunScript(QStringLiteral("MESSAGE Hallo TYPE X;"), 1));
    SetMainReportReceiver(nullptr);
}

// With EXTENDED CHECK ON and a connection, SQL is still passed on as skipped, but an unknown word
// such as FOO stops the check.
TEST_F(Interpreter, ExtendedCheck)
{
    ScriptWindow connected(connections, dsn);
    EXPECT_FALSE(connected.RunScript(QStringLiteral("EXTENDED CHECK ON;\nSELECT 1;\nFOO BAR;"), 1));
    EXPECT_TRUE(InOrder(connected.Messages(), {"(Zeile 2): " + kSkipped, "(Zeile 3): FOO: Unbekannte Anweisung.",
                                               "Prüfung abgebrochen."}));

    // A driver keyword passes the extended check.
    ScriptWindow driverWord(connections, dsn);
    // Takes the first space-separated keyword the driver reports and upper-cases it for the
    // script; the case is skipped when the driver reports none.
    const QString keyword = connections.GetKeywords(dsn).section(QLatin1Char(' '), 0, 0);
    if (!keyword.isEmpty()) {
        EXPECT_TRUE(driverWord.RunScript(QStringLiteral("EXTENDED CHECK ON;\n%1 x;").arg(keyword.toUpper()), 1));
    }

    // The fixture connects only its user DSN, so this system DSN is not connected. FOO then draws
    // only a warning, and the check passes.
    const CZDSN offline = SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn));
    ScriptWindow unconnected(connections, offline);
    EXPECT_TRUE(unconnected.RunScript(QStringLiteral("EXTENDED CHECK ON;\nFOO BAR;"), 1));
    EXPECT_TRUE(unconnected.Messages().contains(QStringLiteral(
        "(Zeile 2): Warnung! Anweisung \"FOO\" kann nicht geprüft werden: Keine Verbindung zur Datenbank.")));

    ScriptWindow mistakes(connections, dsn);
    // Malformed EXTENDED lines each print an error, yet the check-only run still returns true.
    EXPECT_TRUE(mistakes.RunScript(QStringLiteral("EXTENDED CHECK;\nEXTENDED TEST ON;\nEXTENDED CHECK AN;"), 1));
    EXPECT_TRUE(InOrder(mistakes.Messages(),
                        {"(Zeile 1): EXTENDED: Unzulässige Parameterliste. Es werden 3 Parameter erwartet.",
                         "(Zeile 2): EXTENDED: Parameter 'TEST' ist unzulässig.",
                         "(Zeile 3): EXTENDED CHECK: Parameter 'AN' ist unzulässig."}));
}

// SQL on a data source that is not connected stops execution with a message naming it in its
// display form, "[System-DSN]: VtlSqliteSys", and sets the status to "Fehler".
TEST_F(Interpreter, SqlWithoutConnectionFailsAndNamesTheDataSource)
{
    const CZDSN offline = SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn));
    ScriptWindow window(connections, offline);
    EXPECT_FALSE(window.RunScript(QStringLiteral("SELECT 1;"), 0));
    EXPECT_TRUE(InOrder(window.Messages(),
                        {"(Zeile 1): Es besteht keine Verbindung zur Datenquelle '[System-DSN]: VtlSqliteSys'.",
                         "Ausführung abgebrochen."}));
    EXPECT_EQ(window.GetRunStatus(), QStringLiteral("Fehler"));
}

// The driver's error appears as exactly one "SQL-State" line that names the missing table and ends
// in "(Database)". The run stops there, so the SELECT on the second line creates no grid.
TEST_F(Interpreter, FailingStatementReportsTheDriverAndStops)
{
    ScriptWindow window(connections, dsn);
    EXPECT_FALSE(window.RunScript(QStringLiteral("DELETE FROM gibt_es_nicht;\nSELECT 1;"), 0));
    const QStringList failed = window.Messages().filter(QStringLiteral("(Zeile 1): SQL-State "));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains(QStringLiteral("gibt_es_nicht")));
    EXPECT_TRUE(failed[0].endsWith(QStringLiteral("(Database)")));
    EXPECT_TRUE(window.AllGrids().empty());
}

// The failed SELECT's grid was created but no longer observes anything; the output pane is the
// only observer left.
TEST_F(Interpreter, AFailedQueryDoesNotFeedItsGridLater)
{
    ScriptWindow window(connections, dsn);
    EXPECT_FALSE(window.RunScript(QStringLiteral("SELECT * FROM gibt_es_nicht;"), 0));
    ASSERT_EQ(window.AllGrids().size(), 1u);
    EXPECT_EQ(window.GetObserverCount(), 1);  // only the output pane is left
}

// Disconnects the fixture's DSN first, so each CONNECT has to open its data source itself. The
// type word is accepted in any case, as "system_dsn" shows. After each run the window's data
// source must be the chosen one, and DISCONNECT without arguments must have closed it.
TEST_F(Interpreter, ConnectAndDisconnectEachKindOfDataSource)
{
    connections.Disconnect(dsn);
    const struct
    {
        const char* type;
        const char* name;
        CZDSN expected;
    } cases[] = {
        {"USER_DSN", "VtlSqlite", USER_DSN(QStringLiteral("VtlSqlite"))},
        {"system_dsn", "VtlSqliteSys", SYSTEM_DSN(QStringLiteral("VtlSqliteSys"))},
        {"FILE_DSN", "", CZDSN()},
    };
    for (const auto& c : cases) {
        CZDSN expected = c.expected;
        QString name = QString::fromLatin1(c.name);
        // The file DSN's path depends on the test environment, so its case carries an invalid
        // CZDSN and both the name and the expected value are built here.
        if (!expected.IsValid()) {
            name = vtltest::TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlFile.dsn");
            expected = CZDSN(name, CZDSN::DSN_FILE);
        }
        // Without a DSN argument the window starts on a default CZDSN, so SELECT works only
        // because CONNECT chose a data source.
        ScriptWindow window(connections);
        ASSERT_TRUE(window.RunScript(
            QStringLiteral("CONNECT %1 \"%2\";\nSELECT 1;\nDISCONNECT;").arg(QString::fromLatin1(c.type), name), 0))
            << window.Messages().join('\n').toStdString();
        EXPECT_TRUE(InOrder(window.Messages(), {"(Zeile 1): Stelle Verbindung mit Datenquelle '" + name + "' her...",
                                                "(Zeile 1): Datenquelle '" + name + "' ausgewählt."}));
        EXPECT_EQ(window.DocumentDSN(), expected);
        EXPECT_EQ(window.AllGrids().size(), 1u);
        EXPECT_EQ(connections.GetDatabase(expected), nullptr);  // DISCONNECT closed it again
    }

    // Disconnecting a data source that is not open only reports that it could not be closed; the
    // run still succeeds.
    ScriptWindow twice(connections);
    EXPECT_TRUE(twice.RunScript(QStringLiteral("DISCONNECT USER_DSN VtlSqlite;"), 0));
    EXPECT_TRUE(twice.Messages().contains(
        QStringLiteral("(Zeile 1): Verbindung zu Datenquelle '[Benutzer-DSN]: VtlSqlite' konnte nicht beendet werden.")));

    const struct
    {
        const char* script;
        const char* error;
    } errors[] = {
        {"CONNECT VtlSqlite;", "CONNECT: Unzulässige Parameterliste. Es werden 2 Parameter erwartet."},
        {"CONNECT ODBC_DSN x;", "CONNECT ODBC_DSN: Falscher Parameter (SYSTEM_DSN, FILE_DSN oder USER_DSN erwartet)."},
        {"DISCONNECT a b c;", "DISCONNECT: Unzulässige Parameterliste. Es werden 2 Parameter erwartet."},
        {"CONNECT USER_DSN GibtEsNicht;", "Es konnte keine Verbindung zur Datenquelle 'GibtEsNicht' aufgebaut werden."},
    };
    for (const auto& c : errors) {
        ScriptWindow window(connections);
        EXPECT_FALSE(window.RunScript(QString::fromLatin1(c.script), 0)) << c.script;
        EXPECT_TRUE(window.Messages().contains(QStringLiteral("(Zeile 1): ") + QString::fromUtf8(c.error)))
            << window.Messages().join('\n').toStdString();
    }
}

// Macros live in LE::MAKROS beyond a single run, so the test deletes TabName before and after to
// keep other tests independent. A DEFINE takes effect for the statements after it, so CREATE,
// INSERT and SELECT all use the fixture table and the grid gets the one inserted row. A second
// DEFINE in a new window keeps the old value, reports it, and the run still succeeds.
TEST_F(Interpreter, MacrosOutliveTheRunAndAreExpandedBeforeEachStatement)
{
    LE::MAKROS::DeleteMakro(QStringLiteral("TabName"));
    ScriptWindow window(connections, dsn);
    const QString script = Script("DEFINE MAKRO TabName $T;\nCREATE TABLE $(TabName) (a INTEGER);\n"
                                  "INSERT INTO $(TabName) VALUES (7);\nSELECT * FROM $(TabName);");
    ASSERT_TRUE(window.RunScript(script, 0));
    EXPECT_EQ(window.AllGrids().back()->rows, 1);

    ScriptWindow again(connections, dsn);
    EXPECT_TRUE(again.RunScript(QStringLiteral("DEFINE MAKRO TabName anders;"), 0));
    EXPECT_TRUE(again.Messages().contains(
        Script("(Zeile 1): DEFINE: Makro 'TabName' existiert schon, Wert ist '$T'.")))
        << again.Messages().join('\n').toStdString();
    LE::MAKROS::DeleteMakro(QStringLiteral("TabName"));
}

TEST_F(Interpreter, CatalogIsReadAgainOnlyAfterStatementsThatCanChangeIt)
{
    ScriptWindow window(connections, dsn);
    ASSERT_TRUE(window.RunScript(Script("CREATE TABLE $T (a INTEGER);\nINSERT INTO $T VALUES (1);\n"
                                        "UPDATE $T SET a = 2;\ndelete FROM $T;\nCREATE INDEX $T_i ON $T (a);"),
                                 0));
    // Once at the end of the phase, however many statements changed it.
    EXPECT_EQ(connections.GetCatalogRefreshCount(), 1);
    const struct
    {
        const char* statement;
        bool changes;
    } cases[] = {{"INSERT INTO t VALUES (1)", false},
                 {"  update t set a=1", false},
                 {"DELETE FROM t", false},
                 {"WITH x AS (SELECT 1) INSERT INTO t SELECT * FROM x", false},
                 {"TRUNCATE t", false},
                 {"DROP TABLE t", true},
                 {"/* neu */ create view v AS SELECT 1", true},
                 {"ALTER TABLE t ADD b INTEGER", true},
                 {"RENAME TABLE t TO u", true},
                 {"COMMENT ON TABLE t IS 'x'", true},
                 {"CALL neu()", true},
                 {"EXEC neu", true},
                 {"{call neu}", true},
                 {"DO $$ BEGIN CREATE TABLE z (a int); END $$", true},
                 {"CREATED_AT()", false}};
    // The table expects data changes such as INSERT, UPDATE, DELETE, TRUNCATE and a WITH-prefixed
    // INSERT to leave the catalog alone. DDL, COMMENT, CALL, EXEC, the ODBC call escape and DO
    // blocks count as changes. Leading spaces, a leading comment and lower case are all accepted,
    // and "CREATED_AT()" shows that only a whole word counts.
    for (const auto& c : cases)
        EXPECT_EQ(CSQLInterpreter::MayChangeCatalog(QString::fromLatin1(c.statement)), c.changes) << c.statement;
}

// With the outputPane setting off, reports reach neither the pane nor the main receiver, yet the
// run still succeeds.
TEST_F(Interpreter, ReportsAreDroppedWithoutTheOutputPaneSetting)
{
    vtltest::ReportCollector console;
    SetMainReportReceiver(&console);
    ScriptWindow window(connections, dsn);
    CSQLInterpreter::RunSettings settings;
    settings.outputPane = false;
    window.SetRunSettings(settings);
    EXPECT_TRUE(window.RunScript(QStringLiteral("SELECT 1;"), 0));
    EXPECT_TRUE(window.Lines().isEmpty());
    EXPECT_TRUE(console.reports.isEmpty());
    SetMainReportReceiver(nullptr);
}

// Runs only when a PostgreSQL server is available. "DELIMITER @" makes @ end a statement, so the
// semicolons inside the dollar-quoted body, the one after "-- eins" included, stay in a single
// CREATE FUNCTION. "DELIMITER ;@" switches back and is itself ended by @.
TEST(InterpreterPostgres, DelimiterKeepsAFunctionBodyTogether)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = vtltest::TestEnvironment::get();
    CDirectConnections connections(env.pgUser(), env.pgPassword());
    const CZDSN pg = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
    ScriptWindow window(connections, pg);
    ASSERT_TRUE(window.RunScript(QStringLiteral("CONNECT USER_DSN VtlPg;\n"
                                                "DROP FUNCTION IF EXISTS vtl_eins();\n"
                                                "DELIMITER @;\n"
                                                "CREATE FUNCTION vtl_eins() RETURNS int AS $body$\n"
                                                "BEGIN\n  RETURN 1; -- eins\nEND; $body$ LANGUAGE plpgsql@\n"
                                                "DELIMITER ;@\n"
                                                "SELECT vtl_eins();\n"
                                                "SET search_path TO public;\n"
                                                "DROP FUNCTION vtl_eins();"),
                                 0))
        << window.Messages().join('\n').toStdString();
    // Only SELECT vtl_eins() produces a grid, with its single row.
    EXPECT_EQ(window.AllGrids().size(), 1u);
    EXPECT_EQ(window.AllGrids()[0]->rows, 1);
    // psqlODBC gives no row count for SET.
    EXPECT_TRUE(window.Messages().contains(
        QStringLiteral("(Zeile 10): Die Datenbank-Operation wurde erfolgreich ausgeführt. Die Anzahl der "
                       "betroffenen Zeilen wurde nicht ermittelt.")))
        << window.Messages().join('\n').toStdString();
}

}
