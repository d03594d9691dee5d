/*
 * Readers for tables, columns, primary keys, foreign keys and index statistics, each a static
 * Layout plus a Query that starts one catalog function on the statement that Open prepared. Each
 * Query first writes its requested names into slots, so descriptors and failure reports name what
 * was asked, and then calls through CheckReturn; Fetch later fills the slots from each row. Every
 * layout here leaves tableColumns true, so columns 1 to 3 feed the base's name getters,
 * AddBaseProperties and the base's table macros. For foreign keys those three columns hold the
 * referenced table.
 */
#include "catalog/ODBCTableObjects.h"

#include <sqlext.h>
#include <sqlucode.h>

namespace {

using F = CZODBCObject::FieldType;

// The Latin-1 format's %1 receives the text; the qint32 overload prints the number in decimal. For
// example, Field("Schema=%1;", "dbo") gives "Schema=dbo;".
QString Field(const char* format, const QString& value)
{
    return QString::fromLatin1(format).arg(value);
}

QString Field(const char* format, qint32 value)
{
    return QString::fromLatin1(format).arg(value);
}

// Descriptions shared by several result sets.
constexpr const char* kRemarks = "A description of the object, as the data source keeps it.";
constexpr const char* kColumnName = "Column name; an empty string for a column without a name.";
constexpr const char* kKeySeq = "Column sequence number in key (starting with 1).";

}

// --- CODBCTable -------------------------------------------------------------------------------

CODBCTable::CODBCTable(CDatabase* database, const QString& source) : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source) {}

const CZODBCObject::Layout& CODBCTable::GetLayout()
{
    // All five texts form the key, so Refresh treats a table whose type or remarks changed as a
    // different object.
    static const Layout layout{{{1, F::Text}, {2, F::Text}, {3, F::Text}, {4, F::Text}, {5, F::Text}},
                               {TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE, REMARKS}};
    return layout;
}

bool CODBCTable::Query(const CZCatalogFilter& filter, const QString& tableName, const QString& tableTypes)
{
    // Both values pass unchanged: a null QString goes as a null pointer, and an empty one goes as
    // an empty string.
    SetText(TABLE_NAME, tableName);
    SetText(TABLE_TYPE, tableTypes);
    const CZCatalogArgument name(tableName);
    const CZCatalogArgument types(tableTypes);
    // Without Open, GetStatement is SQL_NULL_HSTMT. A failed call may still return true and end
    // the read at the next fetch.
    return CheckReturn(SQLTablesW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS, name.Get(),
                                  SQL_NTS, types.Get(), SQL_NTS));
}

void CODBCTable::GetSummary(QString& text) const
{
    // Builds a single line of "Name=value;" pairs. For example, ORDERS of type TABLE in schema
    // dbo, with no catalog or remarks, gives
    // "Catalog=;Schema=dbo;TableName=ORDERS;TableType=TABLE;Remarks=;".
    text.clear();
    text += Field("Catalog=%1;", Text(TABLE_CAT));
    text += Field("Schema=%1;", Text(TABLE_SCHEM));
    text += Field("TableName=%1;", Text(TABLE_NAME));
    text += Field("TableType=%1;", Text(TABLE_TYPE));
    text += Field("Remarks=%1;", Text(REMARKS));
}

QString CODBCTable::GetApiDescriptor() const
{
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the table name is
    // never taken for a placeholder.
    return QStringLiteral("ODBCAPI=SQLTables;TableName=%1;TableType=%2").arg(Text(TABLE_NAME), Text(TABLE_TYPE));
}

void CODBCTable::AddProperties(CZODBCPropertyList& list) const
{
    // The base group already holds catalog, schema and table name, so this group adds only type
    // and remarks.
    AddBaseProperties(list);
    list.append(MakeGroup(QStringLiteral("Tabelle"),
                          {{"Table Type", TABLE_TYPE,
                            "Table type name; one of the following: \"TABLE\", \"VIEW\", \"SYSTEM TABLE\", "
                            "\"GLOBAL TEMPORARY\", \"LOCAL TEMPORARY\", \"ALIAS\", \"SYNONYM\", or a data "
                            "source–specific type name."},
                           {"Remarks", REMARKS, kRemarks}}));
}

