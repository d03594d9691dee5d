#pragma once

#include "catalog/DSNObserver.h"
#include "catalog/CatalogReads.h"
#include "catalog/ZConnections.h"
#include "catalog/SchemaBrowserCommands.h"
#include "catalog/SchemaTree.h"
#include "ui/DockablePane.h"
#include "workbench/SearchParams.h"

#include <QHash>
#include <QStringList>

class CODBCTable;
class CZDatabase;
class QAction;
class CZConnections;
class QMenu;
class QModelIndex;
class QToolBar;
class QTreeView;

// What the schema browser asks of the program around it.
class CSchemaBrowserHost
{
public:
    virtual ~CSchemaBrowserHost() = default;
    // The owner of the program's connections: whether a data source is connected, its open
    // database object for what its catalog cache holds, and a lease for every read from the driver.
    virtual const CZConnections& Connections() const = 0;
    // The program's catalog reads on workers, shared with its "Aktualisieren" and the reads after
    // a connect, so that two of them never compete for one connection.
    virtual CCatalogReads& CatalogReads() = 0;
    virtual bool Connect(const CZDSN& dsn) = 0;
    virtual bool Disconnect(const CZDSN& dsn) = 0;
    virtual void SetActiveDSN(const CZDSN& dsn) = 0;
    virtual void NewQuery(const CZDSN& dsn, const QString& text) = 0;
    virtual bool HasActiveView() const = 0;
    virtual void SetDocumentDSN(const CZDSN& dsn) = 0;
    virtual void ShowDataTypes(const CZDSN& dsn, const QString& typeName) = 0;
    virtual void ShowConformance(const CZDSN& dsn) = 0;
    virtual void NewDataSource(const QString& driver, int dsnType) = 0;
    virtual void EditDataSource(const CZDSN& dsn) = 0;
    virtual void DeleteDataSource(const CZDSN& dsn) = 0;
    // The scripts, snippets and saved queries made from catalog objects.
    virtual void GenerateScript(int command, const CZDSN& dsn, CZODBCObject* object) = 0;
};

// The dockable tree of data sources, their catalog and the drivers. It hears of data sources,
// connections and catalog objects from the DSN manager and reads a table's columns, indexes and
// keys only when the user opens their folder.
class CSchemaBrowserBar : public CZDockablePane, public CDSNObserver, public CSearchSpace
{
    Q_OBJECT
public:
    explicit CSchemaBrowserBar(CSchemaBrowserHost& host, QWidget* parent = nullptr);
    ~CSchemaBrowserBar() override;

    // Builds the whole tree anew; Clear empties it.
    void Fill();
    void Clear();

    // The tree with every table heard of so far.
    CSchemaTree& Tree()
    {
        FlushTables();
        return m_tree;
    }
    QTreeView* GetTreeView() const { return m_view; }
    QToolBar* GetToolbar() const { return m_toolbar; }
    QAction* GetAction(int id) const { return m_actions.value(id); }
    QAction* GetCustomizeAction() const { return m_customize; }

    // The tool bar's commands in their order (0: separator), and the ones the user took off it.
    static QList<int> ToolbarButtons();
    QList<int> GetHiddenButtons() const { return m_hiddenButtons; }
    void SetHiddenButtons(const QList<int>& hidden);

    // The view's index of a tree item.
    QModelIndex IndexOf(const QStandardItem* item) const;
    // The tree item of a view's index.
    QStandardItem* ItemAt(const QModelIndex& index) const;
    QStandardItem* CurrentItem() const;
    void SelectItem(QStandardItem* item);
    // What double-click, expansion and the commands do with an item.
    void Activate(QStandardItem* item);
    // False when the folder stays closed (nothing found, or the connection is busy).
    bool Expand(QStandardItem* item);
    bool Execute(int id);
    void UpdateCommands();
    CSchemaCommandState CommandState() const;
    // The menu the right mouse button opens over an item of that kind (null for none); owned by the caller.
    QMenu* CreateContextMenu(int kind);

    // "SELECT a,\n       b\n  FROM t" of the table's known columns, "*" without any.
    static QString PlainSelect(const QString& table, const QStringList& columns);

    // Entries "Name;query text" served by the commands "Abfrage 1" to "Abfrage 10".
    void SetUserQueries(const QStringList& queries) { m_userQueries = queries; }

    bool IsCommandAvailable(int id, bool& enabled) const override;

    // Find next over the items the tree holds (folders not yet opened hold nothing), in the order
    // they stand, from the current item on; no wrap-around.
    bool Search() override;

    void OnConnected(const CZDSN& dsn) override;
    void OnDisconnected(const CZDSN& dsn) override;
    void OnDSNAdded(const CZDSN& dsn) override;
    void OnDSNRemoved(const CZDSN& dsn) override;
    void OnTableAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnTableRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnColumnAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnColumnRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnStatisticsAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnStatisticsRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnPrimaryKeyAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnPrimaryKeyRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnForeignKeyAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnForeignKeyRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnProcedureAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnProcedureRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnProcedureColumnAdded(const CZDSN& dsn, CZODBCObject* object) override;

    // The warning of a folder that the read left empty, as the user reads it.
    static QString EmptyFolderText(int kind, const QString& table);
    static QString UnsupportedText(int kind);
    static QString BusyText(const CZDSN& dsn);

signals:
    // "Anpassen ..." of the tool bar: the main window owns the dialog and where the choice is kept.
    void customizeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Tables arrive one notification each while a catalog is read; they go into the tree together,
    // at the next turn of the event loop or before anything else needs the tree.
    void FlushTables();
    void BuildToolbar();
    void BuildActions();
    void InsertChild(const CZDSN& dsn, CZODBCObject* object, int kind);
    const CODBCTable* FindTable(const CZDSN& dsn, const QString& name) const;
    void OnCurrentChanged(QStandardItem* item);
    void Warn(const CZDSN& dsn, const QString& text) const;
    void ShowContextMenu(const QPoint& position);
    bool ExecuteOn(int id, QStandardItem* item);

    CSchemaBrowserHost& m_host;
    CSchemaTree m_tree;
    QTreeView* m_view = nullptr;
    QToolBar* m_toolbar = nullptr;
    QHash<int, QAction*> m_actions;
    QAction* m_customize = nullptr;
    QList<int> m_hiddenButtons;
    QStringList m_userQueries;
    bool m_filled = false;
    QList<QPair<CZDSN, CODBCTable*>> m_pendingTables;
    // "Aktualisieren" reads on a worker; the tree follows the cache's announcements.
};
