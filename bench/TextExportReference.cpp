// What the text export must keep up with: SQLFetch, then SQLGetData as SQL_C_WCHAR for every cell,
// each value written one byte per character with ";" between the fields and CR LF after every
// line feed, a header of the column names first, through stdio's buffer into a file.
//   bench_textexport_reference CONNECT-STRING SQL FILE
// Prints rows and bytes written.
#include <sql.h>
#include <sqlext.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Fail(const char* what, SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLCHAR text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
    std::fprintf(stderr, "%s: %s %s\n", what, state, text);
    std::exit(1);
}

long long g_bytes = 0;
const SQLWCHAR kSeparator[] = {u';'};
const SQLWCHAR kLineFeed[] = {u'\n'};

// One byte per character, CR LF for a line feed; a character above U+00FF ends the export.
void Put(std::FILE* out, const SQLWCHAR* text, long long length)
{
    for (long long i = 0; i < length; ++i) {
        const SQLWCHAR c = text[i];
        if (c == u'\n') {
            putc_unlocked('\r', out);
            putc_unlocked('\n', out);
            g_bytes += 2;
        } else if (c <= 0xFF) {
            putc_unlocked(int(c), out);
            ++g_bytes;
        } else {
            std::fprintf(stderr, "character U+%04X cannot be written\n", unsigned(c));
            std::exit(1);
        }
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING SQL FILE\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(argv[1]), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT)))
        Fail("connect", SQL_HANDLE_DBC, dbc);
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }

    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(argv[2]), SQL_NTS)))
        Fail("execute", SQL_HANDLE_STMT, stmt);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    static SQLWCHAR buffer[4096];
    const long long room = static_cast<long long>(sizeof buffer / sizeof buffer[0]) - 1;
    for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column) {
        SQLSMALLINT length = 0;
        SQLDescribeColW(stmt, column, buffer, SQLSMALLINT(room), &length, nullptr, nullptr, nullptr, nullptr);
        if (column > 1)
            Put(out, kSeparator, 1);
        Put(out, buffer, length);
    }
    Put(out, kLineFeed, 1);

    long long rows = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc))
            Fail("fetch", SQL_HANDLE_STMT, stmt);
        ++rows;
        for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column) {
            if (column > 1)
                Put(out, kSeparator, 1);
            for (;;) {
                SQLLEN indicator = 0;
                rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                if (!SQL_SUCCEEDED(rc))
                    Fail("get data", SQL_HANDLE_STMT, stmt);
                if (indicator == SQL_NULL_DATA)
                    break;
                if (rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator / 2 <= room)) {
                    Put(out, buffer, indicator == SQL_NO_TOTAL ? room : indicator / 2);
                    break;
                }
                Put(out, buffer, room);
            }
        }
        Put(out, kLineFeed, 1);
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    std::printf("rows=%lld bytes=%lld\n", rows, g_bytes);
    return 0;
}
