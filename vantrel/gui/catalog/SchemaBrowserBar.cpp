/*
 * Presents ODBC drivers, data sources and their catalog objects as a tree in a dockable pane, with
 * a toolbar, context menus and a search over the items. The model lives in m_tree, and the view
 * sees it only through ImageProxy, so every index passes through IndexOf or ItemAt. Catalog
 * notifications arrive through the On...Added and On...Removed handlers. Added tables are queued
 * in m_pendingTables and inserted in batches by FlushTables, which most other handlers and
 * commands call first. Folders are read only when expanded. Commands are checked against
 * CommandState before ExecuteOn passes them to the host.
 */
#include "catalog/SchemaBrowserBar.h"

#include "ZDataSources.h"
#include "ZFunctions.h"
#include "catalog/DSNManager.h"
#include "catalog/ODBCProcedureObjects.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/Schema.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "engine/Makros.h"
#include "engine/ReportReceiver.h"
#include "resources/CommandIcons.h"
#include "resources/SchemaImages.h"
#include "shell/ShellTexts.h"
#include "shell/ToolbarLayout.h"
#include "ui/WaitCursor.h"
#include "workbench/LocalKeys.h"
#include "workbench/SearchActions.h"

#include <QAction>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <sqlext.h>

#include <utility>

namespace {

// Gives every item the picture of its image number.
class ImageProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the low eight bits of the node value pick the picture: a value of 260 shows image
        // 4.
        if (role == Qt::DecorationRole)
            return SchemaImages::Image(QIdentityProxyModel::data(index, CSchemaTree::NodeRole).toInt() % 256);
        return QIdentityProxyModel::data(index, role);
    }
    // A table not yet opened has no rows but is shown as one that can be opened.
    bool hasChildren(const QModelIndex& parent) const override
    {
        // An unopened table gets an expand arrow although it has no rows yet; expanding it calls
        // Expand, which adds the table's folders.
        return QIdentityProxyModel::hasChildren(parent)
            || (parent.isValid() && CSchemaTree::IsUnopened(QIdentityProxyModel::data(parent, CSchemaTree::NodeRole).toInt()));
    }
};

// The ODBC function a folder's catalog call needs, 0 for those every driver has.
SQLUSMALLINT RequiredFunction(int kind)
{
    // Expand checks a nonzero function against the driver before reading the folder; 0 skips that
    // check.
    switch (kind) {
    case CSchemaTree::PrimaryKeyFolder:
        return SQL_API_SQLPRIMARYKEYS;
    case CSchemaTree::ForeignKeyFolder:
        return SQL_API_SQLFOREIGNKEYS;
    case CSchemaTree::ProcedureFolder:
    case CSchemaTree::Procedure:
        return SQL_API_SQLPROCEDURES;
    default:
        return 0;
    }
}

// Cleared whenever a non-object item becomes current, so they never keep a name from an earlier
// selection.
const QString kCatalogMakros[] = {QStringLiteral(".IndexName"), QStringLiteral(".ProcedureName"),
                                  QStringLiteral(".PrimaryKeyName"), QStringLiteral(".ForeignKeyName")};

}

