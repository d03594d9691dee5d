#pragma once

#include "ZDSN.h"
#include "catalog/ZDatabase.h"
#include "support/DirectConnections.h"

// One connection, opened with a connect string of the test's choosing, for any data source:
// for driver settings that no data source of the test world has (StepAPI, say).
class OneConnection : public CSQLConnections
{
public:
    explicit OneConnection(const QString& connect) { m_database.OpenEx(connect, CDatabase::noOdbcDialog); }
    CZDatabase* GetDatabase(const CZDSN&) override { return m_database.IsOpen() ? &m_database : nullptr; }
    QString GetKeywords(const CZDSN&) override { return QString(); }
    bool Connect(const CZDSN&) override { return m_database.IsOpen(); }
    bool Disconnect(const CZDSN&) override { return false; }
    bool ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                    CZReport& report) override
    {
        return m_direct.ExecuteSQL(database, sql, statement, rowCount, report);
    }
    void RefreshCatalog(CZDatabase*) override {}

private:
    CZDatabase m_database{CZDSN()};
    CDirectConnections m_direct;
};
