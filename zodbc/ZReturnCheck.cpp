/*
 * Decides, from the return code of each ODBC statement call, whether the owner may go on, and
 * turns the statement's diagnostic records into texts in the owner's format. The last return code
 * is kept between checks, so one failure makes every later check false until SetStatement or Reset
 * clears it.
 */
#include "ZReturnCheck.h"

#include <sqlext.h>

CZReturnCheck::CZReturnCheck(Owner owner, const QString& catalogCall) : m_owner(owner), m_catalogCall(catalogCall) {}

void CZReturnCheck::SetStatement(SQLHSTMT statement)
{
    m_statement = statement;
    m_lastReturn = SQL_SUCCESS;
}

CZReturnCheck::Result CZReturnCheck::Check(SQLRETURN rc)
{
    Result result;
    // This is the sticky case: m_lastReturn is left as it is, so the failure holds for every
    // further check.
    if (m_lastReturn != SQL_SUCCESS && m_lastReturn != SQL_SUCCESS_WITH_INFO) {
        result.ok = false;
        result.sticky = true;
        return result;
    }
    // Stored even when ok is answered, as for a catalog object's SQL_ERROR, so the next check is
    // sticky.
    m_lastReturn = rc;

    if (rc == SQL_SUCCESS_WITH_INFO || rc == SQL_ERROR) {
        result.kind = rc == SQL_ERROR ? KindError : KindInformation;
        // Only these two codes read diagnostics; SQL_INVALID_HANDLE gets the error kind but no
        // records.
        KELV::ODBC::Error(SQL_HANDLE_STMT, m_statement, result.records);
        result.texts.reserve(result.records.size());
        for (const CSQLDiagRec& record : std::as_const(result.records))
            result.texts.append(Format(record));
    }

    switch (rc) {
    case SQL_NO_DATA:
        result.ok = false;
        break;
    case SQL_ERROR:
        // A catalog object reports its row's error and goes on once; the stored SQL_ERROR stops it
        // at the next check.
        result.ok = m_owner == CatalogObject;
        break;
    case SQL_INVALID_HANDLE:
        // Nothing was done and nothing will be: a database object that went on would fetch
        // from the same handle for ever.
        result.kind = KindError;
        result.ok = m_owner == CatalogObject;
        break;
    default:
        result.ok = true;
        break;
    }
    return result;
}

QString CZReturnCheck::Format(const CSQLDiagRec& record) const
{
    return m_owner == DatabaseObject ? FormatDatabase(record.GetSQLState(), record.GetMessageText())
                                     : FormatCatalog(record.GetSQLState(), record.GetMessageText(), m_catalogCall);
}

QString CZReturnCheck::FormatDatabase(const QString& sqlState, const QString& message)
{
    return QStringLiteral("SQL-State ") + sqlState + QStringLiteral(": ") + message + QStringLiteral(" (Database)");
}

QString CZReturnCheck::FormatCatalog(const QString& sqlState, const QString& message, const QString& catalogCall)
{
    return sqlState + QStringLiteral(": ") + message + QStringLiteral(" (") + catalogCall + QLatin1Char(')');
}
