// The tree's rules on objects made by hand: where each kind goes, which image it shows, and what
// is left after removals and a disconnect.
#include "catalog/ODBCProcedureObjects.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/SchemaTree.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <memory>
#include <vector>

namespace {

class SchemaTreeTest : public ::testing::Test
{
protected:
    // Every test starts from an empty tree holding only the user data source "Lager".
    void SetUp() override
    {
        tree.Reset();
        tree.InsertDSN(dsn);
    }

    // The objects are owned by vectors of `unique_ptr`. The raw pointers handed to the tree
    // therefore stay valid when the vector grows, until the fixture is destroyed.
    CODBCTable* Table(const QString& name, const QString& type = QStringLiteral("TABLE"))
    {
        auto table = std::make_unique<CODBCTable>();
        table->SetText(CODBCTable::TABLE_NAME, name);
        table->SetText(CODBCTable::TABLE_TYPE, type);
        tables.push_back(std::move(table));
        return tables.back().get();
    }
    CODBCColumn* Column(const QString& table, const QString& name)
    {
        auto column = std::make_unique<CODBCColumn>();
        column->SetText(CODBCColumn::TABLE_NAME, table);
        column->SetText(CODBCColumn::COLUMN_NAME, name);
        columns.push_back(std::move(column));
        return columns.back().get();
    }
    static QStringList Texts(const QStandardItem* parent)
    {
        QStringList texts;
        for (int row = 0; parent && row < parent->rowCount(); ++row)
            texts.append(parent->child(row)->text());
        return texts;
    }
    // Looks up a folder by kind alone, directly below the table's item.
    QStandardItem* Folder(const CODBCTable* table, int kind) const
    {
        return CSchemaTree::FindChild(tree.ItemOf(table), kind);
    }

