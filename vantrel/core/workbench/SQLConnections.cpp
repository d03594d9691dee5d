#include "workbench/SQLConnections.h"

#include "catalog/ZDatabase.h"

CZDatabase* CSQLConnections::HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy)
{
    busy = false;
    CZDatabase* database = GetDatabase(dsn);
    if (database && !database->TryHold(holder)) {
        busy = true;
        return nullptr;
    }
    return database;
}

QStringList CSQLConnections::GetTableNames(const CZDSN&)
{
    return QStringList();
}

QStringList CSQLConnections::GetColumnNames(const CZDSN&)
{
    return QStringList();
}

QString CSQLConnections::GetDBMSName(const CZDSN&)
{
    return QString();
}

QStringList CSQLConnections::GetTableColumnNames(const CZDSN&, const QString&, bool)
{
    return QStringList();
}

QStringList CSQLConnections::GetSchemaTableColumnNames(const CZDSN& dsn, const QString&, const QString& table)
{
    return GetTableColumnNames(dsn, table);
}

void CSQLConnections::RereadTables(const CZDSN&) {}

QString CSQLConnections::QuoteIdentifier(const CZDSN&, const QString& name)
{
    return name;
}

QString CSQLConnections::GetIdentifierQuote(const CZDSN&)
{
    return QString();
}

bool CSQLConnections::OfferLogin(const CZDSN&)
{
    return false;
}
