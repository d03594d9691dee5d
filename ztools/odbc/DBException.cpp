/*
 * Builds ODBC exceptions from a return code and a handle's diagnostic records, keeping the text as
 * UTF-8 so what() can return it.
 */
#include "odbc/DBException.h"

#include "odbc/OdbcText.h"

#include <QStringList>

CDBException::CDBException(SQLRETURN retCode, const QString& errorText, const QString& sqlState)
    : m_retCode(retCode), m_errorText(errorText), m_sqlState(sqlState), m_what(errorText.toUtf8())
{
}

CDBException CDBException::FromHandle(SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle)
{
    QStringList texts;
    QString firstState;
    if (handle != SQL_NULL_HANDLE) {
        // Reads at most 16 records and stops at the first one the driver manager cannot return.
        for (SQLSMALLINT record = 1; record <= 16; ++record) {
            SQLWCHAR state[6] = {};
            SQLINTEGER native = 0;
            SQLWCHAR text[1024] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text,
                                                SQLSMALLINT(sizeof text / sizeof text[0]), &length);
            if (!SQL_SUCCEEDED(rc))
                break;
            // The reported length counts the full message, which may be longer than the buffer, so
            // it is clamped to the characters stored, leaving room for the terminator.
            const qsizetype shown = qMin<qsizetype>(length, qsizetype(sizeof text / sizeof text[0]) - 1);
            texts.append(vtlodbc::FromWide(text, shown).trimmed());
            if (record == 1)
                firstState = vtlodbc::FromWide(state, 5);
        }
    }
    if (texts.isEmpty())
        texts.append(QStringLiteral("ODBC-Fehler ohne Diagnose"));
    return CDBException(retCode, texts.join(QLatin1Char('\n')), firstState);
}

void CDBException::Check(SQLRETURN retCode, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(retCode))
        throw FromHandle(retCode, handleType, handle);
}
