/*
 * Keeps a QStandardItemModel tree of ODBC data sources under their DSN-type groups, their tables
 * under type folders, each table's column, index and key folders, procedures with their columns,
 * and the installed drivers. Every item is a CSchemaItem whose node value packs a kind and an
 * image. m_items maps each catalog object to its item, so later notifications can find it again.
 * An unread folder holds a placeholder child, while a table instead starts with a flag in its node
 * value that HasPlaceholder counts as one. The insert methods drop the placeholder as content
 * arrives, and RemoveObject puts it back when a folder empties. Reset must run before grouped data
 * sources or drivers can be inserted, because it creates the root and the groups.
 */
#include "catalog/SchemaTree.h"

#include "catalog/ODBCProcedureObjects.h"
#include "catalog/ODBCTableObjects.h"

#include <QFont>

#include <sqlext.h>

#include <utility>

namespace {

// A tree node that keeps its text and node value in members: a catalog of thousands of tables
// would otherwise pay a growing role list per item. Other roles (the bold font) go to the base.
class CSchemaItem : public QStandardItem
{
public:
    CSchemaItem(const QString& text, int value) : m_text(text), m_value(value) {}

    // DisplayRole and EditRole both read the single text member, and NodeRole reads the packed
    // value. Fonts and every other role use the base class's role list.
    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        if (role == CSchemaTree::NodeRole)
            return m_value;
        return QStandardItem::data(role);
    }
    // Only the two member-backed roles emit dataChanged here. The base call for other roles emits
    // its own signal, hence the early return.
    void setData(const QVariant& value, int role) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            m_text = value.toString();
        else if (role == CSchemaTree::NodeRole)
            m_value = value.toInt();
        else
            return QStandardItem::setData(value, role);
        emitDataChanged();
    }
    // The copy takes the text and the node value but leaves m_object null, so a cloned item is
    // tied to no catalog object.
    QStandardItem* clone() const override { return new CSchemaItem(m_text, m_value); }

    // The catalog object the item stands for, or null.
    CZODBCObject* m_object = nullptr;

private:
    QString m_text;
    int m_value;
};

// Images of a data source: not connected, and connected one further.
int DSNImage(int type)
{
    switch (type) {
    case CZDSN::DSN_USER:
        return 4;
    case CZDSN::DSN_SYSTEM:
        return 10;
    default:
        return 7;
    }
}

struct FolderDef
{
    int kind;
    const char* text;
    int image;
};

// The four folders of a table, each shown expandable until it is read.
const FolderDef kTableFolders[] = {
    {CSchemaTree::ColumnFolder, "Spalten", 23},
    {CSchemaTree::IndexFolder, "Indizes", 25},
    {CSchemaTree::PrimaryKeyFolder, "Primärschlüssel", 28},
    {CSchemaTree::ForeignKeyFolder, "Fremdschlüssel", 31},
};

// What a table's child kind needs: its folder, and for the grouped kinds the group's image.
struct ChildDef
{
    int kind;
    int folder;
    int groupImage; // 0: no group, the child sits in the folder itself
    int image;
};

// FindChildDef looks rows up by kind. Columns have groupImage 0 and sit directly in their folder,
// while indexes and keys get one group item per name.
const ChildDef kTableChildren[] = {
    {CSchemaTree::Column, CSchemaTree::ColumnFolder, 0, 24},
    {CSchemaTree::Index, CSchemaTree::IndexFolder, 26, 27},
    {CSchemaTree::PrimaryKey, CSchemaTree::PrimaryKeyFolder, 29, 30},
    {CSchemaTree::ForeignKey, CSchemaTree::ForeignKeyFolder, 32, 33},
};

const ChildDef* FindChildDef(int kind)
{
    for (const ChildDef& def : kTableChildren)
        if (def.kind == kind)
            return &def;
    return nullptr;
}

bool IsFolder(int kind)
{
    // Procedure counts as a folder because its columns are read only on opening. When its last
    // column goes, RemoveObject gives it a placeholder back instead of deleting it.
    return kind == CSchemaTree::ColumnFolder || kind == CSchemaTree::IndexFolder
        || kind == CSchemaTree::PrimaryKeyFolder || kind == CSchemaTree::ForeignKeyFolder
        || kind == CSchemaTree::Procedure;
}

}

CSchemaTree::CSchemaTree()
{
    m_model.setColumnCount(1);
}

QStandardItem* CSchemaTree::MakeItem(int kind, const QString& text, int image) const
{
    // The view edits nothing, so the items keep their default flags.
    return new CSchemaItem(text, NodeValue(kind, image));
}

