#include "workbench/SQLConnections.h"

QStringList CSQLConnections::GetTableNames(const CZDSN&)
{
    return QStringList();
}

QStringList CSQLConnections::GetColumnNames(const CZDSN&)
{
    return QStringList();
}

QStringList CSQLConnections::GetTableColumnNames(const CZDSN&, const QString&, bool)
{
    return QStringList();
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
