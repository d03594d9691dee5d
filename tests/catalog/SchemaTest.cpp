/*
 * Runs the catalog cache CZSchema against live data sources, once on a fresh SQLite file and once
 * on a PostgreSQL schema. It checks what the cache reads, what it keeps and which additions,
 * updates and removals a refresh announces. SchemaTest builds the same objects on each backend
 * through SetupStatements, then opens a CDatabase and puts a CZSchema on it that sends its reports
 * to a collector. Cases change the data source with exec and then refresh or read again. Two
 * further suites cover a connection killed or closed under the cache, and the cap on name length.
 */
#include "CatalogRecorder.h"

#include "catalog/Schema.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>

#include <sqlext.h>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

// A data source with the schema every case works on: two tables joined by a foreign key, a
// unique and a plain index, a view, a table to drop, a table whose column names differ only
// where a pattern character stands, and on PostgreSQL a function and a procedure.
struct Backend
{
    const char* name;
    bool postgres;
};

// Lets gtest print a test parameter by its backend name.
void PrintTo(const Backend& backend, std::ostream* out)
{
    *out << backend.name;
}

const char* const kPgSchema = "vtl_cat";

// On PostgreSQL everything goes into the schema vtl_cat, which is first dropped with CASCADE so
// that leftovers from an earlier run cannot make a CREATE fail. On SQLite the prefix is empty.
QStringList SetupStatements(bool postgres)
{
    const QString p = postgres ? QStringLiteral("vtl_cat.") : QString();
    QStringList statements;
    if (postgres)
        statements << QStringLiteral("DROP SCHEMA IF EXISTS vtl_cat CASCADE") << QStringLiteral("CREATE SCHEMA vtl_cat");
    // arg replaces every %1, so both orders and the customers table it references get the prefix.
    statements << QStringLiteral("CREATE TABLE %1customers(id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)").arg(p)
               << QStringLiteral("CREATE TABLE %1orders(id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES "
                                 "%1customers(id), code VARCHAR(20), note VARCHAR(80))")
                      .arg(p)
               << QStringLiteral("CREATE UNIQUE INDEX orders_code ON %1orders(code)").arg(p)
               << QStringLiteral("CREATE INDEX orders_note ON %1orders(note)").arg(p)
               << QStringLiteral("CREATE VIEW %1open_orders AS SELECT id, code FROM %1orders").arg(p)
               << QStringLiteral("CREATE TABLE %1doomed(x INTEGER)").arg(p)
               << QStringLiteral("CREATE TABLE %1twins(a_b INTEGER, axb VARCHAR(10))").arg(p);
    if (postgres) {
        statements << QStringLiteral("CREATE FUNCTION vtl_cat.add_one(x INTEGER) RETURNS INTEGER LANGUAGE sql AS "
                                     "'SELECT x + 1'")
                   << QStringLiteral("CREATE PROCEDURE vtl_cat.touch(n INTEGER) LANGUAGE sql AS "
                                     "'UPDATE vtl_cat.orders SET note = note WHERE id = n'");
    }
    return statements;
}

class SchemaTest : public ::testing::TestWithParam<Backend>
{
protected:
    // m_ready is set only after every step has succeeded. An ASSERT failure returns from SetUp
    // early, and TearDown then leaves the PostgreSQL schema for the next run's DROP.
    void SetUp() override
    {
        const auto& env = TestEnvironment::get();
        if (GetParam().postgres) {
            VTL_REQUIRE_POSTGRES();
            m_connect = env.pgConnectString();
            m_prefix = QStringLiteral("vtl_cat.");
        } else {
            // s_files counts up across cases, so each SQLite case gets its own file and starts
            // from an empty database.
            m_connect = TestEnvironment::sqliteConnectString(
                env.freshSqliteFile(QStringLiteral("catalog-%1.db").arg(++s_files)));
        }
        // Any text that execDirect returns is shown as the failure; only an empty answer lets the
        // case go on.
        ASSERT_EQ(vtltest::execDirect(m_connect, SetupStatements(GetParam().postgres)), QString());
        m_database.OpenEx(m_connect);
        m_schema = std::make_unique<CZSchema>(m_database, USER_DSN(QStringLiteral("Catalog")));
        // The filter keeps the read inside vtl_cat, so objects in other PostgreSQL schemas do not
        // reach the cache.
        if (GetParam().postgres)
            m_schema->SetSchemaFilter(QString::fromLatin1(kPgSchema));
        m_schema->SetTarget(&m_reports);
        m_ready = true;
    }

