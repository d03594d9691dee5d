/*
 * Tests CScriptGenerator, which builds SELECT, INSERT, UPDATE, DELETE and CALL text from the
 * schema that an open CZDatabase reports, with typed placeholders for values. It also wraps
 * statements into VTL-SL scripts and saves them to files. The parameterized fixture runs on each
 * configured ODBC backend. SetUp creates the test tables through execDirect, then opens m_database
 * on the matching user data source; TearDown closes it before dropping the PostgreSQL schema. Some
 * tests fill placeholders with WithValues and run the result through vtlsl to show the statements
 * execute. The remaining tests check the static helpers: placeholders from type summaries, script
 * assembly and file saving.
 */
#include "catalog/Schema.h"
#include "catalog/ScriptGenerator.h"
#include "catalog/ZDatabase.h"
#include "support/OdbcBackends.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

// ORDERS(ID, NAME) as the simplest table, CUSTOMER_ORDER with a foreign key to it, and on
// PostgreSQL a mixed-case table, a function with a return value and a procedure.
QStringList SetupStatements(const vtltest::OdbcBackend& backend)
{
    const bool postgres = backend.isPostgres();
    // On PostgreSQL every object lives in vtl_gen, so dropping that schema with CASCADE clears
    // everything. Elsewhere names stay unqualified and each table is dropped by itself.
    const QString p = postgres ? QStringLiteral("vtl_gen.") : QString();
    QStringList statements;
    if (postgres)
        statements << QStringLiteral("DROP SCHEMA IF EXISTS vtl_gen CASCADE") << QStringLiteral("CREATE SCHEMA vtl_gen");
    else
        statements << QStringLiteral("DROP TABLE IF EXISTS customer_order") << QStringLiteral("DROP TABLE IF EXISTS OrderItems")
                   << QStringLiteral("DROP TABLE IF EXISTS ORDERS") << QStringLiteral("DROP TABLE IF EXISTS attachment")
                   // BLOB is SQL_BINARY to the SQLite driver, which its type information does not list.
                   << QStringLiteral("CREATE TABLE attachment(id INTEGER, content BLOB)");
    statements << QStringLiteral("CREATE TABLE %1ORDERS(ID INTEGER PRIMARY KEY, NAME VARCHAR(40))").arg(p)
               << QStringLiteral("CREATE TABLE %1customer_order(id INTEGER PRIMARY KEY, order_id INTEGER NOT NULL "
                                 "REFERENCES %1ORDERS(ID), note VARCHAR(80))")
                      .arg(p);
    if (postgres) {
        // The quoted name keeps its mixed case. The reference uses orders because the unquoted
        // ORDERS above was folded to lower case.
        statements << QStringLiteral("CREATE TABLE vtl_gen.\"OrderItems\"(\"ItemId\" INTEGER PRIMARY KEY, "
                                     "\"OrderId\" INTEGER REFERENCES vtl_gen.orders(id), \"Label\" VARCHAR(30))")
                   << QStringLiteral("CREATE FUNCTION vtl_gen.add_one(x INTEGER) RETURNS INTEGER LANGUAGE sql AS "
                                     "'SELECT x + 1'")
                   << QStringLiteral("CREATE PROCEDURE vtl_gen.touch(n INTEGER) LANGUAGE sql AS "
                                     "'UPDATE vtl_gen.orders SET name = name WHERE id = n'");
    }
    return statements;
}

// The placeholders "<column, type, size>" replaced by literals of the test's choosing.
QString WithValues(QString text, const QHash<QString, QString>& values)
{
    // Captures the column name before the first comma and matches up to the first '>'. Each pass
    // searches from the start again, so every placeholder is replaced. For example '<note,
    // varchar, 80>' with note mapped to Eilig becomes 'Eilig', and a column missing from values
    // becomes ?.
    static const QRegularExpression placeholder(QStringLiteral("<(\\w+), [^>]*>"));
    QRegularExpressionMatch match;
    while ((match = placeholder.match(text)).hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(), values.value(match.captured(1), QStringLiteral("?")));
    return text;
}

class ScriptGeneratorTest : public ::testing::TestWithParam<vtltest::OdbcBackend>
{
protected:
    bool IsPostgres() const { return GetParam().isPostgres(); }
    bool IsMariaDb() const { return GetParam().isMariaDb(); }
    QString Quote(const QString& name) const { return GetParam().quote(name); }

