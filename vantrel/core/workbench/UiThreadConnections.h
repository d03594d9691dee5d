#pragma once

#include "workbench/SQLConnections.h"

class QObject;

// The program's connections as a script window's run sees them from its worker thread: whatever
// touches the registry (looking a connection up, connecting with its dialogs, disconnecting with
// its question, the catalog's names) happens on the user-interface thread while the run waits;
// statements and catalog reads run on the calling thread, on a connection it holds.
class CUiThreadConnections : public CSQLConnections
{
public:
    // `ui` is any object of the user-interface thread.
    CUiThreadConnections(CSQLConnections& connections, const QObject* ui);

    CZDatabase* GetDatabase(const CZDSN& dsn) override;
    CZDatabase* HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy) override;
    QString GetKeywords(const CZDSN& dsn) override;
    bool Connect(const CZDSN& dsn) override;
    bool Disconnect(const CZDSN& dsn) override;
    bool OfferLogin(const CZDSN& dsn) override;
    bool ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                    CZReport& report) override;
    void RefreshCatalog(CZDatabase* database) override;
    QString GetDBMSName(const CZDSN& dsn) override;
    QStringList GetTableNames(const CZDSN& dsn) override;
    QStringList GetColumnNames(const CZDSN& dsn) override;
    QStringList GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread) override;
    QStringList GetSchemaTableColumnNames(const CZDSN& dsn, const QString& schema, const QString& table) override;
    void RereadTables(const CZDSN& dsn) override;
    QString QuoteIdentifier(const CZDSN& dsn, const QString& name) override;
    QString GetIdentifierQuote(const CZDSN& dsn) override;

private:
    CSQLConnections& m_connections;
    const QObject* m_ui;
};