CSchemaBrowserBar::CSchemaBrowserBar(CSchemaBrowserHost& host, QWidget* parent)
    : CZDockablePane(QStringLiteral("Schema-Browser"), parent), m_host(host)
{
    setObjectName(QStringLiteral("SchemaBrowser"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new QToolBar(QStringLiteral("Schema-Browser"), body);
    m_toolbar->setAccessibleName(QStringLiteral("Schema-Browser"));
    m_toolbar->setObjectName(QStringLiteral("SchemaBrowserToolbar"));
    m_toolbar->setIconSize(QSize(16, 16));
    layout->addWidget(m_toolbar);

    m_view = new QTreeView(body);
    m_view->setAccessibleName(QStringLiteral("Schema-Browser"));
    m_view->setHeaderHidden(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true);
    m_view->setIconSize(QSize(18, 18));
    m_view->setExpandsOnDoubleClick(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view never sees m_tree's model directly. Indexes from the view must go through ItemAt,
    // and indexes for it through IndexOf.
    auto* proxy = new ImageProxy(this);
    proxy->setSourceModel(&m_tree.Model());
    m_view->setModel(proxy);
    layout->addWidget(m_view);
    setWidget(body);
    SetSecondWindow(m_view);

    // BuildToolbar looks up and changes actions in m_actions, so BuildActions must run first.
    BuildActions();
    BuildToolbar();
    new CSearchActions(*this, *this);
    // The tree's keys win over the same keys of the main window's menu.
    (new CLocalKeys(m_view))->AddActionsOf(this);

    // A folder that Expand cannot read is collapsed again, so it does not stay open.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        QStandardItem* item = ItemAt(index);
        if (item && !Expand(item))
            m_view->collapse(index);
    });
    connect(m_view, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { Activate(ItemAt(index)); });
    // A click on an item without a data source makes the host's active data source an empty-named
    // system one.
    connect(m_view, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const CZDSN dsn = m_tree.DSNOf(ItemAt(index));
        m_host.SetActiveDSN(dsn.IsValid() ? dsn : CZDSN(QString(), CZDSN::DSN_SYSTEM));
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { OnCurrentChanged(ItemAt(index)); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &CSchemaBrowserBar::ShowContextMenu);
}

CSchemaBrowserBar::~CSchemaBrowserBar()
{
    // The tree's ties to catalog objects must not outlive the observer registration.
    m_tree.Clear();
}

void CSchemaBrowserBar::BuildActions()
{
    // One action per command, keyed by its id; each action triggers Execute, which checks the
    // enabled state again.
    for (const CSchemaCommand& command : SchemaBrowserCommands::All()) {
        auto* action = new QAction(command.text, this);
        action->setObjectName(QStringLiteral("schema%1").arg(command.id));
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        m_actions.insert(id, action);
    }
    // value() returns null for an id not in the map, so the command list must contain
    // SortedInsert.
    QAction* sorted = m_actions.value(SchemaCmd::SortedInsert);
    sorted->setText(QStringLiteral("Sortiert einfügen"));
    sorted->setCheckable(true);
}

QList<int> CSchemaBrowserBar::ToolbarButtons()
{
    // 0 stands for a separator, both here and in SetHiddenButtons.
    return {SchemaCmd::Connect,   SchemaCmd::Disconnect, 0, SchemaCmd::NewQuery, SchemaCmd::DataTypes, 0,
            SchemaCmd::Refresh, SchemaCmd::SortedInsert};
}

void CSchemaBrowserBar::BuildToolbar()
{
    // The frame's pictures where it has them (a new query is its "new file").
    const QHash<int, QIcon> icons = {
        {SchemaCmd::Connect, CommandIcons::ForCommand(SchemaCmd::Connect)},
        {SchemaCmd::Disconnect, CommandIcons::ForCommand(SchemaCmd::Disconnect)},
        {SchemaCmd::NewQuery, CommandIcons::ForCommand(SchemaCmd::NewQuery)},
        {SchemaCmd::DataTypes, CommandIcons::ForCommand(SchemaCmd::DataTypes)},
        {SchemaCmd::Refresh, style()->standardIcon(QStyle::SP_BrowserReload)},
        {SchemaCmd::SortedInsert, style()->standardIcon(QStyle::SP_ArrowDown)},
    };
    // Tooltips use the command text with its mnemonic marks removed, so "&Refresh" becomes
    // "Refresh". Commands without such a text keep the action's own text.
    for (const int id : ToolbarButtons()) {
        if (id == 0)
            continue;
        QAction* action = m_actions.value(id);
        action->setIcon(icons.value(id));
        action->setToolTip(SchemaBrowserCommands::Text(id).isEmpty() ? action->text()
                                                                    : QString(SchemaBrowserCommands::Text(id)).remove(u'&'));
    }
    m_customize = new QAction(QStringLiteral("Anpassen ..."), this);
    m_customize->setObjectName(QStringLiteral("schemaCustomize"));
    connect(m_customize, &QAction::triggered, this, &CSchemaBrowserBar::customizeRequested);
    // Called last because it adds m_customize, created just above; an empty list builds the full
    // toolbar.
    SetHiddenButtons({});
}

void CSchemaBrowserBar::SetHiddenButtons(const QList<int>& hidden)
{
    m_hiddenButtons = hidden;
    // The toolbar is rebuilt from scratch; the actions themselves stay in m_actions, so their
    // enabled and checked states survive.
    m_toolbar->clear();
    for (const int id : CToolbarLayout::Visible(ToolbarButtons(), hidden)) {
        if (id == 0)
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(m_actions.value(id));
    }
    // The customize entry is always added after a separator, so a toolbar with every button hidden
    // can still be customized.
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_customize);
}

void CSchemaBrowserBar::showEvent(QShowEvent* event)
{
    CZDockablePane::showEvent(event);
    // The tree is filled on the first show, and again on the first show after Clear resets
    // m_filled.
    if (!m_filled)
        Fill();
}

void CSchemaBrowserBar::Fill()
{
    const CZWaitCursor wait;
    m_view->setUpdatesEnabled(false);
    // Queued tables are dropped with the old tree; OnDSNAdded below reads a connected source's
    // tables from its cache anyway.
    m_pendingTables.clear();
    m_tree.Reset();
    m_filled = true;
    DSNManager().Refresh();
    // Data sources the manager knew before this fill raise no notification.
    for (const CZDSN& dsn : DSNManager().GetDataSources())
        OnDSNAdded(dsn);
    QStringList drivers;
    KELV::ODBC::GetDriverNames(drivers);
    m_tree.InsertDrivers(drivers);
    CZReport report;
    report.SetInfo(ShellTexts::CountPhrase(int(drivers.size()), QStringLiteral("ODBC-Treiber"),
                                           QStringLiteral("ODBC-Treiber"), QStringLiteral("gefunden")));
    SendReportTo(report, nullptr);
    // The root is expanded only after drivers and data sources are in, while view updates are
    // still off.
    m_view->expand(IndexOf(m_tree.Root()));
    m_view->setUpdatesEnabled(true);
    // Enabled states depend on the current item, which the reset may have changed.
    UpdateCommands();
}

void CSchemaBrowserBar::Clear()
{
    const CZWaitCursor wait;
    m_view->setUpdatesEnabled(false);
    m_pendingTables.clear();
    m_tree.Clear();
    m_filled = false;
    m_view->setUpdatesEnabled(true);
}

QModelIndex CSchemaBrowserBar::IndexOf(const QStandardItem* item) const
{
    auto* proxy = static_cast<QIdentityProxyModel*>(m_view->model());
    // A null item maps to the invalid index; given to SelectItem, that clears the current item.
    return item ? proxy->mapFromSource(item->index()) : QModelIndex();
}

QStandardItem* CSchemaBrowserBar::ItemAt(const QModelIndex& index) const
{
    auto* proxy = static_cast<QIdentityProxyModel*>(m_view->model());
    return m_tree.Model().itemFromIndex(proxy->mapToSource(index));
}

QStandardItem* CSchemaBrowserBar::CurrentItem() const
{
    return ItemAt(m_view->currentIndex());
}

namespace {

// Every item below `parent` in the order the tree shows them, collapsed branches included.
void collectItems(QStandardItem* parent, QList<QStandardItem*>& items)
{
    // Pre-order, depth first: for A with children B (which holds C) and D, the list is B, C, D.
    // Only items already in the model are found, so an unread folder adds just what it holds.
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem* child = parent->child(row);
        if (!child)
            continue;
        items.append(child);
        collectItems(child, items);
    }
}

// Items compared between two looks at the Escape key.
constexpr int SearchBlock = 2048;

}

