/*
 * Declares the catalog rows that belong to a table, one class per ODBC catalog function: tables,
 * columns, primary-key columns, foreign keys and index statistics. Each class privately inherits a
 * value store with as many text and number slots as its Slot enum needs, and its GetLayout binds
 * the result columns to those slots. Slots follow the function's result set in order. One class
 * serves both as the cursor that runs Query and fetches rows and as the cached object a row is
 * copied into. The schema opens the cursor, calls Query, fetches until done and then closes it.
 */
#pragma once

#include "catalog/ODBCObject.h"

// The catalog objects that belong to a table: the table itself, its columns, primary-key
// columns, the foreign keys that reference it, and its indexes.

class CODBCTable : private CZODBCValueStore<5, 0>, public CZODBCObject
{
public:
    // Slots follow the SQLTables result columns in order, so TABLE_NAME is slot 2; all five are
    // text, which is why the store has no number slots.
    enum Slot { TABLE_CAT, TABLE_SCHEM, TABLE_NAME, TABLE_TYPE, REMARKS };

    explicit CODBCTable(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCTable>(); }

    // SQLTables; a null name or type list stays null (all tables, all types).
    bool Query(const CZCatalogFilter& filter, const QString& tableName, const QString& tableTypes);

    void GetSummary(QString& text) const override;
    QString GetApiDescriptor() const override;
    void AddProperties(CZODBCPropertyList& list) const override;

    const QString& GetTableType() const { return Text(TABLE_TYPE); }
    const QString& GetRemarks() const { return Text(REMARKS); }
};

// Eight text and ten number slots make up the 18 entries of Slot, e.g. COLUMN_NAME and TYPE_NAME
// are text while DATA_TYPE and COLUMN_SIZE are numbers.
class CODBCColumn : private CZODBCValueStore<8, 10>, public CZODBCObject
{
public:
    enum Slot {
        TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, DATA_TYPE, TYPE_NAME, COLUMN_SIZE, BUFFER_LENGTH,
        DECIMAL_DIGITS, NUM_PREC_RADIX, NULLABLE, REMARKS, COLUMN_DEF, SQL_DATA_TYPE, SQL_DATETIME_SUB,
        CHAR_OCTET_LENGTH, ORDINAL_POSITION, IS_NULLABLE
    };

    explicit CODBCColumn(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    // The factory given to the columns map in the schema; an object made this way has no database
    // until Attach is called on it.
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCColumn>(); }

    // SQLColumns; the names go unchanged (null stays null).
    bool Query(const CZCatalogFilter& filter, const QString& tableName, const QString& columnName);

    void GetSummary(QString& text) const override;
    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return Text(COLUMN_NAME); }
    void AddProperties(CZODBCPropertyList& list) const override;
    QString GetMacroValue(const QString& macroName) const override;

    const QString& GetColumnName() const { return Text(COLUMN_NAME); }
    // Holds an SQL type code; the schema compares it with SQL_UNKNOWN_TYPE and passes it to
    // SQLGetTypeInfo to describe the type.
    int GetDataType() const { return Number(DATA_TYPE); }
    const QString& GetTypeName() const { return Text(TYPE_NAME); }
};

class CODBCPrimaryKey : private CZODBCValueStore<5, 1>, public CZODBCObject
{
public:
    // KEY_SEQ is the only number slot, matching the store's one number; the other five are text.
    enum Slot { TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME };

    explicit CODBCPrimaryKey(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCPrimaryKey>(); }

    // SQLPrimaryKeys; an empty name goes as null.
    bool Query(const CZCatalogFilter& filter, const QString& tableName);

    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return Text(PK_NAME); }
    QString GetSecondaryName() const override { return Text(COLUMN_NAME); }
    void AddProperties(CZODBCPropertyList& list) const override;
    QString GetMacroValue(const QString& macroName) const override;
};

class CODBCForeignKey : private CZODBCValueStore<10, 4>, public CZODBCObject
{
public:
    // PKTABLE_NAME is slot 2, so the schema files each row under the referenced table's name;
    // KEY_SEQ, UPDATE_RULE, DELETE_RULE and DEFERRABILITY are the four number slots.
    enum Slot {
        PKTABLE_CAT, PKTABLE_SCHEM, PKTABLE_NAME, PKCOLUMN_NAME, FKTABLE_CAT, FKTABLE_SCHEM, FKTABLE_NAME,
        FKCOLUMN_NAME, KEY_SEQ, UPDATE_RULE, DELETE_RULE, FK_NAME, PK_NAME, DEFERRABILITY
    };

    explicit CODBCForeignKey(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCForeignKey>(); }

    // SQLForeignKeys; empty names go as null.
    bool Query(const CZCatalogFilter& filter, const QString& primaryKeyTable, const QString& foreignKeyTable);

    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return Text(FK_NAME); }
    QString GetSecondaryName() const override { return Text(FKCOLUMN_NAME); }
    void AddProperties(CZODBCPropertyList& list) const override;
    QString GetMacroValue(const QString& macroName) const override;
};

class CODBCStatistics : private CZODBCValueStore<8, 5>, public CZODBCObject
{
public:
    // The five number slots are NON_UNIQUE, TYPE, ORDINAL_POSITION, CARDINALITY and PAGES; the
    // schema compares NON_UNIQUE with SQL_FALSE to keep only unique indexes.
    enum Slot {
        TABLE_CAT, TABLE_SCHEM, TABLE_NAME, NON_UNIQUE, INDEX_QUALIFIER, INDEX_NAME, TYPE, ORDINAL_POSITION,
        COLUMN_NAME, ASC_OR_DESC, CARDINALITY, PAGES, FILTER_CONDITION
    };

    explicit CODBCStatistics(CDatabase* database = nullptr, const QString& source = QString());
    static const Layout& GetLayout();
    static std::unique_ptr<CZObject> CreateObject() { return std::make_unique<CODBCStatistics>(); }

    // SQLStatistics with SQL_QUICK; an empty name goes as null. `unique` is SQL_INDEX_UNIQUE or
    // SQL_INDEX_ALL.
    bool Query(const CZCatalogFilter& filter, const QString& tableName, SQLUSMALLINT unique);

    QString GetApiDescriptor() const override;
    QString GetDisplayName() const override { return Text(INDEX_NAME); }
    QString GetSecondaryName() const override { return Text(COLUMN_NAME); }
    void AddProperties(CZODBCPropertyList& list) const override;
    QString GetMacroValue(const QString& macroName) const override;

    // Rows that describe the table rather than an index never become objects.
    bool IsIndex() const;
};
