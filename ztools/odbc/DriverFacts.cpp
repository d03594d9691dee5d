#include "odbc/DriverFacts.h"

#include "odbc/OdbcHandle.h"

#include <QByteArray>

namespace vtlodbc {

QString DriverName(SQLHDBC dbc)
{
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, name, sizeof name, &length)))
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

bool IsMariaDbDriverName(const QString& driverName)
{
    return driverName.contains(QLatin1String("maodbc"), Qt::CaseInsensitive);
}

bool IsUtf8CharacterSet(const QString& name)
{
    const QString set = name.trimmed().toLower();
    return set == QLatin1String("utf8mb4") || set == QLatin1String("utf8mb3") || set == QLatin1String("utf8");
}

namespace {

// One cell of the statement's only row as narrow text; empty for NULL or any failure.
QString FirstCell(SQLHSTMT statement, SQLUSMALLINT column)
{
    SQLCHAR text[64] = {};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_CHAR, text, sizeof text, &indicator)) || indicator < 0)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(text));
}

}

bool NarrowTextIsUtf8(SQLHDBC dbc, const QString& driverName)
{
    if (!IsMariaDbDriverName(driverName))
        return false;
    COdbcHandle statement;
    if (!SQL_SUCCEEDED(statement.AllocStatement(dbc)))
        return false;
    // The driver sets the session's character set when it connects (its CHARSET, utf8mb4 by
    // default) and converts wide text from it; the bytes come in the set of the results.
    QByteArray query("SELECT @@character_set_client, @@character_set_results");
    if (!SQL_SUCCEEDED(SQLExecDirect(statement.Get(), reinterpret_cast<SQLCHAR*>(query.data()), SQLINTEGER(query.size())))
        || !SQL_SUCCEEDED(SQLFetch(statement.Get())))
        return false;
    return IsUtf8CharacterSet(FirstCell(statement.Get(), 1)) && IsUtf8CharacterSet(FirstCell(statement.Get(), 2));
}

}
