// The database object of the program against the SQLite3 driver and the throwaway PostgreSQL:
// opening with an entry, the facts, statements, identifier quotes and the connect strings that
// user names and passwords may not bend.
#include "catalog/ZConnectionInfo.h"
#include "catalog/ZDatabase.h"
#include "config/Registry.h"
#include "odbc/DBException.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using vtltest::TestEnvironment;

// Builds a fresh connection entry for each open attempt. OpenEntry empties m_password whether it
// succeeds or fails, so an entry is not reused; user and password default to empty strings.
CZConnectionInfo Entry(const CZDSN& dsn, const QString& user = QString(), const QString& password = QString())
{
    CZConnectionInfo entry(dsn);
    entry.m_user = user;
    entry.m_password = password;
    return entry;
}

// Counts the calls of the places where the catalog cache attaches.
class HookedDatabase : public CZDatabase
{
public:
    using CZDatabase::CZDatabase;
    // Close is called here, while the overrides below still dispatch, so OnClosing is counted for
    // a database that is still open when it is destroyed.
    ~HookedDatabase() override { Close(); }
    // Number of OnOpened calls; one successful OpenEntry should raise it exactly once.
    int opened = 0;
    // Number of OnClosing calls; a Close on an already closed database must leave it unchanged.
    int closing = 0;
    // IsOpen as seen inside OnClosing: true shows the hook runs before the connection is torn
    // down, while the catalog can still use it.
    bool openWhenClosing = false;

protected:
    void OnOpened() override { ++opened; }
    void OnClosing() override
    {
        ++closing;
        openWhenClosing = IsOpen();
    }
};

TEST(DatabaseObject, OpensSqliteWithFactsAndCallsTheCatalogHooks)
{
    HookedDatabase database(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)));
    CZConnectionInfo entry = Entry(database.GetDSN());
    ASSERT_TRUE(database.OpenEntry(entry, CDatabase::noOdbcDialog | CDatabase::useCursorLib));
    EXPECT_TRUE(database.IsOpen());
    EXPECT_EQ(database.GetDBMSName(), QStringLiteral("SQLite"));
    EXPECT_FALSE(database.GetDBMSVersion().isEmpty());
    // The ODBC version comes back as a string whose leading "03" marks an ODBC 3.x driver manager.
    EXPECT_TRUE(database.GetODBCVersion().startsWith(QStringLiteral("03")));
    EXPECT_EQ(database.GetIdentifierQuote(), QStringLiteral("\""));
    // The driver lists its keywords separated by commas and in upper case.
    const QString keywords = database.GetKeywords();
    EXPECT_FALSE(keywords.isEmpty());
    // GetKeywords hands them on space-separated and in lower case, so callers can split on a blank
    // and compare with lower-case words such as select.
    EXPECT_FALSE(keywords.contains(QLatin1Char(',')));
    EXPECT_EQ(keywords, keywords.toLower());
    EXPECT_TRUE(keywords.split(QLatin1Char(' ')).contains(QStringLiteral("select")));
    EXPECT_EQ(database.opened, 1);

    CZRegistry info;
    // WriteInfo stores what the connection learnt under German keys; "ODBC Treiber" holds the
    // driver name and "DBMS" the product name.
    database.WriteInfo(info);
    QString value;
    ASSERT_TRUE(info.GetValue(QStringLiteral("ODBC Treiber"), value));
    EXPECT_EQ(value, QString::fromLatin1(vtltest::kSqliteDriver));
    ASSERT_TRUE(info.GetValue(QStringLiteral("DBMS"), value));
    EXPECT_EQ(value, QStringLiteral("SQLite"));

    database.Close();
    EXPECT_FALSE(database.IsOpen());
    EXPECT_EQ(database.closing, 1);
    // OnClosing saw the database still open.
    EXPECT_TRUE(database.openWhenClosing);
    // A second Close on a closed database is a no-op: the hook count stays at one.
    database.Close();
    EXPECT_EQ(database.closing, 1);
}