    void TearDown() override
    {
        // The schema is built on m_database, so it is destroyed before the connection closes.
        m_schema.reset();
        m_database.Close();
        if (m_ready && GetParam().postgres)
            vtltest::execDirect(m_connect, {QStringLiteral("DROP SCHEMA IF EXISTS vtl_cat CASCADE")});
    }

    void exec(const QString& statement)
    {
        // The %1 in statement becomes the backend prefix, which is empty on SQLite.
        ASSERT_EQ(vtltest::execDirect(m_connect, {statement.arg(m_prefix)}), QString());
    }

    // Statistics give one row per column of an index, so the display names are reduced to one per
    // index, in the order first seen.
    static QStringList names(const QList<CODBCStatistics*>& indexes)
    {
        QStringList result;
        for (const CODBCStatistics* index : indexes)
            result.append(index->GetDisplayName());
        result.removeDuplicates();
        return result;
    }

    static int s_files;
    QString m_connect;
    QString m_prefix;
    bool m_ready = false;
    CDatabase m_database;
    std::unique_ptr<CZSchema> m_schema;
    vtltest::ReportCollector m_reports;
    CatalogRecorder m_recorder;
};

int SchemaTest::s_files = 0;

TEST_P(SchemaTest, ReadsAndCachesEveryKind)
{
    // The report texts are joined into the failure message, so a refused refresh shows the
    // driver's words.
    ASSERT_TRUE(m_schema->Refresh()) << m_reports.texts().join(QLatin1Char('\n'));

    QStringList tables;
    m_schema->GetTableNames(tables);
    for (const char* name : {"customers", "orders", "open_orders", "doomed", "twins"})
        EXPECT_TRUE(tables.contains(QLatin1String(name))) << name << " in " << tables.join(QLatin1Char(','));
    QList<CODBCTable*> found;
    // Tables are found without regard to case: "OPEN_ORDERS" finds the view created as
    // open_orders.
    ASSERT_EQ(m_schema->GetTables(found, QStringLiteral("OPEN_ORDERS")), 1);
    EXPECT_EQ(found.first()->GetTableType(), QStringLiteral("VIEW"));
    ASSERT_EQ(m_schema->GetTables(found, QStringLiteral("orders")), 1);
    EXPECT_EQ(found.first()->GetTableType(), QStringLiteral("TABLE"));
    EXPECT_TRUE(m_recorder.events.contains(QStringLiteral("Table Added orders")));
    // An open reads tables and procedures only.
    EXPECT_TRUE(m_recorder.of(QStringLiteral("Column")).isEmpty());

    QStringList columns;
    m_schema->GetColumnNames(columns, QStringLiteral("orders"));
    // Columns come back in table order; this call is what reads them.
    EXPECT_EQ(columns, QStringList({"id", "customer_id", "code", "note"}));

    QList<CODBCPrimaryKey*> primaryKeys;
    ASSERT_EQ(m_schema->GetPrimaryKeys(primaryKeys, QStringLiteral("customers")), 1);
    EXPECT_EQ(primaryKeys.first()->GetSecondaryName(), QStringLiteral("id"));

    QList<CODBCForeignKey*> foreignKeys;
    // Foreign keys are asked for by the referenced table: customers yields the key from
    // orders.customer_id to customers.id.
    ASSERT_EQ(m_schema->GetForeignKeys(foreignKeys, QStringLiteral("customers")), 1);
    EXPECT_EQ(foreignKeys.first()->Text(CODBCForeignKey::FKTABLE_NAME), QStringLiteral("orders"));
    EXPECT_EQ(foreignKeys.first()->GetSecondaryName(), QStringLiteral("customer_id"));
    EXPECT_EQ(foreignKeys.first()->Text(CODBCForeignKey::PKCOLUMN_NAME), QStringLiteral("id"));

    QList<CODBCStatistics*> indexes;
    m_schema->GetStatistics(indexes, QStringLiteral("orders"));
    EXPECT_TRUE(names(indexes).contains(QStringLiteral("orders_code"))) << names(indexes).join(QLatin1Char(','));
    EXPECT_TRUE(names(indexes).contains(QStringLiteral("orders_note"))) << names(indexes).join(QLatin1Char(','));
    // With the last argument true only unique indexes are returned, so the plain orders_note drops
    // out.
    m_schema->GetStatistics(indexes, QStringLiteral("orders"), true);
    EXPECT_TRUE(names(indexes).contains(QStringLiteral("orders_code")));
    EXPECT_FALSE(names(indexes).contains(QStringLiteral("orders_note")));

    // Functions and procedures exist only on PostgreSQL, and the parameter x of add_one must be
    // read as a procedure column.
    if (GetParam().postgres) {
        QList<CODBCProcedures*> procedures;
        QStringList procedureNames;
        m_schema->GetProcedures(procedures);
        for (const CODBCProcedures* procedure : std::as_const(procedures))
            procedureNames.append(procedure->GetProcedureName());
        EXPECT_TRUE(procedureNames.contains(QStringLiteral("add_one"))) << procedureNames.join(QLatin1Char(','));
        EXPECT_TRUE(procedureNames.contains(QStringLiteral("touch"))) << procedureNames.join(QLatin1Char(','));
        QList<CODBCProcedureColumn*> parameters;
        m_schema->GetProcedureColumns(parameters, QStringLiteral("add_one"));
        QStringList parameterNames;
        for (const CODBCProcedureColumn* parameter : std::as_const(parameters))
            parameterNames.append(parameter->GetColumnName());
        EXPECT_TRUE(parameterNames.contains(QStringLiteral("x"))) << parameterNames.join(QLatin1Char(','));
    }

    // Cached: asking again reads nothing; forcing reads the same rows as updates.
    const int before = int(m_recorder.events.size());
    m_schema->GetColumnNames(columns, QStringLiteral("orders"));
    EXPECT_EQ(columns.size(), 4);
    EXPECT_EQ(m_recorder.events.size(), before);
    // Passing true forces a read, and the same four rows arrive as updates, in column order.
    m_schema->GetColumnNames(columns, QStringLiteral("orders"), QString(), true);
    EXPECT_EQ(m_recorder.events.mid(before),
              QStringList({"Column Updated id", "Column Updated customer_id", "Column Updated code",
                           "Column Updated note"}));

    // A full refresh re-reads the columns of the tables read before, and only those.
    m_recorder.events.clear();
    // Because the columns of orders were read before, the refresh re-reads those four and no other
    // table's; the foreign keys read earlier come back as updates too.
    ASSERT_TRUE(m_schema->Refresh()) << m_reports.texts().join(QLatin1Char('\n'));
    EXPECT_EQ(m_recorder.of(QStringLiteral("Column")).size(), 4);
    EXPECT_TRUE(m_recorder.of(QStringLiteral("Table Added")).isEmpty());
    EXPECT_TRUE(m_recorder.of(QStringLiteral("Table Removed")).isEmpty());
    EXPECT_FALSE(m_recorder.of(QStringLiteral("ForeignKey Updated")).isEmpty());
}

