#pragma once

#include "workbench/SQLConnections.h"

#include <QHash>
#include <QString>

#include <memory>

class CZDatabase;

// Connections that a test's script run opens itself, with a user and password given up front and
// without the program's registry, its dialogs or its configuration. Keyed like the registry, by
// the data source's display string.
class CDirectConnections : public CSQLConnections
{
public:
    CDirectConnections(const QString& user = QString(), const QString& password = QString());
    ~CDirectConnections() override;

    CZDatabase* GetDatabase(const CZDSN& dsn) override;
    QString GetKeywords(const CZDSN& dsn) override;
    QString GetDBMSName(const CZDSN& dsn) override;
    QString GetIdentifierQuote(const CZDSN& dsn) override;
    bool Connect(const CZDSN& dsn) override;
    bool Disconnect(const CZDSN& dsn) override;
    bool ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                    CZReport& report) override;
    void RefreshCatalog(CZDatabase* database) override;
    // Straight from the driver's catalog; no columns are known without a catalog cache.
    QStringList GetTableNames(const CZDSN& dsn) override;

    // The driver's message of the last failed connect (never holds the password).
    const QString& GetLastError() const { return m_lastError; }
    int GetCount() const { return int(m_open.size()); }
    int GetCatalogRefreshCount() const { return m_refreshes; }

private:
    QString m_user;
    QString m_password;
    QHash<QString, std::shared_ptr<CZDatabase>> m_open;
    QString m_lastError;
    int m_refreshes = 0;
};