    CSchemaTree tree;
    const CZDSN dsn{QStringLiteral("Lager"), CZDSN::DSN_USER};
    std::vector<std::unique_ptr<CODBCTable>> tables;
    std::vector<std::unique_ptr<CODBCColumn>> columns;
};

TEST_F(SchemaTreeTest, GroupsDataSourcesAndDriversSitWhereTheyBelong)
{
    tree.InsertDSN(CZDSN(QStringLiteral("Zentral"), CZDSN::DSN_SYSTEM));
    tree.InsertDSN(CZDSN(QStringLiteral("a.dsn"), CZDSN::DSN_FILE));
    // DSN_MYFILE data sources have no group item. The expectation below shows them beside "ODBC"
    // at the top level of the model.
    tree.InsertDSN(CZDSN(QStringLiteral("/tmp/b.dsn"), CZDSN::DSN_MYFILE));
    // Inserting a data source that is already there adds no second item.
    tree.InsertDSN(dsn); // a second time: still one item
    tree.InsertDrivers({QStringLiteral("SQLite3"), QStringLiteral("PostgreSQL Unicode")});

    EXPECT_EQ(Texts(tree.Root()), (QStringList{"Benutzer-DSN", "System-DSN", "Datei-DSN", "ODBC-Treiber"}));
    EXPECT_TRUE(tree.Root()->font().bold());
    EXPECT_EQ(Texts(tree.GroupOf(CZDSN::DSN_USER)), QStringList{"Lager"});
    EXPECT_EQ(Texts(tree.GroupOf(CZDSN::DSN_SYSTEM)), QStringList{"Zentral"});
    EXPECT_EQ(Texts(tree.GroupOf(CZDSN::DSN_FILE)), QStringList{"a.dsn"});
    // Further file data sources have no group: they stand at the top.
    EXPECT_EQ(Texts(tree.Model().invisibleRootItem()), (QStringList{"ODBC", "/tmp/b.dsn"}));

    // Each item is checked for the kind and the image the tree assigns to it.
    const struct {
        QStandardItem* item;
        int kind;
        int image;
    } cases[] = {
        {tree.Root(), CSchemaTree::Group, 0},
        {tree.GroupOf(CZDSN::DSN_USER), CSchemaTree::Group, 3},
        {tree.GroupOf(CZDSN::DSN_SYSTEM), CSchemaTree::Group, 9},
        {tree.GroupOf(CZDSN::DSN_FILE), CSchemaTree::Group, 6},
        {tree.DriverGroup(), CSchemaTree::Group, 1},
        {tree.DriverGroup()->child(0), CSchemaTree::Driver, 2},
        {tree.FindDSN(dsn), CSchemaTree::DataSource, 4},
        {tree.FindDSN(CZDSN(QStringLiteral("Zentral"), CZDSN::DSN_SYSTEM)), CSchemaTree::DataSource, 10},
        {tree.FindDSN(CZDSN(QStringLiteral("a.dsn"), CZDSN::DSN_FILE)), CSchemaTree::DataSource, 7},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(CSchemaTree::KindOf(c.item), c.kind) << c.item->text().toStdString();
        EXPECT_EQ(CSchemaTree::ImageOf(c.item), c.image) << c.item->text().toStdString();
    }
    // The descriptor of any item comes from its data source item and group.
    EXPECT_EQ(tree.DSNOf(tree.FindDSN(CZDSN(QStringLiteral("/tmp/b.dsn"), CZDSN::DSN_MYFILE))),
              CZDSN(QStringLiteral("/tmp/b.dsn"), CZDSN::DSN_MYFILE));
    EXPECT_FALSE(tree.DSNOf(tree.DriverGroup()).IsValid());
}

TEST_F(SchemaTreeTest, TableGoesUnderItsTypeWithFourExpandableFolders)
{
    CODBCTable* table = Table(QStringLiteral("Artikel"));
    // An empty table type is filed under "UNKNOWN TYPE". The expectation after it shows that the
    // table object itself is given that type as well.
    CODBCTable* untyped = Table(QStringLiteral("Rest"), QString());
    tree.InsertTable(dsn, table);
    tree.InsertTable(dsn, untyped);

    QStandardItem* source = tree.FindDSN(dsn);
    EXPECT_EQ(Texts(source), (QStringList{"TABLE", "UNKNOWN TYPE"}));
    EXPECT_EQ(untyped->GetTableType(), QStringLiteral("UNKNOWN TYPE"));
    QStandardItem* item = tree.ItemOf(table);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree.ObjectOf(item), table);
    EXPECT_EQ(CSchemaTree::ImageOf(item), 22);
    EXPECT_EQ(CSchemaTree::ImageOf(item->parent()), 21);
    // Expandable at once; its folders come when it is first opened.
    EXPECT_TRUE(CSchemaTree::HasPlaceholder(item));
    // Called directly, the way the browser fills a table when it is first opened. The four folders
    // then get placeholders of their own.
    tree.AddTableFolders(item);
    EXPECT_EQ(Texts(item), (QStringList{"Spalten", "Indizes", "Primärschlüssel", "Fremdschlüssel"}));
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(CSchemaTree::HasPlaceholder(item->child(row)));
    // `DSNOf` also works from a folder nested below the table, by walking up to the data source.
    EXPECT_EQ(tree.DSNOf(item->child(0)), dsn);
}

TEST_F(SchemaTreeTest, ManyTablesAtOnceLandUnderTheirTypesInOrder)
{
    CODBCTable* known = Table(QStringLiteral("schon"));
    tree.InsertTable(dsn, known);
    // `known` is passed a second time and is not added again. The TABLE folder ends up holding
    // "schon" first, followed by "a" and "b" in list order.
    const QList<CODBCTable*> tables = {Table(QStringLiteral("a")), Table(QStringLiteral("v1"), QStringLiteral("VIEW")),
                                       Table(QStringLiteral("b")), known, Table(QStringLiteral("c"), QString())};
    tree.InsertTables(dsn, tables);
    QStandardItem* source = tree.FindDSN(dsn);
    // Type folders appear in first-seen order: TABLE (already there), then VIEW, then the folder
    // for the untyped "c".
    EXPECT_EQ(Texts(source), (QStringList{"TABLE", "VIEW", "UNKNOWN TYPE"}));
    EXPECT_EQ(Texts(CSchemaTree::FindChild(source, CSchemaTree::TypeFolder, "TABLE")), (QStringList{"schon", "a", "b"}));
    for (CODBCTable* table : tables) {
        ASSERT_NE(tree.ItemOf(table), nullptr);
        EXPECT_EQ(tree.ObjectOf(tree.ItemOf(table)), table);
        EXPECT_TRUE(CSchemaTree::HasPlaceholder(tree.ItemOf(table)));
    }
}

