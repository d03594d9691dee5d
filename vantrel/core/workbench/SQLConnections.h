#pragma once

#include <QStringList>

class CZDatabase;
class CRecordset;
class CZDSN;
class CZReport;

// What a script run needs of the program's open connections. The desktop and vtlsl both answer
// it from the connection registry; tests may answer it with plain connections.
class CSQLConnections
{
public:
    virtual ~CSQLConnections() = default;

    // The open connection of a data source, or null.
    virtual CZDatabase* GetDatabase(const CZDSN& dsn) = 0;
    // The open connection of a data source, held for `holder` (CDatabase::TryHold) so that it is
    // neither closed nor used by another thread until the holder releases it. Null when there is
    // none, or with `busy` set when somebody else holds it.
    virtual CZDatabase* HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy);
    // The driver's keywords of an open connection: lower case, blank-separated.
    virtual QString GetKeywords(const CZDSN& dsn) = 0;
    // Connects without a login dialog; true when the data source is connected afterwards.
    virtual bool Connect(const CZDSN& dsn) = 0;
    // May ask the user first; true when the connection was closed.
    virtual bool Disconnect(const CZDSN& dsn) = 0;
    // A statement needs the data source, which is not connected: the user may log in now, when
    // the program's options say so. True when it is connected afterwards.
    virtual bool OfferLogin(const CZDSN& dsn);
    // Runs a statement on `statement`. On success rowCount holds the affected rows (-1 when the
    // driver has no count) and the statement stays open, so that the caller can read a result
    // the statement turned out to have; on failure `report` holds the connection's diagnostic.
    virtual bool ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                            CZReport& report) = 0;
    // After a statement that may have changed the catalog.
    virtual void RefreshCatalog(CZDatabase* database) = 0;
    // The database system's name the connection reported when it opened; empty when unknown.
    virtual QString GetDBMSName(const CZDSN& dsn);
    // The table and view names of an open connection's catalog; empty without one.
    virtual QStringList GetTableNames(const CZDSN& dsn);
    // The column names the catalog of an open connection has read so far.
    virtual QStringList GetColumnNames(const CZDSN& dsn);
    // The column names of one table of an open connection's catalog, read on first use or, with
    // `reread`, read again; empty without one.
    virtual QStringList GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread = false);
    // The same for the table of that schema, where the catalog tells schemas apart (a driver
    // without schemas answers with the table's columns).
    virtual QStringList GetSchemaTableColumnNames(const CZDSN& dsn, const QString& schema, const QString& table);
    // Reads the table list of an open connection's catalog again.
    virtual void RereadTables(const CZDSN& dsn);
    // The name as an identifier of the open connection (in its quotes where needed); the name as it
    // is without one.
    virtual QString QuoteIdentifier(const CZDSN& dsn, const QString& name);
    // The identifier quote of the open connection; empty without one.
    virtual QString GetIdentifierQuote(const CZDSN& dsn);
};
