// A script run's connections through the registry, as vtlsl and the script windows use them.
#include "catalog/ConnectionService.h"
#include "workbench/RegistryConnections.h"
#include "catalog/Schema.h"
#include "catalog/ZDatabase.h"
#include "catalog/ZConnections.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include "engine/UserInterface.h"
#include "odbc/DBVariant.h"
#include "odbc/Recordset.h"

#include <sqlext.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(RegistryConnections, ConnectsWithoutDialogRunsStatementsAndDisconnects)
{
    QTemporaryDir dir;
    vtltest::ReportCollector window;
    CZConnections registry(&window);
    registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
    CZConnectOptions options;
    options.openDB = 0;  // the login dialog would be shown by the desktop, never for a script
    options.quitConnections = 1;
    registry.SetOptions(options);
    CConnectionService service(registry);
    // A remembered entry whose filters the script connect takes over.
    CZConnectionInfo remembered(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn)));
    remembered.m_schema = QStringLiteral("main");
    registry.SetConnectionInfo(remembered);

    // As vtlsl with VTL_UID/VTL_PWD: the SQLite driver ignores them, but a password with ";" must
    // not turn into connection attributes.
    CRegistryConnections connections(service, QStringLiteral("u"), QStringLiteral("p;Database=/tmp/x.db"));
    const CZDSN dsn = remembered.m_dsn;
    ASSERT_TRUE(connections.Connect(dsn));
    EXPECT_TRUE(connections.Connect(dsn));  // already connected counts as connected
    EXPECT_EQ(registry.GetCount(), 1);
    CZDatabase* database = connections.GetDatabase(dsn);
    ASSERT_TRUE(database);
    EXPECT_EQ(registry.GetDatabase(dsn)->GetSchemaFilter(), QStringLiteral("main"));
    EXPECT_TRUE(connections.GetKeywords(dsn).contains(QStringLiteral("select")));

    long rows = 0;
    CZReport report;
    CRecordset statement(database);
    ASSERT_TRUE(connections.ExecuteSQL(database, QStringLiteral("CREATE TEMP TABLE r (x INTEGER)"), statement, rows, report));
    ASSERT_TRUE(connections.ExecuteSQL(database, QStringLiteral("INSERT INTO r VALUES (1), (2)"), statement, rows, report));
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(connections.ExecuteSQL(database, QStringLiteral("INSERT INTO nowhere VALUES (1)"), statement, rows, report));
    EXPECT_EQ(report.GetKind(), CZReport::KindError);
    EXPECT_TRUE(report.GetMessageText().endsWith(QStringLiteral(" (Database)")));

    // A running script holds its connection: it is not closed under it.
    const int holder = 0;
    bool busy = false;
    ASSERT_EQ(connections.HoldDatabase(dsn, &holder, busy), database);
    const int other = 0;
    EXPECT_FALSE(connections.HoldDatabase(dsn, &other, busy));
    EXPECT_TRUE(busy);
    EXPECT_FALSE(connections.Disconnect(dsn));
    EXPECT_EQ(registry.GetCount(), 1);
    database->Release(&holder);

    EXPECT_TRUE(connections.Disconnect(dsn));
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_FALSE(connections.GetDatabase(dsn));
}

}