bool CSchemaBrowserBar::Search()
{
    // Pending tables are inserted first so they can be found.
    FlushTables();
    QList<QStandardItem*> items;
    collectItems(m_tree.Model().invisibleRootItem(), items);
    const int direction = m_params.m_searchUp ? -1 : 1;
    // The search starts next to the current item and never tests that item itself. With no current
    // item, it starts at the first item going down, or at the last going up.
    const int current = items.indexOf(CurrentItem());
    int index = current < 0 ? (direction > 0 ? 0 : int(items.size()) - 1) : current + direction;
    m_params.m_cancelled = false;
    m_params.m_position = 0;
    // m_total counts blocks, not items: 5000 items give 2, and progress steps come at the 2048th
    // and 4096th visited item.
    m_params.m_total = int(items.size()) / SearchBlock;
    // The search stops at either end of the list without wrapping around.
    for (int visited = 1; index >= 0 && index < items.size(); index += direction, ++visited) {
        if (visited % SearchBlock == 0) {
            OnSearchStep();
            // A cancel returns false, just as when nothing matched.
            if (CheckCancel())
                return false;
        }
        // Placeholders of unread folders are never a match.
        if (CSchemaTree::KindOf(items.at(index)) != CSchemaTree::Placeholder && m_params.Matches(items.at(index)->text())) {
            // Setting the current index emits currentChanged, so OnCurrentChanged runs as for a
            // choice made by the user.
            SelectItem(items.at(index));
            m_view->scrollTo(IndexOf(items.at(index)));
            return true;
        }
    }
    return false;
}

void CSchemaBrowserBar::SelectItem(QStandardItem* item)
{
    m_view->setCurrentIndex(IndexOf(item));
}

// ---------------------------------------------------------------------------------------------
// Data sources and connections

void CSchemaBrowserBar::OnDSNAdded(const CZDSN& dsn)
{
    // Every notification handler except OnTableAdded, OnDisconnected and OnTableRemoved flushes
    // queued tables first, so the tree takes changes in the order they were announced.
    FlushTables();
    // Before the first fill there is no root; Fill then adds every known data source itself.
    if (!m_tree.Root())
        return;
    QStandardItem* item = m_tree.InsertDSN(dsn);
    QString preferred;
    LE::MAKROS::GetMakroValue(QStringLiteral(".PreferredDSN"), preferred);
    // The data source named by the .PreferredDSN makro is shown in bold.
    if (item && !preferred.isEmpty() && item->text() == preferred) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    // Nothing more happens for a source that InsertDSN did not add, or that has no open
    // connection.
    const CZDatabase* database = item ? m_host.Connections().GetDatabase(dsn) : nullptr;
    if (!database)
        return;
    // Connected before the tree was built: its tables are in the cache, not announced again.
    m_tree.SetConnected(dsn, true);
    if (CZSchema* schema = database->GetSchema()) {
        QList<CODBCTable*> tables;
        schema->GetTables(tables);
        m_tree.InsertTables(dsn, tables);
        QList<CODBCProcedures*> procedures;
        schema->GetProcedures(procedures);
        for (CODBCProcedures* procedure : std::as_const(procedures))
            m_tree.InsertProcedure(dsn, procedure);
    }
}