    void SetUp() override
    {
        const auto& env = TestEnvironment::get();
        VTL_REQUIRE_BACKEND(GetParam());
        m_dsn = vtltest::BackendDsnName(GetParam());
        if (IsPostgres())
            m_connect = env.pgConnectString();
        else if (IsMariaDb())
            m_connect = env.myConnectString();
        else // the database of the user data source, so that vtlsl reaches the same tables
            m_connect = TestEnvironment::sqliteConnectString(env.sqliteDatabase());
        // Tables are created before the database opens, so its schema sees them.
        ASSERT_EQ(vtltest::execDirect(m_connect, SetupStatements(GetParam())), QString());
        m_database = std::make_unique<CZDatabase>(USER_DSN(m_dsn));
        // The first filter argument limits the schema to vtl_gen. The catalog argument is the
        // second, as the MariaDB test uses.
        if (IsPostgres())
            m_database->SetFilters(QStringLiteral("vtl_gen"), QString());
        ASSERT_TRUE(m_database->OpenEx(m_connect, CDatabase::noOdbcDialog));
        ASSERT_TRUE(m_database->GetSchema());
        // Set only after every step above succeeded, so TearDown drops nothing when SetUp stopped
        // early.
        m_ready = true;
    }

    void TearDown() override
    {
        // Closes the fixture's connection before the schema is dropped on a separate one.
        m_database.reset();
        if (m_ready && IsPostgres())
            vtltest::execDirect(m_connect, {QStringLiteral("DROP SCHEMA IF EXISTS vtl_gen CASCADE")});
    }

    QStringList Columns(const QString& table) const
    {
        QStringList columns;
        // Names come back in table order, which the tests use to pick id and name by position.
        m_database->GetSchema()->GetColumnNames(columns, table);
        return columns;
    }

    // Runs a script through vtlsl on the test's data source; the standard output and error.
    QString RunVtlsl(const QString& script)
    {
        // The directory and script are removed when this returns, after the process has finished.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("generated.vtlql"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        file.close();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CSV output gives rows with ';' between fields, as in "7;1;Später" below.
        QStringList arguments{QStringLiteral("--dsn"), m_dsn, QStringLiteral("--output"), QStringLiteral("csv")};
        const auto& env = TestEnvironment::get();
        // Server backends take credentials from the environment; SQLite needs none.
        if (IsPostgres()) {
            environment.insert(QStringLiteral("VTL_UID"), env.pgUser());
            environment.insert(QStringLiteral("VTL_PWD"), env.pgPassword());
        } else if (IsMariaDb()) {
            environment.insert(QStringLiteral("VTL_UID"), env.myUser());
            environment.insert(QStringLiteral("VTL_PWD"), env.myPassword());
        }
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/vtlsl"), arguments << path);
        // Waits at most 60 seconds. A process that did not exit normally leaves status -1. Both
        // output streams are returned together for failure messages.
        process.waitForFinished(60000);
        m_status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }

    QString m_connect;
    QString m_dsn;
    bool m_ready = false;
    int m_status = -1;
    std::unique_ptr<CZDatabase> m_database;
};