namespace {

// Completion after "s.kunde." or an alias of it: the columns of the table of that schema, where
// the driver tells schemas apart; a driver without schemas answers with the table's columns.
TEST(RegistryConnections, ColumnsOfATableOfOneSchema)
{
    VTL_REQUIRE_POSTGRES();
    const vtltest::TestEnvironment& environment = vtltest::TestEnvironment::get();
    ASSERT_TRUE(vtltest::execDirect(environment.pgConnectString(),
                                    {QStringLiteral("DROP SCHEMA IF EXISTS vtl_s CASCADE"),
                                     QStringLiteral("DROP TABLE IF EXISTS vtl_kunde"),
                                     QStringLiteral("CREATE SCHEMA vtl_s"),
                                     QStringLiteral("CREATE TABLE vtl_s.vtl_kunde (nr INTEGER, ort TEXT)"),
                                     QStringLiteral("CREATE TABLE vtl_kunde (nr INTEGER, name TEXT)")})
                    .isEmpty());
    QTemporaryDir dir;
    vtltest::ReportCollector window;
    CZConnections registry(&window);
    registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
    CZConnectOptions options;
    options.openDB = 0;
    options.quitConnections = 1;
    registry.SetOptions(options);
    CConnectionService service(registry);
    CRegistryConnections connections(service, environment.pgUser(), environment.pgPassword());
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
    ASSERT_TRUE(connections.Connect(dsn));

    const struct
    {
        QString schema;
        QStringList columns;
    } cases[] = {
        {QStringLiteral("vtl_s"), {QStringLiteral("nr"), QStringLiteral("ort")}},
        {QStringLiteral("PUBLIC"), {QStringLiteral("nr"), QStringLiteral("name")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connections.GetSchemaTableColumnNames(dsn, c.schema, QStringLiteral("vtl_kunde")), c.columns)
            << c.schema.toStdString();
    // A schema the data source does not know: the columns the catalog has for the name, as for a
    // driver without schemas (SQLite's "main").
    EXPECT_EQ(connections.GetSchemaTableColumnNames(dsn, QStringLiteral("main"), QStringLiteral("vtl_kunde")),
              (QStringList{QStringLiteral("nr"), QStringLiteral("name")}));
    EXPECT_TRUE(connections.Disconnect(dsn));
    vtltest::execDirect(environment.pgConnectString(),
                        {QStringLiteral("DROP SCHEMA vtl_s CASCADE"), QStringLiteral("DROP TABLE vtl_kunde")});
}

}

namespace {

// With and without the cursor library: the catalog reads bind their columns either way.
class RegistryCatalog : public ::testing::TestWithParam<bool>
{};

TEST_P(RegistryCatalog, ConnectReadsTheCatalogAndStatementsThatChangeItReadItAgain)
{
    QTemporaryDir dir;
    const QString file =
        vtltest::sqliteFileDsn(dir.path(), QStringLiteral("katalog"), {QStringLiteral("CREATE TABLE vorher (a INTEGER)")});
    ASSERT_FALSE(file.isEmpty());

    vtltest::ReportCollector window;
    CZConnections registry(&window);
    registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
    CZConnectOptions options;
    options.loadCursorLib = GetParam();
    options.quitConnections = 1;  // disconnect without asking
    registry.SetOptions(options);
    CConnectionService service(registry);
    CRegistryConnections connections(service);
    const CZDSN dsn(file, CZDSN::DSN_MYFILE);
    ASSERT_TRUE(connections.Connect(dsn));
    CZSchema* schema = registry.GetDatabase(dsn)->GetSchema();
    ASSERT_TRUE(schema);
    QStringList tables;
    schema->GetTableNames(tables);
    EXPECT_EQ(tables, QStringList{QStringLiteral("vorher")});

    long rows = 0;
    CZReport report;
    CZDatabase* database = connections.GetDatabase(dsn);
    CRecordset statement(database);
    ASSERT_TRUE(connections.ExecuteSQL(database, QStringLiteral("CREATE TABLE nachher (b TEXT)"), statement, rows, report));
    connections.RefreshCatalog(database);
    tables.clear();
    schema->GetTableNames(tables);
    EXPECT_TRUE(tables.contains(QStringLiteral("nachher")));

    // What the script view colours: the catalog's tables, and only the columns read so far.
    EXPECT_EQ(connections.GetTableNames(dsn), tables);
    EXPECT_TRUE(connections.GetColumnNames(dsn).isEmpty());
    QStringList columns;
    schema->GetColumnNames(columns, QStringLiteral("nachher"));
    EXPECT_EQ(connections.GetColumnNames(dsn), QStringList{QStringLiteral("b")});

    EXPECT_TRUE(connections.Disconnect(dsn));
    EXPECT_TRUE(connections.GetTableNames(dsn).isEmpty()) << "nothing without a connection";
}

INSTANTIATE_TEST_SUITE_P(CursorLibrary, RegistryCatalog, ::testing::Bool());

// Disconnecting with a transaction open asks first: Cancel keeps the connection and its
// transaction, No rolls back, Yes commits; either way the connection closes.
TEST(RegistryConnections, DisconnectWithAnOpenTransactionAsksWhatBecomesOfIt)
{
    class Answers : public CZUserInterface
    {
    public:
        int QuestionYesNoCancel(const QString& text) override
        {
            asked.append(text);
            return answer;
        }
        int answer = AnswerCancel;
        QStringList asked;
    } answers;
    CZUserInterface::SetCurrent(&answers);

    QTemporaryDir dir;
    const QString file =
        vtltest::sqliteFileDsn(dir.path(), QStringLiteral("transaktion"), {QStringLiteral("CREATE TABLE t (v INTEGER)")});
    ASSERT_FALSE(file.isEmpty());
    vtltest::ReportCollector window;
    CZConnections registry(&window);
    registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
    CZConnectOptions options;
    options.quitConnections = 1;
    registry.SetOptions(options);
    CConnectionService service(registry);
    CRegistryConnections connections(service);
    const CZDSN dsn(file, CZDSN::DSN_MYFILE);

    const struct
    {
        int answer;
        bool disconnected;
        long kept;  // rows of t afterwards
    } steps[] = {{CZUserInterface::AnswerCancel, false, 0}, {CZUserInterface::AnswerNo, true, 0},
                 {CZUserInterface::AnswerYes, true, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.answer);
        if (!connections.GetDatabase(dsn)) {
            ASSERT_TRUE(connections.Connect(dsn));
            CZDatabase* database = connections.GetDatabase(dsn);
            database->SetAutoCommit(false);
            database->ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
            database->SetTransactionOpen();
        }
        answers.answer = step.answer;
        answers.asked.clear();
        EXPECT_EQ(connections.Disconnect(dsn), step.disconnected);
        EXPECT_EQ(answers.asked, QStringList{CConnectionService::OpenTransactionQuestion(dsn.GetDSN())});
        EXPECT_EQ(connections.GetDatabase(dsn) == nullptr, step.disconnected);
        if (step.disconnected) {
            ASSERT_TRUE(connections.Connect(dsn));
            CRecordset count(connections.GetDatabase(dsn));
            ASSERT_TRUE(count.Open(QStringLiteral("SELECT count(*) FROM t")));
            CDBVariant value;
            count.GetFieldValue(0, value, SQL_C_WCHAR);
            EXPECT_EQ(value.m_strVal.toLong(), step.kept);
            count.Close();
            answers.answer = CZUserInterface::AnswerCancel;
            EXPECT_TRUE(connections.Disconnect(dsn)) << "nothing open: no question";
        }
    }
    CZUserInterface::SetCurrent(nullptr);
}

}
