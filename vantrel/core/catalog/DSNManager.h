#pragma once

#include "ZDSN.h"

#include <QList>
#include <QString>

#include <functional>

class CDSNObserver;
class CZODBCObject;

// The one place of the program that knows every data source and the hub through which windows
// hear of selections, connections, data sources and catalog changes. Observers are called in
// registration order, synchronously, on the user-interface thread (a notification from another
// thread waits there until they are done).
class CDSNManager
{
public:
    CDSNManager();
    ~CDSNManager();
    CDSNManager(const CDSNManager&) = delete;
    CDSNManager& operator=(const CDSNManager&) = delete;

    // Registering twice keeps one entry; removing an unknown observer does nothing. Both are safe
    // while a notification is being delivered: an observer removed then is not called any more,
    // one added then hears from the next notification on.
    void AddObserver(CDSNObserver* observer);
    void RemoveObserver(CDSNObserver* observer);
    bool IsRegistered(const CDSNObserver* observer) const { return m_observers.contains(observer); }
    int GetObserverCount() const { return int(m_observers.size()); }

    // Rebuilds the list: user and system data sources, the .dsn files of the file-DSN directory,
    // then the further ones. False when the driver manager's list could not be read.
    bool Reload();
    // Reloads and tells the observers which data sources appeared or disappeared; a vanished data
    // source that is connected loses its connection first. Without a list nothing changes.
    void Refresh();

    int GetCount() const { return int(m_dataSources.size()); }
    // The empty descriptor for an index outside the list.
    const CZDSN& GetDSN(int index) const;
    int FindDSN(const CZDSN& dsn) const;
    const QList<CZDSN>& GetDataSources() const { return m_dataSources; }

    // File data sources kept outside the file-DSN directory; they survive reloads.
    bool AddFurtherDSN(const CZDSN& dsn);
    bool RemoveFurtherDSN(const CZDSN& dsn);

    int GetUserDSNCount() const { return m_userCount; }
    int GetSystemDSNCount() const { return m_systemCount; }
    int GetFileDSNCount() const { return m_fileCount; }

    // The connection registry answers whether a data source is connected and closes it without
    // asking; without it no data source counts as connected.
    using IsConnectedFunction = std::function<bool(const CZDSN&)>;
    using CloseFunction = std::function<void(const CZDSN&)>;
    void SetConnectionHandlers(IsConnectedFunction isConnected, CloseFunction close);

    // Sets the six catalog macros from the object (emptied for a null object), then notifies.
    void NotifyObjectSelected(CZODBCObject* object);
    void NotifyDSNSelected(const CZDSN& dsn);
    void NotifyFolderSelected(const QString& text);
    void NotifyConnected(const CZDSN& dsn);
    void NotifyDisconnected(const CZDSN& dsn);
    // One of the two above: what a connection service tells after a connect or disconnect.
    void NotifyConnection(const CZDSN& dsn, bool connected);
    void NotifyDSNAdded(const CZDSN& dsn);
    void NotifyDSNRemoved(const CZDSN& dsn);

    void NotifyTableAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyTableUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyTableRemoved(const CZDSN& dsn, CZODBCObject* object);
    void NotifyColumnAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyColumnUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyColumnRemoved(const CZDSN& dsn, CZODBCObject* object);
    void NotifyStatisticsAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyStatisticsUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyStatisticsRemoved(const CZDSN& dsn, CZODBCObject* object);
    void NotifyPrimaryKeyAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyPrimaryKeyUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyPrimaryKeyRemoved(const CZDSN& dsn, CZODBCObject* object);
    void NotifyForeignKeyAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyForeignKeyUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyForeignKeyRemoved(const CZDSN& dsn, CZODBCObject* object);
    void NotifyProcedureAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyProcedureUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyProcedureRemoved(const CZDSN& dsn, CZODBCObject* object);
    void NotifyProcedureColumnAdded(const CZDSN& dsn, CZODBCObject* object);
    void NotifyProcedureColumnUpdated(const CZDSN& dsn, CZODBCObject* object);
    void NotifyProcedureColumnRemoved(const CZDSN& dsn, CZODBCObject* object);

    void NotifyPluginsChanged();

    // The names of the macros NotifyObjectSelected sets.
    static const QStringList& CatalogMacroNames();

private:
    template <typename Function, typename... Args>
    void Broadcast(Function function, const Args&... args);

    QList<CDSNObserver*> m_observers;
    QList<CZDSN> m_dataSources;
    QList<CZDSN> m_furtherDSNs;
    CZDSN m_emptyDSN;
    int m_userCount = 0;
    int m_systemCount = 0;
    int m_fileCount = 0;
    IsConnectedFunction m_isConnected;
    CloseFunction m_close;
};

// The program's one DSN manager; it lives until the process ends.
CDSNManager& DSNManager();
