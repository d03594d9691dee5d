// The least any ODBC client does with a result: SQLFetch, then SQLGetData as SQL_C_WCHAR for every
// cell into one fixed buffer, counting rows and characters. The reader is measured against it.
//   bench_odbc_reference CONNECT-STRING SQL
// Prints: rows, cells, characters, wall and processor seconds of the query, peak resident memory in KiB.
#include "BareConnection.h"

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

// The machine is shared: processor time of this process is steadier than wall time.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING SQL\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    const CBareConnection connection(argv[1]);
    const SQLHSTMT stmt = connection.Statement();

    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(argv[2]), SQL_NTS)))
        Fail("execute", SQL_HANDLE_STMT, stmt);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    static SQLWCHAR buffer[4096];
    long long rows = 0, cells = 0, characters = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc))
            Fail("fetch", SQL_HANDLE_STMT, stmt);
        ++rows;
        for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column) {
            ++cells;
            for (;;) {
                SQLLEN indicator = 0;
                rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                if (!SQL_SUCCEEDED(rc))
                    Fail("get data", SQL_HANDLE_STMT, stmt);
                if (indicator == SQL_NULL_DATA)
                    break;
                const long long room = static_cast<long long>(sizeof buffer / sizeof buffer[0]) - 1;
                if (rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator / 2 <= room)) {
                    characters += indicator == SQL_NO_TOTAL ? room : indicator / 2;
                    break;
                }
                characters += room;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows=%lld cells=%lld chars=%lld seconds=%.3f cpu=%.3f peak_kib=%ld\n", rows, cells, characters, seconds,
                cpu, usage.ru_maxrss);
    return 0;
}
