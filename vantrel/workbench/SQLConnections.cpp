/*
 * Defaults for connections without a catalog or login: empty name lists, and no login offered.
 */
#include "workbench/SQLConnections.h"

QStringList CSQLConnections::GetTableNames(const CZDSN&)
{
    return QStringList();
}

QStringList CSQLConnections::GetColumnNames(const CZDSN&)
{
    return QStringList();
}

bool CSQLConnections::OfferLogin(const CZDSN&)
{
    return false;
}
