/*
 * Gives the default bodies for CSQLConnections' members that are not pure and for the catalog
 * queries of CCatalogNames. The catalog queries answer with empty lists and strings and return
 * identifiers unquoted. IsConnected and HoldDatabase both build on GetDatabase.
 */
#include "workbench/SQLConnections.h"

#include "catalog/ZDatabase.h"

CZDatabase* CSQLConnections::HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy)
{
    // busy is set only when a connection exists but TryHold refuses it. A null result with busy
    // false means the source has no open connection.
    busy = false;
    CZDatabase* database = GetDatabase(dsn);
    if (database && !database->TryHold(holder)) {
        busy = true;
        return nullptr;
    }
    return database;
}

bool CSQLConnections::IsConnected(const CZDSN& dsn)
{
    return GetDatabase(dsn) != nullptr;
}

QStringList CCatalogNames::GetTableNames(const CZDSN&)
{
    return QStringList();
}

QStringList CCatalogNames::GetColumnNames(const CZDSN&)
{
    return QStringList();
}

QString CCatalogNames::GetDBMSName(const CZDSN&)
{
    return QString();
}

QStringList CCatalogNames::GetTableColumnNames(const CZDSN&, const QString&, bool)
{
    return QStringList();
}

QStringList CCatalogNames::GetSchemaTableColumnNames(const CZDSN& dsn, const QString&, const QString& table)
{
    return GetTableColumnNames(dsn, table);
}

void CCatalogNames::RereadTables(const CZDSN&) {}

QString CCatalogNames::QuoteIdentifier(const CZDSN&, const QString& name)
{
    return name;
}

QString CCatalogNames::GetIdentifierQuote(const CZDSN&)
{
    return QString();
}

bool CSQLConnections::OfferLogin(const CZDSN&)
{
    return false;
}
