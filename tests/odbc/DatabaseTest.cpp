/*
 * Tests CDatabase against the ODBC data sources that TestEnvironment provides. Each kind of source
 * (user DSN, system DSN, file DSN and a direct SQLite connect string) must open, give a handle,
 * run SQL and return to a null handle after Close. A failed open must throw a CDBException with
 * the driver manager's return code and SQLSTATE and leave the object reusable. ExecuteSQL must
 * return affected row counts and throw on bad SQL or a closed connection, and a Postgres login
 * must pass user and password apart from the connect string.
 */
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "support/OdbcBackends.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using vtltest::TestEnvironment;

namespace {

TEST(Database, OpensEveryKindOfDataSourceThroughTheConnectString)
{
    const TestEnvironment& env = TestEnvironment::get();
    // Four source forms, the last a new SQLite file opened without any DSN.
    const QString sources[] = {
        QStringLiteral("DSN=%1").arg(QLatin1String(vtltest::kSqliteDsn)),
        QStringLiteral("DSN=%1").arg(QLatin1String(vtltest::kSqliteSystemDsn)),
        QStringLiteral("FILEDSN=%1/%2").arg(env.fileDsnDir(), QLatin1String(vtltest::kFileDsnName)),
        TestEnvironment::sqliteConnectString(env.freshSqliteFile(QStringLiteral("direct.db"))),
    };
    for (const QString& connect : sources) {
        SCOPED_TRACE(connect.toStdString());
        CDatabase database;
        // An assert here returns from the whole test, not only this iteration.
        ASSERT_NO_THROW(database.OpenEx(connect));
        EXPECT_TRUE(database.IsOpen());
        EXPECT_TRUE(database.GetHDBC() != SQL_NULL_HDBC);
        EXPECT_FALSE(database.GetConnect().isEmpty());
        // "IF NOT EXISTS" lets reruns pass on the DSN databases, which keep their files; the DDL
        // reports zero affected rows.
        EXPECT_EQ(database.ExecuteSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS odbc_probe(a INTEGER)")), 0);
        database.Close();
        EXPECT_FALSE(database.IsOpen());
        EXPECT_TRUE(database.GetHDBC() == SQL_NULL_HDBC);
    }
}

TEST(Database, AFailedOpenThrowsTheDriverManagersDiagnosticAndCanBeRetried)
{
    CDatabase database;
    try {
        // No data source has this name, so the driver manager answers with SQLSTATE IM002.
        database.OpenEx(QStringLiteral("DSN=GibtEsNicht"));
        FAIL() << "no exception";
    } catch (const CDBException& error) {
        EXPECT_EQ(error.GetRetCode(), SQL_ERROR);
        EXPECT_EQ(error.GetSqlState(), QStringLiteral("IM002"));
        EXPECT_FALSE(error.GetErrorText().isEmpty());
    }
    EXPECT_FALSE(database.IsOpen());
    // Reopening the same object shows the failed attempt left no half-open state.
    ASSERT_NO_THROW(database.OpenEx(QStringLiteral("DSN=%1").arg(QLatin1String(vtltest::kSqliteDsn))));
    EXPECT_TRUE(database.IsOpen());
}

TEST(Database, ExecuteSqlAnswersTheAffectedRowsAndThrowsOnFailure)
{
    CDatabase database;
    // A fresh file, so table t does not already exist.
    database.OpenEx(TestEnvironment::sqliteConnectString(
        TestEnvironment::get().freshSqliteFile(QStringLiteral("execute.db"))));
    database.ExecuteSQL(QStringLiteral("CREATE TABLE t(a INTEGER)"));
    database.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)"));
    // Only rows 2 and 3 match a > 1, so two rows change.
    EXPECT_EQ(database.ExecuteSQL(QStringLiteral("UPDATE t SET a = a + 1 WHERE a > 1")), 2);
    EXPECT_THROW(database.ExecuteSQL(QStringLiteral("UPDATE nix SET a = 1")), CDBException);

    database.Close();
    // With no connection, ExecuteSQL throws instead of running.
    EXPECT_THROW(database.ExecuteSQL(QStringLiteral("SELECT 1")), CDBException);
}

// Name, user and password travel as separate arguments, so a password full of connect-string
// syntax is passed on untouched, and a wrong one is refused without echoing it.
TEST(Database, OpenWithSeparateLoginArguments)
{
    // Skips the test when no Postgres server is configured.
    VTL_REQUIRE_POSTGRES();
    const TestEnvironment& env = TestEnvironment::get();
    // Holds ';', '}', '=' and '{', all connect-string syntax.
    const QString odd = QStringLiteral("p;w}d={x");
    // The helper returns an empty string when both statements succeed.
    ASSERT_EQ(vtltest::execDirect(env.pgConnectString(),
                                  {QStringLiteral("DROP ROLE IF EXISTS odbc_login"),
                                   QStringLiteral("CREATE ROLE odbc_login LOGIN PASSWORD '%1'").arg(odd)}),
              QString());

    CDatabase database;
    database.SetLoginTimeout(5);
    ASSERT_NO_THROW(database.Open(QLatin1String(vtltest::kPgDsn), QStringLiteral("odbc_login"), odd));
    EXPECT_TRUE(database.IsOpen());
    // The stored connect string must not carry the password.
    EXPECT_FALSE(database.GetConnect().contains(odd));
    database.Close();

    const QString wrong = QStringLiteral("falsch-1234");
    try {
        database.Open(QLatin1String(vtltest::kPgDsn), QStringLiteral("odbc_login"), wrong);
        FAIL() << "no exception";
    } catch (const CDBException& error) {
        EXPECT_EQ(error.GetRetCode(), SQL_ERROR);
        // The diagnostic must not echo the rejected password.
        EXPECT_FALSE(error.GetErrorText().contains(wrong));
    }
    EXPECT_FALSE(database.IsOpen());
}

}
