#pragma once

#include <sql.h>
#include <sqlext.h>

// Owns one ODBC handle (environment, connection or statement) and frees it; a connection handle
// marked connected is disconnected first. Header-only, so that the ODBC library can share it
// without linking this one.
class COdbcHandle
{
public:
    COdbcHandle() = default;
    explicit COdbcHandle(SQLSMALLINT type) : m_type(type) {}
    ~COdbcHandle() { Free(); }
    COdbcHandle(const COdbcHandle&) = delete;
    COdbcHandle& operator=(const COdbcHandle&) = delete;

    // An environment through the ODBC 2 entry point, which sets no ODBC version.
    bool AllocEnv()
    {
        Free();
        m_type = SQL_HANDLE_ENV;
        SQLHENV env = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocEnv(&env)))
            return false;
        m_handle = env;
        return true;
    }
    // An ODBC 3 environment.
    bool AllocEnv3()
    {
        if (!SQL_SUCCEEDED(Alloc(SQL_HANDLE_ENV, SQL_NULL_HANDLE)))
            return false;
        if (!SQL_SUCCEEDED(SetOdbc3())) {
            Free();
            return false;
        }
        return true;
    }
    SQLRETURN SetOdbc3()
    {
        return SQLSetEnvAttr(m_handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    bool AllocConnection(SQLHENV env) { return SQL_SUCCEEDED(Alloc(SQL_HANDLE_DBC, env)); }
    // The driver manager's code, so that a failure can be told with the connection's diagnostics.
    SQLRETURN AllocStatement(SQLHDBC dbc) { return Alloc(SQL_HANDLE_STMT, dbc); }

    void SetConnected(bool connected) { m_connected = connected; }
    void Disconnect()
    {
        if (m_connected && m_handle)
            SQLDisconnect(m_handle);
        m_connected = false;
    }
    // Frees the handle now; the object can be allocated again.
    void Free()
    {
        Disconnect();
        if (m_handle)
            SQLFreeHandle(m_type, m_handle);
        m_handle = SQL_NULL_HANDLE;
    }

    SQLHANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }

private:
    SQLRETURN Alloc(SQLSMALLINT type, SQLHANDLE parent)
    {
        Free();
        m_type = type;
        const SQLRETURN rc = SQLAllocHandle(type, parent, &m_handle);
        if (!SQL_SUCCEEDED(rc))
            m_handle = SQL_NULL_HANDLE;
        return rc;
    }

    SQLSMALLINT m_type = SQL_HANDLE_ENV;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    bool m_connected = false;
};
