/*
 * Adapts the connection registry to the script interface. Lookups go straight to the registry's
 * databases and answer empty values for a data source that is not connected. Connects and
 * disconnects are passed on and then announced to the DSN manager. Schema reads take a hold on the
 * connection first. A user or password given at construction replaces the stored login on every
 * connect, and the password is cleared on destruction.
 */
#include "catalog/RegistryConnections.h"

#include "catalog/Schema.h"
#include "catalog/ZConnections.h"
#include "odbc/DBException.h"
#include "shell/DSNManager.h"

CRegistryConnections::CRegistryConnections(CZConnections& registry, const QString& user, const QString& password)
    : m_registry(registry), m_user(user), m_password(password), m_hasLogin(!user.isEmpty() || !password.isEmpty())
{
}

CRegistryConnections::~CRegistryConnections()
{
    ClearSecret(m_password);
}

CDatabase* CRegistryConnections::GetDatabase(const CZDSN& dsn)
{
    return m_registry.GetDatabase(dsn);
}

QString CRegistryConnections::GetKeywords(const CZDSN& dsn)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    return database ? database->GetKeywords() : QString();
}

bool CRegistryConnections::Connect(const CZDSN& dsn)
{
    // An already open connection answers true without telling the observers again.
    if (m_registry.IsConnected(dsn))
        return true;
    if (!OpenConnection(dsn))
        return false;
    // A schema browser or data-source box must learn of a script's connection just as of one
    // opened from the menu. The registry has read the catalog by now, so observers that react
    // by reading it find it filled.
    DSNManager().NotifyConnected(dsn);
    return true;
}

bool CRegistryConnections::OpenConnection(const CZDSN& dsn)
{
    // Without a login of its own, the registry connects with its stored entry.
    if (!m_hasLogin)
        return m_registry.Connect(dsn, true);
    // A stored entry, when there is one, keeps its settings. Only user and password are replaced,
    // and the password is marked not to be saved.
    CZConnectionInfo entry(dsn, m_registry.GetOptions().loadCursorLib);
    if (const CZConnectionInfo* stored = m_registry.GetConnectionInfo(dsn))
        entry = *stored;
    entry.m_user = m_user;
    entry.m_savePassword = false;
    entry.m_password = m_password;
    const bool connected = m_registry.Connect(entry, true);
    // The local copy's password is wiped once the connect has used it.
    entry.ClearPassword();
    return connected;
}

bool CRegistryConnections::Disconnect(const CZDSN& dsn)
{
    // Observers hear only of disconnects the registry carried out.
    if (!m_registry.Disconnect(dsn))
        return false;
    DSNManager().NotifyDisconnected(dsn);
    return true;
}

bool CRegistryConnections::ExecuteSQL(CDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                                      CZReport& report)
{
    rowCount = -1;
    // Only the registry's own database type can execute. Any other database, null included, gives
    // an error report and a row count of -1.
    auto* own = dynamic_cast<CZDatabase*>(database);
    if (!own) {
        report.SetError(QStringLiteral("Keine Verbindung zur Datenquelle."));
        return false;
    }
    const bool ok = own->ExecuteSQL(sql, statement, rowCount);
    if (!ok)
        report = own->GetReport();
    return ok;
}

QString CRegistryConnections::GetDBMSName(const CZDSN& dsn)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    return database ? database->GetDBMSName() : QString();
}

void CRegistryConnections::RefreshCatalog(CDatabase* database)
{
    if (auto* connection = dynamic_cast<CZDatabase*>(database))
        connection->RefreshCatalog();
}

QStringList CRegistryConnections::GetTableNames(const CZDSN& dsn)
{
    QStringList names;
    // Not while a running script uses the connection: one thread at a time.
    CZDatabase* database = m_registry.GetDatabase(dsn);
    // The schema is read only when the hold is granted; otherwise the answer is an empty list.
    const CDatabaseHold hold(database, this);
    if (hold && database->GetSchema())
        database->GetSchema()->GetTableNames(names);
    return names;
}

QStringList CRegistryConnections::GetColumnNames(const CZDSN& dsn)
{
    QStringList names;
    CZDatabase* database = m_registry.GetDatabase(dsn);
    const CDatabaseHold hold(database, this);
    if (hold && database->GetSchema())
        database->GetSchema()->GetKnownColumnNames(names);
    return names;
}

QStringList CRegistryConnections::GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread)
{
    QStringList names;
    CZDatabase* database = m_registry.GetDatabase(dsn);
    const CDatabaseHold hold(database, this);
    if (hold && database->GetSchema())
        database->GetSchema()->GetColumnNames(names, table, QString(), reread);
    return names;
}

void CRegistryConnections::RereadTables(const CZDSN& dsn)
{
    CZDatabase* database = m_registry.GetDatabase(dsn);
    const CDatabaseHold hold(database, this);
    if (hold && database->GetSchema())
        database->GetSchema()->RefreshTables();
}

QString CRegistryConnections::QuoteIdentifier(const CZDSN& dsn, const QString& name)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    // Without a connection, the name comes back unquoted.
    return database ? database->QuoteIdentifier(name) : name;
}

QString CRegistryConnections::GetIdentifierQuote(const CZDSN& dsn)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    return database ? database->GetIdentifierQuote() : QString();
}