TEST_P(SchemaTest, RefreshAnnouncesDroppedAndCreatedTables)
{
    ASSERT_TRUE(m_schema->Refresh());
    QStringList columns;
    // Reading the single column of doomed first lets the test show that its columns go with the
    // table without any announcement.
    ASSERT_EQ(m_schema->GetColumnNames(columns, QStringLiteral("doomed")), 1);
    m_recorder.events.clear();

    exec(QStringLiteral("DROP TABLE %1doomed"));
    exec(QStringLiteral("CREATE TABLE %1newcomer(y INTEGER)"));
    ASSERT_TRUE(m_schema->Refresh()) << m_reports.texts().join(QLatin1Char('\n'));

    EXPECT_EQ(m_recorder.of(QStringLiteral("Table Added")), QStringList({"Table Added newcomer"}));
    EXPECT_EQ(m_recorder.of(QStringLiteral("Table Removed")), QStringList({"Table Removed doomed"}));
    QList<CODBCTable*> tables;
    EXPECT_EQ(m_schema->GetTables(tables, QStringLiteral("doomed")), 0);
    EXPECT_EQ(m_schema->GetTables(tables, QStringLiteral("newcomer")), 1);
    // The dropped table's columns went with it; nothing was read for them.
    EXPECT_TRUE(m_recorder.of(QStringLiteral("Column")).isEmpty());
}

