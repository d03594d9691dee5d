// Diagnostic records of real drivers, installer errors and the loop guard.
#include "ZDiagnostics.h"

#include "TestConnection.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

// Readable records in failure output; found by argument lookup, so next to the class.
void PrintTo(const CSQLDiagRec& rec, std::ostream* out)
{
    *out << '{' << rec.GetRecordNumber() << ", " << rec.GetSQLState().toStdString() << ", \""
         << rec.GetMessageText().toStdString() << "\"}";
}

namespace {

using namespace KELV::ODBC;
using vtltest::TestEnvironment;

// Error appends each pending record of the handle. SQLite gives one record, number 1, with state
// HY000.
TEST(Diagnostics, FailingStatementOnSqlite)
{
    TestConnection db(QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());
    ASSERT_EQ(db.exec(QStringLiteral("SELECT * FROM no_such_table")), SQL_ERROR);

    // The seeded record shows that the list is appended to, not replaced.
    QList<CSQLDiagRec> records = {CSQLDiagRec(7, QStringLiteral("XXXXX"), QStringLiteral("kept"))};
    Error(SQL_HANDLE_STMT, db.stmt(), records);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1),
              CSQLDiagRec(1, QStringLiteral("HY000"), QStringLiteral("[SQLite]no such table: no_such_table (1)")));

    // The QStringList overload appends just the message texts.
    QStringList messages = {QStringLiteral("kept")};
    Error(SQL_HANDLE_STMT, db.stmt(), messages);
    EXPECT_EQ(messages, QStringList({"kept", "[SQLite]no such table: no_such_table (1)"}));
}

TEST(Diagnostics, FailingStatementOnPostgres)
{
    VTL_REQUIRE_POSTGRES();
    TestConnection db(TestEnvironment::get().pgConnectString());
    ASSERT_TRUE(db.connected());
    ASSERT_EQ(db.exec(QStringLiteral("SELECT * FROM no_such_table")), SQL_ERROR);

    QList<CSQLDiagRec> records;
    Error(SQL_HANDLE_STMT, db.stmt(), records);
    // PostgreSQL gives one record with state 42P01. Its message goes on past the checked start, so
    // only the start is compared.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).GetRecordNumber(), 1);
    EXPECT_EQ(records.at(0).GetSQLState(), QStringLiteral("42P01"));
    EXPECT_TRUE(records.at(0).GetMessageText().startsWith(
        QStringLiteral("ERROR: relation \"no_such_table\" does not exist")))
        << records.at(0).GetMessageText().toStdString();

    // Notices come as information, all in one record.
    ASSERT_EQ(db.exec(QStringLiteral("DO $$BEGIN RAISE NOTICE 'eins'; RAISE NOTICE 'zwei'; END$$")),
              SQL_SUCCESS_WITH_INFO);
    // Error appends, so the list is emptied before the next reading.
    records.clear();
    Error(SQL_HANDLE_STMT, db.stmt(), records);
    ASSERT_EQ(records.size(), 1);
    // The two notices arrive as one information record with state 00000, their texts joined by
    // ';'.
    EXPECT_EQ(records.at(0), CSQLDiagRec(1, QStringLiteral("00000"), QStringLiteral("NOTICE: eins;NOTICE: zwei")));
}

TEST(Diagnostics, ConnectionAndEnvironmentHandles)
{
    // A failed connection leaves its record on the connection handle.
    TestConnection db(QStringLiteral("DSN=NoSuchSource"));
    ASSERT_FALSE(db.connected());
    QList<CSQLDiagRec> records;
    // The failed connection leaves IM002 on the connection handle, while the environment handle
    // holds nothing.
    Error(SQL_HANDLE_DBC, db.dbc(), records);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).GetSQLState(), QStringLiteral("IM002"));
    EXPECT_EQ(records.at(0).GetMessageText(),
              QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified"));

    records.clear();
    Error(SQL_HANDLE_ENV, db.env(), records);
    EXPECT_TRUE(records.isEmpty());
}