// --- CODBCColumn ------------------------------------------------------------------------------

CODBCColumn::CODBCColumn(CDatabase* database, const QString& source) : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source) {}

const CZODBCObject::Layout& CODBCColumn::GetLayout()
{
    // Eight texts, six SQLSMALLINT and four SQLINTEGER columns. Number reads both numeric kinds as
    // qint32. A type-name change breaks identity. The null number stays 0, so a NULL
    // DECIMAL_DIGITS reads like a real 0.
    static const Layout layout{{{1, F::Text},
                                {2, F::Text},
                                {3, F::Text},
                                {4, F::Text},
                                {5, F::Short},
                                {6, F::Text},
                                {7, F::Long},
                                {8, F::Long},
                                {9, F::Short},
                                {10, F::Short},
                                {11, F::Short},
                                {12, F::Text},
                                {13, F::Text},
                                {14, F::Short},
                                {15, F::Short},
                                {16, F::Long},
                                {17, F::Long},
                                {18, F::Text}},
                               {TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, TYPE_NAME}};
    return layout;
}

bool CODBCColumn::Query(const CZCatalogFilter& filter, const QString& tableName, const QString& columnName)
{
    // As for tables, the names are stored for reports and passed unchanged.
    SetText(TABLE_NAME, tableName);
    SetText(COLUMN_NAME, columnName);
    const CZCatalogArgument table(tableName);
    const CZCatalogArgument column(columnName);
    return CheckReturn(SQLColumnsW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS, table.Get(),
                                   SQL_NTS, column.Get(), SQL_NTS));
}

void CODBCColumn::GetSummary(QString& text) const
{
    text.clear();
    text += Field("Catalog=%1;", Text(TABLE_CAT));
    text += Field("Schema=%1;", Text(TABLE_SCHEM));
    text += Field("TableName=%1;", Text(TABLE_NAME));
    text += Field("ColumnName=%1;", Text(COLUMN_NAME));
    text += Field("TypeName=%1;", Text(TYPE_NAME));
    text += Field("ColumnSize=%1;", Number(COLUMN_SIZE));
}

QString CODBCColumn::GetApiDescriptor() const
{
    // Separates its fields with commas and names both the requested table and the requested
    // column.
    return QStringLiteral("ODBCAPI=SQLColumns,TableName=%1,ColumnName=%2").arg(Text(TABLE_NAME), Text(COLUMN_NAME));
}

void CODBCColumn::AddProperties(CZODBCPropertyList& list) const
{
    AddBaseProperties(list);
    // The column-level slots are split into an "ODBC 1.0" group and an "ODBC 3.0" group after the
    // base group.
    list.append(MakeGroup(
        QStringLiteral("ODBC 1.0"),
        {{"ColumnName", COLUMN_NAME, kColumnName},
         {"DataType", DATA_TYPE, "SQL data type; for datetime and interval types the concise type."},
         {"TypeName", TYPE_NAME, "Name of the data type as the data source calls it."},
         {"ColumnSize", COLUMN_SIZE,
          "Characters for text types, digits for numeric types, or the length of the text form for "
          "date and time types."},
         {"BufferLength", BUFFER_LENGTH, "Bytes a value takes when transferred in its default C type."},
         {"DecimalDigits", DECIMAL_DIGITS, "Digits to the right of the decimal point; NULL where it does not apply."},
         {"NumPrecRedix", NUM_PREC_RADIX,
          "10 or 2: whether ColumnSize and DecimalDigits count decimal digits or bits."},
         {"Nullable", NULLABLE, "Whether the column accepts NULL: 0 no, 1 yes, 2 unknown."},
         {"Remarks", REMARKS, kRemarks}}));
    list.append(MakeGroup(
        QStringLiteral("ODBC 3.0"),
        {{"ColumnDef", COLUMN_DEF, "Default value of the column; NULL when none is given."},
         {"SqlDataType", SQL_DATA_TYPE, "SQL data type as it appears in the descriptor; the verbose type for datetime and interval."},
         {"SqlDatetimeSub", SQL_DATETIME_SUB, "Subtype code for datetime and interval types; NULL for other types."},
         {"CharOctetLenth", CHAR_OCTET_LENGTH, "Maximum length in bytes of a character or binary column."},
         {"OrdinalPosition", ORDINAL_POSITION, "Position of the column in the table, starting with 1."},
         {"IsNullable", IS_NULLABLE, "\"NO\" when the column cannot hold NULL, \"YES\" when it may, empty when unknown."}}));
}

