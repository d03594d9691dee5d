/*
 * Pins how each catalog row class turns its fields into names, API descriptors, macro values,
 * summaries and property groups, and which fields make up a row's identity. All rows are built in
 * memory, with no connection. Filled builds a row of any class by giving every number slot a
 * distinct value and setting the texts it is handed, so each expected string shows which slot it
 * came from. kTextCases feeds one table-driven test, and the other tests build their rows inline.
 * The file also checks the rule for which statistics rows are indexes, the catalog pattern matcher
 * and the identity hash index as it grows.
 */
#include "CatalogRecorder.h"
#include "catalog/IdentityIndex.h"
#include "catalog/ODBCProcedureObjects.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/ODBCTypeInfo.h"
#include "catalog/Schema.h"
#include "support/QtPrinters.h"

#include <sqlext.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every text slot holds its column's name in lower case, every number its slot plus 100, so a
// text that takes the wrong field shows at once.
template <typename Class, typename Slot>
std::unique_ptr<CZODBCObject> Filled(std::initializer_list<std::pair<Slot, const char*>> texts)
{
    // Class supplies both the row type and, through GetLayout, the number of its columns; Slot is
    // deduced from the pairs passed in and must be that class's slot enum.
    auto object = std::make_unique<Class>();
    const auto& columns = Class::GetLayout().columns;
    // Each slot gets its own number plus 100, so a type-information summary shows slot 1 as
    // DataType=101 and slot 18 as IntervalPrecision=118; tests that need a real value overwrite it
    // later with SetNumber.
    for (size_t slot = 0; slot < columns.size(); ++slot)
        object->SetNumber(int(slot), int(slot) + 100);
    // Texts are set after the numbers, and slots not named in the list keep the value a new object
    // starts with.
    for (const auto& [slot, text] : texts)
        object->SetText(slot, QString::fromLatin1(text));
    return object;
}

// One row of the table-driven test: a factory for the object, plus the API descriptor, display
// name, secondary name and macro values it must give.
struct TextCase
{
    const char* name;
    std::function<std::unique_ptr<CZODBCObject>()> make;
    const char* api;
    const char* display;
    const char* secondary;
    // "$(.TableName)", "$(.ColumnName)", "$(.IndexName)", "$(.ProcedureName)", "$(.PrimaryKeyName)",
    // "$(.ForeignKeyName)"
    std::array<const char*, 6> macros;
};

