// The schema browser against the real drivers: the tree after a fill, connecting from the tree,
// the catalog read folder by folder, a dropped table, a disconnect, and the property pane.
#include "catalog/DSNManager.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/PropertyBar.h"
#include "catalog/SchemaBrowserBar.h"
#include "catalog/ZConnections.h"
#include "support/OdbcBackends.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "ui/PropertyGridCtrl.h"

#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

// The program around the browser: a real connection registry without dialogs.
class TestHost : public CSchemaBrowserHost
{
public:
    // The registry's config file is placed in the temporary directory, so the connections it saves
    // go there. The directory is removed along with the host. `dir` is declared before
    // `connections`, so its path already exists when this body runs.
    TestHost()
    {
        connections.SetConfigFile(dir.path() + QStringLiteral("/vtl.config"));
    }
    ~TestHost() override
    {
        // This goes through the host's own `Disconnect`, not the registry's. That way the DSN
        // manager also hears about every connection still open when the host is destroyed.
        for (const QString& key : connections.GetOpenKeys())
            Disconnect(CZDSN(key));
    }

    const CZConnections& Connections() const override { return connections; }
    CCatalogReads& CatalogReads() override { return reads; }
    CZDatabase* GetDatabase(const CZDSN& dsn) const { return connections.GetDatabase(dsn); }
    // Credentials are chosen by the data source name. The MariaDB test DSN gets the MariaDB user,
    // and any name starting with "VtlPg" gets the PostgreSQL user. Other data sources, such as the
    // SQLite ones, connect with none. The DSN manager is told only after the registry reports
    // success, so a failed connect notifies nobody.
    bool Connect(const CZDSN& dsn) override
    {
        CZConnectionInfo entry(dsn);
        if (dsn.GetDSN() == QLatin1String(vtltest::kMyDsn)) {
            entry.m_user = TestEnvironment::get().myUser();
            entry.m_password = TestEnvironment::get().myPassword();
        } else if (dsn.GetDSN().startsWith(QLatin1String("VtlPg"))) {
            entry.m_user = TestEnvironment::get().pgUser();
            entry.m_password = TestEnvironment::get().pgPassword();
        }
        if (!connections.Connect(entry, true))
            return false;
        DSNManager().NotifyConnected(dsn);
        return true;
    }
    // As with `Connect`, the DSN manager is notified only when the registry actually closed the
    // connection.
    bool Disconnect(const CZDSN& dsn) override
    {
        if (!connections.Disconnect(dsn))
            return false;
        DSNManager().NotifyDisconnected(dsn);
        return true;
    }
    // Records the data source the browser selected, so tests can check which one became active.
    void SetActiveDSN(const CZDSN& dsn) override { active = dsn; }
    // Each query request is recorded as the descriptor string, a '|' and the query text.
    void NewQuery(const CZDSN& dsn, const QString& text) override { queries.append(dsn.GetAsString() + '|' + text); }
    bool HasActiveView() const override { return false; }
    void SetDocumentDSN(const CZDSN&) override {}
    void ShowDataTypes(const CZDSN& dsn, const QString& type) override { calls.append("types " + dsn.GetDSN() + ' ' + type); }
    void ShowConformance(const CZDSN& dsn) override { calls.append("conformance " + dsn.GetDSN()); }
    // Recorded as "new <driver> <type>". Choosing NewUserDSN and then NewFileDSN with SQLite3
    // selected yields "new SQLite3 0" and "new SQLite3 2".
    void NewDataSource(const QString& driver, int type) override { calls.append(QStringLiteral("new %1 %2").arg(driver).arg(type)); }
    void EditDataSource(const CZDSN& dsn) override { calls.append("edit " + dsn.GetDSN()); }
    void DeleteDataSource(const CZDSN& dsn) override { calls.append("delete " + dsn.GetDSN()); }
    void GenerateScript(int command, const CZDSN&, CZODBCObject*) override { calls.append(QString::number(command)); }

    QTemporaryDir dir;
    mutable CZConnections connections;
    // Relies on `connections` being declared above it, so the reads object is handed a registry
    // that is already constructed.
    CCatalogReads reads{connections};
    CZDSN active;
    QStringList queries;
    QStringList calls;
};

