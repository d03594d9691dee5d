// The return-code check that database and catalog objects apply after every call.
#include "ZReturnCheck.h"

#include "TestConnection.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sqlext.h>

namespace {

using vtltest::TestEnvironment;

// The message SQLite gives for the fixture's failing statement.
const QString kSqliteError = QStringLiteral("[SQLite]no such table: no_such_table (1)");
// The catalog call text that a catalog object puts at the end of each message.
const QString kTablesCall = QStringLiteral("ODBCAPI=SQLTables;TableName=orders;TableType=TABLE");

// A statement whose last call failed, with its record pending.
class FailedStatement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The failed statement leaves one HY000 record pending, and every check in these tests can
        // read it.
        ASSERT_TRUE(db.connected());
        ASSERT_EQ(db.exec(QStringLiteral("SELECT * FROM no_such_table")), SQL_ERROR);
    }
    // Initialized when the fixture is constructed, so it exists before SetUp runs.
    TestConnection db{QStringLiteral("DSN=VtlSqlite")};
};

TEST_F(FailedStatement, AnswersByOwnerAndCode)
{
    struct Case
    {
        SQLRETURN rc;
        bool database;
        bool catalog;
        int kind;
        bool texts;
    };
    // A database object fails on SQL_ERROR, SQL_INVALID_HANDLE and SQL_NO_DATA. A catalog object
    // fails only on SQL_NO_DATA, yet still reports an error as KindError with its texts.
    // SQL_INVALID_HANDLE gives KindError without texts.
    const Case cases[] = {
        {SQL_SUCCESS, true, true, CZReturnCheck::KindNone, false},
        {SQL_SUCCESS_WITH_INFO, true, true, CZReturnCheck::KindInformation, true},
        {SQL_ERROR, false, true, CZReturnCheck::KindError, true},
        {SQL_INVALID_HANDLE, false, true, CZReturnCheck::KindError, false},
        {SQL_NO_DATA, false, false, CZReturnCheck::KindNone, false},
        {SQL_NEED_DATA, true, true, CZReturnCheck::KindNone, false},
        {SQL_STILL_EXECUTING, true, true, CZReturnCheck::KindNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rc);
        // Fresh objects for each case, since a failure stays with an object until it is reset.
        CZReturnCheck database(CZReturnCheck::DatabaseObject);
        CZReturnCheck catalog(CZReturnCheck::CatalogObject, kTablesCall);
        database.SetStatement(db.stmt());
        catalog.SetStatement(db.stmt());

        const CZReturnCheck::Result d = database.Check(c.rc);
        const CZReturnCheck::Result k = catalog.Check(c.rc);
        EXPECT_EQ(d.ok, c.database);
        EXPECT_EQ(k.ok, c.catalog);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(k.kind, c.kind);
        EXPECT_FALSE(d.sticky);
        if (c.texts) {
            // Both objects read the same pending record. The database form is "SQL-State <state>:
            // <text> (Database)"; the catalog form is "<state>: <text> (<call>)".
            EXPECT_EQ(d.texts, QStringList({"SQL-State HY000: " + kSqliteError + " (Database)"}));
            EXPECT_EQ(k.texts, QStringList({"HY000: " + kSqliteError + " (" + kTablesCall + ")"}));
            ASSERT_EQ(d.records.size(), 1);
            EXPECT_EQ(d.records.at(0).GetRecordNumber(), 1);
        } else {
            EXPECT_TRUE(d.texts.isEmpty());
            EXPECT_TRUE(k.texts.isEmpty());
        }
        EXPECT_EQ(database.GetLastReturn(), c.rc);

        // Only success and information let the statement go on.
        const bool goesOn = c.rc == SQL_SUCCESS || c.rc == SQL_SUCCESS_WITH_INFO;
        for (CZReturnCheck* check : {&database, &catalog}) {
            const CZReturnCheck::Result next = check->Check(SQL_SUCCESS);
            EXPECT_EQ(next.ok, goesOn);
            EXPECT_EQ(next.sticky, !goesOn);
            EXPECT_TRUE(next.texts.isEmpty());
        }
        // The stored code is the first failure, not the later ones.
        EXPECT_EQ(database.GetLastReturn(), goesOn ? SQL_SUCCESS : c.rc);
    }
}