void CSchemaTree::Insert(QStandardItem* parent, QStandardItem* item) const
{
    if (!m_sorted) {
        parent->appendRow(item);
        return;
    }
    int row = 0;
    const int rows = parent->rowCount();
    // Skips every child that compares less than or equal, ignoring case, so equal names keep their
    // arrival order. With children alpha, Beta and gamma, inserting beta lands at row 2, after
    // Beta. The scan is linear for each insertion.
    while (row < rows && parent->child(row)->text().compare(item->text(), Qt::CaseInsensitive) <= 0)
        ++row;
    parent->insertRow(row, item);
}

void CSchemaTree::Clear()
{
    // The map is emptied because model.clear deletes every item it points to. clear also drops the
    // column count, which is why it is set again.
    m_items.clear();
    m_model.clear();
    m_model.setColumnCount(1);
    // The cached root, drivers and group pointers would dangle after clear. Once they are null,
    // GroupOf and FindDSN find nothing until Reset runs.
    m_root = nullptr;
    m_drivers = nullptr;
    for (QStandardItem*& group : m_groups)
        group = nullptr;
}

void CSchemaTree::Reset()
{
    Clear();
    m_root = MakeItem(Group, QStringLiteral("ODBC"), 0);
    QFont bold = m_root->font();
    bold.setBold(true);
    m_root->setFont(bold);
    m_model.appendRow(m_root);
    const FolderDef groups[] = {{Group, "Benutzer-DSN", 3}, {Group, "System-DSN", 9}, {Group, "Datei-DSN", 6}};
    // The groups fill m_groups at indices 0 to 2 in the order user, system, file. GroupOf and
    // DSNOf read this array by DSN type.
    for (int i = 0; i < 3; ++i) {
        m_groups[i] = MakeItem(Group, QString::fromUtf8(groups[i].text), groups[i].image);
        m_root->appendRow(m_groups[i]);
    }
}

QStandardItem* CSchemaTree::GroupOf(int dsnType) const
{
    // Types outside the grouped range give null. Before Reset, the array entries are null too.
    if (dsnType >= CZDSN::DSN_USER && dsnType <= CZDSN::DSN_FILE)
        return m_groups[dsnType];
    return nullptr;
}

QStandardItem* CSchemaTree::FindDSN(const CZDSN& dsn) const
{
    if (!dsn.IsValid())
        return nullptr;
    if (QStandardItem* group = GroupOf(dsn.GetType()))
        return FindChild(group, DataSource, dsn.GetDSN());
    // My-file DSNs sit at the model's top level beside the ODBC root, not inside a group.
    if (dsn.IsMyFileDSN())
        return FindChild(m_model.invisibleRootItem(), DataSource, dsn.GetDSN());
    return nullptr;
}

QStandardItem* CSchemaTree::InsertDSN(const CZDSN& dsn)
{
    // Repeated notifications for one DSN get the existing item back, so no duplicate is added.
    if (QStandardItem* item = FindDSN(dsn))
        return item;
    QStandardItem* parent = GroupOf(dsn.GetType());
    if (!parent && dsn.IsMyFileDSN())
        parent = m_model.invisibleRootItem();
    // Null when the type has no group and the DSN is not a my-file DSN, or when the groups have
    // not been built yet.
    if (!parent)
        return nullptr;
    QStandardItem* item = MakeItem(DataSource, dsn.GetDSN(), DSNImage(dsn.GetType()));
    Insert(parent, item);
    return item;
}

void CSchemaTree::RemoveDSN(const CZDSN& dsn)
{
    if (QStandardItem* item = FindDSN(dsn))
        Delete(item);
}

CZDSN CSchemaTree::DSNOf(const QStandardItem* item) const
{
    const QStandardItem* source = item;
    // The item itself counts, so a data source item yields its own DSN. A null item, or one with
    // no data source at or above it, gives a default CZDSN.
    while (source && KindOf(source) != DataSource)
        source = source->parent();
    if (!source)
        return CZDSN();
    const QStandardItem* group = source->parent();
    for (int type = CZDSN::DSN_USER; type <= CZDSN::DSN_FILE; ++type)
        if (group && group == m_groups[type])
            return CZDSN(source->text(), type);
    // A data source outside the three groups can only sit at the top level, so it is taken as a
    // my-file DSN.
    return CZDSN(source->text(), CZDSN::DSN_MYFILE);
}