TEST(DatabaseObject, FileDataSourceTakesPlainLoginsAndRefusesOddOnes)
{
    // The driver manager unwraps braced values of a file data source's connect string, so an odd
    // value could add attributes there: it is refused with a message that does not repeat it.
    const QString path = TestEnvironment::get().fileDsnDir() + QStringLiteral("/") + QLatin1String(vtltest::kFileDsnName);
    // A file data source and the program's own file kind go through the same refusal rule.
    for (const int type : {CZDSN::DSN_FILE, CZDSN::DSN_MYFILE}) {
        CZDatabase database(CZDSN(path, type));
        CZConnectionInfo plain = Entry(database.GetDSN(), QStringLiteral("u"), QStringLiteral("plain"));
        ASSERT_TRUE(database.OpenEntry(plain, CDatabase::noOdbcDialog)) << type;
        // The password is cleared even after a good open, and the connect string kept by the
        // object does not contain it.
        EXPECT_TRUE(plain.m_password.isEmpty());
        EXPECT_EQ(database.GetDBMSName(), QStringLiteral("SQLite"));
        EXPECT_FALSE(database.GetConnect().contains(QStringLiteral("plain")));
        database.Close();
        // The three refused values: a closing brace, a semicolon followed by an attribute, and a
        // leading blank. Each of them would have to be braced in a connect string.
        for (const QString& password : {QStringLiteral("a}b"), QStringLiteral("x;Database=/tmp/o.db"), QStringLiteral(" p")}) {
            CZConnectionInfo odd = Entry(database.GetDSN(), QStringLiteral("u"), password);
            try {
                database.OpenEntry(odd, CDatabase::noOdbcDialog);
                ADD_FAILURE() << "opened with " << password.toStdString();
            } catch (const CDBException& exception) {
                EXPECT_EQ(exception.GetErrorText(), CZDatabase::FileSourceRefusal());
            }
            // A refused login still clears the password and leaves the object closed.
            EXPECT_TRUE(odd.m_password.isEmpty());
            EXPECT_FALSE(database.IsOpen());
        }
    }
}

TEST(DatabaseObject, ConnectStringsOfEntries)
{
    struct Case
    {
        CZDSN dsn;
        QString user;
        QString password;
        QString expected;  // empty: separate SQLConnect arguments
    };
    const QString file = QStringLiteral("/d/x.dsn");
    // The rules traced: a user or system DSN appends UID and PWD even when empty. A file source
    // braces any value holding "=", ";", "}" or a leading blank, and doubles the "}" inside:
    // "x;Database=/tmp/o.db}" becomes "{x;Database=/tmp/o.db}}}". The same values on a named DSN
    // give an empty string, so SQLConnect is used instead. A DSN_NONE string keeps its pairs; a
    // given login replaces its UID and Password, while an empty login adds nothing.
    const Case cases[] = {
        {USER_DSN(QStringLiteral("Sales")), QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("DSN=Sales;UID=anna;PWD=pw")},
        {SYSTEM_DSN(QStringLiteral("Sales")), QString(), QString(), QStringLiteral("DSN=Sales;UID=;PWD=")},
        {CZDSN(file, CZDSN::DSN_FILE), QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("FILEDSN=/d/x.dsn;UID=anna;PWD=pw")},
        {CZDSN(file, CZDSN::DSN_MYFILE), QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("FILEDSN=/d/x.dsn;UID=anna;PWD=pw")},
        {CZDSN(file, CZDSN::DSN_FILE), QStringLiteral("a=b"), QStringLiteral("x;Database=/tmp/o.db}"),
         QStringLiteral("FILEDSN=/d/x.dsn;UID={a=b};PWD={x;Database=/tmp/o.db}}}")},
        {CZDSN(file, CZDSN::DSN_FILE), QStringLiteral("anna"), QStringLiteral(" pw"), QStringLiteral("FILEDSN=/d/x.dsn;UID=anna;PWD={ pw}")},
        {USER_DSN(QStringLiteral("Sales")), QStringLiteral("anna"), QStringLiteral("x;Database=/tmp/o.db"), QString()},
        {USER_DSN(QStringLiteral("Sales")), QStringLiteral("{anna}"), QStringLiteral("pw"), QString()},
        {SYSTEM_DSN(QStringLiteral("Sales")), QStringLiteral("anna"), QStringLiteral("pw "), QString()},
        {SYSTEM_DSN(QStringLiteral("Sales")), QStringLiteral("anna"), QStringLiteral("a=b"), QString()},
        // A connect string instead of a name: its pairs, then the login given, over its own.
        {CZDSN(QStringLiteral("DRIVER=SQLite3;DATABASE=/tmp/a.db"), CZDSN::DSN_NONE), QStringLiteral("anna"),
         QStringLiteral("pw"), QStringLiteral("DRIVER=SQLite3;DATABASE=/tmp/a.db;UID=anna;PWD=pw")},
        {CZDSN(QStringLiteral("DRIVER={PostgreSQL Unicode};UID=bob"), CZDSN::DSN_NONE), QString(), QString(),
         QStringLiteral("DRIVER={PostgreSQL Unicode};UID=bob")},
        {CZDSN(QStringLiteral("DRIVER={PostgreSQL Unicode};UID=bob;Password=x"), CZDSN::DSN_NONE), QStringLiteral("anna"),
         QStringLiteral("pw"), QStringLiteral("DRIVER={PostgreSQL Unicode};UID=anna;PWD=pw")},
    };
    for (const Case& c : cases) {
        const CZConnectionInfo entry = Entry(c.dsn, c.user, c.password);
        // The user and password are streamed so that a failing case shows which login it was.
        EXPECT_EQ(CZDatabase::BuildConnectString(entry), c.expected) << c.user.toStdString() << " / " << c.password.toStdString();
        // UsesSeparateArguments must agree with an empty connect string in every case, so the two
        // paths never disagree about how to log in.
        EXPECT_EQ(CZDatabase::UsesSeparateArguments(entry), c.expected.isEmpty());
    }
    // Attributes a caller adds (vtlsl asks drivers to stream) come last and win over the data source's.
    EXPECT_EQ(CZDatabase::BuildConnectString(Entry(USER_DSN(QStringLiteral("Sales")), QStringLiteral("anna"), QStringLiteral("pw")),
                                             CConnectString::Parse(QStringLiteral("StepAPI=1;UseDeclareFetch=1"))),
              QStringLiteral("DSN=Sales;UID=anna;PWD=pw;StepAPI=1;UseDeclareFetch=1"));
    // A caller's pair whose key already occurs replaces it in place rather than being appended:
    // StepAPI=0 becomes StepAPI=1.
    EXPECT_EQ(CZDatabase::BuildConnectString(Entry(CZDSN(QStringLiteral("DRIVER=SQLite3;StepAPI=0"), CZDSN::DSN_NONE), QString(),
                                                   QString()),
                                             CConnectString::Parse(QStringLiteral("StepAPI=1"))),
              QStringLiteral("DRIVER=SQLite3;StepAPI=1"));
}