TEST_P(ScriptGeneratorTest, StatementsForOrdersWithoutQuotes)
{
    // Without forced quotes only names that need quoting get them, so ORDERS stays bare.
    m_database->SetAlwaysQuote(false);
    const CScriptGenerator generator(*m_database);
    // The driver's own spelling of the table: PostgreSQL folds the unquoted name to lower case.
    const QString table = IsPostgres() ? QStringLiteral("orders") : QStringLiteral("ORDERS");
    const QStringList columns = Columns(table);
    ASSERT_EQ(columns.size(), 2);
    const QString id = columns.at(0);
    const QString name = columns.at(1);
    const QString idValue = generator.Placeholder(table, id);
    const QString nameValue = generator.Placeholder(table, name);
    // The type information of each column: the driver's type name and size, and quotes for text.
    const QString intType = IsPostgres() ? QStringLiteral("int4, 10")
        : IsMariaDb()                     ? QStringLiteral("INTEGER, 10")
                                          : QStringLiteral("integer, 9");
    EXPECT_EQ(idValue, QStringLiteral("<%1, %2>").arg(id, intType));
    // Text placeholders are wrapped in the type's literal quotes; integers are not.
    EXPECT_EQ(nameValue, QStringLiteral("'<%1, %2, 255>'").arg(name, IsMariaDb() ? "VARCHAR" : "varchar"));

    const struct
    {
        QString actual;
        QString expected;
    } cases[] = {
        {generator.Select(table, columns), QStringLiteral("SELECT %1,\n       %2\n  FROM %3").arg(id, name, table)},
        {generator.Select(table, columns, QStringLiteral("o")),
         QStringLiteral("SELECT o.%1,\n       o.%2\n  FROM %3 AS o").arg(id, name, table)},
        {generator.Select(table, {}), QStringLiteral("SELECT *\n  FROM %1").arg(table)},
        {generator.Insert(table, columns),
         QStringLiteral("INSERT INTO %1\n           ( %2\n           , %3)\n     VALUES\n           ( %4\n           , %5)")
             .arg(table, id, name, idValue, nameValue)},
        {generator.Update(table, {name}),
         QStringLiteral("UPDATE %1\n   SET %2 = %3\n WHERE (1=0) -- Filterbedingung angeben").arg(table, name, nameValue)},
        {generator.Update(table, columns),
         QStringLiteral("UPDATE %1\n   SET %2 = %3\n      ,%4 = %5\n WHERE (1=0) -- Filterbedingung angeben")
             .arg(table, id, idValue, name, nameValue)},
        {generator.Update(table, {}), QStringLiteral("UPDATE %1\n WHERE (1=0) -- Filterbedingung angeben").arg(table)},
        {generator.Delete(table), QStringLiteral("DELETE FROM %1").arg(table)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);

    if (!GetParam().onServer()) {
        EXPECT_EQ(generator.Placeholder(QStringLiteral("attachment"), QStringLiteral("content")), QStringLiteral("???"));
        EXPECT_EQ(generator.Insert(QStringLiteral("attachment"), {QStringLiteral("content")}),
                  QStringLiteral("INSERT INTO attachment\n           ( content)\n     VALUES\n           ( ?\?\?)"));
    }
}

TEST_P(ScriptGeneratorTest, QuotedStatementsRunAsTheyStandOnceTheValuesAreFilledIn)
{
    m_database->SetAlwaysQuote(true);
    const CScriptGenerator generator(*m_database);
    const QString p = IsPostgres() ? QStringLiteral("vtl_gen.") : QString();
    const QString table = QStringLiteral("customer_order");
    const QStringList columns = Columns(table);
    // Lower case on every backend, so quoting each name reaches the same column.
    ASSERT_EQ(columns, QStringList({"id", "order_id", "note"}));
    // The driver's identifier quote: backticks for MariaDB, which takes double quotes as text.
    EXPECT_EQ(generator.Select(table, columns),
              QStringLiteral("SELECT %1,\n       %2,\n       %3\n  FROM %4")
                  .arg(Quote("id"), Quote("order_id"), Quote("note"), Quote("customer_order")));

    const QHash<QString, QString> values{{"id", "7"}, {"order_id", "1"}, {"note", "Eilig"}};
    // search_path lets the generated, unqualified names resolve in vtl_gen.
    const QString prefix = IsPostgres() ? QStringLiteral("SET search_path TO vtl_gen;\n") : QString();
    // The ORDERS row comes first because order_id must reference an existing order.
    QString script = prefix + QStringLiteral("INSERT INTO %1ORDERS VALUES (1, 'Erste');\n").arg(p);
    script += WithValues(generator.Insert(table, columns), values) + QStringLiteral(";\n");
    // The UPDATE ends in a comment: its delimiter goes on a line of its own.
    script += WithValues(generator.Update(table, {QStringLiteral("note")}), {{"note", "Später"}})
                  .replace(QStringLiteral("(1=0)"), QStringLiteral("(1=1)"))
        + QStringLiteral("\n;\n");
    script += generator.Select(table, columns, QStringLiteral("c")) + QStringLiteral(";\n");
    const QString output = RunVtlsl(script);
    EXPECT_EQ(m_status, 0) << output.toStdString();
    // One row with the inserted id and order and the updated note shows all three statements ran.
    EXPECT_TRUE(output.contains(QStringLiteral("7;1;Später"))) << output.toStdString();
}

TEST_P(ScriptGeneratorTest, MixedCaseTableNeedsItsQuotes)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite keeps names as written";
    m_database->SetAlwaysQuote(false);
    const CScriptGenerator generator(*m_database);
    const QString table = QStringLiteral("OrderItems");
    const QStringList columns = Columns(table);
    ASSERT_EQ(columns, QStringList({"ItemId", "OrderId", "Label"}));
    // Unquoted, PostgreSQL would look for orderitems: the name goes in quotes whatever the option says.
    EXPECT_EQ(generator.Select(table, columns),
              QStringLiteral("SELECT \"ItemId\",\n       \"OrderId\",\n       \"Label\"\n  FROM \"OrderItems\""));
    m_database->SetAlwaysQuote(true);
    EXPECT_EQ(CScriptGenerator(*m_database).Delete(table), QStringLiteral("DELETE FROM \"OrderItems\""));
}

