#pragma once

#include <QString>

class CZDSN;
class CZODBCObject;

// A window that wants to hear of data sources, connections and catalog changes. It registers
// with the global DSN manager while it lives; every notification does nothing unless overridden.
class CDSNObserver
{
public:
    CDSNObserver();
    virtual ~CDSNObserver();
    CDSNObserver(const CDSNObserver&) = delete;
    CDSNObserver& operator=(const CDSNObserver&) = delete;

    virtual void OnObjectSelected(CZODBCObject* object);
    virtual void OnDSNSelected(const CZDSN& dsn);
    virtual void OnFolderSelected(const QString& text);
    virtual void OnConnected(const CZDSN& dsn);
    virtual void OnDisconnected(const CZDSN& dsn);
    virtual void OnDSNAdded(const CZDSN& dsn);
    virtual void OnDSNRemoved(const CZDSN& dsn);

    // The catalog of the connection to `dsn` was read: the object was new to its cache (added),
    // known and read again (updated), or known and no longer found (removed; it is deleted
    // right after the call).
    virtual void OnTableAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnTableUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnTableRemoved(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnColumnAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnColumnUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnColumnRemoved(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnStatisticsAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnStatisticsUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnStatisticsRemoved(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnPrimaryKeyAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnPrimaryKeyUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnPrimaryKeyRemoved(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnForeignKeyAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnForeignKeyUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnForeignKeyRemoved(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnProcedureAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnProcedureUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnProcedureRemoved(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnProcedureColumnAdded(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnProcedureColumnUpdated(const CZDSN& dsn, CZODBCObject* object);
    virtual void OnProcedureColumnRemoved(const CZDSN& dsn, CZODBCObject* object);

    virtual void OnPluginsChanged();
};