// Returns the texts of the direct children only, in row order. A null parent gives an empty list,
// which keeps failure messages readable when a lookup missed.
QStringList Texts(const QStandardItem* parent)
{
    QStringList texts;
    for (int row = 0; parent && row < parent->rowCount(); ++row)
        texts.append(parent->child(row)->text());
    return texts;
}

// Every text below the item, depth first.
QStringList AllTexts(const QStandardItem* parent)
{
    // Pre-order: each child's text comes right before the texts of its own subtree. A null parent
    // again gives an empty list.
    QStringList texts;
    for (int row = 0; parent && row < parent->rowCount(); ++row) {
        texts.append(parent->child(row)->text());
        texts.append(AllTexts(parent->child(row)));
    }
    return texts;
}

// Members are built in declaration order: the console, then the host, then the bar and the
// property pane that both take parts of the host. They are destroyed in reverse, so the host and
// its open connections outlive the bar and the pane.
class BrowserFixture
{
protected:
    BrowserFixture() : bar(host), properties(host.connections)
    {
        // Routes all reports into the collector, so tests can check the exact texts, kinds and
        // sources the browser issues.
        SetMainReportReceiver(&console);
        bar.resize(300, 600);
    }
    // The destructor body runs before the members are destroyed, so the receiver is unset while
    // the collector still exists.
    ~BrowserFixture() { SetMainReportReceiver(nullptr); }

    // Goes from the data source item to its "TABLE" type folder and then to the table of that
    // name. The tests expect null when the table is absent from the tree.
    QStandardItem* Table(const CZDSN& dsn, const QString& name)
    {
        QStandardItem* folder = CSchemaTree::FindChild(bar.Tree().FindDSN(dsn), CSchemaTree::TypeFolder, "TABLE");
        return CSchemaTree::FindChild(folder, CSchemaTree::Table, name);
    }
    // Opens the folder through the view as a click on its sign would; true when it stays open.
    bool Open(QStandardItem* folder)
    {
        // The browser may refuse to open a folder, for example an empty key folder or one on a
        // busy connection. Checking `isExpanded` afterwards tells a refused open apart from one
        // that took.
        bar.GetTreeView()->expand(bar.IndexOf(folder));
        return bar.GetTreeView()->isExpanded(bar.IndexOf(folder));
    }

    vtltest::ReportCollector console;
    TestHost host;
    CSchemaBrowserBar bar;
    CPropertyBar properties;
};

class SchemaBrowserFill : public BrowserFixture, public ::testing::Test
{
};

TEST_F(SchemaBrowserFill, ShowsGroupsDataSourcesAndDrivers)
{
    // Fill builds the whole tree from the data sources and drivers installed in the test
    // environment.
    bar.Fill();
    CSchemaTree& tree = bar.Tree();
    EXPECT_EQ(Texts(tree.Root()), (QStringList{"Benutzer-DSN", "System-DSN", "Datei-DSN", "ODBC-Treiber"}));
    EXPECT_TRUE(Texts(tree.GroupOf(CZDSN::DSN_USER)).contains("VtlSqlite"));
    EXPECT_TRUE(Texts(tree.GroupOf(CZDSN::DSN_USER)).contains("VtlTwin"));
    EXPECT_TRUE(Texts(tree.GroupOf(CZDSN::DSN_SYSTEM)).contains("VtlTwin"));
    // A file data source is named by the path of its file.
    EXPECT_TRUE(Texts(tree.GroupOf(CZDSN::DSN_FILE))
                    .contains(TestEnvironment::get().fileDsnDir() + '/' + QLatin1String(vtltest::kFileDsnName)));
    // The drivers appear in the order they are found, not sorted.
    EXPECT_EQ(Texts(tree.DriverGroup()), (QStringList{"SQLite3", "PostgreSQL Unicode", "PostgreSQL ANSI", "MariaDB Unicode"}));
    EXPECT_TRUE(bar.GetTreeView()->isExpanded(bar.IndexOf(tree.Root())));
    // Fill also reports how many drivers it found, here the 4 shown in the driver group.
    EXPECT_TRUE(console.texts().contains(QStringLiteral("Es wurden 4 ODBC-Treiber gefunden.")))
        << console.texts().join('\n').toStdString();

    // A second fill builds the same tree, though the manager finds nothing new.
    bar.Fill();
    EXPECT_TRUE(Texts(bar.Tree().GroupOf(CZDSN::DSN_USER)).contains("VtlSqlite"));
}

