#pragma once

#include "workbench/SQLConnections.h"

#include <QString>

class CZConnections;

// A script run's view of the program's connection registry: the desktop's script windows and
// vtlsl hand this to the interpreter. Connects never show the login dialog; with a user given
// here (vtlsl: VTL_UID/VTL_PWD) that login is used, otherwise the remembered entry with its
// remembered password. Connects and disconnects are told to the DSN manager's observers like
// those of the program's own connect and disconnect commands (without observers, as in vtlsl,
// nobody hears of them).
class CRegistryConnections : public CSQLConnections
{
public:
    explicit CRegistryConnections(CZConnections& registry, const QString& user = QString(),
                                  const QString& password = QString());
    ~CRegistryConnections() override;

    CDatabase* GetDatabase(const CZDSN& dsn) override;
    QString GetKeywords(const CZDSN& dsn) override;
    bool Connect(const CZDSN& dsn) override;
    bool Disconnect(const CZDSN& dsn) override;
    bool ExecuteSQL(CDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                    CZReport& report) override;
    void RefreshCatalog(CDatabase* database) override;
    QString GetDBMSName(const CZDSN& dsn) override;
    QStringList GetTableNames(const CZDSN& dsn) override;
    QStringList GetColumnNames(const CZDSN& dsn) override;
    QStringList GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread = false) override;
    void RereadTables(const CZDSN& dsn) override;
    QString QuoteIdentifier(const CZDSN& dsn, const QString& name) override;
    QString GetIdentifierQuote(const CZDSN& dsn) override;

private:
    bool OpenConnection(const CZDSN& dsn);

    CZConnections& m_registry;
    QString m_user;
    QString m_password;
    bool m_hasLogin;
};
