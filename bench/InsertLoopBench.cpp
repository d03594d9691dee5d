// The least any client must do to run a script of statements: SQLExecDirect for each line of a
// file, on one statement handle. Prints seconds=... statements=...
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_insert_loop CONNECT-STRING FILE (one statement per line)\n");
        return 2;
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(argv[1]), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        std::fprintf(stderr, "connect failed\n");
        return 1;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    std::ifstream in(argv[2]);
    std::string line;
    long count = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (!line.empty() && line.back() == ';')
            line.pop_back();
        const SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(line.data()), SQLINTEGER(line.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            std::fprintf(stderr, "statement %ld failed\n", count + 1);
            return 1;
        }
        SQLLEN rows = 0;
        SQLRowCount(stmt, &rows);
        SQLFreeStmt(stmt, SQL_CLOSE);
        ++count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seconds=%.4f statements=%ld\n", seconds, count);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
