// The isolated ODBC world itself: every later test relies on it never reaching the real one.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sql.h>
#include <sqlext.h>

namespace {

using vtltest::TestEnvironment;

// Asks the ODBC driver manager for the names of the user data sources. SQL_FETCH_FIRST_USER limits
// the walk to user sources, and SQL_FETCH_NEXT continues until the call stops succeeding.
QStringList UserDataSources()
{
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC 3 needs the version attribute set on the environment before it is used.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QStringList names;
    SQLCHAR name[256];
    SQLCHAR description[256];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST_USER;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                       sizeof description, &descriptionLength))) {
        // Only the names are kept; the descriptions are read and thrown away.
        names.append(QString::fromUtf8(reinterpret_cast<char*>(name)));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

TEST(Environment, EverythingPointsIntoTheTemporaryFolder)
{
    const TestEnvironment& env = TestEnvironment::get();
    // HOME, the ODBC ini paths and the XDG configuration all lie below the temporary root.
    for (const char* name : {"HOME", "ODBCSYSINI", "ODBCINI", "XDG_CONFIG_HOME"})
        EXPECT_TRUE(qEnvironmentVariable(name).startsWith(env.root())) << name;
    // ODBCINSTINI must stay unset.
    EXPECT_FALSE(qEnvironmentVariableIsSet("ODBCINSTINI"));
    EXPECT_EQ(QDir::homePath(), env.home());
}

TEST(Environment, UserDataSourcesAreOnlyOurs)
{
    // The sources are expected in exactly this order, with no others.
    EXPECT_EQ(UserDataSources(), QStringList({"VtlSqlite", "VtlTwin", "VtlPg", "VtlPgStream", "VtlMy"}));
}

TEST(Environment, SqliteDataSourceWorks)
{
    const QString error = vtltest::execDirect(QStringLiteral("DSN=VtlSqlite"),
                                              {QStringLiteral("CREATE TABLE IF NOT EXISTS probe (a INTEGER)"),
                                               QStringLiteral("INSERT INTO probe VALUES (1)")});
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Running the statements through the SQLite source creates its database file.
    EXPECT_TRUE(QFile::exists(TestEnvironment::get().sqliteDatabase()));
}

TEST(Environment, PostgresDataSourceWorks)
{
    VTL_REQUIRE_POSTGRES();
    const TestEnvironment& env = TestEnvironment::get();
    // Both PostgreSQL sources are checked, each through the environment's connect string.
    for (const char* dsn : {vtltest::kPgDsn, vtltest::kPgStreamDsn}) {
        const QString error = vtltest::execDirect(env.pgConnectString(QString::fromLatin1(dsn)),
                                                  {QStringLiteral("SELECT version()")});
        EXPECT_TRUE(error.isEmpty()) << dsn << ": " << error.toStdString();
    }
}

TEST(Environment, WrongPasswordIsRefused)
{
    VTL_REQUIRE_POSTGRES();
    const QString error = vtltest::execDirect(QStringLiteral("DSN=VtlPg;UID=vtl;PWD=wrong"),
                                              {QStringLiteral("SELECT 1")});
    // A wrong password must give a non-empty error text.
    EXPECT_FALSE(error.isEmpty());
}

// The MariaDB data source reaches the process's own database, in utf8mb4, with names that keep
// their case; a wrong password is refused.
TEST(Environment, MariaDbDataSourceWorks)
{
    VTL_REQUIRE_MARIADB();
    const TestEnvironment& env = TestEnvironment::get();
    // When all three conditions hold, the query returns 1. Otherwise it evaluates a scalar
    // subquery that yields two rows, which MariaDB rejects, so any mismatch shows up as an error
    // text.
    const QString error = vtltest::execDirect(
        env.myConnectString(),
        {QStringLiteral("SELECT IF(DATABASE() = '%1' AND @@character_set_database = 'utf8mb4' AND "
                        "@@lower_case_table_names = 0, 1, (SELECT 1 UNION ALL SELECT 2))")
             .arg(env.myDatabase())});
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(vtltest::execDirect(QStringLiteral("DSN=VtlMy;UID=vtl;PWD=wrong"), {QStringLiteral("SELECT 1")}).isEmpty());
}

}
