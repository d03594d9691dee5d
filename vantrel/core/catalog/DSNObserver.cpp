/*
 * Ties each observer's registration with the global DSN manager to the object's lifetime and gives
 * every notification an empty default body, so a subclass overrides only the notifications it
 * wants. The constructor adds the object to the manager's list and the destructor takes it out
 * again. The manager only keeps the pointer and does not own the observer.
 */
#include "catalog/DSNObserver.h"

#include "catalog/DSNManager.h"

CDSNObserver::CDSNObserver()
{
    // Once this has run, the manager can call the object. A notification reaching it while only
    // the base part exists goes to the empty defaults below, because virtual calls made during
    // construction resolve to this class.
    DSNManager().AddObserver(this);
}

CDSNObserver::~CDSNObserver()
{
    // Removing an observer the manager does not know does nothing. So this line is harmless even
    // if the observer was taken out earlier by another path.
    DSNManager().RemoveObserver(this);
}

// Each default ignores its arguments. An override of a Removed notification must not keep the
// object pointer, because the object is deleted after the call.
void CDSNObserver::OnObjectSelected(CZODBCObject*) {}
void CDSNObserver::OnDSNSelected(const CZDSN&) {}
void CDSNObserver::OnFolderSelected(const QString&) {}
void CDSNObserver::OnConnected(const CZDSN&) {}
void CDSNObserver::OnDisconnected(const CZDSN&) {}
void CDSNObserver::OnDSNAdded(const CZDSN&) {}
void CDSNObserver::OnDSNRemoved(const CZDSN&) {}
void CDSNObserver::OnTableAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnTableUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnTableRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnColumnAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnColumnUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnColumnRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnStatisticsAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnStatisticsUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnStatisticsRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnPrimaryKeyAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnPrimaryKeyUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnPrimaryKeyRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnForeignKeyAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnForeignKeyUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnForeignKeyRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnProcedureAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnProcedureUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnProcedureRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnProcedureColumnAdded(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnProcedureColumnUpdated(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnProcedureColumnRemoved(const CZDSN&, CZODBCObject*) {}
void CDSNObserver::OnPluginsChanged() {}
