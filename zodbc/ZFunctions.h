#pragma once

#include <QList>
#include <QString>

#include <sql.h>

// The catalogue of 60 ODBC API functions with the standard each comes from and its interface
// conformance level, and the driver's answer which of them it supports.
namespace KELV::ODBC::Functions {

// The 60 SQL_API_ ids in catalogue order, appended.
bool GetODBCFunctionIDs(QList<unsigned int>& ids);

// Standard ("ISO92", "OG", "ODBC"), constant name ("SQL_API_SQLTABLES") and conformance
// ("Core", "Level 1", "Level 2", some with a note mark such as "Core[1]") of one id.
// False for an id outside the catalogue; the strings are then untouched.
bool GetODBCFunctionName(unsigned int id, QString& standard, QString& name, QString& conformance);

// True when SQLGetFunctions on the connection answers SQL_SUCCESS and SQL_TRUE for the id.
bool IsSupported(SQLHDBC connection, SQLUSMALLINT id);

// The 100 support flags of SQLGetFunctions(SQL_API_ALL_FUNCTIONS), index = ODBC 2 id.
// On anything but SQL_SUCCESS: false, the list untouched.
bool GetODBC2Functions(SQLHDBC connection, QList<unsigned int>& flags);

// The 250 16-bit words of SQLGetFunctions(SQL_API_ODBC3_ALL_FUNCTIONS).
// On anything but SQL_SUCCESS: false, the list untouched.
bool GetODBC3Functions(SQLHDBC connection, QList<unsigned int>& bitmap);

// Whether an id is set in a bitmap of GetODBC3Functions (word id / 16, bit id % 16).
inline bool ExistsIn(const QList<unsigned int>& bitmap, unsigned int id)
{
    const qsizetype word = qsizetype(id >> 4);
    return word < bitmap.size() && (bitmap.at(word) & (1u << (id & 0xF))) != 0;
}

}