TEST_P(SchemaTest, ChangedRemarkIsAnnouncedAsRemovedAndAdded)
{
    // Neither driver here reports table remarks, so the cache is made to remember another remark
    // than the data source now has, as if it had been changed since the last read.
    ASSERT_TRUE(m_schema->Refresh());
    QList<CODBCTable*> tables;
    ASSERT_EQ(m_schema->GetTables(tables, QStringLiteral("orders")), 1);
    const QString remarks = tables.first()->GetRemarks();
    // The cached row is given a remark the data source does not have. Remarks are part of a
    // table's identity, so the next refresh cannot match this row.
    tables.first()->SetText(CODBCTable::REMARKS, remarks + QStringLiteral(" before"));
    m_recorder.events.clear();

    ASSERT_TRUE(m_schema->Refresh());
    // The result is one removal and one addition of orders and no update, after which the cache
    // holds the data source's remark again.
    EXPECT_EQ(m_recorder.of(QStringLiteral("Table Added")), QStringList({"Table Added orders"}));
    EXPECT_EQ(m_recorder.of(QStringLiteral("Table Removed")), QStringList({"Table Removed orders"}));
    EXPECT_FALSE(m_recorder.of(QStringLiteral("Table Updated")).contains(QStringLiteral("Table Updated orders")));
    ASSERT_EQ(m_schema->GetTables(tables, QStringLiteral("orders")), 1);
    EXPECT_EQ(tables.first()->GetRemarks(), remarks);
}

// The per-table kinds live in map entries: a refresh that loses one index of a table removes
// that one and keeps the others of the same entry.
TEST_P(SchemaTest, RefreshRemovesADroppedIndexAndKeepsTheOthers)
{
    QList<CODBCStatistics*> indexes;
    // Reading the statistics first puts the entry for orders in the cache; RefreshStatistics then
    // re-reads only that table.
    ASSERT_GT(m_schema->GetStatistics(indexes, QStringLiteral("orders")), 0);
    const QStringList before = names(indexes);
    ASSERT_TRUE(before.contains(QStringLiteral("orders_code")));
    ASSERT_TRUE(before.contains(QStringLiteral("orders_note")));
    m_recorder.events.clear();

    exec(QStringLiteral("DROP INDEX %1orders_code"));
    ASSERT_TRUE(m_schema->RefreshStatistics(QStringLiteral("orders"))) << m_reports.texts().join(QLatin1Char('\n'));

    EXPECT_EQ(m_recorder.of(QStringLiteral("Statistics Removed")), QStringList({"Statistics Removed orders_code"}));
    EXPECT_TRUE(m_recorder.of(QStringLiteral("Statistics Added")).isEmpty());
    EXPECT_TRUE(m_recorder.of(QStringLiteral("Statistics Updated")).contains(QStringLiteral("Statistics Updated orders_note")));
    ASSERT_GT(m_schema->GetStatistics(indexes, QStringLiteral("orders")), 0);
    QStringList after = before;
    after.removeOne(QStringLiteral("orders_code"));
    // after keeps the order of before, so the surviving indexes must also keep their order.
    EXPECT_EQ(names(indexes), after);
}

