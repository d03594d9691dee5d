/*
 * Wraps a CSQLConnections so that calls made from a run's worker thread reach it on the thread of
 * `m_ui`. The caller waits there for the answer, so lambdas can capture arguments and
 * out-parameters such as `busy` by reference. ExecuteSQL and RefreshCatalog are the exceptions:
 * they go straight through on the calling thread, working on a database the caller already got
 * through GetDatabase or HoldDatabase.
 */
#include "workbench/UiThreadConnections.h"

#include "ZDSN.h"
#include "engine/CrossThread.h"

CUiThreadConnections::CUiThreadConnections(CSQLConnections& connections, const QObject* ui)
    : m_connections(connections), m_ui(ui)
{
}

CZDatabase* CUiThreadConnections::GetDatabase(const CZDSN& dsn)
{
    // The returned pointer is used afterwards on the worker thread.
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetDatabase(dsn); });
}

CZDatabase* CUiThreadConnections::HoldDatabase(const CZDSN& dsn, const void* holder, bool& busy)
{
    // Looked up and held in one step: the user-interface thread cannot close it in between.
    return CallOnThreadOf(m_ui, [&] { return m_connections.HoldDatabase(dsn, holder, busy); });
}

QString CUiThreadConnections::GetKeywords(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetKeywords(dsn); });
}

bool CUiThreadConnections::Connect(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.Connect(dsn); });
}

bool CUiThreadConnections::Disconnect(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.Disconnect(dsn); });
}

bool CUiThreadConnections::OfferLogin(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.OfferLogin(dsn); });
}

bool CUiThreadConnections::ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                                      CZReport& report)
{
    // No thread switch here, so the user-interface thread is not held while a statement runs.
    return m_connections.ExecuteSQL(database, sql, statement, rowCount, report);
}

void CUiThreadConnections::RefreshCatalog(CZDatabase* database)
{
    // Reads the catalog on the calling thread, like ExecuteSQL.
    m_connections.RefreshCatalog(database);
}

QString CUiThreadConnections::GetDBMSName(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetDBMSName(dsn); });
}

QStringList CUiThreadConnections::GetTableNames(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetTableNames(dsn); });
}

QStringList CUiThreadConnections::GetColumnNames(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetColumnNames(dsn); });
}

QStringList CUiThreadConnections::GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetTableColumnNames(dsn, table, reread); });
}

QStringList CUiThreadConnections::GetSchemaTableColumnNames(const CZDSN& dsn, const QString& schema,
                                                           const QString& table)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetSchemaTableColumnNames(dsn, schema, table); });
}

void CUiThreadConnections::RereadTables(const CZDSN& dsn)
{
    // Has no result, so RunOnThreadOf is used; `dsn` is still captured by reference.
    RunOnThreadOf(m_ui, [&] { m_connections.RereadTables(dsn); });
}

QString CUiThreadConnections::QuoteIdentifier(const CZDSN& dsn, const QString& name)
{
    // Quoting depends on the data source, so it is looked up through the registry like the catalog
    // names.
    return CallOnThreadOf(m_ui, [&] { return m_connections.QuoteIdentifier(dsn, name); });
}

QString CUiThreadConnections::GetIdentifierQuote(const CZDSN& dsn)
{
    return CallOnThreadOf(m_ui, [&] { return m_connections.GetIdentifierQuote(dsn); });
}