void CSchemaBrowserBar::OnDSNRemoved(const CZDSN& dsn)
{
    FlushTables();
    m_tree.RemoveDSN(dsn);
}

void CSchemaBrowserBar::OnConnected(const CZDSN& dsn)
{
    FlushTables();
    m_tree.SetConnected(dsn, true);
    UpdateCommands();
}

void CSchemaBrowserBar::OnDisconnected(const CZDSN& dsn)
{
    // The closed connection's cache is gone, its pending tables with it.
    m_pendingTables.removeIf([&dsn](const QPair<CZDSN, CODBCTable*>& entry) { return entry.first == dsn; });
    if (QStandardItem* item = m_tree.FindDSN(dsn))
        m_view->collapse(IndexOf(item));
    m_tree.SetConnected(dsn, false);
    UpdateCommands();
}

// ---------------------------------------------------------------------------------------------
// Catalog objects

void CSchemaBrowserBar::OnTableAdded(const CZDSN& dsn, CZODBCObject* object)
{
    // Only tables come with this notification.
    auto* table = static_cast<CODBCTable*>(object);
    // Ignored before the first fill; Fill reads connected sources' tables from the cache.
    if (!table || !m_tree.Root())
        return;
    // Only the first table of a batch schedules a flush, so 500 tables announced in a row cost one
    // timer and one FlushTables call.
    if (m_pendingTables.isEmpty())
        QTimer::singleShot(0, this, &CSchemaBrowserBar::FlushTables);
    m_pendingTables.append({dsn, table});
}

void CSchemaBrowserBar::FlushTables()
{
    // Taken first: inserting may make the DSN manager's item, which must not flush again.
    const QList<QPair<CZDSN, CODBCTable*>> pending = std::exchange(m_pendingTables, {});
    // Consecutive entries of the same data source form one batch: A t1, A t2, B t3, A t4 become
    // three InsertTables calls (A with t1 and t2, B with t3, then A with t4). A timer that fires
    // after another handler has flushed finds an empty list and does nothing.
    for (qsizetype first = 0; first < pending.size();) {
        qsizetype end = first;
        QList<CODBCTable*> tables;
        while (end < pending.size() && pending[end].first == pending[first].first)
            tables.append(pending[end++].second);
        m_tree.InsertTables(pending[first].first, tables);
        first = end;
    }
}

const CODBCTable* CSchemaBrowserBar::FindTable(const CZDSN& dsn, const QString& name) const
{
    // Without a connected database or its schema cache, nothing is found.
    const CZDatabase* database = m_host.Connections().GetDatabase(dsn);
    if (!database || !database->GetSchema())
        return nullptr;
    QList<CODBCTable*> tables;
    database->GetSchema()->GetTables(tables, name);
    // The cache finds names without regard to case; only the table of exactly this name counts.
    const CODBCTable* found = nullptr;
    for (const CODBCTable* table : tables) {
        if (table->GetTableName() != name)
            continue;
        // Two tables with exactly this name make the answer ambiguous, so null is returned. For
        // "Orders", a cache result of ORDERS and Orders gives Orders, but two Orders give null.
        if (found)
            return nullptr;
        found = table;
    }
    return found;
}

void CSchemaBrowserBar::InsertChild(const CZDSN& dsn, CZODBCObject* object, int kind)
{
    // A child whose table is missing or ambiguous does not reach the tree.
    if (const CODBCTable* table = FindTable(dsn, object->GetTableName()))
        m_tree.InsertTableChild(table, kind, object);
}

void CSchemaBrowserBar::OnColumnAdded(const CZDSN& dsn, CZODBCObject* object)
{
    FlushTables();
    InsertChild(dsn, object, CSchemaTree::Column);
}

void CSchemaBrowserBar::OnStatisticsAdded(const CZDSN& dsn, CZODBCObject* object)
{
    FlushTables();
    // The table statistics row has no index name and no place in the tree.
    if (!object->GetDisplayName().isEmpty())
        InsertChild(dsn, object, CSchemaTree::Index);
}

void CSchemaBrowserBar::OnPrimaryKeyAdded(const CZDSN& dsn, CZODBCObject* object)
{
    FlushTables();
    InsertChild(dsn, object, CSchemaTree::PrimaryKey);
}

void CSchemaBrowserBar::OnForeignKeyAdded(const CZDSN& dsn, CZODBCObject* object)
{
    FlushTables();
    // Kept under the referenced table, as the cache reads them.
    InsertChild(dsn, object, CSchemaTree::ForeignKey);
}

void CSchemaBrowserBar::OnProcedureAdded(const CZDSN& dsn, CZODBCObject* object)
{
    FlushTables();
    // Ignored before the first fill, like tables and data sources.
    if (m_tree.Root())
        m_tree.InsertProcedure(dsn, object);
}

void CSchemaBrowserBar::OnProcedureColumnAdded(const CZDSN& dsn, CZODBCObject* object)
{
    FlushTables();
    m_tree.InsertProcedureColumn(dsn, object);
}