TEST(Diagnostics, TextBeyondAsciiAndOverlongMessages)
{
    TestConnection db(QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());
    // A table name with letters beyond ASCII must come back unchanged in the message.
    ASSERT_EQ(db.exec(QStringLiteral("SELECT * FROM \"Größe_€\"")), SQL_ERROR);
    QStringList messages;
    Error(SQL_HANDLE_STMT, db.stmt(), messages);
    EXPECT_EQ(messages, QStringList({"[SQLite]no such table: Größe_€ (1)"}));

    // 600 letters make the message longer than the 511 characters the test expects. Of those, 23
    // are "[SQLite]no such table: " and 488 are from the name; the rest is cut off.
    const QString name(600, QLatin1Char('t'));
    ASSERT_EQ(db.exec("SELECT * FROM " + name), SQL_ERROR);
    QList<CSQLDiagRec> records;
    Error(SQL_HANDLE_STMT, db.stmt(), records);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).GetMessageText().size(), 511);
    EXPECT_EQ(records.at(0).GetMessageText(), QStringLiteral("[SQLite]no such table: ") + name.left(511 - 23));
}

TEST(Diagnostics, NothingPendingNothingAppended)
{
    TestConnection db(QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());
    ASSERT_EQ(db.exec(QStringLiteral("SELECT 1")), SQL_SUCCESS);
    QList<CSQLDiagRec> records;
    QStringList messages;
    Error(SQL_HANDLE_STMT, db.stmt(), records);
    // After a successful statement, neither overload appends anything.
    Error(SQL_HANDLE_STMT, db.stmt(), messages);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST(Diagnostics, HandlesThatNeverAnswerNoDataEndTheLoop)
{
    TestConnection db(QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());
    struct Case
    {
        SQLSMALLINT type;
        SQLHANDLE handle;
    };
    // A null handle, a handle of another kind or the unknown type 99 never answer SQL_NO_DATA.
    // Error must still end its loop and return with the list empty.
    const Case cases[] = {
        {SQL_HANDLE_STMT, SQL_NULL_HANDLE},
        {SQL_HANDLE_STMT, db.env()}, // a handle of another kind
        {SQL_HANDLE_DBC, db.stmt()},
        {SQL_HANDLE_DESC, SQL_NULL_HANDLE},
        {99, db.dbc()}, // no handle type at all
    };
    for (const Case& c : cases) {
        QList<CSQLDiagRec> records;
        Error(c.type, c.handle, records);
        EXPECT_TRUE(records.isEmpty()) << c.type;
    }
}

TEST(InstallerErrors, ConfigDataSourceFailsForTheseDrivers)
{
    // Debian's drivers come without a setup library, so the installer refuses.
    ASSERT_FALSE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "SQLite3", "DSN=VtlConfigured\0Database=/tmp/x.db\0"));
    QStringList errors = {QStringLiteral("kept")};
    // GetInstallerError appends the installer's message for the failed SQLConfigDataSource,
    // together with its code.
    GetInstallerError(errors);
    EXPECT_EQ(errors, QStringList({"kept", "General installer error (Code: 1)"}));

    // A later installer call that succeeds leaves nothing behind.
    WORD length = 0;
    char drivers[4096];
    // The buffer has room for the driver list. A successful installer call clears the stored
    // error, so nothing is appended afterwards.
    ASSERT_TRUE(SQLGetInstalledDrivers(drivers, sizeof drivers, &length));
    errors.clear();
    GetInstallerError(errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

TEST(Diagnostics, SucceededIsEverythingButError)
{
    struct Case
    {
        int rc;
        bool succeeded;
    };
    // ODBC_SUCCEEDED counts every code but SQL_ERROR as success, SQL_NO_DATA and
    // SQL_INVALID_HANDLE included. The standard SQL_SUCCEEDED macro accepts only SQL_SUCCESS and
    // SQL_SUCCESS_WITH_INFO.
    const Case cases[] = {{SQL_SUCCESS, true},        {SQL_SUCCESS_WITH_INFO, true}, {SQL_NO_DATA, true},
                          {SQL_INVALID_HANDLE, true}, {SQL_NEED_DATA, true},         {SQL_STILL_EXECUTING, true},
                          {SQL_ERROR, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ODBC_SUCCEEDED(c.rc), c.succeeded) << c.rc;
}

}
