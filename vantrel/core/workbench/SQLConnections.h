#pragma once

#include "workbench/CatalogNames.h"

class CZDatabase;
class CRecordset;
class CZDSN;
class CZReport;

// What a script run needs of the program's open connections: connect, disconnect, a connection
// lent for a statement, and (for the editor) the catalog's names. The desktop and vtlsl both
// answer it from the connection registry; tests may answer it with plain connections.
class CSQLConnections : public CCatalogNames
{
public:
    // The open connection of a data source, or null.
    virtual CZDatabase* GetDatabase(const CZDSN& dsn) = 0;
    // Whether the data source has an open connection.
    virtual bool IsConnected(const CZDSN& dsn);
    // The open connection of a data source, held for `holder` (CDatabase::TryHold) so that it is
    // neither closed nor used by another thread until the holder releases it. Null when there is
    // none, or with `busy` set when somebody else holds it.
    virtual CZDatabase* HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy);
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
};