void CSchemaBrowserBar::OnTableRemoved(const CZDSN&, CZODBCObject* object)
{
    // Deleted right after this call: it must not reach the tree later.
    m_pendingTables.removeIf([object](const QPair<CZDSN, CODBCTable*>& entry) { return entry.second == object; });
    // Other queued tables stay queued and are still inserted by the timer.
    m_tree.RemoveObject(object);
}

void CSchemaBrowserBar::OnColumnRemoved(const CZDSN&, CZODBCObject* object)
{
    FlushTables();
    m_tree.RemoveObject(object);
}

void CSchemaBrowserBar::OnStatisticsRemoved(const CZDSN&, CZODBCObject* object)
{
    FlushTables();
    m_tree.RemoveObject(object);
}

void CSchemaBrowserBar::OnPrimaryKeyRemoved(const CZDSN&, CZODBCObject* object)
{
    FlushTables();
    m_tree.RemoveObject(object);
}

void CSchemaBrowserBar::OnForeignKeyRemoved(const CZDSN&, CZODBCObject* object)
{
    FlushTables();
    m_tree.RemoveObject(object);
}

void CSchemaBrowserBar::OnProcedureRemoved(const CZDSN&, CZODBCObject* object)
{
    FlushTables();
    m_tree.RemoveObject(object);
}

// ---------------------------------------------------------------------------------------------
// Expanding a folder

QString CSchemaBrowserBar::EmptyFolderText(int kind, const QString& table)
{
    switch (kind) {
    case CSchemaTree::ColumnFolder:
        return QStringLiteral("Die Tabelle '%1' hat keine Spalten.").arg(table);
    case CSchemaTree::IndexFolder:
        return QStringLiteral("Die Tabelle '%1' hat keinen Index.").arg(table);
    case CSchemaTree::PrimaryKeyFolder:
        return QStringLiteral("Die Tabelle '%1' hat keinen Primärschlüssel.").arg(table);
    case CSchemaTree::ForeignKeyFolder:
        return QStringLiteral("Die Tabelle '%1' hat keine Fremdschlüssel.").arg(table);
    case CSchemaTree::ProcedureFolder:
        return QStringLiteral("Es existieren keine Prozeduren und/oder Funktionen.");
    default:
        return QString();
    }
}

QString CSchemaBrowserBar::UnsupportedText(int kind)
{
    switch (kind) {
    case CSchemaTree::PrimaryKeyFolder:
        return QStringLiteral("Primärschlüssel werden von Ihrem ODBC-Treiber nicht unterstützt "
                              "(SQL_API_SQLPRIMARYKEYS, vgl. Interface Conformance Level).");
    case CSchemaTree::ForeignKeyFolder:
        return QStringLiteral("Fremdschlüssel werden von Ihrem ODBC-Treiber nicht unterstützt "
                              "(SQL_API_SQLFOREIGNKEYS, vgl. Interface Conformance Level).");
    default:
        return QStringLiteral("Prozeduren und/oder Funktionen werden von Ihrem ODBC-Treiber nicht unterstützt "
                              "(SQL_API_SQLPROCEDURES).");
    }
}

QString CSchemaBrowserBar::BusyText(const CZDSN& dsn)
{
    return QStringLiteral("Die Verbindung zur Datenquelle '%1' wird gerade von einem laufenden Skript benutzt; "
                          "der Katalog kann erst danach gelesen werden.")
        .arg(dsn.GetDSN());
}

void CSchemaBrowserBar::Warn(const CZDSN& dsn, const QString& text) const
{
    CZReport report;
    report.SetWarning(text);
    report.SetSource(dsn.GetAsString());
    report.SetDialog(true);
    SendReportTo(report, nullptr);
}