TEST_P(ScriptGeneratorTest, CallHoldsTheParametersOnly)
{
    if (!IsPostgres())
        GTEST_SKIP() << "procedures are set up on PostgreSQL only";
    const CScriptGenerator generator(*m_database);
    // Refresh before Call so the routines and their parameters come from the current catalog.
    m_database->GetSchema()->Refresh();
    // A function's return value is no argument of the call.
    EXPECT_EQ(generator.Call(QStringLiteral("add_one")), QStringLiteral("{ CALL add_one(<x, int4, 10>) }"));
    EXPECT_EQ(generator.Call(QStringLiteral("touch")), QStringLiteral("{ CALL touch(<n, int4, 10>) }"));
}

// Where catalogs are databases, the browser may show another database than the connection works
// in (its catalog filter): statements name such a table with its database, or they would reach
// the working database's table of that name.
TEST_P(ScriptGeneratorTest, ATableOfAnotherCatalogIsNamedWithIt)
{
    if (!IsMariaDb())
        GTEST_SKIP() << "catalogs are databases on MariaDB only";
    const QString own = TestEnvironment::get().myDatabase();
    // Of this test process alone: the suites run side by side on one server.
    const QString other = own + QStringLiteral("_andere");
    // A table in the other database with one known row, which the query must reach.
    ASSERT_EQ(vtltest::execDirect(m_connect, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(other),
                                              QStringLiteral("CREATE DATABASE %1").arg(other),
                                              QStringLiteral("CREATE TABLE %1.lager (id INTEGER, name VARCHAR(20))").arg(other),
                                              QStringLiteral("INSERT INTO %1.lager VALUES (1, 'Regal')").arg(other)}),
              QString());
    const struct
    {
        QString catalog;
        bool alwaysQuote;
        QString table;
    } cases[] = {
        {other, true, QStringLiteral("`%1`.`lager`").arg(other)},
        {other, false, QStringLiteral("%1.lager").arg(other)},
        // The connection's own database needs no name.
        {own, true, QStringLiteral("`lager`")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // A new connection for each case, because the catalog filter is set before OpenEx.
        CZDatabase database(USER_DSN(m_dsn));
        database.SetFilters(QString(), c.catalog);
        ASSERT_TRUE(database.OpenEx(m_connect, CDatabase::noOdbcDialog));
        database.SetAlwaysQuote(c.alwaysQuote);
        const CScriptGenerator generator(database);
        const QString table = QStringLiteral("lager");
        const QString select = generator.Select(table, {});
        EXPECT_EQ(select, QStringLiteral("SELECT *\n  FROM %1").arg(c.table));
        EXPECT_EQ(generator.Delete(table), QStringLiteral("DELETE FROM %1").arg(c.table));
        EXPECT_TRUE(generator.Update(table, {QStringLiteral("name")}).startsWith(QStringLiteral("UPDATE %1\n").arg(c.table)));
        EXPECT_TRUE(generator.Insert(table, {QStringLiteral("id")}).startsWith(QStringLiteral("INSERT INTO %1\n").arg(c.table)));
        // Only the other catalog's case runs the SELECT. Output of 1;Regal shows the qualified
        // name reached that database.
        if (c.catalog == other) {
            const QString output = RunVtlsl(select + QStringLiteral(";\n"));
            EXPECT_EQ(m_status, 0) << output.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("1;Regal"))) << output.toStdString();
        }
    }
    vtltest::execDirect(m_connect, {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(other)});
}

