// What the property pane makes of a key/value store, the hints of data sources and folders, the
// browser's enabling rules and its plain SELECT.
#include "catalog/PropertyHints.h"
#include "catalog/SchemaBrowserBar.h"
#include "catalog/ZConnections.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// "group:name=value" per property, "group#description" per described group.
QStringList Flatten(const QList<CPropertyPaneGroup>& groups)
{
    // A group's description line comes before its property lines, and a group without properties
    // or description adds nothing.
    QStringList lines;
    for (const CPropertyPaneGroup& group : groups) {
        if (!group.description.isEmpty())
            lines.append(group.name + '#' + group.description);
        for (const CZODBCProperty& property : group.properties)
            lines.append(group.name + ':' + property.name + '=' + property.value);
    }
    return lines;
}

TEST(PropertyPane, StoreBecomesGroups)
{
    const struct {
        const char* store;
        QStringList lines;
    } cases[] = {
        {"a=1;SECTION[Eins]=Eins;b=2", {"N/A:a=1", "Eins:b=2"}},
        {"SECTION[Eins]=Eins;SECTION[Zwei]=Zwei;c=3", {"Zwei:c=3"}},
        {"", {}},
    };
    // Items before any section land in a group named "N/A". A section with no items produces no
    // group, as "Eins" shows in the second case, and an empty store gives no groups.
    for (const auto& c : cases)
        EXPECT_EQ(Flatten(PropertyPane::GroupsOf(CZRegistry(QString::fromLatin1(c.store)))), c.lines) << c.store;

    // "#GroupName" and "#GroupDesc" items rename and describe the group they stand in.
    CZRegistry store;
    // The "#" items set after AddNewSection rename and describe that section and are not listed as
    // properties themselves.
    store.AddNewSection(QStringLiteral("Roh"));
    store.SetValue(QStringLiteral("#GroupName"), QStringLiteral("Schön"));
    store.SetValue(QStringLiteral("#GroupDesc"), QStringLiteral("Erklärt"));
    store.SetValue(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(Flatten(PropertyPane::GroupsOf(store)), (QStringList{"Schön#Erklärt", "Schön:x=y"}));
}

TEST(PropertyPane, HintsOfFolderAndDataSource)
{
    EXPECT_EQ(Flatten(PropertyPane::GroupsOf(CHintRoot(QStringLiteral("Spalten")).GetProperties())),
              QStringList{"Allgemeines:Bezeichnung=Spalten"});

    // The registry is fresh and holds no connection, so the data source's status reads "nicht
    // verbunden".
    CZConnections connections;
    const CZDSN dsn(QString::fromLatin1(vtltest::kSqliteSystemDsn), CZDSN::DSN_SYSTEM);
    EXPECT_EQ(Flatten(PropertyPane::GroupsOf(CHintDSN(dsn, connections).GetProperties())),
              (QStringList{"Verbindung:DSN=VtlSqliteSys", "Verbindung:Type=System-DSN", "Verbindung:Status=nicht verbunden",
                           "DBMS Product Information:ODBC Treiber=SQLite3"}));
}

TEST(SchemaBrowserCommandTable, EnablingFollowsNodeAndConnection)
{
    const int dsn = CSchemaTree::DataSource, column = CSchemaTree::Column, table = CSchemaTree::Table;
    const struct {
        int id;
        int kind;
        bool connected;
        bool enabled;
    } cases[] = {
        {SchemaCmd::Connect, dsn, false, true},       {SchemaCmd::Connect, dsn, true, false},
        {SchemaCmd::Connect, table, false, false},    {SchemaCmd::Disconnect, dsn, true, true},
        {SchemaCmd::Disconnect, dsn, false, false},   {SchemaCmd::NewQuery, dsn, true, true},
        {SchemaCmd::NewQuery, table, true, false},    {SchemaCmd::DataTypes, dsn, true, true},
        {SchemaCmd::DataTypes, dsn, false, false},    {SchemaCmd::DataTypes, column, true, true},
        {SchemaCmd::Conformance, table, true, false}, {SchemaCmd::Refresh, table, true, true},
        {SchemaCmd::Refresh, dsn, false, false},      {SchemaCmd::Refresh, CSchemaTree::Driver, true, false},
        {SchemaCmd::Delete, table, false, true},      {SchemaCmd::SelectFile, dsn, false, true},
        {SchemaCmd::SetInActiveEditor, dsn, true, false},
    };
    // Each case starts from a default state with only the node kind and connection set. For
    // example, Connect is enabled on a data source only while it is unconnected, and Delete is
    // enabled on a table even without a connection.
    for (const auto& c : cases) {
        CSchemaCommandState state;
        state.kind = c.kind;
        state.connected = c.connected;
        EXPECT_EQ(SchemaBrowserCommands::IsEnabled(c.id, state), c.enabled) << c.id << " kind " << c.kind;
    }
    CSchemaCommandState state;
    // With two user queries, UserQueryFirst + 0 and + 1 exist. So + 1 is enabled and + 2, a third
    // query, is not.
    state.userQueries = 2;
    EXPECT_TRUE(SchemaBrowserCommands::IsEnabled(SchemaCmd::UserQueryFirst + 1, state));
    EXPECT_FALSE(SchemaBrowserCommands::IsEnabled(SchemaCmd::UserQueryFirst + 2, state));
    // SetInActiveEditor depends on an active view, not on the connection: it was disabled in the
    // table above even while connected.
    state.activeView = true;
    EXPECT_TRUE(SchemaBrowserCommands::IsEnabled(SchemaCmd::SetInActiveEditor, state));
}

TEST(SchemaBrowserCommandTable, PlainSelectListsTheColumnsOrAStar)
{
    // Without columns the statement selects "*". Columns are separated by a comma and a newline
    // with a seven-space indent, aligning them under the first one, and the table name is used as
    // given, without quoting, even with a space.
    EXPECT_EQ(CSchemaBrowserBar::PlainSelect(QStringLiteral("t"), {}), QStringLiteral("SELECT *\n  FROM t"));
    EXPECT_EQ(CSchemaBrowserBar::PlainSelect(QStringLiteral("Kunden Liste"), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("SELECT a,\n       b\n  FROM Kunden Liste"));
}

}