void CSchemaTree::SetConnected(const CZDSN& dsn, bool connected)
{
    QStandardItem* item = FindDSN(dsn);
    if (!item)
        return;
    if (!connected) {
        // Disconnecting drops everything read below the data source, last row first. Going through
        // Delete makes the object map lose each entry as well.
        while (item->rowCount() > 0)
            Delete(item->child(item->rowCount() - 1));
    }
    // A connected data source shows its base image plus one: a user DSN with base image 4 shows 5.
    item->setData(NodeValue(DataSource, DSNImage(dsn.GetType()) + (connected ? 1 : 0)), NodeRole);
}

void CSchemaTree::SetPreferred(const QString& name)
{
    for (QStandardItem* group : m_groups) {
        // Only the three groups are scanned, so top-level my-file DSNs are never made bold. An
        // empty name clears the bold on every grouped data source.
        for (int row = 0; group && row < group->rowCount(); ++row) {
            QStandardItem* item = group->child(row);
            QFont font = item->font();
            font.setBold(!name.isEmpty() && item->text() == name);
            item->setFont(font);
        }
    }
}

void CSchemaTree::InsertDrivers(const QStringList& drivers)
{
    // A second call replaces the whole driver group. The new group is appended after the DSN
    // groups and needs m_root from Reset.
    if (m_drivers)
        Delete(m_drivers);
    m_drivers = MakeItem(Group, QStringLiteral("ODBC-Treiber"), 1);
    m_root->appendRow(m_drivers);
    for (const QString& driver : drivers)
        Insert(m_drivers, MakeItem(Driver, driver, 2));
}

QStandardItem* CSchemaTree::FindOrMake(QStandardItem* parent, int kind, const QString& text, int image)
{
    if (QStandardItem* item = FindChild(parent, kind, text))
        return item;
    QStandardItem* item = MakeItem(kind, text, image);
    Insert(parent, item);
    return item;
}

QStandardItem* CSchemaTree::AddFolder(QStandardItem* parent, int kind, const QString& text, int image)
{
    QStandardItem* folder = MakeItem(kind, text, image);
    // The empty placeholder child marks the folder as unread. Folders are appended unsorted, so
    // they keep the order of kTableFolders.
    folder->appendRow(MakeItem(Placeholder, QString(), 0));
    parent->appendRow(folder);
    return folder;
}

void CSchemaTree::Map(QStandardItem* item, CZODBCObject* object)
{
    // The static_cast relies on every item of this tree being a CSchemaItem. The map is the only
    // way back from a catalog object to its item.
    static_cast<CSchemaItem*>(item)->m_object = object;
    m_items.insert(object, item);
}

QStandardItem* CSchemaTree::InsertTable(const CZDSN& dsn, CODBCTable* table)
{
    if (QStandardItem* known = ItemOf(table))
        return known;
    QStandardItem* source = InsertDSN(dsn);
    if (!source)
        return nullptr;
    // A table without a type gets UnknownType written into the object itself, so it has a type
    // folder and later reads of its type return that text.
    if (table->GetTableType().isEmpty())
        table->SetText(CODBCTable::TABLE_TYPE, UnknownType());
    QStandardItem* folder = FindOrMake(source, TypeFolder, table->GetTableType(), 21);
    QStandardItem* item = MakeTableItem(table);
    Insert(folder, item);
    Map(item, table);
    return item;
}

void CSchemaTree::InsertTables(const CZDSN& dsn, const QList<CODBCTable*>& tables)
{
    // In sorted mode each table goes through Insert, which finds its row. appendRows would not
    // keep the sort.
    if (m_sorted) {
        for (CODBCTable* table : tables)
            InsertTable(dsn, table);
        return;
    }
    QStandardItem* source = InsertDSN(dsn);
    if (!source)
        return;
    // One insertion per type folder: the model and the view then hear of a whole catalog at once.
    QList<QPair<QStandardItem*, QList<QStandardItem*>>> batches;
    m_items.reserve(m_items.size() + tables.size());
    QString type;
    for (CODBCTable* table : tables) {
        // Map runs inside this loop, so a table listed twice in one call is skipped the second
        // time, just like one already in the tree.
        if (ItemOf(table))
            continue;
        if (table->GetTableType().isEmpty())
            table->SetText(CODBCTable::TABLE_TYPE, UnknownType());
        // A catalog lists its tables by type: the folder changes seldom.
        if (batches.isEmpty() || table->GetTableType() != type) {
            type = table->GetTableType();
            QStandardItem* folder = FindOrMake(source, TypeFolder, type, 21);
            batches.append({folder, QList<QStandardItem*>()});
        }
        QStandardItem* item = MakeTableItem(table);
        Map(item, table);
        batches.last().second.append(item);
    }
    for (const auto& [folder, items] : batches)
        folder->appendRows(items);
}

