/*
 * Reads pending diagnostics from ODBC handles and from the installer into Qt strings; both Error
 * overloads share ReadDiagnostics and differ only in what they append.
 */
#include "ZDiagnostics.h"

#include "DiagnosticReader.h"
#include "OdbcHandle.h"

#include <odbcinst.h>

#include <algorithm>
#include <iterator>

namespace KELV::ODBC {

namespace Internal {

// Walks record numbers upward from 1 and hands each record that has a message to take, stopping at
// the first answer that is not a success.
void ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const std::function<void(const CSQLDiagRec&)>& take)
{
    // Diagnostics keep only a few records; a driver that answers success for every number would
    // otherwise keep us here for ever.
    constexpr SQLSMALLINT maxRecords = 4096;
    for (SQLSMALLINT record = 1; record <= maxRecords; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        // An empty message is skipped, but the record number still counts up.
        if (length <= 0)
            continue;
        // length is the full message length, so a 700-character message keeps 511 characters, the
        // buffer minus its terminator.
        const qsizetype kept = std::min<qsizetype>(length, qsizetype(std::size(message)) - 1);
        // section cuts the state at its first null, for a driver that writes fewer than five
        // characters.
        take(CSQLDiagRec(record, FromWide(state, 5).section(QChar(0), 0, 0), FromWide(message, kept)));
    }
}

}

void Error(SQLSMALLINT handleType, SQLHANDLE handle, QList<CSQLDiagRec>& records)
{
    Internal::ReadDiagnostics(handleType, handle, [&records](const CSQLDiagRec& rec) { records.append(rec); });
}

void Error(SQLSMALLINT handleType, SQLHANDLE handle, QStringList& messages)
{
    Internal::ReadDiagnostics(handleType, handle,
                              [&messages](const CSQLDiagRec& rec) { messages.append(rec.GetMessageText()); });
}

void GetInstallerError(QStringList& errors)
{
    for (WORD number = 1; number <= 8; ++number) {
        DWORD code = 0;
        char message[1000] = {};
        WORD length = 0;
        const RETCODE rc = SQLInstallerError(number, &code, message, WORD(sizeof message), &length);
        // SQL_SUCCESS_WITH_INFO, e.g. for a message cut at the buffer, still appends.
        if (rc == SQL_NO_DATA || rc == SQL_ERROR)
            break;
        const QString text = Internal::FromNarrow(message, qstrnlen(message, sizeof message));
        errors.append(QStringLiteral("%1 (Code: %2)").arg(text).arg(int(code)));
    }
}

bool ODBC_SUCCEEDED(int returnCode)
{
    // SQL_SUCCESS_WITH_INFO, SQL_NO_DATA and SQL_INVALID_HANDLE all count as success here.
    return returnCode != SQL_ERROR;
}

}
