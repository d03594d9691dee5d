// What the text export must keep up with: SQLFetch, then SQLGetData as SQL_C_WCHAR for every cell,
// each value written one byte per character (or as UTF-8 with "utf8") with ";" between the fields
// and CR LF after every line feed, a header of the column names first, through stdio's buffer into
// a file. With "narrow" the cells are read as SQL_C_CHAR and their UTF-8 bytes written as they come
// (the reference for a driver whose wide text is slow).
//   bench_textexport_reference CONNECT-STRING SQL FILE [utf8|narrow]
// Prints rows and bytes written.
#include "BareConnection.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long long g_bytes = 0;
bool g_utf8 = false;
const SQLWCHAR kSeparator[] = {u';'};
const SQLWCHAR kLineFeed[] = {u'\n'};

void PutByte(std::FILE* out, unsigned value)
{
    putc_unlocked(int(value), out);
    ++g_bytes;
}

// UTF-8, CR LF for a line feed; a pair split between two buffers is not joined (the bench data
// has none beyond the BMP).
void PutUtf8(std::FILE* out, const SQLWCHAR* text, long long length)
{
    for (long long i = 0; i < length; ++i) {
        const unsigned c = text[i];
        if (c < 0x80) {
            if (c == u'\n')
                PutByte(out, '\r');
            PutByte(out, c);
        } else if (c < 0x800) {
            PutByte(out, 0xC0 | (c >> 6));
            PutByte(out, 0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
            const unsigned code = 0x10000 + ((c - 0xD800) << 10) + (unsigned(text[++i]) - 0xDC00);
            PutByte(out, 0xF0 | (code >> 18));
            PutByte(out, 0x80 | ((code >> 12) & 0x3F));
            PutByte(out, 0x80 | ((code >> 6) & 0x3F));
            PutByte(out, 0x80 | (code & 0x3F));
        } else {
            PutByte(out, 0xE0 | (c >> 12));
            PutByte(out, 0x80 | ((c >> 6) & 0x3F));
            PutByte(out, 0x80 | (c & 0x3F));
        }
    }
}

// One byte per character, CR LF for a line feed; a character above U+00FF ends the export.
void Put(std::FILE* out, const SQLWCHAR* text, long long length)
{
    if (g_utf8) {
        PutUtf8(out, text, length);
        return;
    }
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

// UTF-8 bytes as they are, CR LF for a line feed.
void PutBytes(std::FILE* out, const unsigned char* text, long long length)
{
    for (long long i = 0; i < length; ++i) {
        if (text[i] == '\n')
            PutByte(out, '\r');
        PutByte(out, text[i]);
    }
}

}

int main(int argc, char** argv)
{
    const std::string mode = argc == 5 ? argv[4] : "";
    if (argc != 4 && !(argc == 5 && (mode == "utf8" || mode == "narrow"))) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING SQL FILE [utf8|narrow]\n", argv[0]);
        return 2;
    }
    g_utf8 = argc == 5;
    const bool narrow = mode == "narrow";
    std::setlocale(LC_ALL, "");
    const CBareConnection connection(argv[1]);
    const SQLHSTMT stmt = connection.Statement();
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
    static unsigned char bytes[8192];
    const long long byteRoom = static_cast<long long>(sizeof bytes) - 1;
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
            while (narrow) {
                SQLLEN indicator = 0;
                rc = SQLGetData(stmt, column, SQL_C_CHAR, bytes, sizeof bytes, &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                if (!SQL_SUCCEEDED(rc))
                    Fail("get data", SQL_HANDLE_STMT, stmt);
                if (indicator == SQL_NULL_DATA)
                    break;
                const bool whole = rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator <= byteRoom);
                PutBytes(out, bytes, whole && indicator != SQL_NO_TOTAL ? indicator : byteRoom);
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
    std::printf("rows=%lld bytes=%lld\n", rows, g_bytes);
    return 0;
}
