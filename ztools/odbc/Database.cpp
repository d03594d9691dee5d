#include "odbc/Database.h"

#include "odbc/DBException.h"
#include "odbc/OdbcText.h"

#include <sqlext.h>

#include <memory>
#include <vector>

namespace {

struct StatementHandle
{
    SQLHSTMT handle = SQL_NULL_HSTMT;
    ~StatementHandle()
    {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
};

}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase()
{
    // No virtual dispatch from a destructor: release our own handles directly.
    if (m_open)
        SQLDisconnect(m_hdbc);
    m_open = false;
    FreeHandles();
}

void CDatabase::AllocateHandles()
{
    if (m_henv == SQL_NULL_HENV) {
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_henv);
        if (!SQL_SUCCEEDED(rc)) {
            m_henv = SQL_NULL_HENV;
            throw CDBException(rc, QStringLiteral("ODBC-Umgebung kann nicht angelegt werden."));
        }
        rc = SQLSetEnvAttr(m_henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        CDBException::Check(rc, SQL_HANDLE_ENV, m_henv);
    }
    if (m_hdbc == SQL_NULL_HDBC) {
        const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &m_hdbc);
        if (!SQL_SUCCEEDED(rc)) {
            m_hdbc = SQL_NULL_HDBC;
            throw CDBException::FromHandle(rc, SQL_HANDLE_ENV, m_henv);
        }
    }
}

void CDatabase::FreeHandles()
{
    if (m_hdbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    if (m_henv != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
    m_henv = SQL_NULL_HENV;
}

void CDatabase::ApplyLoginTimeout()
{
    if (m_loginTimeout > 0)
        SQLSetConnectAttr(m_hdbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_loginTimeout)), 0);
}

void CDatabase::OpenEx(const QString& connectString)
{
    Close();
    AllocateHandles();
    ApplyLoginTimeout();
    QByteArray in = connectString.toLocal8Bit();
    std::vector<SQLCHAR> out(4096, 0);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                          out.data(), SQLSMALLINT(out.size()), &outLength, SQL_DRIVER_NOPROMPT);
    // The caller's text held the password: do not leave a copy lying around longer than needed.
    in.fill('\0');
    if (!SQL_SUCCEEDED(rc)) {
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_hdbc);
        FreeHandles();
        throw error;
    }
    const qsizetype length = qBound(qsizetype(0), qsizetype(outLength), qsizetype(out.size()) - 1);
    m_connect = QString::fromLocal8Bit(reinterpret_cast<const char*>(out.data()), length);
    std::fill(out.begin(), out.end(), SQLCHAR(0));
    m_open = true;
}

void CDatabase::Open(const QString& dsn, const QString& user, const QString& password)
{
    Close();
    AllocateHandles();
    ApplyLoginTimeout();
    QByteArray name = dsn.toLocal8Bit();
    QByteArray uid = user.toLocal8Bit();
    QByteArray pwd = password.toLocal8Bit();
    const SQLRETURN rc = SQLConnect(m_hdbc, reinterpret_cast<SQLCHAR*>(name.data()), SQLSMALLINT(name.size()),
                                    reinterpret_cast<SQLCHAR*>(uid.data()), SQLSMALLINT(uid.size()),
                                    reinterpret_cast<SQLCHAR*>(pwd.data()), SQLSMALLINT(pwd.size()));
    pwd.fill('\0');
    if (!SQL_SUCCEEDED(rc)) {
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_hdbc);
        FreeHandles();
        throw error;
    }
    m_connect = QStringLiteral("DSN=%1;UID=%2").arg(dsn, user);
    m_open = true;
}

void CDatabase::Close()
{
    if (m_open)
        SQLDisconnect(m_hdbc);
    m_open = false;
    m_connect.clear();
    FreeHandles();
}

SQLLEN CDatabase::ExecuteSQL(const QString& sql)
{
    if (!m_open)
        throw CDBException(SQL_ERROR, QStringLiteral("Keine Verbindung zur Datenquelle."));
    StatementHandle statement;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &statement.handle);
    if (!SQL_SUCCEEDED(rc)) {
        statement.handle = SQL_NULL_HSTMT;
        throw CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_hdbc);
    }
    if (m_queryTimeout > 0)
        SQLSetStmtAttr(statement.handle, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(m_queryTimeout)), 0);
    const QByteArray text = vtlodbc::Narrow(sql);
    rc = SQLExecDirect(statement.handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
                       SQLINTEGER(text.size()));
    if (rc == SQL_NO_DATA)
        return 0;
    CDBException::Check(rc, SQL_HANDLE_STMT, statement.handle);
    SQLLEN rows = -1;
    SQLRowCount(statement.handle, &rows);
    return rows;
}