TEST_F(SchemaBrowserFill, DriverAndDataSourceCommandsReachTheProgram)
{
    bar.Fill();
    // The first driver, SQLite3, is selected, and the New commands pass it on to the host.
    bar.SelectItem(bar.Tree().DriverGroup()->child(0));
    EXPECT_TRUE(bar.Execute(SchemaCmd::NewUserDSN));
    EXPECT_TRUE(bar.Execute(SchemaCmd::NewFileDSN));
    // Selecting a data source item makes it the program's active data source through
    // `SetActiveDSN`.
    bar.SelectItem(bar.Tree().FindDSN(CZDSN(QStringLiteral("VtlSqliteSys"), CZDSN::DSN_SYSTEM)));
    EXPECT_EQ(host.active, CZDSN(QStringLiteral("VtlSqliteSys"), CZDSN::DSN_SYSTEM));
    // `Execute` returns false for a command that is disabled for the selection, and the host then
    // records nothing.
    EXPECT_FALSE(bar.Execute(SchemaCmd::Disconnect)); // not connected: disabled
    EXPECT_TRUE(bar.Execute(SchemaCmd::Edit));
    EXPECT_TRUE(bar.Execute(SchemaCmd::Delete));
    // Only the four enabled commands reached the host, in the order they were run.
    EXPECT_EQ(host.calls, (QStringList{"new SQLite3 0", "new SQLite3 2", "edit VtlSqliteSys", "delete VtlSqliteSys"}));
}

// One database per backend with a parent and a child table joined by a foreign key.
class SchemaBrowserCatalog : public BrowserFixture, public ::testing::TestWithParam<vtltest::OdbcBackend>
{
protected:
    void SetUp() override
    {
        // Backends missing from the environment are handled by this macro before any SQL runs.
        VTL_REQUIRE_BACKEND(GetParam());
        dsn = CZDSN(vtltest::BackendDsnName(GetParam()), CZDSN::DSN_USER);
        // The setup SQL runs over its own direct connection string per backend, separate from the
        // browser's data source connection.
        const QString connect = GetParam().isPostgres() ? TestEnvironment::get().pgConnectString()
            : GetParam().isMariaDb()                    ? TestEnvironment::get().myConnectString()
                                                        : TestEnvironment::sqliteConnectString(TestEnvironment::get().sqliteDatabase());
        // vb_child is dropped before vb_parent because its foreign key references vb_parent.
        // vb_gone exists only so a later test can drop it from outside.
        const QString error = vtltest::execDirect(
            connect, {QStringLiteral("DROP TABLE IF EXISTS vb_child"), QStringLiteral("DROP TABLE IF EXISTS vb_parent"),
                      QStringLiteral("DROP TABLE IF EXISTS vb_gone"),
                      QStringLiteral("CREATE TABLE vb_parent (id INTEGER PRIMARY KEY, name VARCHAR(20))"),
                      QStringLiteral("CREATE TABLE vb_child (id INTEGER PRIMARY KEY, parent_id INTEGER "
                                     "REFERENCES vb_parent(id))"),
                      QStringLiteral("CREATE INDEX vb_child_parent ON vb_child (parent_id)"),
                      QStringLiteral("CREATE TABLE vb_gone (a INTEGER)")});
        // A fatal failure in SetUp stops gtest from running the test body.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_connect = connect;
        // The tree is filled only after the tables exist, so connecting later finds them in the
        // catalog.
        bar.Fill();
    }

    CZDSN dsn;
    QString m_connect;
};

