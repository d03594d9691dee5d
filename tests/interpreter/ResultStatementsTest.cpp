// Statements other than SELECT that deliver rows, and the ones a driver only pretends to run.
#include "InterpreterHarness.h"

#include "ZDSN.h"
#include "odbc/Database.h"
#include "support/OdbcBackends.h"
#include "support/OneConnection.h"
#include "support/QtPrinters.h"
#include "workbench/SQLiteStepApi.h"

#include <gtest/gtest.h>

namespace {

using vtltest::ScriptWindow;

// One statement, run on its own line in a fresh window; ok is the value RunScript must return.
struct Case
{
    const char* statement;
    int gridRows;         // rows of the statement's grid; -1: no grid
    const char* message;  // a line the run must show
    bool ok;
};

// One driver configuration with its cases. The name also names the test instance and the SQLite
// file.
struct DriverSetup
{
    const char* name;
    const char* pgDsn;  // null: SQLite
    // Chooses StepAPI=1 or StepAPI=0 in the SQLite connect string; it is not used for PostgreSQL.
    bool stepApi;
    std::vector<Case> cases;
};

const char* const kOneRow = "Es waren 1 Zeilen von der Datenbank-Operation betroffen.";
const char* const kUncounted =
    "Die Datenbank-Operation wurde erfolgreich ausgeführt. Die Anzahl der betroffenen Zeilen wurde nicht ermittelt.";

class ResultStatements : public ::testing::TestWithParam<DriverSetup>
{
};

// Skips the PostgreSQL setup when no server is available. Each SQLite setup gets a fresh file
// named after it, such as results-SQLite.db. OneConnection serves that connection under the user
// DSN "Ergebnisse". Table k is recreated once, so rows carry over between cases. In the SQLite
// setup the INSERT gives k = {7}, the UPDATE sets it to {8}, and the join with t(8) then finds one
// row.
TEST_P(ResultStatements, EveryResultIsReadAndNothingIsReportedThatDidNotRun)
{
    const DriverSetup& setup = GetParam();
    QString connect;
    if (setup.pgDsn) {
        VTL_REQUIRE_POSTGRES();
        connect = vtltest::TestEnvironment::get().pgConnectString(QString::fromLatin1(setup.pgDsn));
    } else {
        connect = vtltest::TestEnvironment::sqliteConnectString(vtltest::TestEnvironment::get().freshSqliteFile(
                      QStringLiteral("results-%1.db").arg(QString::fromLatin1(setup.name))))
            + (setup.stepApi ? QStringLiteral(";StepAPI=1") : QStringLiteral(";StepAPI=0"));
    }
    OneConnection connections(connect);
    const CZDSN dsn = USER_DSN(QStringLiteral("Ergebnisse"));
    ASSERT_TRUE(connections.GetDatabase(dsn));
    ScriptWindow setupWindow(connections, dsn);
    ASSERT_TRUE(setupWindow.RunScript(QStringLiteral("DROP TABLE IF EXISTS k; CREATE TABLE k (v INTEGER);"), 0))
        << setupWindow.Messages().join('\n').toStdString();

    for (const Case& c : setup.cases) {
        SCOPED_TRACE(c.statement);
        ScriptWindow window(connections, dsn);
        // Appends the terminator, so each case is a one-line script.
        EXPECT_EQ(window.RunScript(QString::fromUtf8(c.statement) + QLatin1Char(';'), 0), c.ok);
        const QString lines = window.Messages().join('\n');
        // A gridRows of -1 means the statement must create no grid at all.
        if (c.gridRows < 0) {
            EXPECT_TRUE(window.AllGrids().empty()) << lines.toStdString();
        } else {
            ASSERT_EQ(window.AllGrids().size(), 1u) << lines.toStdString();
            EXPECT_EQ(window.AllGrids().front()->rows, c.gridRows);
        }
        EXPECT_TRUE(window.Messages().contains(QStringLiteral("(Zeile 1): ") + QString::fromUtf8(c.message)))
            << lines.toStdString();
    }
}

// Kept as a std::string for the whole test program, so the c_str() pointers stored in the cases
// below stay valid.
const std::string kRefused = SQLiteStepApi::RefusalText().toStdString();

// The lambda names each instance after its setup, so a failure reads as
// Drivers/ResultStatements.…/SQLite and so on.
INSTANTIATE_TEST_SUITE_P(
    Drivers, ResultStatements,
    ::testing::Values(
        DriverSetup{"SQLiteStepApi",
              nullptr,
              true,
              {
                  {"WITH t(v) AS (SELECT 7) INSERT INTO k SELECT v FROM t", -1, kRefused.c_str(), false},
                  {"WITH t(v) AS (SELECT 7) DELETE FROM k WHERE v IN (SELECT v FROM t)", -1, kRefused.c_str(), false},
                  {"INSERT INTO k WITH t(v) AS (SELECT 7) SELECT v FROM t", -1, kOneRow, true},
                  {"WITH t(v) AS (SELECT 7) SELECT v FROM t", 1, kOneRow, true},
                  {"SELECT v FROM k", 1, kOneRow, true},
                  {"PRAGMA table_info(k)", 1, kOneRow, true},
                  {"EXPLAIN QUERY PLAN SELECT v FROM k", 1, kOneRow, true},
              }},
        DriverSetup{"SQLite",
              nullptr,
              false,
              {
                  {"WITH t(v) AS (SELECT 7) INSERT INTO k SELECT v FROM t", -1, kUncounted, true},
                  {"WITH t(v) AS (SELECT 8) UPDATE k SET v = (SELECT v FROM t)", -1, kUncounted, true},
                  {"WITH t(v) AS (SELECT 8) SELECT k.v FROM k JOIN t ON t.v = k.v", 1, kOneRow, true},
                  {"PRAGMA table_info(k)", 1, kOneRow, true},
              }},
        DriverSetup{"PostgreSQL",
              vtltest::kPgDsn,
              false,
              {
                  {"WITH t(v) AS (SELECT 7) INSERT INTO k SELECT v FROM t", -1, kOneRow, true},
                  {"WITH t(v) AS (SELECT 7) SELECT v FROM t", 1, kOneRow, true},
                  {"SELECT v FROM k", 1, kOneRow, true},
                  {"VALUES (1), (2)", 2, "Es waren 2 Zeilen von der Datenbank-Operation betroffen.", true},
                  {"SHOW server_version", 1, kOneRow, true},
              }}),
    [](const ::testing::TestParamInfo<DriverSetup>& info) { return std::string(info.param.name); });

}