bool CSchemaBrowserBar::Expand(QStandardItem* item)
{
    // Returns false when the folder cannot be read; the expanded handler then collapses it again.
    FlushTables();
    const int kind = CSchemaTree::KindOf(item);
    // A table gets only its folders here; each folder's contents are read when that folder is
    // expanded.
    if (kind == CSchemaTree::Table) {
        m_tree.AddTableFolders(item);
        return true;
    }
    const bool tableFolder = kind == CSchemaTree::ColumnFolder || kind == CSchemaTree::IndexFolder
        || kind == CSchemaTree::PrimaryKeyFolder || kind == CSchemaTree::ForeignKeyFolder;
    // Kinds with nothing to read expand as they are.
    if (!tableFolder && kind != CSchemaTree::ProcedureFolder && kind != CSchemaTree::Procedure)
        return true;
    // Read before: its objects are in the tree already.
    if (kind != CSchemaTree::ProcedureFolder && !CSchemaTree::HasPlaceholder(item))
        return true;
    const CZDSN dsn = m_tree.DSNOf(item);
    const CZDatabase* connected = m_host.Connections().GetDatabase(dsn);
    CZSchema* schema = connected ? connected->GetSchema() : nullptr;
    // A disconnected source cannot be read, so the folder closes without a warning.
    if (!schema)
        return false;
    const CZWaitCursor wait;
    // The lease fails while a running script holds the connection; the user is told, and the
    // folder stays closed.
    const CConnectionLease database = m_host.Connections().Lease(dsn, this);
    if (!database) {
        Warn(dsn, BusyText(dsn));
        return false;
    }
    // A driver without the needed catalog function gets a warning, and the folder stays closed.
    if (const SQLUSMALLINT function = RequiredFunction(kind);
        function && !KELV::ODBC::Functions::IsSupported(database->GetHDBC(), function)) {
        Warn(dsn, UnsupportedText(kind));
        return false;
    }
    // What the read finds goes into the tree here as well: objects the cache held before were
    // announced when the tree may not have shown them (a fill after the connect).
    if (kind == CSchemaTree::Procedure) {
        QList<CODBCProcedureColumn*> columns;
        const QString procedure = item->text();
        CCatalogReads::RunAside([&] { schema->GetProcedureColumns(columns, procedure); });
        for (CODBCProcedureColumn* column : std::as_const(columns))
            m_tree.InsertProcedureColumn(dsn, column);
        // A procedure without columns closes again, without a warning.
        return !columns.isEmpty();
    }
    if (kind == CSchemaTree::ProcedureFolder) {
        QList<CODBCProcedures*> procedures;
        // Only the count decides here; procedure items come from InsertProcedure, called by
        // OnDSNAdded and OnProcedureAdded.
        if (schema->GetProcedures(procedures) > 0)
            return true;
        Warn(dsn, EmptyFolderText(kind, QString()));
        return false;
    }
    // Table folders are read by the name of the table item above them; without that table's
    // object, nothing is read.
    const auto* table = static_cast<const CODBCTable*>(m_tree.ObjectOf(CSchemaTree::Ancestor(item, CSchemaTree::Table)));
    if (!table)
        return false;
    const QString name = table->GetTableName();
    const auto show = [this, table](const auto& objects, int childKind) {
        for (CZODBCObject* object : objects)
            m_tree.InsertTableChild(table, childKind, object);
    };
    if (kind == CSchemaTree::ColumnFolder) {
        QList<CODBCColumn*> columns;
        CCatalogReads::RunAside([&] { schema->GetColumns(columns, name); });
        show(columns, CSchemaTree::Column);
    } else if (kind == CSchemaTree::IndexFolder) {
        QList<CODBCStatistics*> indexes;
        CCatalogReads::RunAside([&] { schema->GetStatistics(indexes, name); });
        // The table's own statistics row has no index name and no place in the tree.
        indexes.removeIf([](const CODBCStatistics* index) { return index->GetDisplayName().isEmpty(); });
        show(indexes, CSchemaTree::Index);
    } else if (kind == CSchemaTree::PrimaryKeyFolder) {
        QList<CODBCPrimaryKey*> keys;
        CCatalogReads::RunAside([&] { schema->GetPrimaryKeys(keys, name); });
        show(keys, CSchemaTree::PrimaryKey);
    } else {
        QList<CODBCForeignKey*> keys;
        CCatalogReads::RunAside([&] { schema->GetForeignKeys(keys, name); });
        show(keys, CSchemaTree::ForeignKey);
    }
    // Success is judged by whether the folder still has its placeholder after the inserts, not by
    // the number of objects read.
    if (!CSchemaTree::HasPlaceholder(item))
        return true;
    Warn(dsn, EmptyFolderText(kind, name));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Selection, activation, commands

void CSchemaBrowserBar::OnCurrentChanged(QStandardItem* item)
{
    // Nothing happens when the current index is cleared.
    if (!item)
        return;
    const CZDSN dsn = m_tree.DSNOf(item);
    // Catalog objects are announced as the selected object; other items set the table and column
    // makros from their ancestors instead.
    if (CZODBCObject* object = m_tree.ObjectOf(item)) {
        DSNManager().NotifyObjectSelected(object);
    } else {
        const QStandardItem* table = CSchemaTree::Ancestor(item, CSchemaTree::Table);
        const QStandardItem* column = CSchemaTree::Ancestor(item, CSchemaTree::Column);
        // For example, an index folder under table T sets .TableName to T and .ColumnName to
        // empty.
        LE::MAKROS::SetMakroValue(QStringLiteral(".TableName"), table ? table->text() : QString(""));
        LE::MAKROS::SetMakroValue(QStringLiteral(".ColumnName"), column ? column->text() : QString(""));
        for (const QString& makro : kCatalogMakros)
            LE::MAKROS::SetMakroValue(makro, QString(""));
        // A data-source item announces its data source; every other non-object item announces its
        // text as a folder.
        if (CSchemaTree::KindOf(item) == CSchemaTree::DataSource)
            DSNManager().NotifyDSNSelected(dsn);
        else
            DSNManager().NotifyFolderSelected(item->text());
    }
    // As in the click handler, an item without a data source yields an empty-named system one.
    m_host.SetActiveDSN(dsn.IsValid() ? dsn : CZDSN(QString(), CZDSN::DSN_SYSTEM));
    UpdateCommands();
}

void CSchemaBrowserBar::Activate(QStandardItem* item)
{
    // Only a data source reacts here; a double click on other items just expands them through the
    // view.
    if (CSchemaTree::KindOf(item) != CSchemaTree::DataSource)
        return;
    const CZDSN dsn = m_tree.DSNOf(item);
    // Connects only when needed, then makes the source active either way.
    if (!m_host.Connections().IsConnected(dsn))
        m_host.Connect(dsn);
    m_host.SetActiveDSN(dsn);
}

CSchemaCommandState CSchemaBrowserBar::CommandState() const
{
    CSchemaCommandState state;
    const QStandardItem* item = CurrentItem();
    // -1 stands for no current item. IsEnabled and IsChecked see only this snapshot.
    state.kind = item ? CSchemaTree::KindOf(item) : -1;
    state.connected = item && m_host.Connections().IsConnected(m_tree.DSNOf(item));
    state.activeView = m_host.HasActiveView();
    state.userQueries = int(m_userQueries.size());
    state.sorted = m_tree.IsSorted();
    QString preferred;
    LE::MAKROS::GetMakroValue(QStringLiteral(".PreferredDSN"), preferred);
    // True when the current item's text equals the .PreferredDSN makro, the same test OnDSNAdded
    // uses for the bold font.
    state.preferred = item && !preferred.isEmpty() && item->text() == preferred;
    return state;
}

void CSchemaBrowserBar::UpdateCommands()
{
    const CSchemaCommandState state = CommandState();
    // Checkable actions also get their checked state, so the SortedInsert button follows
    // m_tree.IsSorted.
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        it.value()->setEnabled(SchemaBrowserCommands::IsEnabled(it.key(), state));
        if (it.value()->isCheckable())
            it.value()->setChecked(SchemaBrowserCommands::IsChecked(it.key(), state));
    }
}