// An empty expected string means the kind yields nothing there: type information has neither a
// display nor a secondary name, and a procedure column answers no macro, not even
// $(.ProcedureName).
const TextCase kTextCases[] = {
    {"table",
     [] { return Filled<CODBCTable, CODBCTable::Slot>({{CODBCTable::TABLE_NAME, "orders"}, {CODBCTable::TABLE_TYPE, "VIEW"}}); },
     "ODBCAPI=SQLTables;TableName=orders;TableType=VIEW", "orders", "", {"orders", "", "", "", "", ""}},
    {"column",
     [] {
         return Filled<CODBCColumn, CODBCColumn::Slot>(
             {{CODBCColumn::TABLE_NAME, "orders"}, {CODBCColumn::COLUMN_NAME, "code"}});
     },
     "ODBCAPI=SQLColumns,TableName=orders,ColumnName=code", "code", "", {"orders", "code", "", "", "", ""}},
    {"primary key",
     [] {
         // A primary key is displayed by its key name, gives its column as the secondary name and
         // also as $(.PrimaryKeyName), and its descriptor names only the table.
         return Filled<CODBCPrimaryKey, CODBCPrimaryKey::Slot>({{CODBCPrimaryKey::TABLE_NAME, "orders"},
                                                                {CODBCPrimaryKey::COLUMN_NAME, "id"},
                                                                {CODBCPrimaryKey::PK_NAME, "orders_pk"}});
     },
     "ODBCAPI=SQLPrimaryKeys;TableName=orders", "orders_pk", "id", {"orders", "id", "", "", "id", ""}},
    {"foreign key",
     [] {
         // For a foreign key, $(.TableName) is the referenced table (PKTABLE_NAME) and
         // $(.PrimaryKeyName) is the referenced key's name, while the descriptor and the secondary
         // name come from the referencing side.
         return Filled<CODBCForeignKey, CODBCForeignKey::Slot>({{CODBCForeignKey::PKTABLE_NAME, "customers"},
                                                                {CODBCForeignKey::FKTABLE_NAME, "orders"},
                                                                {CODBCForeignKey::FKCOLUMN_NAME, "customer_id"},
                                                                {CODBCForeignKey::FK_NAME, "orders_fk"},
                                                                {CODBCForeignKey::PK_NAME, "customers_pk"}});
     },
     "ODBCAPI=SQLForeignKeys;TableName=orders", "orders_fk", "customer_id",
     {"customers", "", "", "", "customers_pk", "orders_fk"}},
    {"statistics",
     [] {
         // A statistics row is displayed by its index name and answers $(.IndexName) alongside the
         // table and column macros.
         return Filled<CODBCStatistics, CODBCStatistics::Slot>({{CODBCStatistics::TABLE_NAME, "orders"},
                                                                {CODBCStatistics::INDEX_NAME, "orders_code"},
                                                                {CODBCStatistics::COLUMN_NAME, "code"}});
     },
     "ODBCAPI=SQLStatistics;TableName=orders", "orders_code", "code", {"orders", "code", "orders_code", "", "", ""}},
    {"procedure",
     [] { return Filled<CODBCProcedures, CODBCProcedures::Slot>({{CODBCProcedures::PROCEDURE_NAME, "touch"}}); },
     "ODBCAPI=SQLProcedures;ProcedureName=touch", "touch", "", {"", "", "", "touch", "", ""}},
    {"procedure column",
     [] {
         return Filled<CODBCProcedureColumn, CODBCProcedureColumn::Slot>(
             {{CODBCProcedureColumn::PROCEDURE_NAME, "touch"}, {CODBCProcedureColumn::COLUMN_NAME, "n"}});
     },
     "ODBCAPI=SQLProcedureColumns;ProcedureName=touch", "n", "", {"", "", "", "", "", ""}},
    {"type information",
     [] { return Filled<CODBCTypeInfo, CODBCTypeInfo::Slot>({{CODBCTypeInfo::TYPE_NAME, "integer"}}); },
     "ODBCAPI=SQLGetTypeInfo;TypeName=integer", "", "", {"", "", "", "", "", ""}},
};

TEST(CatalogObject, NamesDescriptorsAndMacroValues)
{
    // macroNames is in the same order as each case's macros array, so index i of one pairs with
    // index i of the other.
    const QStringList macroNames{"$(.TableName)", "$(.ColumnName)", "$(.IndexName)", "$(.ProcedureName)",
                                 "$(.PrimaryKeyName)", "$(.ForeignKeyName)"};
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        const auto object = c.make();
        EXPECT_EQ(object->GetApiDescriptor(), QString::fromLatin1(c.api));
        EXPECT_EQ(object->GetDisplayName(), QString::fromLatin1(c.display));
        EXPECT_EQ(object->GetSecondaryName(), QString::fromLatin1(c.secondary));
        for (int i = 0; i < macroNames.size(); ++i)
            EXPECT_EQ(object->GetMacroValue(macroNames[i]), QString::fromLatin1(c.macros[size_t(i)])) << macroNames[i];
    }
}

