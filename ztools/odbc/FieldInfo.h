#pragma once

#include <QString>

#include <sql.h>

// One result column as SQLDescribeCol describes it.
class CODBCFieldInfo
{
public:
    QString m_strName;
    SQLSMALLINT m_nSQLType = 0;
    SQLULEN m_nPrecision = 0;
    SQLSMALLINT m_nScale = 0;
    SQLSMALLINT m_nNullability = SQL_NULLABLE_UNKNOWN;
};