TEST_P(SchemaBrowserCatalog, TreeFollowsTheCatalogFromConnectToDisconnect)
{
    QStandardItem* item = bar.Tree().FindDSN(dsn);
    ASSERT_NE(item, nullptr);
    // Activating a data source item connects it, marks it active and shows its tables.
    bar.Activate(item); // the double-click
    ASSERT_NE(host.GetDatabase(dsn), nullptr) << console.texts().join('\n').toStdString();
    // Image 5 is the same image the tree tests get from `SetConnected(dsn, true)`.
    EXPECT_EQ(CSchemaTree::ImageOf(item), 5);
    EXPECT_EQ(host.active, dsn);

    // The tables are present right after connecting, while their folders are filled only on
    // opening.
    QStandardItem* parent = Table(dsn, "vb_parent");
    QStandardItem* child = Table(dsn, "vb_child");
    ASSERT_NE(parent, nullptr) << AllTexts(item).join(',').toStdString();
    ASSERT_NE(child, nullptr);
    // A table shows its four folders once it is opened.
    EXPECT_TRUE(Open(parent));
    EXPECT_TRUE(Open(child));
    EXPECT_EQ(Texts(child), (QStringList{"Spalten", "Indizes", "Primärschlüssel", "Fremdschlüssel"}));

    QStandardItem* columns = CSchemaTree::FindChild(child, CSchemaTree::ColumnFolder);
    // Opening the column folder reads the columns in their table order: id, then parent_id.
    EXPECT_TRUE(Open(columns));
    EXPECT_EQ(Texts(columns), (QStringList{"id", "parent_id"}));
    QStandardItem* indexes = CSchemaTree::FindChild(child, CSchemaTree::IndexFolder);
    EXPECT_TRUE(Open(indexes));
    EXPECT_TRUE(Texts(indexes).contains("vb_child_parent")) << AllTexts(indexes).join(',').toStdString();
    QStandardItem* primary = CSchemaTree::FindChild(parent, CSchemaTree::PrimaryKeyFolder);
    EXPECT_TRUE(Open(primary));
    EXPECT_TRUE(AllTexts(primary).contains("id")) << AllTexts(primary).join(',').toStdString();
    // The foreign keys that reference the table, by their column in the other table.
    QStandardItem* foreign = CSchemaTree::FindChild(parent, CSchemaTree::ForeignKeyFolder);
    // The foreign key folder of vb_parent lists vb_child's parent_id, the column that references
    // it.
    EXPECT_TRUE(Open(foreign));
    EXPECT_TRUE(AllTexts(foreign).contains("parent_id")) << AllTexts(foreign).join(',').toStdString();

    // The property pane shows the column's groups.
    bar.SelectItem(columns->child(1));
    QTreeWidget* grid = properties.GetGrid()->GetTree();
    ASSERT_GE(grid->topLevelItemCount(), 2);
    EXPECT_EQ(grid->topLevelItem(0)->text(0), QStringLiteral("Allgemeine Eigenschaften"));
    // The column name sits under the "ODBC 1.0" group, and its value is the selected column's
    // name.
    EXPECT_NE(properties.GetGrid()->FindProperty(QStringLiteral("ODBC 1.0"), QStringLiteral("ColumnName")), nullptr);
    EXPECT_EQ(CZMFCPropertyGridCtrl::GetValue(
                  properties.GetGrid()->FindProperty(QStringLiteral("ODBC 1.0"), QStringLiteral("ColumnName"))),
              QStringLiteral("parent_id"));

    // A table dropped elsewhere leaves the tree with the next catalog refresh.
    ASSERT_TRUE(vtltest::execDirect(m_connect, {QStringLiteral("DROP TABLE vb_gone")}).isEmpty());
    // The data source item is selected so that Refresh applies to this data source.
    bar.SelectItem(item);
    EXPECT_TRUE(bar.Execute(SchemaCmd::Refresh));
    // Read beside the window; done once nobody holds the connection any more.
    EXPECT_TRUE(vtltest::WaitFor([this] { return !host.connections.GetDatabase(dsn)->IsHeld(); }));
    EXPECT_EQ(Table(dsn, "vb_gone"), nullptr);
    // The refresh drops only the vanished table; vb_parent stays.
    EXPECT_NE(Table(dsn, "vb_parent"), nullptr);

    // The item is expanded first, so the next checks can show that disconnecting collapses it.
    bar.GetTreeView()->expand(bar.IndexOf(item));
    EXPECT_TRUE(bar.Execute(SchemaCmd::Disconnect));
    // Disconnecting clears the whole catalog below the item and gives it image 4, the same as
    // `SetConnected(dsn, false)` in the tree tests.
    EXPECT_EQ(item->rowCount(), 0);
    EXPECT_EQ(CSchemaTree::ImageOf(item), 4);
    EXPECT_FALSE(bar.GetTreeView()->isExpanded(bar.IndexOf(item)));
    // The property pane follows the data source item and no longer shows the column groups.
    EXPECT_EQ(grid->topLevelItem(0)->text(0), QStringLiteral("Verbindung"));
}

