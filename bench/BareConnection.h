#pragma once

// What the benches of bare ODBC share: one environment, one connection, one statement.

#include "odbc/OdbcHandle.h"

#include <cstdio>
#include <cstdlib>

inline void Fail(const char* what, SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLCHAR text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
    std::fprintf(stderr, "%s: %s %s\n", what, state, text);
    std::exit(1);
}

struct CBareConnection
{
    COdbcHandle env;
    COdbcHandle dbc;
    COdbcHandle statement;

    // Connects through the narrow call and allocates the statement, or ends the program.
    explicit CBareConnection(const char* connect)
    {
        if (!env.AllocEnv3() || !dbc.AllocConnection(env.Get()))
            Fail("environment", SQL_HANDLE_ENV, env.Get());
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc.Get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect)),
                                            SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            Fail("connect", SQL_HANDLE_DBC, dbc.Get());
        dbc.SetConnected(true);
        if (!SQL_SUCCEEDED(statement.AllocStatement(dbc.Get())))
            Fail("statement", SQL_HANDLE_DBC, dbc.Get());
    }
    // The statement goes before the connection is disconnected.
    ~CBareConnection() { statement.Free(); }
    SQLHSTMT Statement() const { return statement.Get(); }
};
