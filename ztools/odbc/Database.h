#pragma once

#include <QString>

#include <sql.h>

// One ODBC connection with its own environment. Open operations throw CDBException on failure;
// the object can be opened again after Close. Derived connection classes reach the handles to
// ask the driver for its facts.
class CDatabase
{
public:
    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // A full connect string, never prompting. Goes through the narrow SQLDriverConnect because the
    // driver manager answers FILEDSN= only there; text is passed in the process locale (UTF-8).
    void OpenEx(const QString& connectString);
    // Data source, user and password as separate arguments: nothing in them is parsed, so a password
    // may hold ";" or braces.
    void Open(const QString& dsn, const QString& user, const QString& password);
    virtual void Close();
    bool IsOpen() const { return m_open; }

    // Seconds; 0 means the driver's default. Takes effect at the next open.
    void SetLoginTimeout(int seconds) { m_loginTimeout = seconds; }
    int GetLoginTimeout() const { return m_loginTimeout; }
    // Seconds for statements run through this connection; 0 waits forever.
    void SetQueryTimeout(int seconds) { m_queryTimeout = seconds; }
    int GetQueryTimeout() const { return m_queryTimeout; }

    // The connect string the driver completed. It may repeat the password: never show or log it.
    const QString& GetConnect() const { return m_connect; }

    // Runs a statement directly and answers the affected-row count (-1 when the driver has none).
    SQLLEN ExecuteSQL(const QString& sql);

    SQLHENV GetHENV() const { return m_henv; }
    SQLHDBC GetHDBC() const { return m_hdbc; }

private:
    void AllocateHandles();
    void FreeHandles();
    void ApplyLoginTimeout();

    SQLHENV m_henv = SQL_NULL_HENV;
    SQLHDBC m_hdbc = SQL_NULL_HDBC;
    bool m_open = false;
    int m_loginTimeout = 0;
    int m_queryTimeout = 0;
    QString m_connect;
};
