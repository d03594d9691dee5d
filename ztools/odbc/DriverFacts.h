#pragma once

#include <QString>

#include <sql.h>

// What a connected driver is and how it hands out text, asked of the connection itself.
namespace vtlodbc {

// The driver's file name as SQL_DRIVER_NAME reports it; empty when the driver does not say.
QString DriverName(SQLHDBC dbc);

// MariaDB Connector/ODBC (libmaodbc.so), by its file name.
bool IsMariaDbDriverName(const QString& driverName);

// MariaDB's names of the character sets whose text is UTF-8: utf8mb4, utf8mb3 and its old name utf8.
bool IsUtf8CharacterSet(const QString& name);

// Whether cells read as narrow text (SQL_C_CHAR) are UTF-8 holding exactly the characters the
// driver's own wide text would, so that decoding them here gives the same text faster. Known of
// MariaDB's driver only: it hands out the bytes of the connection's character set unchanged and
// converts wide text from that same set, so the server is asked which set the session uses. False
// for every other driver and when the answer is not UTF-8 (a CHARSET=latin1, say).
bool NarrowTextIsUtf8(SQLHDBC dbc, const QString& driverName);

}
