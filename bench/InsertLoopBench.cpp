// The least any client must do to run a script of statements: SQLExecDirect for each line of a
// file, on one statement handle. Prints seconds=... statements=...
#include "BareConnection.h"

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
    const CBareConnection connection(argv[1]);
    const SQLHSTMT stmt = connection.Statement();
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
    return 0;
}