TEST_F(SchemaTreeTest, KeysAreGroupedByNameAndTheirColumnsListed)
{
    CODBCTable* table = Table(QStringLiteral("Auftrag"));
    tree.InsertTable(dsn, table);
    CODBCPrimaryKey first, second;
    // Both rows share the key name "pk_auftrag" and differ only in the column.
    for (auto [key, column] : {std::pair{&first, "id"}, std::pair{&second, "pos"}}) {
        key->SetText(CODBCPrimaryKey::TABLE_NAME, QStringLiteral("Auftrag"));
        key->SetText(CODBCPrimaryKey::PK_NAME, QStringLiteral("pk_auftrag"));
        key->SetText(CODBCPrimaryKey::COLUMN_NAME, QString::fromLatin1(column));
        ASSERT_NE(tree.InsertTableChild(table, CSchemaTree::PrimaryKey, key), nullptr);
    }
    QStandardItem* folder = Folder(table, CSchemaTree::PrimaryKeyFolder);
    // Rows with the same key name are grouped under a single key item, with their columns below
    // it: id, then pos.
    EXPECT_EQ(Texts(folder), QStringList{"pk_auftrag"});
    EXPECT_EQ(CSchemaTree::ImageOf(folder->child(0)), 29);
    EXPECT_EQ(Texts(folder->child(0)), (QStringList{"id", "pos"}));
    EXPECT_EQ(CSchemaTree::ImageOf(folder->child(0)->child(0)), 30);

    // The last column of the key takes the key's group along and gives the folder its placeholder.
    tree.RemoveObject(&first);
    tree.RemoveObject(&second);
    EXPECT_EQ(tree.ItemOf(&first), nullptr);
    EXPECT_TRUE(CSchemaTree::HasPlaceholder(folder));
    // The one row left is the placeholder, which again marks the empty folder as expandable.
    EXPECT_EQ(folder->rowCount(), 1);
}

TEST_F(SchemaTreeTest, RemovingTheLastTableOfATypeRemovesTheTypeFolder)
{
    CODBCTable* view = Table(QStringLiteral("v"), QStringLiteral("VIEW"));
    CODBCTable* table = Table(QStringLiteral("t"));
    tree.InsertTable(dsn, view);
    tree.InsertTable(dsn, table);
    CODBCColumn* column = Column(QStringLiteral("v"), QStringLiteral("a"));
    tree.InsertTableChild(view, CSchemaTree::Column, column);

    // Removing the view also removes the VIEW type folder, because it was the last table of that
    // type.
    tree.RemoveObject(view);
    EXPECT_EQ(Texts(tree.FindDSN(dsn)), QStringList{"TABLE"});
    // The column went with its table: no tie to it is left.
    EXPECT_EQ(tree.ItemOf(column), nullptr);
    EXPECT_EQ(tree.ItemOf(view), nullptr);
}

TEST_F(SchemaTreeTest, RemovingTheLastColumnGivesTheFolderItsPlaceholderBack)
{
    CODBCTable* table = Table(QStringLiteral("t"));
    tree.InsertTable(dsn, table);
    CODBCColumn* a = Column(QStringLiteral("t"), QStringLiteral("a"));
    CODBCColumn* b = Column(QStringLiteral("t"), QStringLiteral("b"));
    tree.InsertTableChild(table, CSchemaTree::Column, a);
    tree.InsertTableChild(table, CSchemaTree::Column, b);
    QStandardItem* folder = Folder(table, CSchemaTree::ColumnFolder);
    EXPECT_EQ(Texts(folder), (QStringList{"a", "b"}));
    // A column item gets image 24.
    EXPECT_EQ(CSchemaTree::ImageOf(folder->child(0)), 24);

    tree.RemoveObject(a);
    EXPECT_EQ(Texts(folder), QStringList{"b"});
    // Removing the last column leaves the folder with a placeholder again, so it can be read anew.
    tree.RemoveObject(b);
    EXPECT_TRUE(CSchemaTree::HasPlaceholder(folder));
}