TEST_P(SchemaTest, TableStatisticsRowsNeverBecomeObjects)
{
    // What the driver answers, read with a bare cursor.
    CODBCStatistics cursor(&m_database, QString());
    ASSERT_TRUE(cursor.Open());
    CZCatalogFilter filter;
    if (GetParam().postgres)
        filter.schema = QString::fromLatin1(kPgSchema);
    // SQL_INDEX_ALL asks for both unique and non-unique indexes.
    ASSERT_TRUE(cursor.Query(filter, QStringLiteral("orders"), SQL_INDEX_ALL));
    int indexRows = 0;
    while (cursor.Fetch()) {
        if (cursor.IsIndex())
            ++indexRows;
    }
    cursor.Close();

    QList<CODBCStatistics*> indexes;
    // GetStatistics counts rows, not distinct indexes, so it must equal indexRows exactly. Neither
    // an SQL_TABLE_STAT row nor an unnamed row may become a cached object.
    EXPECT_EQ(m_schema->GetStatistics(indexes, QStringLiteral("orders")), indexRows);
    for (const CODBCStatistics* index : std::as_const(indexes)) {
        EXPECT_NE(index->Number(CODBCStatistics::TYPE), SQL_TABLE_STAT);
        EXPECT_FALSE(index->GetDisplayName().isEmpty());
    }
}

TEST_P(SchemaTest, FailingCatalogCallEndsTheReadWithItsDiagnostics)
{
    // A primary-key call needs a table name; the driver manager refuses the call without one.
    QList<CODBCPrimaryKey*> keys;
    // The call gives no objects and an error report. Its source is the DSN, and its text is a
    // five-character SQLSTATE, the driver's message, and in parentheses the call's descriptor with
    // its empty table name.
    EXPECT_EQ(m_schema->GetPrimaryKeys(keys, QString()), 0);
    ASSERT_FALSE(m_reports.reports.isEmpty());
    const CZReport& report = m_reports.reports.first();
    EXPECT_EQ(report.GetKind(), CZReport::KindError);
    EXPECT_EQ(report.GetSource(), USER_DSN(QStringLiteral("Catalog")).GetAsString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Z]{5}: .+ \\(ODBCAPI=SQLPrimaryKeys;TableName=\\)$"))
                    .match(report.GetMessageText())
                    .hasMatch())
        << report.GetMessageText();
}

TEST_P(SchemaTest, ColumnDataTypeNeedsExactlyOneMatch)
{
    // "a_b" is a pattern that matches both columns of the table.
    EXPECT_EQ(m_schema->GetColumnDataType(QStringLiteral("twins"), QStringLiteral("a_b")), SQL_UNKNOWN_TYPE);
    EXPECT_EQ(m_schema->GetColumnDataType(QStringLiteral("twins"), QStringLiteral("a\\_b")), SQL_INTEGER);
    EXPECT_EQ(m_schema->GetColumnDataType(QStringLiteral("twins"), QStringLiteral("missing")), SQL_UNKNOWN_TYPE);
    EXPECT_EQ(m_schema->GetColumnDataType(QStringLiteral("no_such_table"), QStringLiteral("x")), SQL_UNKNOWN_TYPE);

    const QString typeName = m_schema->GetColumnTypeName(QStringLiteral("twins"), QStringLiteral("a\\_b"));
    EXPECT_TRUE(typeName.startsWith(QStringLiteral("TypeName="))) << typeName;
    // The type name is the type-information summary of the one matching column, and DataType=4 is
    // SQL_INTEGER.
    EXPECT_TRUE(typeName.contains(QStringLiteral("\nDataType=4\n"))) << typeName;
    EXPECT_TRUE(m_schema->GetColumnTypeName(QStringLiteral("twins"), QStringLiteral("a_b")).isEmpty());

    QStringList summaries;
    ASSERT_TRUE(m_schema->GetTypeNames(summaries, SQL_INTEGER));
    ASSERT_FALSE(summaries.isEmpty());
    for (const QString& summary : std::as_const(summaries)) {
        // Each summary holds one line for each of the 19 type-information fields, joined without a
        // trailing newline.
        EXPECT_EQ(summary.split(QLatin1Char('\n')).size(), 19) << summary;
        EXPECT_FALSE(summary.endsWith(QLatin1Char('\n')));
    }
}