QString CODBCColumn::GetMacroValue(const QString& macroName) const
{
    if (macroName == QLatin1String("$(.ColumnName)"))
        return Text(COLUMN_NAME);
    // Other macros, such as "$(.TableName)", are answered by the base from columns 1 to 3.
    return CZODBCObject::GetMacroValue(macroName);
}

// --- CODBCPrimaryKey --------------------------------------------------------------------------

CODBCPrimaryKey::CODBCPrimaryKey(CDatabase* database, const QString& source)
    : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source)
{
}

const CZODBCObject::Layout& CODBCPrimaryKey::GetLayout()
{
    // All six columns are key. KEY_SEQ keeps the columns of one compound key apart, and PK_NAME
    // keeps differently named keys apart.
    static const Layout layout{
        {{1, F::Text}, {2, F::Text}, {3, F::Text}, {4, F::Text}, {5, F::Short}, {6, F::Text}},
        {TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME}};
    return layout;
}

bool CODBCPrimaryKey::Query(const CZCatalogFilter& filter, const QString& tableName)
{
    SetText(TABLE_NAME, tableName);
    // Unlike the table and column queries, an empty table name goes as null.
    const CZCatalogArgument table(CZCatalogArgument::EmptyAsNull(tableName));
    return CheckReturn(
        SQLPrimaryKeysW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS, table.Get(), SQL_NTS));
}

QString CODBCPrimaryKey::GetApiDescriptor() const
{
    return QStringLiteral("ODBCAPI=SQLPrimaryKeys;TableName=%1").arg(Text(TABLE_NAME));
}

void CODBCPrimaryKey::AddProperties(CZODBCPropertyList& list) const
{
    AddBaseProperties(list);
    // Lists the key column, its place in the key and the key's name.
    list.append(MakeGroup(QStringLiteral("ODBC 1.0"),
                          {{"ColumnName", COLUMN_NAME, "Name of a column of the primary key."},
                           {"KeySeq", KEY_SEQ, kKeySeq},
                           {"PKName", PK_NAME, "Name of the primary key; NULL when the data source has none."}}));
}

QString CODBCPrimaryKey::GetMacroValue(const QString& macroName) const
{
    if (macroName == QLatin1String("$(.ColumnName)") || macroName == QLatin1String("$(.PrimaryKeyName)"))
        return Text(COLUMN_NAME);
    // Macros this class does not answer, the table ones among them, go to the base.
    return CZODBCObject::GetMacroValue(macroName);
}

// --- CODBCForeignKey --------------------------------------------------------------------------

CODBCForeignKey::CODBCForeignKey(CDatabase* database, const QString& source)
    : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source)
{
}

const CZODBCObject::Layout& CODBCForeignKey::GetLayout()
{
    // Ten texts (both sides' catalog, schema, table and column, then FK_NAME and PK_NAME) and four
    // numbers; all ten texts form the key. Columns 1 to 3 are the referenced table's, so that is
    // the table the base getters report.
    static const Layout layout{{{1, F::Text},
                                {2, F::Text},
                                {3, F::Text},
                                {4, F::Text},
                                {5, F::Text},
                                {6, F::Text},
                                {7, F::Text},
                                {8, F::Text},
                                {9, F::Long},
                                {10, F::Long},
                                {11, F::Long},
                                {12, F::Text},
                                {13, F::Text},
                                {14, F::Long}},
                               {PKTABLE_CAT, PKTABLE_SCHEM, PKTABLE_NAME, PKCOLUMN_NAME, FKTABLE_CAT, FKTABLE_SCHEM,
                                FKTABLE_NAME, FKCOLUMN_NAME, FK_NAME, PK_NAME}};
    return layout;
}

