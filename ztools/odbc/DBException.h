#pragma once

#include <QByteArray>
#include <QString>

#include <sql.h>

#include <exception>

// A failed ODBC call: the driver's diagnostic text and the return code. It never leaves the code
// that talks to the database; the reader and the connection turn it into a report.
class CDBException : public std::exception
{
public:
    CDBException(SQLRETURN retCode, const QString& errorText, const QString& sqlState = QString());

    // Collects the diagnostic records of the handle (several are joined by line feeds).
    static CDBException FromHandle(SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle);
    // Throws unless the call succeeded (with or without information).
    static void Check(SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle);

    SQLRETURN GetRetCode() const { return m_retCode; }
    const QString& GetErrorText() const { return m_errorText; }
    // SQLSTATE of the first record, empty when the error did not come from the driver manager.
    const QString& GetSqlState() const { return m_sqlState; }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    SQLRETURN m_retCode;
    QString m_errorText;
    QString m_sqlState;
    QByteArray m_what;
};