// The backend name becomes the test name's suffix, as in
// Backends/SchemaTest.ReadsAndCachesEveryKind/SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// A connection lost in the middle ends the read with the driver's message and removes nothing.
TEST(SchemaPostgres, BrokenConnectionKeepsTheCache)
{
    VTL_REQUIRE_POSTGRES();
    const QString connect = TestEnvironment::get().pgConnectString();
    // Its own schema, vtl_cat_broken, keeps this test apart from the fixture's vtl_cat.
    ASSERT_EQ(vtltest::execDirect(connect, {QStringLiteral("DROP SCHEMA IF EXISTS vtl_cat_broken CASCADE"),
                                            QStringLiteral("CREATE SCHEMA vtl_cat_broken"),
                                            QStringLiteral("CREATE TABLE vtl_cat_broken.kept(k INTEGER)")}),
              QString());
    CDatabase database;
    database.OpenEx(connect);
    CZSchema schema(database, USER_DSN(QStringLiteral("Catalog")));
    schema.SetSchemaFilter(QStringLiteral("vtl_cat_broken"));
    vtltest::ReportCollector reports;
    schema.SetTarget(&reports);
    ASSERT_TRUE(schema.Refresh());
    QStringList before;
    ASSERT_GT(schema.GetTableNames(before), 0);

    CatalogRecorder recorder;
    try {
        // pg_terminate_backend on the session's own process id ends the very connection the schema
        // reads through.
        database.ExecuteSQL(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
    } catch (const CDBException&) {
        // The server ends the session before it answers.
    }
    // The read fails at the table call, as the report's descriptor with its empty name and type
    // shows, and the cached table names stay as they were.
    EXPECT_FALSE(schema.Refresh());
    EXPECT_TRUE(recorder.of(QStringLiteral("Table Removed")).isEmpty());
    QStringList after;
    schema.GetTableNames(after);
    EXPECT_EQ(after, before);
    ASSERT_FALSE(reports.reports.isEmpty());
    EXPECT_TRUE(reports.reports.first().GetMessageText().endsWith(
        QStringLiteral(" (ODBCAPI=SQLTables;TableName=;TableType=)")))
        << reports.texts().join(QLatin1Char('\n'));
    vtltest::execDirect(connect, {QStringLiteral("DROP SCHEMA IF EXISTS vtl_cat_broken CASCADE")});
}

TEST(SchemaSqlite, ClosedConnectionReadsNothingAndClearForgetsEverything)
{
    const QString connect = TestEnvironment::sqliteConnectString(
        TestEnvironment::get().freshSqliteFile(QStringLiteral("catalog-closed.db")));
    ASSERT_EQ(vtltest::execDirect(connect, {QStringLiteral("CREATE TABLE kept(k INTEGER)")}), QString());
    CDatabase database;
    database.OpenEx(connect);
    CZSchema schema(database, USER_DSN(QStringLiteral("Catalog")));
    ASSERT_TRUE(schema.Refresh());
    QStringList columns;
    ASSERT_EQ(schema.GetColumnNames(columns, QStringLiteral("kept")), 1);

    CatalogRecorder recorder;
    // Closing the connection under the schema makes Refresh fail while the cache is untouched: the
    // table read before is still listed.
    database.Close();
    EXPECT_FALSE(schema.Refresh());
    EXPECT_TRUE(recorder.events.isEmpty());
    QStringList tables;
    EXPECT_EQ(schema.GetTableNames(tables), 1);

    // Clear empties the cache outright, and no removals are expected to be announced for it.
    schema.Clear();
    EXPECT_EQ(schema.GetTableNames(tables), 0);
    EXPECT_TRUE(recorder.events.isEmpty());
}

TEST(SchemaSqlite, LongNamesArriveTruncated)
{
    const QString longName = QStringLiteral("t").repeated(300);
    const QString connect = TestEnvironment::sqliteConnectString(
        TestEnvironment::get().freshSqliteFile(QStringLiteral("catalog-long.db")));
    ASSERT_EQ(vtltest::execDirect(connect, {QStringLiteral("CREATE TABLE %1(c INTEGER)").arg(longName)}), QString());
    CDatabase database;
    database.OpenEx(connect);
    CZSchema schema(database, USER_DSN(QStringLiteral("Catalog")));
    // Only the stored name is checked here, not what Refresh returns.
    schema.Refresh();
    QStringList tables;
    ASSERT_EQ(schema.GetTableNames(tables), 1);
    // A 300-character name is kept as its first TextCapacity - 1 characters.
    EXPECT_EQ(tables.first(), longName.left(CZODBCObject::TextCapacity - 1));
}

}