TEST(DatabaseObject, PasswordCannotRedirectTheSqliteDatabase)
{
    // The SQLite3 driver ignores braces: in a connect string this password would open another file.
    const QString other = TestEnvironment::get().freshSqliteFile(QStringLiteral("redirected.db"));
    // Removed first, so that finding the file afterwards can only mean this open created it.
    QFile::remove(other);
    // The value put into the password, "x;Database=<other>", would become a Database attribute if
    // it were spliced into the connect string.
    const QString password = QStringLiteral("x;Database=") + other;
    for (const CZDSN& dsn : {USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)),
                             SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn))}) {
        CZDatabase database(dsn);
        CZConnectionInfo entry = Entry(dsn, QStringLiteral("u"), password);
        ASSERT_TRUE(database.OpenEntry(entry, CDatabase::noOdbcDialog));
        long rows = 0;
        // If the password had redirected the connection, this statement would create the other
        // file.
        EXPECT_TRUE(database.ExecuteSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS redirect_probe (x INTEGER)"), rows));
        database.Close();
        EXPECT_FALSE(QFile::exists(other));
        // A braced password that the driver read without its braces would leave the path with a
        // trailing "}".
        EXPECT_FALSE(QFile::exists(other + QStringLiteral("}")));
    }
}

TEST(DatabaseObject, ExecuteSqlCountsRowsAndReportsFailures)
{
    CZDatabase database(CZDSN(TestEnvironment::get().freshSqliteFile(QStringLiteral("exec.db")), CZDSN::DSN_NONE));
    ASSERT_TRUE(database.OpenEx(TestEnvironment::sqliteConnectString(database.GetDSN().GetDSN()), CDatabase::noOdbcDialog));
    // Starts away from every expected count, so each assertion below sees a value the call wrote.
    long rows = 42;
    ASSERT_TRUE(database.ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"), rows));
    // A successful statement leaves an information report, not an empty one.
    EXPECT_EQ(database.GetReport().GetKind(), CZReport::KindInformation);
    ASSERT_TRUE(database.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')"), rows));
    EXPECT_EQ(rows, 3);
    ASSERT_TRUE(database.ExecuteSQL(QStringLiteral("UPDATE t SET name = 'x' WHERE id > 1"), rows));
    EXPECT_EQ(rows, 2);
    // Touching no row is no failure.
    EXPECT_TRUE(database.ExecuteSQL(QStringLiteral("DELETE FROM t WHERE id > 100"), rows));
    EXPECT_EQ(rows, 0);

    EXPECT_FALSE(database.ExecuteSQL(QStringLiteral("INSERT INTO missing VALUES (1)"), rows));
    // A failed statement sets the row count to -1.
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(database.GetReport().GetKind(), CZReport::KindError);
    // Failure text is "SQL-State <state>...", carries the driver's message naming the table, and
    // ends with " (Database)".
    EXPECT_TRUE(database.GetReport().GetMessageText().startsWith(QStringLiteral("SQL-State ")));
    EXPECT_TRUE(database.GetReport().GetMessageText().endsWith(QStringLiteral(" (Database)")));
    EXPECT_TRUE(database.GetReport().GetMessageText().contains(QStringLiteral("missing")));

    // The next good statement starts over.
    EXPECT_TRUE(database.ExecuteSQL(QStringLiteral("DELETE FROM t"), rows));
    EXPECT_EQ(rows, 3);
    // A later success replaces the error report.
    EXPECT_NE(database.GetReport().GetKind(), CZReport::KindError);

    database.Close();
    // On a closed database ExecuteSQL reports an error and returns false; it does not throw.
    EXPECT_FALSE(database.ExecuteSQL(QStringLiteral("DELETE FROM t"), rows));
    EXPECT_EQ(database.GetReport().GetKind(), CZReport::KindError);
}

TEST(DatabaseObject, QuoteIdentifier)
{
    CZDatabase sqlite(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)));
    CZConnectionInfo entry = Entry(sqlite.GetDSN());
    ASSERT_TRUE(sqlite.OpenEntry(entry, CDatabase::noOdbcDialog));
    CZDatabase closed(USER_DSN(QStringLiteral("nothing")));  // no facts: no identifier quote

    struct Case
    {
        CZDatabase* database;
        bool always;
        QString name;
        QString expected;
    };
    // Without always, only names that are not plain identifiers (a blank, a hyphen) are quoted;
    // with always, every name is. A database without facts returns the name unchanged in both
    // modes.
    const Case cases[] = {
        {&sqlite, false, QStringLiteral("orders"), QStringLiteral("orders")},
        {&sqlite, false, QStringLiteral("order items"), QStringLiteral("\"order items\"")},
        {&sqlite, false, QStringLiteral("order-items"), QStringLiteral("\"order-items\"")},
        {&sqlite, true, QStringLiteral("orders"), QStringLiteral("\"orders\"")},
        {&sqlite, true, QStringLiteral("order items"), QStringLiteral("\"order items\"")},
        {&closed, true, QStringLiteral("order items"), QStringLiteral("order items")},
        {&closed, false, QStringLiteral("order-items"), QStringLiteral("order-items")},
    };
    for (const Case& c : cases) {
        // The flag stays on the object, so every case sets it before quoting.
        c.database->SetAlwaysQuote(c.always);
        EXPECT_EQ(c.database->QuoteIdentifier(c.name), c.expected) << c.name.toStdString() << " always=" << c.always;
    }
}

