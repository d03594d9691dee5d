#pragma once

#include "ZReturnCheck.h"
#include "engine/ZObject.h"
#include "odbc/OdbcHandle.h"

#include <QList>
#include <QString>

#include <sql.h>

#include <array>
#include <memory>
#include <vector>

class CDatabase;

// One read-only property of a catalog object as the property pane shows it.
struct CZODBCProperty
{
    QString name;
    QString value;
    QString description;
};

struct CZODBCPropertyGroup
{
    QString name;
    QList<CZODBCProperty> properties;
};

using CZODBCPropertyList = QList<CZODBCPropertyGroup>;

// The values of a class's kept columns inside the object itself, so that a cached row costs one
// allocation: texts and numbers apart, so that neither kind pays for the other. Each class derives
// from it ahead of CZODBCObject: the storage then exists when the base is built and outlives it.
template <size_t Texts, size_t Numbers>
class CZODBCValueStore
{
protected:
    std::array<QString, Texts> m_textStore;
    std::array<qint32, Numbers> m_numberStore{};
};

// One row of an ODBC catalog function's result. The same class reads those rows: Open binds
// every result column of its catalog call, a derived class's query starts the call, Fetch brings
// the next row into the object's values. A cached object holds a copy of such a row.
class CZODBCObject : public CZObject
{
public:
    enum class FieldType { Text, Short, Long };

    // One kept result column: its number in the catalog call's result and how it is bound.
    struct Column
    {
        SQLUSMALLINT number;
        FieldType type;
        int index = 0;  // its place among the texts or among the numbers; set by the layout
    };

    // What a class keeps and how it tells rows apart. Fixed for the life of the program.
    struct Layout
    {
        Layout(std::vector<Column> columns, std::vector<int> keySlots, bool tableColumns = true,
               qint32 nullNumber = 0);

        std::vector<Column> columns;  // slot i of the values is columns[i]
        std::vector<int> keySlots;    // the key fields of IsSameObject
        bool tableColumns;            // columns 1 to 3 are catalog, schema and table name
        qint32 nullNumber;            // value of a numeric column that came back NULL
        size_t textCount = 0;
        size_t numberCount = 0;
    };

    static constexpr int TextCapacity = 255; // characters of a bound text buffer, terminator included

    // `texts` and `numbers` are the class's value store; it must have a place for every column of
    // the layout.
    template <size_t Texts, size_t Numbers>
    CZODBCObject(const Layout& layout, std::array<QString, Texts>& texts, std::array<qint32, Numbers>& numbers,
                 CDatabase* database, const QString& source)
        : CZODBCObject(layout, texts.data(), Texts, numbers.data(), Numbers, database, source)
    {
    }
    ~CZODBCObject() override;
    CZODBCObject(const CZODBCObject&) = delete;
    CZODBCObject& operator=(const CZODBCObject&) = delete;

    CDatabase* GetDatabase() const { return m_database; }
    // A new database object; the report source is its data source's display string.
    void Attach(CDatabase* database, const QString& source);

    // Refresh's identity test: the key fields are equal, case-sensitive.
    virtual bool IsSameObject(const CZODBCObject& other) const;
    // A hash of the key fields: objects that are the same have the same hash.
    size_t GetIdentityHash() const;

    // Catalog variant of the return-code check: every diagnostic record becomes a report in the
    // form "state: message (api descriptor)". An error lets this call pass and fails every later
    // check of the same statement, so the read ends at the next fetch.
    virtual bool CheckReturn(SQLRETURN rc);
    virtual void GetSummary(QString& text) const;
    virtual QString GetApiDescriptor() const;
    virtual QString GetDisplayName() const;
    virtual QString GetSecondaryName() const;
    virtual void AddProperties(CZODBCPropertyList& list) const;
    // The value this object gives to a macro of the schema browser ("$(.TableName)", ...).
    virtual QString GetMacroValue(const QString& macroName) const;

    // False without a database connection or while a cursor is open.
    virtual bool Open();
    virtual bool Fetch();
    virtual void Close();
    bool IsOpen() const { return m_cursor != nullptr; }
    // True when the last catalog call or fetch failed (not merely ran out of rows).
    bool HasFailed() const;

