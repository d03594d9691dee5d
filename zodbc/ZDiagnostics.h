#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sql.h>

// One diagnostic record of an ODBC handle. The native error code is not kept.
class CSQLDiagRec
{
public:
    CSQLDiagRec() = default;
    CSQLDiagRec(int recordNumber, const QString& sqlState, const QString& message)
        : m_record(recordNumber), m_state(sqlState), m_message(message)
    {
    }

    // 1 for the first record; -1 for a record that was never read.
    int GetRecordNumber() const { return m_record; }
    const QString& GetSQLState() const { return m_state; }
    const QString& GetMessageText() const { return m_message; }

    bool operator==(const CSQLDiagRec& other) const
    {
        return m_record == other.m_record && m_state == other.m_state && m_message == other.m_message;
    }

private:
    int m_record = -1;
    QString m_state;
    QString m_message;
};

namespace KELV::ODBC {

// Appends one record per diagnostic record of the handle that has a message (record 1, 2, ...;
// messages beyond 511 characters arrive truncated). Reading stops at SQL_NO_DATA and at any
// other answer than SQL_SUCCESS/SQL_SUCCESS_WITH_INFO, so an invalid handle ends it at once.
// Neither form empties its array first. handleType: SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT.
void Error(SQLSMALLINT handleType, SQLHANDLE handle, QList<CSQLDiagRec>& records);
// The same, keeping only the message texts.
void Error(SQLSMALLINT handleType, SQLHANDLE handle, QStringList& messages);

// Appends the pending errors of the last installer call, at most eight, each as
// "message (Code: n)". Does not empty the list first.
void GetInstallerError(QStringList& errors);

// True for every return code except SQL_ERROR.
bool ODBC_SUCCEEDED(int returnCode);

}