// A driver prompt of the program's own, as the desktop would register it.
class Prompt : public CDatabase::DriverPrompt
{
public:
    // What Complete returns; false makes OpenEntry return false.
    bool answer = true;
    // The connect string the database offered to the prompt.
    QString seen;
    // Appended to the offered string to form the completed one.
    QString addition;
    bool Complete(const QString& connectString, QString& completed) override
    {
        seen = connectString;
        completed = connectString + addition;
        return answer;
    }
};

TEST(DatabaseObject, DialogModes)
{
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    // The prompt is process-wide, so it is cleared to keep earlier tests from leaking theirs into
    // this one.
    CDatabase::SetDriverPrompt(nullptr);
    {
        // Without a prompt (no display) a forced dialog fails and says why.
        CZDatabase database(dsn);
        CZConnectionInfo entry = Entry(dsn);
        try {
            database.OpenEntry(entry, CDatabase::forceOdbcDialog);
            ADD_FAILURE() << "no exception";
        } catch (const CDBException& exception) {
            EXPECT_EQ(exception.GetErrorText(), CDatabase::NoPromptText());
        }
        EXPECT_FALSE(database.IsOpen());
        // Both bits: no dialog.
        CZConnectionInfo again = Entry(dsn);
        // noOdbcDialog wins over forceOdbcDialog, and the open succeeds without any prompt.
        EXPECT_TRUE(database.OpenEntry(again, CDatabase::forceOdbcDialog | CDatabase::noOdbcDialog));
    }
    Prompt prompt;
    CDatabase::SetDriverPrompt(&prompt);
    {
        CZDatabase database(dsn);
        prompt.answer = false;
        CZConnectionInfo entry = Entry(dsn);
        // A declined prompt makes OpenEntry return false instead of throwing.
        EXPECT_FALSE(database.OpenEntry(entry, CDatabase::forceOdbcDialog));
        // The prompt is offered the same string BuildConnectString makes for a user DSN with an
        // empty login.
        EXPECT_EQ(prompt.seen, QStringLiteral("DSN=VtlSqlite;UID=;PWD="));
        prompt.answer = true;
        prompt.addition = QStringLiteral(";Timeout=1000");
        CZConnectionInfo second = Entry(dsn);
        EXPECT_TRUE(database.OpenEntry(second, CDatabase::forceOdbcDialog));
        EXPECT_TRUE(database.IsOpen());
        // No prompt in the completing mode (neither bit).
        prompt.seen.clear();
        CZConnectionInfo third = Entry(dsn);
        // Mode 0 opens this data source without consulting the prompt.
        EXPECT_TRUE(database.OpenEntry(third, 0));
        EXPECT_TRUE(prompt.seen.isEmpty());
    }
    // Reset so that no later test meets a prompt that points to this local object.
    CDatabase::SetDriverPrompt(nullptr);
}

