#pragma once

#include "odbc/ConnectString.h"

#include <QString>

class CDatabase;
class CZConnections;

// Drivers that read a whole result into memory before the first row by default are asked to
// stream it: psqlODBC with UseDeclareFetch (a cursor, Fetch rows at a time), the SQLite driver
// with StepAPI, MariaDB Connector/ODBC from 3.1.17 with NO_CACHE. The first two mishandle a statement that begins with WITH and changes data: psqlODBC wraps
// it in a cursor and fails, the SQLite driver only prepares it (the interpreter refuses it then).
// A script with such a statement therefore runs with the data sources as they are.
namespace VtlslStreaming {

// The attributes for every connect of a run of `script`; empty when the script holds such a
// statement (or one whose first word comes from a macro, which cannot be told beforehand).
CConnectString Attributes(const QString& script);

// Why a run does not stream, for the protocol; empty when it does.
QString Notice(const QString& script);

bool HasWithStatementThatChangesData(const QString& script);

// Every connect of the registry asks for the attributes; with `tell` the notice goes to standard error.
void Prepare(CZConnections& registry, const QString& script, bool tell);

// Whether a MariaDB Connector/ODBC of this version (SQL_DRIVER_VER, "03.01.0015") can stream.
bool MariaDbDriverStreams(const QString& driverVersion);

// What to tell about a connected driver that reads every result whole; empty when it streams.
QString DriverNotice(const QString& driverName, const QString& driverVersion);

// Prints DriverNotice of a connected database to standard error.
void TellAboutDriver(CDatabase* database);

}
