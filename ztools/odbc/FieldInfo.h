#pragma once

#include <QString>

#include <sqlext.h>

// Dates, times and timestamps, in the ODBC 2 and the ODBC 3 codes.
inline bool IsDateTimeType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return true;
    default:
        return false;
    }
}

// One result column as SQLDescribeCol describes it.
class CODBCFieldInfo
{
public:
    QString m_strName;
    SQLSMALLINT m_nSQLType = 0;
    SQLULEN m_nPrecision = 0;
    SQLSMALLINT m_nScale = 0;
    SQLSMALLINT m_nNullability = SQL_NULLABLE_UNKNOWN;
    // SQL_DESC_UNSIGNED of an integer column: the width alone does not say the range (MariaDB's
    // UNSIGNED, a signed TINYINT).
    bool m_unsigned = false;
};