// The third NodeValue argument flags the table, and HasPlaceholder treats that flag like a
// placeholder child until AddTableFolders clears it.
QStandardItem* CSchemaTree::MakeTableItem(const CODBCTable* table) const
{
    // The four folders come when the table is first opened: a catalog of thousands of tables
    // would otherwise cost nine items each.
    return new CSchemaItem(table->GetTableName(), NodeValue(Table, 22, true));
}

void CSchemaTree::AddTableFolders(QStandardItem* table)
{
    // Does its work only once per table. Afterwards the flag is cleared and the children are
    // folders rather than placeholders, so later calls return here.
    if (KindOf(table) != Table || !HasPlaceholder(table))
        return;
    table->setData(NodeValue(Table, 22), NodeRole);
    for (const FolderDef& def : kTableFolders)
        AddFolder(table, def.kind, QString::fromUtf8(def.text), def.image);
}

QStandardItem* CSchemaTree::InsertTableChild(const CODBCTable* table, int kind, CZODBCObject* object)
{
    const ChildDef* def = FindChildDef(kind);
    QStandardItem* tableItem = ItemOf(table);
    // Null when the kind is not a table child or the table is not in the tree. A child object
    // already in the tree is returned unchanged.
    if (!def || !tableItem)
        return nullptr;
    if (QStandardItem* known = ItemOf(object))
        return known;
    // A child can arrive before the user has opened the table, so the table's folders are created
    // here first.
    AddTableFolders(tableItem);
    QStandardItem* parent = FindChild(tableItem, def->folder);
    if (!parent)
        return nullptr;
    RemovePlaceholder(parent);
    QString text = object->GetDisplayName();
    // Objects of a grouped kind that share a display name share one group item in the folder, and
    // each leaf shows its secondary name. For example, two index objects with display name IX1
    // give one IX1 group with two leaves.
    if (def->groupImage) {
        parent = FindOrMake(parent, kind, text, def->groupImage);
        text = object->GetSecondaryName();
    }
    QStandardItem* item = MakeItem(kind, text, def->image);
    Insert(parent, item);
    Map(item, object);
    return item;
}

QStandardItem* CSchemaTree::InsertProcedure(const CZDSN& dsn, CZODBCObject* procedure)
{
    if (QStandardItem* known = ItemOf(procedure))
        return known;
    QStandardItem* source = InsertDSN(dsn);
    if (!source)
        return nullptr;
    QStandardItem* folder = FindOrMake(source, ProcedureFolder, QStringLiteral("PROCEDURES"), 12);
    QStandardItem* item = MakeItem(Procedure, procedure->GetDisplayName(), 13);
    // Procedure columns are read only on opening, so a procedure starts with a placeholder.
    item->appendRow(MakeItem(Placeholder, QString(), 0));
    Insert(folder, item);
    Map(item, procedure);
    return item;
}

int CSchemaTree::ProcedureColumnImage(int columnType, bool hasDefault)
{
    // Picks the image from the ODBC parameter type. Input, input-output, output and return-value
    // columns use a second image when they have a default, result columns ignore the default, and
    // unknown types get 14.
    switch (columnType) {
    case SQL_PARAM_INPUT:
        return hasDefault ? 16 : 15;
    case SQL_PARAM_INPUT_OUTPUT:
        return hasDefault ? 18 : 17;
    case SQL_RESULT_COL:
        return 19;
    case SQL_PARAM_OUTPUT:
    case SQL_RETURN_VALUE:
        return hasDefault ? 20 : 19;
    default:
        return 14;
    }
}

QStandardItem* CSchemaTree::InsertProcedureColumn(const CZDSN& dsn, CZODBCObject* object)
{
    auto* column = dynamic_cast<CODBCProcedureColumn*>(object);
    if (!column)
        return nullptr;
    if (QStandardItem* known = ItemOf(column))
        return known;
    // FindChild accepts a null parent, so an unknown DSN or a missing procedure folder ends in the
    // null check below. The procedure is matched by its item text against the column's procedure
    // name.
    QStandardItem* folder = FindChild(FindDSN(dsn), ProcedureFolder);
    QStandardItem* procedure = FindChild(folder, Procedure, column->GetProcedureName());
    if (!procedure)
        return nullptr;
    RemovePlaceholder(procedure);
    // A non-empty COLUMN_DEF text counts as having a default.
    const int image = ProcedureColumnImage(column->Number(CODBCProcedureColumn::COLUMN_TYPE),
                                           !column->Text(CODBCProcedureColumn::COLUMN_DEF).isEmpty());
    QStandardItem* item = MakeItem(ProcedureColumn, column->GetColumnName(), image);
    Insert(procedure, item);
    Map(item, column);
    return item;
}