bool CODBCForeignKey::Query(const CZCatalogFilter& filter, const QString& primaryKeyTable,
                            const QString& foreignKeyTable)
{
    SetText(PKTABLE_NAME, primaryKeyTable);
    SetText(FKTABLE_NAME, foreignKeyTable);
    // An empty name goes as null, so a query can name only the referenced table or only the
    // referencing one.
    const CZCatalogArgument pkTable(CZCatalogArgument::EmptyAsNull(primaryKeyTable));
    const CZCatalogArgument fkTable(CZCatalogArgument::EmptyAsNull(foreignKeyTable));
    // The filter applies to both sides of the key.
    return CheckReturn(SQLForeignKeysW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS,
                                       pkTable.Get(), SQL_NTS, filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS,
                                       fkTable.Get(), SQL_NTS));
}

QString CODBCForeignKey::GetApiDescriptor() const
{
    // Names only the referencing table, from the FKTABLE_NAME slot.
    return QStringLiteral("ODBCAPI=SQLForeignKeys;TableName=%1").arg(Text(FKTABLE_NAME));
}

void CODBCForeignKey::AddProperties(CZODBCPropertyList& list) const
{
    // The base group shows the referenced table; this group adds its key column and the whole
    // referencing side.
    AddBaseProperties(list);
    list.append(MakeGroup(
        QStringLiteral("ODBC 1.0"),
        {{"PKColumnName", PKCOLUMN_NAME, "Column of the referenced primary key."},
         {"FKTableCat", FKTABLE_CAT, "Catalog of the table that holds the foreign key."},
         {"FKTableSchem", FKTABLE_SCHEM, "Schema of the table that holds the foreign key."},
         {"FKTableName", FKTABLE_NAME, "Name of the table that holds the foreign key."},
         {"FKColumnName", FKCOLUMN_NAME, "Column of the foreign key."},
         {"KeySeq", KEY_SEQ, kKeySeq},
         {"UpdateRule", UPDATE_RULE,
          "What an UPDATE of the referenced key does to the foreign key: SQL_CASCADE, SQL_NO_ACTION, "
          "SQL_SET_NULL, SQL_SET_DEFAULT or SQL_RESTRICT."},
         {"DeleteRule", DELETE_RULE,
          "What a DELETE of the referenced row does to the foreign key: SQL_CASCADE, SQL_NO_ACTION, "
          "SQL_SET_NULL, SQL_SET_DEFAULT or SQL_RESTRICT."},
         {"FKName", FK_NAME, "Name of the foreign key; NULL when the data source has none."},
         {"PKName", PK_NAME, "Name of the referenced primary key; NULL when the data source has none."},
         {"Deferrability", DEFERRABILITY,
          "SQL_INITIALLY_DEFERRED, SQL_INITIALLY_IMMEDIATE or SQL_NOT_DEFERRABLE."}}));
}

QString CODBCForeignKey::GetMacroValue(const QString& macroName) const
{
    if (macroName == QLatin1String("$(.TableName)"))
        return Text(PKTABLE_NAME);
    if (macroName == QLatin1String("$(.PrimaryKeyName)"))
        return Text(PK_NAME);
    if (macroName == QLatin1String("$(.ForeignKeyName)"))
        return Text(FK_NAME);
    // An unknown macro yields an empty string without asking the base.
    return QString();
}

// --- CODBCStatistics --------------------------------------------------------------------------

CODBCStatistics::CODBCStatistics(CDatabase* database, const QString& source)
    : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source)
{
}

