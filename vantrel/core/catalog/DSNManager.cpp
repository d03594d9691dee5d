/*
 * Keeps one process-wide list of data sources, its counts per kind and a set of observers. The
 * list is the driver manager's sources plus any added here. Refresh compares the reloaded list
 * with the previous one. For each source that vanished, it first closes a connection to it through
 * the given handlers, then reports removals and additions. Each Notify method broadcasts one
 * observer callback on the application's thread. Selecting a catalog object also sets the catalog
 * macros.
 */
#include "catalog/DSNManager.h"

#include "catalog/DSNObserver.h"

#include "ZDataSources.h"
#include "catalog/ODBCObject.h"
#include "engine/CrossThread.h"
#include "engine/Makros.h"

#include <QCoreApplication>

// The function-local static is created on the first call and shared by every caller.
CDSNManager& DSNManager()
{
    static CDSNManager manager;
    return manager;
}

CDSNManager::CDSNManager()
{
    m_observers.reserve(10);
}

CDSNManager::~CDSNManager() = default;

void CDSNManager::AddObserver(CDSNObserver* observer)
{
    // Null pointers and duplicates are ignored, so each observer is called at most once per
    // broadcast.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void CDSNManager::RemoveObserver(CDSNObserver* observer)
{
    m_observers.removeOne(observer);
}

template <typename Function, typename... Args>
void CDSNManager::Broadcast(Function function, const Args&... args)
{
    // An observer may remove itself or any other observer while it is being notified, e.g. by
    // closing a window: work on a copy and skip whoever left in the meantime.
    if (m_observers.isEmpty())
        return;
    // A script's catalog read runs on its worker thread; observers are windows.
    if (const QObject* application = QCoreApplication::instance(); application && !IsThreadOf(application)) {
        // Re-enters Broadcast on the application's thread, where the thread check above then
        // passes.
        RunOnThreadOf(application, [&] { Broadcast(function, args...); });
        return;
    }
    const QList<CDSNObserver*> observers = m_observers;
    for (CDSNObserver* observer : observers) {
        // An observer removed during this loop is skipped. One added during it is not called until
        // the next broadcast.
        if (m_observers.contains(observer))
            (observer->*function)(args...);
    }
}

bool CDSNManager::Reload()
{
    m_dataSources.clear();
    // The driver manager's list comes with the .dsn files of the file-DSN directory.
    const bool listed = KELV::ODBC::GetDataSources(m_dataSources);
    // The added sources are appended even when the driver manager's listing failed, and they are
    // counted with the rest.
    m_dataSources.append(m_furtherDSNs);

    m_userCount = m_systemCount = m_fileCount = 0;
    // Each source counts toward at most one kind. A source that is none of user, system or file
    // counts toward none.
    for (const CZDSN& dsn : std::as_const(m_dataSources)) {
        if (dsn.IsUserDSN())
            ++m_userCount;
        else if (dsn.IsSystemDSN())
            ++m_systemCount;
        else if (dsn.IsFileDSN())
            ++m_fileCount;
    }
    return listed;
}

void CDSNManager::Refresh()
{
    const QList<CZDSN> old = m_dataSources;
    // The list and counts are saved so that a failed reload can restore them.
    const int counts[] = {m_userCount, m_systemCount, m_fileCount};
    if (!Reload()) {
        // Nothing visible may change when the list could not be read.
        m_dataSources = old;
        m_userCount = counts[0];
        m_systemCount = counts[1];
        m_fileCount = counts[2];
        return;
    }
    // Removals come first. A connection to a vanished source is closed before observers hear it is
    // gone, and only when both handlers are set.
    for (const CZDSN& dsn : old) {
        if (m_dataSources.contains(dsn))
            continue;
        if (m_isConnected && m_close && m_isConnected(dsn))
            m_close(dsn);
        NotifyDSNRemoved(dsn);
    }
    // Loops over a copy, so an observer that changes the list during a notification does not
    // disturb the loop.
    const QList<CZDSN> current = m_dataSources;
    for (const CZDSN& dsn : current) {
        if (!old.contains(dsn))
            NotifyDSNAdded(dsn);
    }
}

const CZDSN& CDSNManager::GetDSN(int index) const
{
    // An out-of-range index gets the shared empty DSN instead of failing.
    if (index < 0 || index >= m_dataSources.size())
        return m_emptyDSN;
    return m_dataSources.at(index);
}

int CDSNManager::FindDSN(const CZDSN& dsn) const
{
    // Gives -1 when the source is not in the list.
    return int(m_dataSources.indexOf(dsn));
}

bool CDSNManager::AddFurtherDSN(const CZDSN& dsn)
{
    // The list is reloaded at once, so when the reload succeeds a newly listed source reaches
    // observers in this same call.
    m_furtherDSNs.append(dsn);
    Refresh();
    return true;
}

bool CDSNManager::RemoveFurtherDSN(const CZDSN& dsn)
{
    // The result says only whether the source was among the added ones. Refresh runs either way.
    const bool removed = m_furtherDSNs.removeOne(dsn);
    Refresh();
    return removed;
}

void CDSNManager::SetConnectionHandlers(IsConnectedFunction isConnected, CloseFunction close)
{
    m_isConnected = std::move(isConnected);
    m_close = std::move(close);
}

const QStringList& CDSNManager::CatalogMacroNames()
{
    static const QStringList names{
        QStringLiteral("$(.TableName)"),      QStringLiteral("$(.ColumnName)"),
        QStringLiteral("$(.IndexName)"),      QStringLiteral("$(.ProcedureName)"),
        QStringLiteral("$(.PrimaryKeyName)"), QStringLiteral("$(.ForeignKeyName)"),
    };
    return names;
}

void CDSNManager::NotifyObjectSelected(CZODBCObject* object)
{
    for (const QString& name : CatalogMacroNames()) {
        // A null object sets every catalog macro to an empty value, so no value from an earlier
        // selection is left.
        const QString value = object ? object->GetMacroValue(name) : QString();
        // The macro is declared only when setting its value reports failure.
        if (!LE::MAKROS::SetMakroValue(name, value))
            LE::MAKROS::DeclareMakro(name, value);
    }
    Broadcast(&CDSNObserver::OnObjectSelected, object);
}

void CDSNManager::NotifyDSNSelected(const CZDSN& dsn) { Broadcast(&CDSNObserver::OnDSNSelected, dsn); }
void CDSNManager::NotifyFolderSelected(const QString& text) { Broadcast(&CDSNObserver::OnFolderSelected, text); }
void CDSNManager::NotifyConnected(const CZDSN& dsn) { Broadcast(&CDSNObserver::OnConnected, dsn); }

// The signature matches the notifier that CConnectionService::SetNotifier takes.
void CDSNManager::NotifyConnection(const CZDSN& dsn, bool connected)
{
    if (connected)
        NotifyConnected(dsn);
    else
        NotifyDisconnected(dsn);
}
void CDSNManager::NotifyDisconnected(const CZDSN& dsn) { Broadcast(&CDSNObserver::OnDisconnected, dsn); }
void CDSNManager::NotifyDSNAdded(const CZDSN& dsn) { Broadcast(&CDSNObserver::OnDSNAdded, dsn); }
void CDSNManager::NotifyDSNRemoved(const CZDSN& dsn) { Broadcast(&CDSNObserver::OnDSNRemoved, dsn); }
void CDSNManager::NotifyPluginsChanged() { Broadcast(&CDSNObserver::OnPluginsChanged); }

// For a kind such as Table, this expands to NotifyTableAdded, NotifyTableUpdated and
// NotifyTableRemoved, each broadcasting the matching observer callback with the source and the
// object.
#define VTL_CATALOG_NOTIFICATION(Kind)                                                             \
    void CDSNManager::Notify##Kind##Added(const CZDSN& dsn, CZODBCObject* object)                   \
    {                                                                                              \
        Broadcast(&CDSNObserver::On##Kind##Added, dsn, object);                                    \
    }                                                                                              \
    void CDSNManager::Notify##Kind##Updated(const CZDSN& dsn, CZODBCObject* object)                 \
    {                                                                                              \
        Broadcast(&CDSNObserver::On##Kind##Updated, dsn, object);                                  \
    }                                                                                              \
    void CDSNManager::Notify##Kind##Removed(const CZDSN& dsn, CZODBCObject* object)                 \
    {                                                                                              \
        Broadcast(&CDSNObserver::On##Kind##Removed, dsn, object);                                  \
    }

// Seven kinds, so twenty-one methods.
VTL_CATALOG_NOTIFICATION(Table)
VTL_CATALOG_NOTIFICATION(Column)
VTL_CATALOG_NOTIFICATION(Statistics)
VTL_CATALOG_NOTIFICATION(PrimaryKey)
VTL_CATALOG_NOTIFICATION(ForeignKey)
VTL_CATALOG_NOTIFICATION(Procedure)
VTL_CATALOG_NOTIFICATION(ProcedureColumn)

#undef VTL_CATALOG_NOTIFICATION