    QString GetCatalogName() const { return m_layout.tableColumns ? Text(0) : QString(); }
    QString GetSchemaName() const { return m_layout.tableColumns ? Text(1) : QString(); }
    QString GetTableName() const { return m_layout.tableColumns ? Text(2) : QString(); }

    // The values by slot (the position among the kept columns).
    // A text slot's text and a numeric slot's number; the other kind reads as null and ignores
    // what is set.
    const QString& Text(int slot) const
    {
        const Column& column = m_layout.columns[size_t(slot)];
        return column.type == FieldType::Text ? m_texts[column.index] : NullText();
    }
    qint32 Number(int slot) const
    {
        const Column& column = m_layout.columns[size_t(slot)];
        return column.type != FieldType::Text ? m_numbers[column.index] : m_layout.nullNumber;
    }
    void SetText(int slot, const QString& value)
    {
        const Column& column = m_layout.columns[size_t(slot)];
        if (column.type == FieldType::Text)
            m_texts[column.index] = value;
    }
    void SetNumber(int slot, qint32 value)
    {
        const Column& column = m_layout.columns[size_t(slot)];
        if (column.type != FieldType::Text)
            m_numbers[column.index] = value;
    }
    // Takes the values of another object of the same class.
    void CopyValues(const CZODBCObject& other);

protected:
    bool BindLong(SQLUSMALLINT column, int slot);
    bool BindShort(SQLUSMALLINT column, int slot);
    bool BindText(SQLUSMALLINT column, int slot);

    SQLHSTMT GetStatement() const { return m_cursor ? m_cursor->statement.Get() : SQL_NULL_HSTMT; }
    // The base's group "Allgemeine Eigenschaften" with catalog, schema and table name.
    void AddBaseProperties(CZODBCPropertyList& list) const;

    // A property row: name, the value of the slot, description.
    struct PropertyDef
    {
        const char* name;
        int slot;
        const char* description;
    };
    CZODBCPropertyGroup MakeGroup(const QString& name, const std::vector<PropertyDef>& properties) const;
    QString ValueText(int slot) const;

private:
    CZODBCObject(const Layout& layout, QString* texts, size_t textCount, qint32* numbers, size_t numberCount,
                 CDatabase* database, const QString& source);
    void TransferRow();
    void ClearValues();
    static const QString& NullText();

    // What only an open cursor needs; cached objects go without it.
    struct Cursor
    {
        CZReturnCheck check{CZReturnCheck::CatalogObject};
        // Length/indicator of each bound column; SQLLEN, as the driver manager writes that many bytes.
        std::vector<SQLLEN> indicators;
        // Bound buffers, one region per column slot.
        std::vector<SQLWCHAR> texts;
        std::vector<SQLINTEGER> longs;
        std::vector<SQLSMALLINT> shorts;
        // Last, so that it goes before the buffers bound to it.
        COdbcHandle statement{SQL_HANDLE_STMT};
    };

    const Layout& m_layout;
    CDatabase* m_database;
    std::unique_ptr<Cursor> m_cursor;
    // The last checked return code; it outlives the statement, so a reader can tell how a read ended.
    SQLRETURN m_lastReturn = SQL_SUCCESS;
    // The derived class's store, one place per text and per numeric column of the layout.
    QString* m_texts;
    qint32* m_numbers;
};

// Arguments of a catalog call in the form the driver manager takes: null stays null.
class CZCatalogArgument
{
public:
    explicit CZCatalogArgument(const QString& value) : m_value(value) {}
    SQLWCHAR* Get() const
    {
        return m_value.isNull() ? nullptr
                                : reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(m_value.utf16()));
    }
    // An empty text as null: for the calls that do not take an empty name.
    static QString EmptyAsNull(const QString& value) { return value.isEmpty() ? QString() : value; }

private:
    QString m_value;
};

// The catalog and schema a connection limits its catalog to; empty means no limit.
struct CZCatalogFilter
{
    QString catalog;
    QString schema;

    SQLWCHAR* Catalog() const { return Pointer(catalog); }
    SQLWCHAR* Schema() const { return Pointer(schema); }

private:
    static SQLWCHAR* Pointer(const QString& value)
    {
        return value.isEmpty() ? nullptr : reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(value.utf16()));
    }
};