bool CSchemaBrowserBar::IsCommandAvailable(int id, bool& enabled) const
{
    // False means the command is not this pane's: when the pane is inactive, for unknown ids, and
    // for PreferredDSN. enabled is written only when true is returned.
    if (!IsActive() || !m_actions.contains(id) || id == SchemaCmd::PreferredDSN)
        return false;
    enabled = SchemaBrowserCommands::IsEnabled(id, CommandState());
    return true;
}

bool CSchemaBrowserBar::Execute(int id)
{
    FlushTables();
    // The state is computed now rather than taken from the action, since the current item may have
    // changed after the last UpdateCommands.
    if (!SchemaBrowserCommands::IsEnabled(id, CommandState()))
        return false;
    return ExecuteOn(id, CurrentItem());
}

QString CSchemaBrowserBar::PlainSelect(const QString& table, const QStringList& columns)
{
    // For table T and columns A and B the text is "SELECT A,\n       B\n  FROM T"; no columns give
    // "SELECT *\n  FROM T".
    const QString list = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(",\n       "));
    return QStringLiteral("SELECT %1\n  FROM %2").arg(list, table);
}

bool CSchemaBrowserBar::ExecuteOn(int id, QStandardItem* item)
{
    // Returns true when the command was carried out. Cases that need a particular item kind check
    // it and return false otherwise.
    const CZDSN dsn = m_tree.DSNOf(item);
    const int kind = CSchemaTree::KindOf(item);
    CZODBCObject* object = m_tree.ObjectOf(item);
    switch (id) {
    case SchemaCmd::Connect:
        return m_host.Connect(dsn);
    case SchemaCmd::Disconnect:
        return m_host.Disconnect(dsn);
    case SchemaCmd::NewQuery:
        m_host.NewQuery(dsn, QString());
        return true;
    case SchemaCmd::SetInActiveEditor:
        m_host.SetDocumentDSN(dsn);
        return true;
    case SchemaCmd::DataTypes: {
        const auto* column = dynamic_cast<const CODBCColumn*>(object);
        m_host.ShowDataTypes(dsn, column ? column->GetTypeName() : QString());
        return true;
    }
    case SchemaCmd::Conformance:
        m_host.ShowConformance(dsn);
        return true;
    case SchemaCmd::Delete:
    case SchemaCmd::Edit:
        if (kind != CSchemaTree::DataSource)
            return false;
        if (id == SchemaCmd::Delete)
            m_host.DeleteDataSource(dsn);
        else
            m_host.EditDataSource(dsn);
        return true;
    case SchemaCmd::Refresh:
        // With Nothing, no read was started, and the command returns false without a warning.
        switch (m_host.CatalogReads().Refresh(dsn)) {
        case CCatalogReads::Started:
            return true;
        case CCatalogReads::Busy:
            Warn(dsn, BusyText(dsn));
            return false;
        case CCatalogReads::Nothing:
            break;
        }
        return false;
    case SchemaCmd::PlainSelect: {
        if (kind != CSchemaTree::Table)
            return false;
        QStringList columns;
        // Column names are read only when the connection can be leased; otherwise the query
        // selects *.
        if (const CConnectionLease database = m_host.Connections().Lease(dsn, this); database && database->GetSchema()) {
            const QString table = item->text();
            CCatalogReads::RunAside([&] { database->GetSchema()->GetColumnNames(columns, table); });
        }
        m_host.NewQuery(dsn, PlainSelect(item->text(), columns));
        return true;
    }
    case SchemaCmd::NewUserDSN:
    case SchemaCmd::NewSystemDSN:
    case SchemaCmd::NewFileDSN:
        if (kind != CSchemaTree::Driver)
            return false;
        // The driver's name is the item's text; the command id picks a user, system or file DSN.
        m_host.NewDataSource(item->text(), id == SchemaCmd::NewUserDSN     ? CZDSN::DSN_USER
                                           : id == SchemaCmd::NewSystemDSN ? CZDSN::DSN_SYSTEM
                                                                           : CZDSN::DSN_FILE);
        return true;
    case SchemaCmd::SortedInsert:
        m_tree.SetSorted(!m_tree.IsSorted());
        // Updated at once so the checkable action shows the new state.
        UpdateCommands();
        return true;
    default:
        break;
    }
    if (id >= SchemaCmd::UserQueryFirst && id <= SchemaCmd::UserQueryLast) {
        // Only the text after the first semicolon is used, after makro expansion. "Count;SELECT
        // COUNT(*) FROM T" opens a query with "SELECT COUNT(*) FROM T", and an entry without a
        // semicolon opens an empty query.
        const QString& entry = m_userQueries.value(id - SchemaCmd::UserQueryFirst);
        const qsizetype separator = entry.indexOf(u';');
        m_host.NewQuery(dsn, LE::MAKROS::Makro(separator < 0 ? QString() : entry.mid(separator + 1), QString("")));
        return true;
    }
    // Remaining ids may be script generation commands, which get the current item's object.
    if (SchemaBrowserCommands::IsScriptGeneration(id)) {
        m_host.GenerateScript(id, dsn, object);
        return true;
    }
    return false;
}

