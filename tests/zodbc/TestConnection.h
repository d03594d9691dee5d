/*
 * Opens one ODBC 3 connection from a connection string and allocates its single statement handle
 * only when the connect succeeded. The destructor releases statement, connection and environment
 * in that order. The statement handle stays null after a failed connect.
 */
#pragma once

#include <QString>

#include <sql.h>
#include <sqlext.h>

// A plain ODBC connection for the tests of this area, with one statement whose diagnostics stay
// pending after Exec.
class TestConnection
{
public:
    explicit TestConnection(const QString& connectString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // The version attribute must be set before a connection handle is allocated on the
        // environment, or ODBC refuses that allocation.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const QByteArray text = connectString.toUtf8();
        // With SQL_DRIVER_NOPROMPT and no window, a string missing keywords fails rather than
        // prompting. SQL_SUCCESS_WITH_INFO counts as connected.
        m_connected = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)text.constData(), SQL_NTS, nullptr, 0,
                                                     nullptr, SQL_DRIVER_NOPROMPT));
        if (m_connected)
            SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt);
    }
    ~TestConnection()
    {
        if (m_stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        // Disconnect only after a successful connect. The connection handle is freed in either
        // case, and the environment last.
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    bool connected() const { return m_connected; }
    SQLHENV env() const { return m_env; }
    SQLHDBC dbc() const { return m_dbc; }
    SQLHSTMT stmt() const { return m_stmt; }

    // Runs a statement on the one statement handle (closing any earlier cursor first).
    SQLRETURN exec(const QString& sql)
    {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        // The length counts UTF-16 code units, as SQLExecDirectW expects, so no terminator is
        // needed.
        return SQLExecDirectW(m_stmt, (SQLWCHAR*)sql.utf16(), SQLINTEGER(sql.size()));
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
};