TEST(DatabaseObject, OpenFailureThrowsWithTheDriversTextAndNoPassword)
{
    CZDatabase database(USER_DSN(QStringLiteral("NoSuchSource")));
    CZConnectionInfo entry = Entry(database.GetDSN(), QStringLiteral("u"), QStringLiteral("Geheim-4711"));
    try {
        database.OpenEntry(entry, CDatabase::noOdbcDialog);
        FAIL() << "opened a data source that does not exist";
    } catch (const CDBException& exception) {
        EXPECT_FALSE(exception.GetErrorText().isEmpty());
        // The exception carries the driver's text but never the password that was tried.
        EXPECT_FALSE(exception.GetErrorText().contains(QStringLiteral("Geheim-4711")));
    }
    // The password is cleared after a failed open too.
    EXPECT_TRUE(entry.m_password.isEmpty());
    EXPECT_FALSE(database.IsOpen());
}

TEST(DatabaseObject, PostgresFactsAndStatements)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = TestEnvironment::get();
    CZDatabase database(USER_DSN(QString::fromLatin1(vtltest::kPgDsn)));
    CZConnectionInfo entry = Entry(database.GetDSN(), env.pgUser(), env.pgPassword());
    ASSERT_TRUE(database.OpenEntry(entry, CDatabase::noOdbcDialog | CDatabase::useCursorLib));
    EXPECT_EQ(database.GetDBMSName(), QStringLiteral("PostgreSQL"));
    EXPECT_EQ(database.GetIdentifierQuote(), QStringLiteral("\""));
    // After the open, the stored connect string no longer holds the server password.
    EXPECT_FALSE(database.GetConnect().contains(env.pgPassword()));
    long rows = 0;
    ASSERT_TRUE(database.ExecuteSQL(QStringLiteral("CREATE TEMP TABLE pg_exec (id int)"), rows));
    // generate_series(1, 5) yields five rows, so the insert reports 5.
    ASSERT_TRUE(database.ExecuteSQL(QStringLiteral("INSERT INTO pg_exec SELECT generate_series(1, 5)"), rows));
    EXPECT_EQ(rows, 5);
    EXPECT_FALSE(database.ExecuteSQL(QStringLiteral("SELEC 1"), rows));
    // The misspelt keyword gives SQLSTATE 42601, the standard syntax-error state, placed right
    // after the "SQL-State " prefix.
    EXPECT_TRUE(database.GetReport().GetMessageText().startsWith(QStringLiteral("SQL-State 42601: ")));
    EXPECT_TRUE(database.GetReport().GetMessageText().endsWith(QStringLiteral(" (Database)")));
}

}