// Where catalogs are the server's databases, the tree keeps to the connection's database: neither
// the server's system tables nor a same-named table of another database get in.
TEST_P(SchemaBrowserCatalog, OnlyTheConnectionsDatabaseIsListed)
{
    // Only on MariaDB does a catalog name one of the server's databases, so the other backends
    // skip this test.
    if (!GetParam().isMariaDb())
        GTEST_SKIP() << "one database per connection";
    // A second database on the same server, with a vb_parent of the same name and a table of its
    // own.
    const QString other = TestEnvironment::get().myDatabase() + QStringLiteral("_andere");
    // The other vb_parent has a different column, "fremd", so mixing the two databases would show
    // in the column list.
    ASSERT_EQ(vtltest::execDirect(m_connect, {QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(other),
                                              QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`.vb_parent (fremd INTEGER)").arg(other),
                                              QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`.vb_fremd (a INTEGER)").arg(other)}),
              QString());
    bar.Activate(bar.Tree().FindDSN(dsn));
    QStandardItem* parent = Table(dsn, "vb_parent");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Table(dsn, "vb_fremd"), nullptr);
    // "user" is a table of the server's own system database. It must not appear under the
    // connection.
    EXPECT_EQ(Table(dsn, "user"), nullptr) << "mysql.user";
    EXPECT_TRUE(Open(parent));
    QStandardItem* columns = CSchemaTree::FindChild(parent, CSchemaTree::ColumnFolder);
    EXPECT_TRUE(Open(columns));
    // The columns are those of the connection's own vb_parent, not the "fremd" of the other
    // database.
    EXPECT_EQ(Texts(columns), (QStringList{"id", "name"}));
    // The extra database is removed again; the result of the drop is not checked.
    vtltest::execDirect(m_connect, {QStringLiteral("DROP DATABASE `%1`").arg(other)});
}

TEST_P(SchemaBrowserCatalog, AFillWhileConnectedShowsWhatTheCacheHolds)
{
    bar.Activate(bar.Tree().FindDSN(dsn));
    Open(Table(dsn, "vb_child"));
    // Opening the folder reads the vb_child columns, so they are already held when the tree is
    // rebuilt.
    ASSERT_TRUE(Open(CSchemaTree::FindChild(Table(dsn, "vb_child"), CSchemaTree::ColumnFolder)));

    // Built anew, the tree hears nothing of objects the cache read before.
    bar.Fill();
    EXPECT_EQ(CSchemaTree::ImageOf(bar.Tree().FindDSN(dsn)), 5);
    QStandardItem* child = Table(dsn, "vb_child");
    ASSERT_NE(child, nullptr) << AllTexts(bar.Tree().FindDSN(dsn)).join(',').toStdString();
    EXPECT_TRUE(Open(child));
    QStandardItem* columns = CSchemaTree::FindChild(child, CSchemaTree::ColumnFolder);
    // Reports are cleared so the check afterwards covers only the reopening of the columns.
    console.reports.clear();
    EXPECT_TRUE(Open(columns));
    EXPECT_EQ(Texts(columns), (QStringList{"id", "parent_id"}));
    // Reopening the columns issues no report at all.
    EXPECT_TRUE(console.reports.isEmpty()) << console.texts().join('\n').toStdString();
}

TEST_P(SchemaBrowserCatalog, AnEmptyFolderWarnsAndStaysClosed)
{
    bar.Activate(bar.Tree().FindDSN(dsn));
    QStandardItem* gone = Table(dsn, "vb_gone");
    ASSERT_NE(gone, nullptr);
    // The table is opened so its four folders exist.
    Open(gone);
    console.reports.clear();
    // vb_gone was created without a primary key, so the primary key folder has nothing to show and
    // refuses to open.
    EXPECT_FALSE(Open(CSchemaTree::FindChild(gone, CSchemaTree::PrimaryKeyFolder)));
    ASSERT_FALSE(console.reports.isEmpty());
    const CZReport& warning = console.reports.last();
    EXPECT_EQ(warning.GetText(), QStringLiteral("Die Tabelle 'vb_gone' hat keinen Primärschlüssel."));
    EXPECT_EQ(warning.GetKind(), CZReport::KindWarning);
    EXPECT_TRUE(warning.GetDialog());
    // The warning's source is the data source's descriptor string, and it is shown as a dialog.
    EXPECT_EQ(warning.GetSource(), dsn.GetAsString());
}

TEST_P(SchemaBrowserCatalog, ABusyConnectionIsNotReadFromTheTree)
{
    bar.Activate(bar.Tree().FindDSN(dsn));
    CZDatabase* database = host.GetDatabase(dsn);
    ASSERT_NE(database, nullptr);
    Open(Table(dsn, "vb_child"));
    QStandardItem* columns = CSchemaTree::FindChild(Table(dsn, "vb_child"), CSchemaTree::ColumnFolder);
    // The address of this local serves as the holder's token. The same token must be passed to
    // `Release`.
    const int runningScript = 0;
    ASSERT_TRUE(database->TryHold(&runningScript));
    console.reports.clear();
    // While another holder has the connection, the folder does not open and nothing is read.
    EXPECT_FALSE(Open(columns));
    // The placeholder stays, so the folder can still be opened once the connection is free.
    EXPECT_TRUE(CSchemaTree::HasPlaceholder(columns));
    ASSERT_FALSE(console.reports.isEmpty());
    EXPECT_EQ(console.reports.last().GetText(), CSchemaBrowserBar::BusyText(dsn));
    database->Release(&runningScript);
    // After the release, the same folder opens and reads its columns.
    EXPECT_TRUE(Open(columns));
}

// Find and find next over what the tree holds, from the current item on, without wrap-around.
TEST_P(SchemaBrowserCatalog, SearchWalksTheTreeFromTheCurrentItem)
{
    QStandardItem* source = bar.Tree().FindDSN(dsn);
    bar.Activate(source);
    QStandardItem* child = Table(dsn, "vb_child");
    ASSERT_TRUE(Open(child));
    ASSERT_TRUE(Open(CSchemaTree::FindChild(child, CSchemaTree::ColumnFolder)));
    // vb_child is collapsed again, so the first search has to look into a collapsed branch.
    bar.GetTreeView()->collapse(bar.IndexOf(child));

    CSearchParams& params = bar.GetParams();
    // Each search starts at the given item, which it selects, and runs with fresh parameters. A
    // bare `bar.Search()` reuses the last parameters from the current item.
    const auto search = [&](QStandardItem* from, const QString& text, bool wholeWord, bool matchCase, bool up) {
        bar.SelectItem(from);
        params.m_searchText = text;
        params.m_wholeWord = wholeWord;
        params.m_matchCase = matchCase;
        params.m_searchUp = up;
        return bar.Search();
    };
    // Collapsed branches are searched too.
    ASSERT_TRUE(search(source, QStringLiteral("PARENT_ID"), false, false, false));
    QStandardItem* column = bar.CurrentItem();
    EXPECT_EQ(CSchemaTree::KindOf(column), CSchemaTree::Column);
    EXPECT_EQ(column->text(), QStringLiteral("parent_id"));
    EXPECT_FALSE(bar.Search()) << "the only match; no wrap-around";
    EXPECT_EQ(bar.CurrentItem(), column);

    // With match case set, the upper-case "VB_CHILD" matches nothing below the data source.
    EXPECT_FALSE(search(source, QStringLiteral("VB_CHILD"), false, true, false));
    // Searching upward from the column for the whole word "vb_child" reaches the table item above
    // it.
    EXPECT_TRUE(search(column, QStringLiteral("vb_child"), true, false, true));
    EXPECT_EQ(bar.CurrentItem(), child);
    // Placeholders of unread folders hold no text, yet are no match for an empty whole word.
    EXPECT_FALSE(search(child, QString(), true, true, false));
}

// One instance runs per driver in `kOdbcDrivers`, each named by `OdbcBackendName`.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaBrowserCatalog,
                         ::testing::ValuesIn(vtltest::kOdbcDrivers),
                         vtltest::OdbcBackendName);

}
