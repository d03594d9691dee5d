#pragma once

#include "ZDSN.h"
#include "catalog/DSNObserver.h"
#include "catalog/PropertyHints.h"
#include "ui/DockablePane.h"

class CZConnections;
class CZMFCPropertyGridCtrl;

// The properties of whatever the schema browser selects: a catalog object's groups, a data
// source's state, or a folder's name. The grid holds copies; the pane never reads an object after
// it was shown, so an object that goes away leaves nothing dangling.
class CPropertyBar : public CZDockablePane, public CDSNObserver
{
    Q_OBJECT
public:
    explicit CPropertyBar(const CZConnections& connections, QWidget* parent = nullptr);

    CZMFCPropertyGridCtrl* GetGrid() const { return m_grid; }
    void ShowGroups(const QList<CPropertyPaneGroup>& groups);
    void ShowHint(const CHint& hint);

    void OnObjectSelected(CZODBCObject* object) override;
    void OnDSNSelected(const CZDSN& dsn) override;
    void OnFolderSelected(const QString& text) override;
    void OnConnected(const CZDSN& dsn) override;
    void OnDisconnected(const CZDSN& dsn) override;
    void OnTableRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }
    void OnColumnRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }
    void OnStatisticsRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }
    void OnPrimaryKeyRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }
    void OnForeignKeyRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }
    void OnProcedureRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }
    void OnProcedureColumnRemoved(const CZDSN&, CZODBCObject* object) override { Forget(object); }

private:
    void Forget(const CZODBCObject* object);

    const CZConnections& m_connections;
    CZMFCPropertyGridCtrl* m_grid;
    // What is shown: a data source, the data source of a catalog object, or neither.
    CZDSN m_dsn;
    const CZODBCObject* m_object = nullptr;
};