INSTANTIATE_TEST_SUITE_P(Backends, ScriptGeneratorTest,
                         ::testing::ValuesIn(vtltest::kOdbcDrivers),
                         vtltest::OdbcBackendName);

TEST(ScriptGenerator, PlaceholderFromTypeInformation)
{
    const struct
    {
        const char* summary;
        const char* expected;
    } cases[] = {
        {"TypeName=varchar\nDataType=12\nColumnSize=255\nLiteralPrefix='\nLiteralSuffix='", "'<NAME, varchar, 255>'"},
        {"TypeName=int4\nColumnSize=10\nLiteralPrefix=\nLiteralSuffix=", "<NAME, int4, 10>"},
        // A prefix that is itself a separator of the key/value form stays what it is.
        {"TypeName=odd\nColumnSize=1\nLiteralPrefix=;=\nLiteralSuffix=;", ";=<NAME, odd, 1>;"},
        {"", "???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CScriptGenerator::PlaceholderFrom(QStringLiteral("NAME"), QString::fromUtf8(c.summary)),
                  QString::fromUtf8(c.expected));
}

TEST(ScriptGenerator, ScriptWithEveryPartAndWithNone)
{
    const QString select = QStringLiteral("SELECT ID\n  FROM ORDERS");
    const CZDSN dsn = SYSTEM_DSN(QStringLiteral("Lager"));
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));

    CScriptOptions none;
    none.addComments = none.addHeader = none.addConnectCmd = none.addDisconnectCmd = none.addGridViewCmd = false;
    // With every part off, the script is only the statement, ending in a semicolon and a blank
    // line.
    EXPECT_EQ(CScriptGenerator::Script(dsn, select, none, QStringLiteral("anna"), when), select + QStringLiteral(";\n\n"));

    CScriptOptions all;
    // Nothing but these three is set, so comments, header, CONNECT and GRIDVIEW come from the
    // defaults. gridAutoShow off gives GRIDVIEW OFF and gridMaxRows gives GRIDVIEW MAXROWS 25.
    all.addDisconnectCmd = true;
    all.gridAutoShow = false;
    all.gridMaxRows = 25;
    // Header blocks are separated by lines of 53 dashes.
    const QString dashes = QString(53, QLatin1Char('-')) + QLatin1Char('\n');
    EXPECT_EQ(CScriptGenerator::Script(dsn, select, all, QStringLiteral("anna"), when),
              dashes + "-- VTL-SL Skript: \n--   <Kurze Beschreibung einfügen ...> \n" + dashes
                  + "-- Autor.....: anna \n-- Datum/Zeit: 04.03.2026 05:06:07 \n" + dashes
                  + "-- Hinweis: Die Code-Generierung kann in den Optionen\n--          konfiguriert werden.\n" + dashes
                  + "\n-- Verbindung direkt aufbauen\nCONNECT SYSTEM_DSN \"Lager\";\n\n"
                  + "-- Ausgabe anpassen\nGRIDVIEW OFF;\nGRIDVIEW MAXROWS 25;\n\n"
                  + "-- Datenbank-Operation\nSELECT ID\n  FROM ORDERS;\n\n"
                  + "-- Verbindung wieder beenden\nDISCONNECT SYSTEM_DSN \"Lager\";\n\n");
}

TEST(ScriptGenerator, FileIsWrittenWithCrLfOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skript.sql"));
    QString error;
    // A bare LF becomes CR LF and an existing CR LF stays single. The text is written as UTF-8.
    ASSERT_TRUE(CScriptGenerator::SaveToFile(path, QStringLiteral("SELECT ä\n  FROM t\r\n"), error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("SELECT \xc3\xa4\r\n  FROM t\r\n"));
    file.close();

    // A folder in the way: the reason names the trouble and nothing is left beside it.
    const QString blocked = dir.filePath(QStringLiteral("ordner"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_FALSE(CScriptGenerator::SaveToFile(blocked, QStringLiteral("x"), error));
    EXPECT_FALSE(error.isEmpty());
    // Hidden files are listed too, so a temporary file left beside the target would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"skript.sql"}));
}

}
