#pragma once

// Internal to ZODBC: ownership of ODBC handles and text conversion at the driver manager.

#include <QString>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace KELV::ODBC::Internal {

// Owns one ODBC handle and frees it; a connection handle is disconnected first when marked so.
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
        Free();
        m_type = SQL_HANDLE_ENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_handle))) {
            m_handle = SQL_NULL_HANDLE;
            return false;
        }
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
    bool AllocConnection(SQLHENV env)
    {
        Free();
        m_type = SQL_HANDLE_DBC;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &m_handle))) {
            m_handle = SQL_NULL_HANDLE;
            return false;
        }
        return true;
    }
    void SetConnected(bool connected) { m_connected = connected; }
    void Disconnect()
    {
        if (m_connected && m_handle)
            SQLDisconnect(m_handle);
        m_connected = false;
    }

    SQLHANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }

private:
    void Free()
    {
        Disconnect();
        if (m_handle)
            SQLFreeHandle(m_type, m_handle);
        m_handle = SQL_NULL_HANDLE;
    }

    SQLSMALLINT m_type = SQL_HANDLE_ENV;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    bool m_connected = false;
};

// SQLWCHAR is two bytes here, wchar_t four.
inline QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The driver manager's narrow text (names in its configuration files, connection strings) is in
// the process locale; its wide variants of those calls widen byte by byte, so they are not used.
inline QString FromNarrow(const char* text, qsizetype length = -1)
{
    return QString::fromLocal8Bit(text, length);
}

inline QByteArray ToNarrow(const QString& text)
{
    return text.toLocal8Bit();
}

}