// One QString is reused for every summary and starts as "stale". The expectations show that
// GetSummary replaces its content, and a primary key, which has no summary, leaves it empty.
TEST(CatalogObject, Summaries)
{
    auto table = Filled<CODBCTable, CODBCTable::Slot>({{CODBCTable::TABLE_CAT, "c"}, {CODBCTable::TABLE_SCHEM, "s"},
                                                       {CODBCTable::TABLE_NAME, "t"}, {CODBCTable::TABLE_TYPE, "TABLE"},
                                                       {CODBCTable::REMARKS, "r"}});
    QString text = QStringLiteral("stale");
    table->GetSummary(text);
    EXPECT_EQ(text, QStringLiteral("Catalog=c;Schema=s;TableName=t;TableType=TABLE;Remarks=r;"));

    auto column = Filled<CODBCColumn, CODBCColumn::Slot>(
        {{CODBCColumn::TABLE_NAME, "t"}, {CODBCColumn::COLUMN_NAME, "a"}, {CODBCColumn::TYPE_NAME, "INTEGER"}});
    // Overwrites the 100-based filler so the summary shows a real size; the column summary lists
    // no other numeric field.
    column->SetNumber(CODBCColumn::COLUMN_SIZE, 10);
    column->GetSummary(text);
    EXPECT_EQ(text, QStringLiteral("Catalog=;Schema=;TableName=t;ColumnName=a;TypeName=INTEGER;ColumnSize=10;"));

    auto procedure = Filled<CODBCProcedures, CODBCProcedures::Slot>({{CODBCProcedures::PROCEDURE_NAME, "p"}});
    procedure->SetNumber(CODBCProcedures::PROCEDURE_TYPE, 2);
    procedure->GetSummary(text);
    // Procedures write one line per field with a trailing newline, and the procedure type appears
    // as its plain number.
    EXPECT_EQ(text, QStringLiteral("ProcedureCat=\nProcedureSchem=\nProcedureName=p\nRemarks=\nProcedureType=2\n"));

    auto type = Filled<CODBCTypeInfo, CODBCTypeInfo::Slot>({{CODBCTypeInfo::TYPE_NAME, "int"}});
    type->GetSummary(text);
    // Only the two ends of the type summary are checked. DataType=101 and ColumnSize=102 are the
    // fillers of slots 1 and 2, and the last line, IntervalPrecision=118, carries no newline.
    EXPECT_TRUE(text.startsWith(QStringLiteral("TypeName=int\nDataType=101\nColumnSize=102\nLiteralPrefix=\n")))
        << text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nNumPrecRadix=117\nIntervalPrecision=118"))) << text;

    auto key = Filled<CODBCPrimaryKey, CODBCPrimaryKey::Slot>({{CODBCPrimaryKey::TABLE_NAME, "t"}});
    key->GetSummary(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(CatalogObject, PropertyGroups)
{
    // Flattens a property list to one "Group: name,name" string per group, and on the way requires
    // every property to have a description.
    const auto groupsOf = [](const CZODBCObject& object) {
        CZODBCPropertyList list;
        object.AddProperties(list);
        QStringList result;
        for (const CZODBCPropertyGroup& group : std::as_const(list)) {
            QStringList names;
            for (const CZODBCProperty& property : group.properties) {
                names.append(property.name);
                EXPECT_FALSE(property.description.isEmpty()) << property.name;
            }
            result.append(group.name + QStringLiteral(": ") + names.join(QLatin1Char(',')));
        }
        return result;
    };
    // A table has exactly these two groups, in this order. For the other kinds single groups are
    // compared through value(), which gives an empty string for a group that is missing.
    EXPECT_EQ(groupsOf(CODBCTable()),
              QStringList({"Allgemeine Eigenschaften: Catalog name,Schema name,Table name", "Tabelle: Table Type,Remarks"}));
    EXPECT_EQ(groupsOf(CODBCColumn()).value(1),
              QStringLiteral("ODBC 1.0: ColumnName,DataType,TypeName,ColumnSize,BufferLength,DecimalDigits,"
                             "NumPrecRedix,Nullable,Remarks"));
    EXPECT_EQ(groupsOf(CODBCColumn()).value(2),
              QStringLiteral("ODBC 3.0: ColumnDef,SqlDataType,SqlDatetimeSub,CharOctetLenth,OrdinalPosition,IsNullable"));
    EXPECT_EQ(groupsOf(CODBCStatistics()).value(1),
              QStringLiteral("Index: NonUnique,IndexQualifier,IndexName,Type,OrdinalPosition,ColumnName,AscOrDesc,"
                             "Cardinality,Pages,FilterCondition"));
    EXPECT_EQ(groupsOf(CODBCProcedures()),
              QStringList({"Allgemeine Eigenschaften: Procedure catalog identifier,Procedure schema identifier,"
                           "Procedure identifier,Remarks,Procedure Type"}));
    // section(',', 4, 4) takes the fifth comma-separated field of group 0's text. The group name
    // sits in front of the first field only, so this is the fifth property's name.
    EXPECT_EQ(groupsOf(CODBCProcedureColumn()).value(0).section(QLatin1Char(','), 4, 4), QStringLiteral("m_nDataType"));

    // Values follow their fields.
    auto key = Filled<CODBCPrimaryKey, CODBCPrimaryKey::Slot>({{CODBCPrimaryKey::PK_NAME, "pk"}});
    key->SetNumber(CODBCPrimaryKey::KEY_SEQ, 2);
    CZODBCPropertyList list;
    key->AddProperties(list);
    // A primary key has two groups. In the second, index 1 is KEY_SEQ written as decimal text and
    // index 2 is the key name.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].properties[1].value, QStringLiteral("2"));
    EXPECT_EQ(list[1].properties[1].description, QStringLiteral("Column sequence number in key (starting with 1)."));
    EXPECT_EQ(list[1].properties[2].value, QStringLiteral("pk"));
}

TEST(CatalogObject, IdentityUsesTheKeyFieldsOnly)
{
    // a, b and c differ only in REMARKS or in the case of TABLE_NAME, and every number slot holds
    // the same filler, so only these texts decide.
    auto a = Filled<CODBCTable, CODBCTable::Slot>({{CODBCTable::TABLE_NAME, "t"}, {CODBCTable::REMARKS, "old"}});
    auto b = Filled<CODBCTable, CODBCTable::Slot>({{CODBCTable::TABLE_NAME, "t"}, {CODBCTable::REMARKS, "new"}});
    auto c = Filled<CODBCTable, CODBCTable::Slot>({{CODBCTable::TABLE_NAME, "T"}, {CODBCTable::REMARKS, "old"}});
    EXPECT_FALSE(a->IsSameObject(*b)); // remarks are part of a table's identity
    EXPECT_FALSE(a->IsSameObject(*c)); // names compare with case
    b->SetText(CODBCTable::REMARKS, QStringLiteral("old"));
    // Once the remarks agree the rows count as the same, and their identity hashes must then be
    // equal as well, since the refresh's index looks objects up by that hash.
    EXPECT_TRUE(a->IsSameObject(*b));
    EXPECT_EQ(a->GetIdentityHash(), b->GetIdentityHash());

    // A procedure column is known by name and kind; its type may change.
    auto p = Filled<CODBCProcedureColumn, CODBCProcedureColumn::Slot>({{CODBCProcedureColumn::COLUMN_NAME, "n"}});
    auto q = Filled<CODBCProcedureColumn, CODBCProcedureColumn::Slot>({{CODBCProcedureColumn::COLUMN_NAME, "n"}});
    q->SetNumber(CODBCProcedureColumn::DATA_TYPE, 12);
    EXPECT_TRUE(p->IsSameObject(*q));
    q->SetNumber(CODBCProcedureColumn::COLUMN_TYPE, 5);
    EXPECT_FALSE(p->IsSameObject(*q));
    // Objects of different classes are never the same.
    EXPECT_FALSE(a->IsSameObject(*p));
    // Rows of type information are never cached, so none is the same as another.
    auto t = Filled<CODBCTypeInfo, CODBCTypeInfo::Slot>({});
    EXPECT_FALSE(t->IsSameObject(*t));
}

// Neither driver of the test world sends statistics rows for the table itself, so the rule that
// keeps them out of the cache is shown on filled rows.
TEST(CatalogObject, OnlyNamedIndexRowsAreIndexes)
{
    struct Case
    {
        int type;
        const char* name;
        bool index;
    };
    // A row counts as an index only when its TYPE is not SQL_TABLE_STAT and its INDEX_NAME is not
    // empty; a name alone does not turn a table-statistics row into an index.
    const Case cases[] = {
        {SQL_TABLE_STAT, "", false},
        {SQL_TABLE_STAT, "named_anyway", false},
        {SQL_INDEX_OTHER, "", false},
        {SQL_INDEX_OTHER, "orders_code", true},
        {SQL_INDEX_CLUSTERED, "orders_pk", true},
        {SQL_INDEX_HASHED, "orders_hash", true},
    };
    for (const Case& c : cases) {
        CODBCStatistics row;
        row.SetNumber(CODBCStatistics::TYPE, c.type);
        row.SetText(CODBCStatistics::INDEX_NAME, QString::fromLatin1(c.name));
        EXPECT_EQ(row.IsIndex(), c.index) << c.type << " " << c.name;
    }
}

TEST(CatalogObject, CursorWithoutConnectionDoesNotOpen)
{
    // A row built without a database has no connection to run on, so Open and Fetch report false
    // instead of reading.
    CODBCTable table;
    EXPECT_FALSE(table.Open());
    EXPECT_FALSE(table.Fetch());
}

TEST(CatalogPattern, Matches)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // '_' stands for exactly one character and '%' for any run, including none. A backslash makes
    // either one literal, and letters compare without case. An empty pattern matches only an empty
    // name. In "abcbc" ~ "%bc" the '%' must take "abc", so the match may not stop at the first
    // "bc". "ab" ~ "a__" fails because each '_' needs a character of its own.
    const Case cases[] = {
        {"a_b", "a_b", true},   {"axb", "a_b", true},      {"axb", "a\\_b", false}, {"a_b", "a\\_b", true},
        {"ORDERS", "orders", true}, {"orders", "ord%", true}, {"orders", "%s", true}, {"orders", "%x%", false},
        {"", "%", true},        {"", "", true},            {"a", "", false},        {"abc", "a%c%", true},
        {"abcbc", "%bc", true}, {"ab", "a__", false},      {"50%", "50\\%", true},  {"500", "50\\%", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesCatalogPattern(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.matches)
            << c.name << " ~ " << c.pattern;
}

}

namespace {

// The refresh's index of objects by identity hash: rows that share a hash (a weak hash, or two
// rows that differ only in fields it leaves out) must each still find their own object, also
// after the index has grown.
TEST(IdentityIndex, FindsEveryPositionAmongSharedHashesAcrossGrowth)
{
    // distinctHashes sets how many different hashes the positions share. hashOf multiplies
    // position modulo that count by a constant, so with seven hashes the positions 0, 7, 14 and so
    // on all get the same hash.
    const struct
    {
        const char* name;
        size_t distinctHashes;
    } cases[] = {{"all different", 100000}, {"seven hashes", 7}, {"one hash", 1}};
    for (const auto& c : cases) {
        CZIdentityIndex index(4);  // far too small: grows many times
        // With a single hash every position collides, so a Find may test every entry before its
        // predicate accepts; using only 300 positions keeps those walks short.
        const int count = c.distinctHashes == 1 ? 300 : 3000;
        const auto hashOf = [&c](int position) { return size_t(position) % c.distinctHashes * 0x9e3779b97f4a7c15ULL; };
        for (int position = 0; position < count; ++position)
            index.Insert(hashOf(position), position);
        for (int wanted = 0; wanted < count; ++wanted) {
            // The predicate, not the hash, tells which candidate is wanted, and Find must return
            // exactly that position even when thousands of others share its hash.
            const int found = index.Find(hashOf(wanted), [wanted](int candidate) { return candidate == wanted; });
            ASSERT_EQ(found, wanted) << c.name;
        }
        // hashOf(count) probes a miss. For 100000 hashes it is the hash of 3000, which was never
        // inserted. For seven hashes, 3000 % 7 = 4, a hash held by inserted positions that the
        // predicate all refuses. For one hash it is the shared hash. Each case must give -1.
        EXPECT_EQ(index.Find(hashOf(count), [](int) { return false; }), -1) << c.name;
    }
}

}
