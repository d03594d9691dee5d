#pragma once

#include "ZDSN.h"

#include <QHash>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

class CZODBCObject;
class CODBCTable;

// The content of the schema browser: data sources under their groups, their catalog as far as
// it was read, and the installed drivers. Every item carries its node kind and its image number;
// items that stand for a catalog object are tied to it both ways, so a removed object takes its
// item along. The tree never reads the catalog itself: it is told what the cache found.
class CSchemaTree
{
public:
    enum Kind : int {
        Placeholder = -1,
        Group = 0,
        DataSource = 1,
        TypeFolder = 2,
        Table = 4,
        ColumnFolder = 6,
        Column = 7,
        IndexFolder = 8,
        Index = 9,
        PrimaryKeyFolder = 12,
        PrimaryKey = 13,
        ForeignKeyFolder = 14,
        ForeignKey = 15,
        ProcedureFolder = 18,
        Procedure = 19,
        ProcedureColumn = 20,
        Driver = 21,
    };
    // The item role that holds the node kind, the image number and whether the node is still to be
    // opened for the first time (a table before its folders exist).
    static constexpr int NodeRole = Qt::UserRole + 1;
    static int NodeValue(int kind, int image, bool unopened = false)
    {
        return (unopened ? 1 << 16 : 0) | ((kind + 1) * 256 + image);
    }
    // Shown as expandable though it has no children yet.
    static bool IsUnopened(int nodeValue) { return (nodeValue >> 16) & 1; }

    CSchemaTree();
    CSchemaTree(const CSchemaTree&) = delete;
    CSchemaTree& operator=(const CSchemaTree&) = delete;

    QStandardItemModel& Model() { return m_model; }
    const QStandardItemModel& Model() const { return m_model; }

    // Only the root "ODBC" with its three data source groups.
    void Reset();
    // Also forgets the root.
    void Clear();

    // Data sources. Inserting one that is there already returns its item.
    QStandardItem* InsertDSN(const CZDSN& dsn);
    void RemoveDSN(const CZDSN& dsn);
    QStandardItem* FindDSN(const CZDSN& dsn) const;
    // The data source of an item: its own, or that of the data source item above it.
    CZDSN DSNOf(const QStandardItem* item) const;
    // Connected: the connected image. Not connected: its catalog goes, the image goes back.
    void SetConnected(const CZDSN& dsn, bool connected);
    // The item of the preferred data source is shown bold, the others not.
    void SetPreferred(const QString& name);
    // The group "ODBC-Treiber" with one item per driver.
    void InsertDrivers(const QStringList& drivers);

    // New items go to the end, or in the order of their texts.
    void SetSorted(bool sorted) { m_sorted = sorted; }
    bool IsSorted() const { return m_sorted; }

    // Catalog objects. A table goes under the folder of its type (the type is set to
    // "UNKNOWN TYPE" when empty), expandable; the data source item is made when missing.
    QStandardItem* InsertTable(const CZDSN& dsn, CODBCTable* table);
    // The same for many tables of one data source, in their order.
    void InsertTables(const CZDSN& dsn, const QList<CODBCTable*>& tables);
    // The folders "Spalten", "Indizes", "Primärschlüssel" and "Fremdschlüssel" of a table, each
    // with a placeholder, in place of the table's own placeholder; nothing when they are there.
    void AddTableFolders(QStandardItem* table);
    // Column, index, primary or foreign key of a table already in the tree; null (and nothing
    // shown) when the table has no item.
    QStandardItem* InsertTableChild(const CODBCTable* table, int kind, CZODBCObject* object);
    QStandardItem* InsertProcedure(const CZDSN& dsn, CZODBCObject* procedure);
    // Under the procedure of that name of the data source; null when it is not in the tree.
    QStandardItem* InsertProcedureColumn(const CZDSN& dsn, CZODBCObject* column);
    // Deletes the object's item, a type folder or key group left empty, and gives an emptied
    // folder its placeholder again.
    void RemoveObject(CZODBCObject* object);

    CZODBCObject* ObjectOf(const QStandardItem* item) const;
    QStandardItem* ItemOf(const CZODBCObject* object) const { return m_items.value(object); }

    static int KindOf(const QStandardItem* item);
    static int ImageOf(const QStandardItem* item);
    // The nearest item of that kind at or above the item, or null.
    static QStandardItem* Ancestor(QStandardItem* item, int kind);
    // The first child of that kind and text, or null.
    static QStandardItem* FindChild(const QStandardItem* parent, int kind, const QString& text = QString());
    // True while the node's content has not been read: a placeholder child, or a table not yet opened.
    static bool HasPlaceholder(const QStandardItem* item);
    // Removes the folder's placeholder, if it has one.
    static void RemovePlaceholder(QStandardItem* item);

    static QString UnknownType() { return QStringLiteral("UNKNOWN TYPE"); }
    // The image of a procedure column by its COLUMN_TYPE and whether it has a default.
    static int ProcedureColumnImage(int columnType, bool hasDefault);

    QStandardItem* Root() const { return m_root; }
    QStandardItem* GroupOf(int dsnType) const;
    QStandardItem* DriverGroup() const { return m_drivers; }

private:
    QStandardItem* MakeItem(int kind, const QString& text, int image) const;
    QStandardItem* MakeTableItem(const CODBCTable* table) const;
    // Appends or, when sorted, inserts at the place of its text.
    void Insert(QStandardItem* parent, QStandardItem* item) const;
    QStandardItem* FindOrMake(QStandardItem* parent, int kind, const QString& text, int image);
    QStandardItem* AddFolder(QStandardItem* parent, int kind, const QString& text, int image);
    void Map(QStandardItem* item, CZODBCObject* object);
    // Deletes the item with everything below it and their ties to objects.
    void Delete(QStandardItem* item);
    void ForgetTies(QStandardItem* item);

    QStandardItemModel m_model;
    QStandardItem* m_root = nullptr;
    QStandardItem* m_groups[3] = {nullptr, nullptr, nullptr};
    QStandardItem* m_drivers = nullptr;
    bool m_sorted = false;
    QHash<const CZODBCObject*, QStandardItem*> m_items;
};