void CSchemaTree::RemoveObject(CZODBCObject* object)
{
    QStandardItem* item = ItemOf(object);
    if (!item)
        return;
    // The parent is taken before Delete destroys the item.
    QStandardItem* parent = item->parent();
    Delete(item);
    // Climb while what is left above is an empty group (type folder, index or key name).
    while (parent && parent->rowCount() == 0) {
        const int kind = KindOf(parent);
        // An emptied folder or procedure gets its placeholder back and the climb stops. For
        // example, removing the last leaf of index IX1 deletes the IX1 group, then finds the index
        // folder empty and refills it with a placeholder.
        if (IsFolder(kind)) {
            parent->appendRow(MakeItem(Placeholder, QString(), 0));
            break;
        }
        // Other kinds, such as a data source or a table, stay even when empty. Removing the last
        // table of a type deletes the type folder and stops at the data source.
        if (kind != TypeFolder && kind != Index && kind != PrimaryKey && kind != ForeignKey
            && kind != ProcedureFolder)
            break;
        QStandardItem* above = parent->parent();
        Delete(parent);
        parent = above;
    }
}

void CSchemaTree::ForgetTies(QStandardItem* item)
{
    // Children are handled first, depth-first, so no map entry from the subtree outlives
    // removeRow.
    for (int row = 0; row < item->rowCount(); ++row)
        ForgetTies(item->child(row));
    // exchange clears the item's pointer, so a second pass over the same item removes nothing.
    if (CZODBCObject* object = std::exchange(static_cast<CSchemaItem*>(item)->m_object, nullptr))
        m_items.remove(object);
}

void CSchemaTree::Delete(QStandardItem* item)
{
    ForgetTies(item);
    // The cached drivers pointer is cleared when the drivers group itself is deleted.
    if (item == m_drivers)
        m_drivers = nullptr;
    // Top-level items report no parent, so they are removed from the model's invisible root.
    // removeRow destroys the item and its whole subtree.
    QStandardItem* parent = item->parent() ? item->parent() : m_model.invisibleRootItem();
    parent->removeRow(item->row());
}

CZODBCObject* CSchemaTree::ObjectOf(const QStandardItem* item) const
{
    // Every item of the tree is one of ours.
    return item ? static_cast<const CSchemaItem*>(item)->m_object : nullptr;
}

int CSchemaTree::KindOf(const QStandardItem* item)
{
    // Decodes the node value: the low 16 bits divided by 256, minus one, give the kind, so 0x0516
    // is kind 4. A null item counts as a placeholder.
    return item ? (item->data(NodeRole).toInt() & 0xFFFF) / 256 - 1 : Placeholder;
}

int CSchemaTree::ImageOf(const QStandardItem* item)
{
    // The image is the low byte, so 0x0516 gives 0x16, which is 22. A null item gives 0.
    return item ? item->data(NodeRole).toInt() % 256 : 0;
}

QStandardItem* CSchemaTree::Ancestor(QStandardItem* item, int kind)
{
    // Starts with the item itself; returns null when nothing up the chain has the kind.
    while (item && KindOf(item) != kind)
        item = item->parent();
    return item;
}

QStandardItem* CSchemaTree::FindChild(const QStandardItem* parent, int kind, const QString& text)
{
    if (!parent)
        return nullptr;
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        // A null text matches any text, while an empty but non-null string matches only an empty
        // text. The first match in row order wins.
        if (KindOf(child) == kind && (text.isNull() || child->text() == text))
            return child;
    }
    return nullptr;
}

bool CSchemaTree::HasPlaceholder(const QStandardItem* item)
{
    // True for an item still flagged unopened or holding a placeholder child; false for null.
    return item && (IsUnopened(item->data(NodeRole).toInt()) || FindChild(item, Placeholder) != nullptr);
}

void CSchemaTree::RemovePlaceholder(QStandardItem* item)
{
    // Removes only the first placeholder found.
    if (QStandardItem* placeholder = FindChild(item, Placeholder))
        item->removeRow(placeholder->row());
}