TEST_F(FailedStatement, NewStatementStartsOver)
{
    CZReturnCheck check(CZReturnCheck::DatabaseObject);
    check.SetStatement(db.stmt());
    EXPECT_FALSE(check.CheckReturn(SQL_NO_DATA));
    EXPECT_FALSE(check.CheckReturn(SQL_SUCCESS));
    // SetStatement, even with the same handle, clears the stuck state, and GetLastReturn goes back
    // to SQL_SUCCESS.
    check.SetStatement(db.stmt());
    EXPECT_EQ(check.GetLastReturn(), SQL_SUCCESS);
    EXPECT_TRUE(check.CheckReturn(SQL_SUCCESS));
    EXPECT_FALSE(check.CheckReturn(SQL_ERROR));
    // Reset clears the stuck state as well.
    check.Reset();
    EXPECT_TRUE(check.CheckReturn(SQL_SUCCESS));
}

TEST(ReturnCheck, InformationWithoutRecordsGivesNoText)
{
    TestConnection db(QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());
    ASSERT_EQ(db.exec(QStringLiteral("SELECT 1")), SQL_SUCCESS);
    CZReturnCheck check(CZReturnCheck::DatabaseObject);
    check.SetStatement(db.stmt());
    // Information without a pending record is still ok, gives no text and does not block the next
    // call.
    const CZReturnCheck::Result result = check.Check(SQL_SUCCESS_WITH_INFO);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.texts.isEmpty());
    EXPECT_TRUE(check.CheckReturn(SQL_SUCCESS));
}

TEST(ReturnCheck, CatalogObjectWithoutCallSaysNA)
{
    TestConnection db(QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());
    // No catalog call text is given, so the object reports "N/A".
    CZReturnCheck check(CZReturnCheck::CatalogObject);
    check.SetStatement(db.stmt());
    // A real catalog call whose fetch loop ends on SQL_NO_DATA.
    ASSERT_TRUE(check.CheckReturn(SQLTablesW(db.stmt(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)));
    int rows = 0;
    // CheckReturn turns false at SQL_NO_DATA, which ends the loop; that code stays as the last
    // return. The row count itself is not checked.
    while (check.CheckReturn(SQLFetch(db.stmt())))
        ++rows;
    EXPECT_EQ(check.GetLastReturn(), SQL_NO_DATA);
    EXPECT_GE(rows, 0);
    EXPECT_EQ(check.GetCatalogCall(), QStringLiteral("N/A"));
    // Format follows the object's kind, here the catalog form.
    EXPECT_EQ(check.Format(CSQLDiagRec(1, QStringLiteral("HY000"), QStringLiteral("x"))),
              QStringLiteral("HY000: x (N/A)"));
}

TEST(ReturnCheck, PostgresNoticeIsInformation)
{
    VTL_REQUIRE_POSTGRES();
    TestConnection db(TestEnvironment::get().pgConnectString());
    ASSERT_TRUE(db.connected());
    CZReturnCheck check(CZReturnCheck::DatabaseObject);
    check.SetStatement(db.stmt());
    // A PostgreSQL notice comes as information, with state 00000, in the database form.
    const CZReturnCheck::Result notice = check.Check(db.exec(QStringLiteral("DO $$BEGIN RAISE NOTICE 'Hinweis'; END$$")));
    EXPECT_TRUE(notice.ok);
    EXPECT_EQ(notice.kind, CZReturnCheck::KindInformation);
    EXPECT_EQ(notice.texts, QStringList({"SQL-State 00000: NOTICE: Hinweis (Database)"}));

    const CZReturnCheck::Result error = check.Check(db.exec(QStringLiteral("SELECT 1/0")));
    EXPECT_FALSE(error.ok);
    EXPECT_EQ(error.kind, CZReturnCheck::KindError);
    ASSERT_EQ(error.texts.size(), 1);
    // Division by zero gives state 22012. The message goes on past the checked start and ends with
    // " (Database)".
    EXPECT_TRUE(error.texts.at(0).startsWith(QStringLiteral("SQL-State 22012: ERROR: division by zero")))
        << error.texts.at(0).toStdString();
    EXPECT_TRUE(error.texts.at(0).endsWith(QStringLiteral(" (Database)")));
}

TEST(ReturnCheck, MessageTextsAreTakenLiterally)
{
    // Percent signs and placeholders in a driver's message stay as they are.
    EXPECT_EQ(CZReturnCheck::FormatDatabase(QStringLiteral("42000"), QStringLiteral("near \"%1\": 100% %s")),
              QStringLiteral("SQL-State 42000: near \"%1\": 100% %s (Database)"));
    EXPECT_EQ(CZReturnCheck::FormatCatalog(QStringLiteral("42000"), QStringLiteral("%2"), QStringLiteral("%1")),
              QStringLiteral("42000: %2 (%1)"));
}

}
