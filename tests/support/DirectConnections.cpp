/*
 * Keeps the test's own open databases in a hash keyed by each data source's display string, so
 * GetDatabase and the three dialect getters find them by key and give null or empty text for a
 * source that is not open. Connect opens a database with the user and password fixed at
 * construction and adds it only once the open succeeds; Disconnect closes it and drops it.
 * ExecuteSQL hands the statement to the database, and GetTableNames reads the driver's catalog
 * straight through ODBC while holding the connection.
 */
#include "support/DirectConnections.h"

#include "ZDSN.h"
#include "catalog/ZConnectionInfo.h"
#include "catalog/ZDatabase.h"
#include "engine/Report.h"
#include "odbc/DBException.h"
#include "odbc/OdbcHandle.h"
#include "odbc/Recordset.h"

#include <sqlext.h>

CDirectConnections::CDirectConnections(const QString& user, const QString& password)
    : m_user(user), m_password(password)
{
}

CDirectConnections::~CDirectConnections()
{
    // The stored password goes to ClearSecret before the object goes away.
    ClearSecret(m_password);
}

CZDatabase* CDirectConnections::GetDatabase(const CZDSN& dsn)
{
    const auto it = m_open.constFind(dsn.GetAsString());
    return it == m_open.constEnd() ? nullptr : it->get();
}

QString CDirectConnections::GetDBMSName(const CZDSN& dsn)
{
    const CZDatabase* database = GetDatabase(dsn);
    return database ? database->GetDBMSName() : QString();
}

QString CDirectConnections::GetIdentifierQuote(const CZDSN& dsn)
{
    const CZDatabase* database = GetDatabase(dsn);
    return database ? database->GetIdentifierQuote() : QString();
}

QString CDirectConnections::GetKeywords(const CZDSN& dsn)
{
    const CZDatabase* database = GetDatabase(dsn);
    return database ? database->GetKeywords() : QString();
}

bool CDirectConnections::Connect(const CZDSN& dsn)
{
    if (!dsn.IsValid())
        return false;
    // An already open source counts as connected and is not opened again, so repeated calls reuse
    // one database.
    if (GetDatabase(dsn))
        return true;
    auto database = std::make_shared<CZDatabase>(dsn);
    CZConnectionInfo entry(dsn);
    entry.m_user = m_user;
    entry.m_password = m_password;
    try {
        if (!database->OpenEntry(entry, CDatabase::noOdbcDialog))
            return false;
    } catch (const CDBException& exception) {
        // Only a thrown error sets m_lastError; when OpenEntry just returns false, the message of
        // an earlier failure stays.
        m_lastError = exception.GetErrorText();
        return false;
    }
    // Stored only after a successful open, so a failed database is released when this call
    // returns.
    m_open.insert(dsn.GetAsString(), database);
    return true;
}

bool CDirectConnections::Disconnect(const CZDSN& dsn)
{
    const auto it = m_open.find(dsn.GetAsString());
    if (it == m_open.end())
        return false;
    (*it)->Close();
    m_open.erase(it);
    return true;
}

bool CDirectConnections::ExecuteSQL(CZDatabase* database, const QString& sql, CRecordset& statement, long& rowCount,
                                    CZReport& report)
{
    const bool ok = database->ExecuteSQL(sql, statement, rowCount);
    // The caller's report is overwritten only on failure; on success it keeps whatever it held
    // before.
    if (!ok)
        report = database->GetReport();
    return ok;
}

void CDirectConnections::RefreshCatalog(CZDatabase*)
{
    // No catalog cache is read here; counted so that tests can see when a run asks for one.
    ++m_refreshes;
}

QStringList CDirectConnections::GetTableNames(const CZDSN& dsn)
{
    QStringList names;
    // Not while a running script uses the connection: one thread at a time.
    CZDatabase* database = GetDatabase(dsn);
    const CDatabaseHold hold(database, this);
    // No hold, such as for a source that is not open, gives an empty list.
    if (!hold)
        return names;
    COdbcHandle handle;
    if (!SQL_SUCCEEDED(handle.AllocStatement(database->GetHDBC())))
        return names;
    const SQLHSTMT statement = handle.Get();
    SQLCHAR types[] = "TABLE,VIEW";
    if (SQL_SUCCEEDED(SQLTables(statement, nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS))) {
        SQLWCHAR name[512];
        while (SQL_SUCCEEDED(SQLFetch(statement))) {
            SQLLEN length = 0;
            // Column 3 of SQLTables is TABLE_NAME; a length of zero or SQL_NULL_DATA (negative)
            // skips the row. The byte length is capped at the buffer less its terminator and
            // halved into UTF-16 units, so a 2000-byte name becomes 1022 bytes, 511 characters.
            if (SQL_SUCCEEDED(SQLGetData(statement, 3, SQL_C_WCHAR, name, sizeof(name), &length)) && length > 0)
                names.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                                qsizetype(qMin<SQLLEN>(length, sizeof(name) - 2) / 2)));
        }
    }
    // Drivers return catalog order; sorting without case gives tests a stable list.
    names.sort(Qt::CaseInsensitive);
    return names;
}
