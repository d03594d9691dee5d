// The least any ODBC client does with a result: SQLFetch, then SQLGetData as SQL_C_WCHAR for every
// cell into one fixed buffer, counting rows and characters. The reader is measured against it.
// With "narrow" the cells are read as SQL_C_CHAR (UTF-8) instead and their UTF-16 units counted,
// which is what a driver that converts wide text slowly is measured against.
//   bench_odbc_reference CONNECT-STRING SQL [narrow]
// Prints: rows, cells, characters, wall and processor seconds of the query, peak resident memory in KiB.
#include "BareConnection.h"

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The machine is shared: processor time of this process is steadier than wall time.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// UTF-16 units of UTF-8 text: one per lead byte, two for a four-byte sequence.
long long Utf16Units(const unsigned char* text, long long length)
{
    long long units = 0;
    for (long long i = 0; i < length; ++i)
        units += (text[i] & 0xC0) != 0x80 ? 1 + (text[i] >= 0xF0) : 0;
    return units;
}

}

int main(int argc, char** argv)
{
    const bool narrow = argc == 4 && std::string(argv[3]) == "narrow";
    if (argc != 3 && !narrow) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING SQL [narrow]\n", argv[0]);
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
    static unsigned char bytes[8192];
    long long rows = 0, cells = 0, characters = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc))
            Fail("fetch", SQL_HANDLE_STMT, stmt);
        ++rows;
        for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column) {
            ++cells;
            // A sequence cut between two reads is counted correctly: its lead byte lies in one of them.
            while (narrow) {
                SQLLEN indicator = 0;
                rc = SQLGetData(stmt, column, SQL_C_CHAR, bytes, sizeof bytes, &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                if (!SQL_SUCCEEDED(rc))
                    Fail("get data", SQL_HANDLE_STMT, stmt);
                if (indicator == SQL_NULL_DATA)
                    break;
                const long long room = static_cast<long long>(sizeof bytes) - 1;
                const bool whole = rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator <= room);
                characters += Utf16Units(bytes, whole && indicator != SQL_NO_TOTAL ? indicator : room);
                if (whole)
                    break;
            }
            while (!narrow) {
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