const CZODBCObject::Layout& CODBCStatistics::GetLayout()
{
    // Eight texts, three shorts and two longs. The key is table, index name, ordinal position and
    // column name, so each column of a compound index is a separate object.
    static const Layout layout{{{1, F::Text},
                                {2, F::Text},
                                {3, F::Text},
                                {4, F::Short},
                                {5, F::Text},
                                {6, F::Text},
                                {7, F::Short},
                                {8, F::Short},
                                {9, F::Text},
                                {10, F::Text},
                                {11, F::Long},
                                {12, F::Long},
                                {13, F::Text}},
                               {TABLE_CAT, TABLE_SCHEM, TABLE_NAME, INDEX_NAME, ORDINAL_POSITION, COLUMN_NAME}};
    return layout;
}

bool CODBCStatistics::Query(const CZCatalogFilter& filter, const QString& tableName, SQLUSMALLINT unique)
{
    SetText(TABLE_NAME, tableName);
    const CZCatalogArgument table(CZCatalogArgument::EmptyAsNull(tableName));
    // `unique` goes to the driver unchanged. SQL_QUICK lets the driver leave CARDINALITY and PAGES
    // NULL when they are not at hand, and such a NULL reads as 0 here.
    return CheckReturn(SQLStatisticsW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS, table.Get(),
                                      SQL_NTS, unique, SQL_QUICK));
}

bool CODBCStatistics::IsIndex() const
{
    // Both tests must pass. TYPE SQL_INDEX_CLUSTERED with INDEX_NAME "PK_ORDERS" is an index,
    // while the SQL_TABLE_STAT row, whose name comes back NULL, is not. A NULL TYPE reads as the
    // null number 0, the value of SQL_TABLE_STAT, so it also fails the first test.
    return Number(TYPE) != SQL_TABLE_STAT && !Text(INDEX_NAME).isEmpty();
}

QString CODBCStatistics::GetApiDescriptor() const
{
    return QStringLiteral("ODBCAPI=SQLStatistics;TableName=%1").arg(Text(TABLE_NAME));
}

void CODBCStatistics::AddProperties(CZODBCPropertyList& list) const
{
    // The base group supplies the table names, and the "Index" group lists the remaining ten
    // slots.
    AddBaseProperties(list);
    list.append(MakeGroup(
        QStringLiteral("Index"),
        {{"NonUnique", NON_UNIQUE, "SQL_TRUE when the index allows duplicate values, SQL_FALSE when its values are unique."},
         {"IndexQualifier", INDEX_QUALIFIER, "Name that qualifies the index name in DROP INDEX; NULL when not needed."},
         {"IndexName", INDEX_NAME, "Index name; NULL is returned if TYPE is SQL_TABLE_STAT."},
         {"Type", TYPE, "SQL_TABLE_STAT for statistics of the table, else SQL_INDEX_CLUSTERED, SQL_INDEX_HASHED or SQL_INDEX_OTHER."},
         {"OrdinalPosition", ORDINAL_POSITION, "Position of the column in the index, starting with 1."},
         {"ColumnName", COLUMN_NAME, "Column of the index; for an expression, the expression."},
         {"AscOrDesc", ASC_OR_DESC, "\"A\" ascending, \"D\" descending, NULL when the data source does not say."},
         {"Cardinality", CARDINALITY, "Rows of the table, or distinct values of the index."},
         {"Pages", PAGES, "Pages that hold the table or the index."},
         {"FilterCondition", FILTER_CONDITION, "Condition of a filtered index; NULL when there is none."}}));
}

QString CODBCStatistics::GetMacroValue(const QString& macroName) const
{
    if (macroName == QLatin1String("$(.ColumnName)"))
        return Text(COLUMN_NAME);
    if (macroName == QLatin1String("$(.IndexName)"))
        return Text(INDEX_NAME);
    // Table macros and any other macros go to the base.
    return CZODBCObject::GetMacroValue(macroName);
}
