#pragma once

#include <QStringList>

class CDatabase;
class CZDSN;
class CZReport;

// What a script run needs of the program's open connections. The desktop and vtlsl both answer
// it from the connection registry; tests may answer it with plain connections.
class CSQLConnections
{
public:
    virtual ~CSQLConnections() = default;

    // The open connection of a data source, or null.
    virtual CDatabase* GetDatabase(const CZDSN& dsn) = 0;
    // The driver's keywords of an open connection: lower case, blank-separated.
    virtual QString GetKeywords(const CZDSN& dsn) = 0;
    // Connects without a login dialog; true when the data source is connected afterwards.
    virtual bool Connect(const CZDSN& dsn) = 0;
    // May ask the user first; true when the connection was closed.
    virtual bool Disconnect(const CZDSN& dsn) = 0;
    // A statement needs the data source, which is not connected: the user may log in now, when
    // the program's options say so. True when it is connected afterwards.
    virtual bool OfferLogin(const CZDSN& dsn);
    // Runs a statement without a result set. On success rowCount holds the affected rows (-1 when the
    // driver has no count); on failure `report` holds the connection's diagnostic.
    virtual bool ExecuteSQL(CDatabase* database, const QString& sql, long& rowCount, CZReport& report) = 0;
    // After a statement that may have changed the catalog.
    virtual void RefreshCatalog(CDatabase* database) = 0;
    // The table and view names of an open connection's catalog; empty without one.
    virtual QStringList GetTableNames(const CZDSN& dsn);
    // The column names the catalog of an open connection has read so far.
    virtual QStringList GetColumnNames(const CZDSN& dsn);
};
