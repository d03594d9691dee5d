#pragma once

#include "catalog/ConnectionLease.h"
#include "workbench/SQLConnections.h"

#include <QString>

#include <functional>

class CConnectionService;
class CZSchema;
class CZConnections;

// A script run's view of the program's connections: the desktop's script windows and vtlsl hand
// this to the interpreter. CONNECT and DISCONNECT go through the connection service, so they follow
// the program's rules (the disconnect question, the remembered product, the saved logins). Connects
// never show the login dialog; with a user given here (vtlsl: VTL_UID/VTL_PWD) that login is used,
// otherwise the remembered entry with its remembered password.
class CRegistryConnections : public CSQLConnections
{
public:
    explicit CRegistryConnections(CConnectionService& service, const QString& user = QString(),
                                  const QString& password = QString());
    ~CRegistryConnections() override;

    // Waits until a catalog read of the data source that runs beside (CCatalogReads) has ended, so
    // that the catalog's names are not asked for while it holds the connection.
    void SetCatalogWait(std::function<void(const CZDSN&)> wait) { m_catalogWait = std::move(wait); }

    CZDatabase* GetDatabase(const CZDSN& dsn) override;
    // A lease of the registry, handed over to the run.
    CZDatabase* HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy) override;
    QString GetKeywords(const CZDSN& dsn) override;
    bool Connect(const CZDSN& dsn) override;
    bool Disconnect(const CZDSN& dsn) override;
    // With the login option "Standard" the login dialog, as the schema browser's connect shows it.
    bool OfferLogin(const CZDSN& dsn) override;
    bool ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                    CZReport& report) override;
    void RefreshCatalog(CZDatabase* database) override;
    QString GetDBMSName(const CZDSN& dsn) override;
    QStringList GetTableNames(const CZDSN& dsn) override;
    QStringList GetColumnNames(const CZDSN& dsn) override;
    QStringList GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread = false) override;
    QStringList GetSchemaTableColumnNames(const CZDSN& dsn, const QString& schema, const QString& table) override;
    void RereadTables(const CZDSN& dsn) override;
    QString QuoteIdentifier(const CZDSN& dsn, const QString& name) override;
    QString GetIdentifierQuote(const CZDSN& dsn) override;

private:
    bool OpenConnection(const CZDSN& dsn);
    // The connection of a data source once no catalog read beside holds it.
    CConnectionLease CatalogLease(const CZDSN& dsn);
    static QStringList SchemaTableColumnNames(CZSchema& catalog, const CZDSN& dsn, const QString& schema,
                                              const QString& table);

    CConnectionService& m_service;
    CZConnections& m_registry;
    QString m_user;
    QString m_password;
    bool m_hasLogin;
    std::function<void(const CZDSN&)> m_catalogWait;
};