QMenu* CSchemaBrowserBar::CreateContextMenu(int kind)
{
    const QList<int> entries = SchemaBrowserCommands::ContextMenu(kind);
    // Kinds without a menu get null, and ShowContextMenu then shows nothing.
    if (entries.isEmpty())
        return nullptr;
    // The actions are shared with the toolbar, so their enabled states are refreshed before the
    // menu shows them.
    UpdateCommands();
    auto* menu = new QMenu(SchemaBrowserCommands::ContextMenuName(kind), m_view);
    for (int id : entries) {
        // 0 is a separator and -1 the submenu of table scripts: four statement kinds, each sent to
        // a window, the clipboard or a file.
        if (id == 0) {
            menu->addSeparator();
        } else if (id == -1) {
            QMenu* script = menu->addMenu(QStringLiteral("Skript für Tabelle als"));
            const struct {
                const char* title;
                int window, clipboard, file;
            } kinds[] = {{"&SELECT in", SchemaCmd::SelectWindow, SchemaCmd::SelectClipboard, SchemaCmd::SelectFile},
                         {"&INSERT in", SchemaCmd::InsertWindow, SchemaCmd::InsertClipboard, SchemaCmd::InsertFile},
                         {"&UPDATE in", SchemaCmd::UpdateWindow, SchemaCmd::UpdateClipboard, SchemaCmd::UpdateFile},
                         {"&DELETE in", SchemaCmd::DeleteWindow, SchemaCmd::DeleteClipboard, SchemaCmd::DeleteFile}};
            for (const auto& entry : kinds) {
                QMenu* sub = script->addMenu(QString::fromLatin1(entry.title));
                sub->addActions({m_actions.value(entry.window), m_actions.value(entry.clipboard),
                                 m_actions.value(entry.file)});
            }
        } else if (kind == CSchemaTree::Column && id == SchemaCmd::DataTypes) {
            // The column's own type: one more entry with the singular text.
            QAction* single = menu->addAction(QStringLiteral("Datentyp..."));
            // This entry takes the place of the shared DataTypes action in a column's menu. It is
            // not in m_actions, so the state check happens in Execute.
            connect(single, &QAction::triggered, this, [this] { Execute(SchemaCmd::DataTypes); });
        } else {
            menu->addAction(m_actions.value(id));
        }
    }
    return menu;
}

void CSchemaBrowserBar::ShowContextMenu(const QPoint& position)
{
    const QModelIndex index = m_view->indexAt(position);
    if (!index.isValid())
        return;
    // The clicked item becomes current first, so the menu's kind and the commands' state refer to
    // it.
    m_view->setCurrentIndex(index);
    QMenu* menu = CreateContextMenu(CSchemaTree::KindOf(CurrentItem()));
    if (!menu)
        return;
    // The menu is a child of the view and deletes itself once closed, so right clicks do not leave
    // menus behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(position));
}
