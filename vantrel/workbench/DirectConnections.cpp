/*
 * Keeps open ODBC connections keyed by the data source's string form, each paired with its keyword
 * list and DBMS name read once at connect time. The user and password given at construction go
 * into every connect, either appended to a file data source's connect string or passed to Open.
 * GetDatabase, GetDBMSName and GetKeywords only look up connections that Connect inserted;
 * Disconnect closes and drops them. ExecuteSQL runs a statement and turns an ODBC error into a
 * report, and GetTableNames lists tables and views while it holds the connection.
 */
#include "workbench/DirectConnections.h"

#include "odbc/Recordset.h"

#include "ZDSN.h"
#include "engine/Report.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"

#include <sqlext.h>

// One open connection: keywords holds SQL_KEYWORDS lower-cased and separated by spaces, and
// dbmsName holds SQL_DBMS_NAME, both empty if the driver gave none.
struct CDirectConnections::Connection
{
    CDatabase database;
    QString keywords;
    QString dbmsName;
};

namespace {

// ODBC's quoting of a connect-string value: braces, with a closing brace doubled.
QString Braced(const QString& value)
{
    // Example: a}b becomes {a}}b}, so a value with ; or = cannot end its attribute early.
    QString escaped = value;
    escaped.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

// The buffer is zero-filled and the text ends at its first zero byte, so the returned length is
// not needed; a driver that truncates a longer value still succeeds. A failing call gives an empty
// string.
QString ReadInfo(const CDatabase& database, SQLUSMALLINT info, int size)
{
    QByteArray buffer(size, '\0');
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(database.GetHDBC(), info, buffer.data(), SQLSMALLINT(buffer.size()), &length)))
        return QString();
    return QString::fromUtf8(buffer.constData());
}

}

CDirectConnections::CDirectConnections(const QString& user, const QString& password)
    : m_user(user), m_password(password)
{
}

CDirectConnections::~CDirectConnections()
{
    // Overwrites the password's characters in place before the string is released.
    m_password.fill(QLatin1Char('\0'));
}

CDatabase* CDirectConnections::GetDatabase(const CZDSN& dsn)
{
    const auto it = m_open.constFind(dsn.GetAsString());
    // The pointer refers into the shared Connection and stays valid until Disconnect erases that
    // entry.
    return it == m_open.constEnd() ? nullptr : &(*it)->database;
}

QString CDirectConnections::GetDBMSName(const CZDSN& dsn)
{
    const auto it = m_open.constFind(dsn.GetAsString());
    return it == m_open.constEnd() ? QString() : (*it)->dbmsName;
}

QString CDirectConnections::GetKeywords(const CZDSN& dsn)
{
    const auto it = m_open.constFind(dsn.GetAsString());
    return it == m_open.constEnd() ? QString() : (*it)->keywords;
}

bool CDirectConnections::Connect(const CZDSN& dsn)
{
    if (!dsn.IsValid())
        return false;
    // An already open data source counts as connected and is not opened a second time.
    if (GetDatabase(dsn))
        return true;
    auto connection = std::make_shared<Connection>();
    try {
        if (dsn.IsFileDSN() || dsn.IsMyFileDSN()) {
            QString connect = dsn.GetConnectString();
            if (!m_user.isEmpty())
                connect += QStringLiteral(";UID=") + Braced(m_user);
            if (!m_password.isEmpty())
                connect += QStringLiteral(";PWD=") + Braced(m_password);
            // A file data source takes the credentials in the connect string, braced as ODBC
            // quoting requires; after the open the assembled string, which holds the password, is
            // zero-filled.
            connection->database.OpenEx(connect);
            connect.fill(QLatin1Char('\0'));
        } else {
            connection->database.Open(dsn.GetDSN(), m_user, m_password);
        }
    } catch (const CDBException& exception) {
        // On failure nothing is inserted and the new Connection is dropped; the driver's text is
        // kept in m_lastError.
        m_lastError = exception.GetErrorText();
        return false;
    }
    // Example: a keyword list "ABORT,ACCESS" is stored as "abort access".
    connection->keywords =
        ReadInfo(connection->database, SQL_KEYWORDS, 10000).replace(QLatin1Char(','), QLatin1Char(' ')).toLower();
    connection->dbmsName = ReadInfo(connection->database, SQL_DBMS_NAME, 256);
    // Inserted only after a successful open, so every entry in m_open holds an open database.
    m_open.insert(dsn.GetAsString(), connection);
    return true;
}

// Returns false for a data source that is not open; otherwise it closes the database before
// erasing its entry.
bool CDirectConnections::Disconnect(const CZDSN& dsn)
{
    const auto it = m_open.find(dsn.GetAsString());
    if (it == m_open.end())
        return false;
    (*it)->database.Close();
    m_open.erase(it);
    return true;
}

bool CDirectConnections::ExecuteSQL(CDatabase*, const QString& sql, CRecordset& statement, long& rowCount,
                                    CZReport& report)
{
    // -1 remains the count whenever an exception leaves the method.
    rowCount = -1;
    try {
        const SQLRETURN rc = statement.Execute(sql);
        // SQL_NO_DATA, for example from a statement that affects no rows, is success with a count
        // of 0; the statement is closed because it has no result to read.
        if (rc == SQL_NO_DATA) {
            statement.Close();
            rowCount = 0;
            return true;
        }
        CDBException::Check(rc, SQL_HANDLE_STMT, statement.GetHSTMT());
        rowCount = long(statement.GetRowCount());
        return true;
    } catch (const CDBException& exception) {
        // The report carries the SQLSTATE and the driver's text; the caller sees false.
        report.SetError(QStringLiteral("SQL-State %1: %2 (Database)").arg(exception.GetSqlState(), exception.GetErrorText()));
        return false;
    }
}

// The database argument is ignored.
void CDirectConnections::RefreshCatalog(CDatabase*)
{
    // No catalog cache here; counted so that tests can see when a run asks for one.
    ++m_refreshes;
}

QStringList CDirectConnections::GetTableNames(const CZDSN& dsn)
{
    QStringList names;
    // Not while a running script uses the connection: one thread at a time.
    CDatabase* database = GetDatabase(dsn);
    const CDatabaseHold hold(database, this);
    // An unknown data source or a hold that is not granted gives an empty list.
    if (!hold)
        return names;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, database->GetHDBC(), &statement)))
        return names;
    // Only tables and views; catalog, schema and name patterns are left open.
    SQLCHAR types[] = "TABLE,VIEW";
    if (SQL_SUCCEEDED(SQLTables(statement, nullptr, 0, nullptr, 0, nullptr, 0, types, SQL_NTS))) {
        SQLWCHAR name[512];
        while (SQL_SUCCEEDED(SQLFetch(statement))) {
            SQLLEN length = 0;
            // Column 3 of the SQLTables result is TABLE_NAME. The length is in bytes, so it is
            // halved into UTF-16 units and capped at the buffer minus its terminator: 10 bytes
            // give 5 characters, and a truncated name gives at most 511 if SQLWCHAR is two bytes.
            // A NULL or unknown length (not above 0) is skipped.
            if (SQL_SUCCEEDED(SQLGetData(statement, 3, SQL_C_WCHAR, name, sizeof(name), &length)) && length > 0)
                names.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                                qsizetype(qMin<SQLLEN>(length, sizeof(name) - 2) / 2)));
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    // Sorted case-insensitively whatever order the driver returned.
    names.sort(Qt::CaseInsensitive);
    return names;
}
