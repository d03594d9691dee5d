/*
 * Implements the interpreter's connection interface on top of the program's connection registry
 * and service: lookups go to the registry, connects and disconnects to the service, and catalog
 * reads first wait for any read running beside and then lease the connection with this object as
 * holder. A login given at construction replaces the remembered one for every connect made here.
 * Keywords, product name and quote character come back empty when the data source has no
 * connection.
 */
#include "workbench/RegistryConnections.h"

#include "catalog/CatalogReads.h"
#include "catalog/ConnectionService.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/Schema.h"
#include "catalog/ZConnections.h"
#include "odbc/DBException.h"

// A login counts as given when either the user or the password is non-empty.
CRegistryConnections::CRegistryConnections(CConnectionService& service, const QString& user, const QString& password)
    : m_service(service), m_registry(service.Registry()), m_user(user), m_password(password),
      m_hasLogin(!user.isEmpty() || !password.isEmpty())
{
}

CRegistryConnections::~CRegistryConnections()
{
    ClearSecret(m_password);
}

CZDatabase* CRegistryConnections::GetDatabase(const CZDSN& dsn)
{
    return m_registry.GetDatabase(dsn);
}

CZDatabase* CRegistryConnections::HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy)
{
    // busy is read from the lease before Detach hands the hold over to the caller, who keeps the
    // connection for the run.
    CConnectionLease lease = m_registry.Lease(dsn, holder);
    busy = lease.IsBusy();
    return lease.Detach();
}

QString CRegistryConnections::GetKeywords(const CZDSN& dsn)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    return database ? database->GetKeywords() : QString();
}

bool CRegistryConnections::Connect(const CZDSN& dsn)
{
    // The program refuses a data source that is already connected; for a script that is simply
    // the wanted state.
    if (m_registry.IsConnected(dsn))
        return true;
    return OpenConnection(dsn);
}

bool CRegistryConnections::OpenConnection(const CZDSN& dsn)
{
    if (!m_hasLogin)
        return m_service.Connect(dsn, true);
    // The given login replaces the remembered one: the keyring is not asked.
    CZConnectionInfo entry = m_registry.RememberedLogin(dsn, false);
    // The copy keeps the remembered entry's other settings, with m_savePassword turned off; its
    // password is cleared after the attempt whatever the outcome.
    entry.m_user = m_user;
    entry.m_savePassword = false;
    entry.m_password = m_password;
    const bool connected = m_service.Connect(entry, true);
    entry.ClearPassword();
    return connected;
}

bool CRegistryConnections::Disconnect(const CZDSN& dsn)
{
    return m_service.Disconnect(dsn);
}

bool CRegistryConnections::OfferLogin(const CZDSN& dsn)
{
    return m_service.OfferLogin(dsn);
}

bool CRegistryConnections::ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                                      CZReport& report)
{
    // rowCount is -1 on every path until the database sets it, the missing connection included.
    rowCount = -1;
    if (!database) {
        report.SetError(QStringLiteral("Keine Verbindung zur Datenquelle."));
        return false;
    }
    const bool ok = database->ExecuteSQL(sql, statement, rowCount);
    // On failure the caller's report is overwritten with the database's; on success it stays
    // untouched.
    if (!ok)
        report = database->GetReport();
    return ok;
}

QString CRegistryConnections::GetDBMSName(const CZDSN& dsn)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    return database ? database->GetDBMSName() : QString();
}

void CRegistryConnections::RefreshCatalog(CZDatabase* database)
{
    if (database)
        database->RefreshCatalog();
}

CConnectionLease CRegistryConnections::CatalogLease(const CZDSN& dsn)
{
    // The wait runs before the lease so the lease is not taken while a read beside still holds the
    // connection; with no wait function set, the lease is taken at once.
    if (m_catalogWait)
        m_catalogWait(dsn);
    return m_registry.Lease(dsn, this);
}

QStringList CRegistryConnections::GetTableNames(const CZDSN& dsn)
{
    QStringList names;
    // Not while a running script uses the connection: one thread at a time.
    const CConnectionLease lease = CatalogLease(dsn);
    // The lease stays held until the function returns, so the names are read under it.
    if (lease && lease->GetSchema())
        lease->GetSchema()->GetTableNames(names);
    return names;
}

QStringList CRegistryConnections::GetColumnNames(const CZDSN& dsn)
{
    QStringList names;
    const CConnectionLease lease = CatalogLease(dsn);
    if (lease && lease->GetSchema())
        lease->GetSchema()->GetKnownColumnNames(names);
    return names;
}

QStringList CRegistryConnections::GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread)
{
    QStringList names;
    const CConnectionLease lease = CatalogLease(dsn);
    if (lease && lease->GetSchema())
        CCatalogReads::RunAside([&] { lease->GetSchema()->GetColumnNames(names, table, QString(), reread); });
    return names;
}

QStringList CRegistryConnections::GetSchemaTableColumnNames(const CZDSN& dsn, const QString& schema,
                                                            const QString& table)
{
    QStringList names;
    const CConnectionLease lease = CatalogLease(dsn);
    if (!lease || !lease->GetSchema())
        return names;
    CCatalogReads::RunAside([&] { names = SchemaTableColumnNames(*lease->GetSchema(), dsn, schema, table); });
    return names;
}

QStringList CRegistryConnections::SchemaTableColumnNames(CZSchema& catalog, const CZDSN& dsn, const QString& schema,
                                                         const QString& table)
{
    QStringList names;
    const auto sameName = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // The catalog keeps a table's columns by its name, those of every schema it reads together.
    QList<CODBCColumn*> columns;
    catalog.GetColumns(columns, table);
    for (const CODBCColumn* column : std::as_const(columns)) {
        // Example: table orders in schemas sales and archiv; asking for sales keeps only the
        // columns whose schema name equals sales, ignoring case.
        if (sameName(column->GetSchemaName(), schema))
            names.append(column->GetColumnName());
    }
    if (!names.isEmpty())
        return names;
    // A driver may read only the tables on its search path when no schema is named (psqlODBC):
    // that schema's columns are asked for once, not kept.
    CODBCColumn cursor(&catalog.GetDatabase(), dsn.GetAsString());
    // The cursor asks the driver for the table's columns in the named schema within the catalog
    // filter; only rows whose schema and table match, case aside, are kept.
    if (cursor.Open() && cursor.Query({catalog.GetCatalogFilter(), schema}, table, QString())) {
        while (cursor.Fetch()) {
            if (sameName(cursor.GetSchemaName(), schema) && sameName(cursor.GetTableName(), table))
                names.append(cursor.GetColumnName());
        }
    }
    if (!names.isEmpty())
        return names;
    // A driver without schemas: the table's columns.
    for (const CODBCColumn* column : std::as_const(columns))
        names.append(column->GetColumnName());
    return names;
}

void CRegistryConnections::RereadTables(const CZDSN& dsn)
{
    const CConnectionLease lease = CatalogLease(dsn);
    if (lease && lease->GetSchema())
        CCatalogReads::RunAside([&] { lease->GetSchema()->RefreshTables(); });
}

QString CRegistryConnections::QuoteIdentifier(const CZDSN& dsn, const QString& name)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    // Without a connection the name comes back unquoted.
    return database ? database->QuoteIdentifier(name) : name;
}

QString CRegistryConnections::GetIdentifierQuote(const CZDSN& dsn)
{
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    return database ? database->GetIdentifierQuote() : QString();
}