TEST_F(SchemaTreeTest, DisconnectRemovesTheCatalogAndItsTies)
{
    CODBCTable* table = Table(QStringLiteral("t"));
    // The data source is marked connected before the catalog goes in, as a real connect would do.
    tree.SetConnected(dsn, true);
    tree.InsertTable(dsn, table);
    CODBCColumn* column = Column(QStringLiteral("t"), QStringLiteral("a"));
    tree.InsertTableChild(table, CSchemaTree::Column, column);
    EXPECT_EQ(CSchemaTree::ImageOf(tree.FindDSN(dsn)), 5);

    // Disconnecting removes every item below the data source and forgets each object tied to those
    // items.
    tree.SetConnected(dsn, false);
    EXPECT_EQ(tree.FindDSN(dsn)->rowCount(), 0);
    EXPECT_EQ(CSchemaTree::ImageOf(tree.FindDSN(dsn)), 4);
    EXPECT_EQ(tree.ItemOf(table), nullptr);
    EXPECT_EQ(tree.ItemOf(column), nullptr);
}

TEST_F(SchemaTreeTest, SortedInsertKeepsTextOrderLastInsertAppends)
{
    // Unsorted, a new data source is appended after "Lager" even though "Alpha" sorts before it.
    tree.InsertDSN(CZDSN(QStringLiteral("Alpha"), CZDSN::DSN_USER));
    EXPECT_EQ(Texts(tree.GroupOf(CZDSN::DSN_USER)), (QStringList{"Lager", "Alpha"}));
    tree.Reset();
    tree.SetSorted(true);
    for (const char* name : {"Lager", "Alpha", "beta"})
        tree.InsertDSN(CZDSN(QString::fromLatin1(name), CZDSN::DSN_USER));
    // Sorted, the order ignores case. A case-sensitive comparison would put "Lager" before "beta",
    // since upper-case letters come first.
    EXPECT_EQ(Texts(tree.GroupOf(CZDSN::DSN_USER)), (QStringList{"Alpha", "beta", "Lager"}));
}

TEST_F(SchemaTreeTest, ProcedureColumnsTakeTheImageOfTheirType)
{
    const struct {
        int type;
        bool withDefault;
        int image;
    } cases[] = {
        {SQL_PARAM_INPUT, false, 15},        {SQL_PARAM_INPUT, true, 16},   {SQL_PARAM_INPUT_OUTPUT, false, 17},
        {SQL_PARAM_INPUT_OUTPUT, true, 18},  {SQL_RESULT_COL, false, 19},   {SQL_PARAM_OUTPUT, false, 19},
        {SQL_PARAM_OUTPUT, true, 20},        {SQL_RETURN_VALUE, true, 20},  {SQL_PARAM_TYPE_UNKNOWN, false, 14},
    };
    // The image depends on the parameter type and on whether a default is given. An output
    // parameter with a default gets the same image as a return value.
    for (const auto& c : cases)
        EXPECT_EQ(CSchemaTree::ProcedureColumnImage(c.type, c.withDefault), c.image) << c.type << c.withDefault;

    CODBCProcedures procedure;
    procedure.SetText(CODBCProcedures::PROCEDURE_NAME, QStringLiteral("buchen"));
    QStandardItem* item = tree.InsertProcedure(dsn, &procedure);
    ASSERT_NE(item, nullptr);
    // A procedure is filed under a "PROCEDURES" folder of the data source and starts with a
    // placeholder.
    EXPECT_EQ(item->parent()->text(), QStringLiteral("PROCEDURES"));
    EXPECT_TRUE(CSchemaTree::HasPlaceholder(item));
    CODBCProcedureColumn column;
    column.SetText(CODBCProcedureColumn::PROCEDURE_NAME, QStringLiteral("buchen"));
    column.SetText(CODBCProcedureColumn::COLUMN_NAME, QStringLiteral("betrag"));
    // A non-empty default counts as having a default, so this input parameter gets image 16 from
    // the table above.
    column.SetText(CODBCProcedureColumn::COLUMN_DEF, QStringLiteral("0"));
    column.SetNumber(CODBCProcedureColumn::COLUMN_TYPE, SQL_PARAM_INPUT);
    QStandardItem* parameter = tree.InsertProcedureColumn(dsn, &column);
    ASSERT_NE(parameter, nullptr);
    // Inserting the first parameter removes the procedure's placeholder.
    EXPECT_FALSE(CSchemaTree::HasPlaceholder(item));
    EXPECT_EQ(CSchemaTree::ImageOf(parameter), 16);
    EXPECT_EQ(CSchemaTree::KindOf(parameter), CSchemaTree::ProcedureColumn);
}

}
