// Reading the tables of a large catalog into the cache of a connection, against the least any
// client does: SQLTables with every column bound as SQL_C_WCHAR and a fetch loop.
//   bench_catalog CONNECT-STRING reference|cache|recache [SCHEMA]
// reference: the bare loop; cache: a first read into an empty cache (every table new);
// recache: the read that follows it (every table known). Prints rows, wall and processor seconds.
// With VTL_BENCH_WARM_HEAP set, the heap first gets 8 MB that are touched and freed (and kept by the
// allocator), so that neither side pays the kernel's first touch of fresh pages: on a virtual
// machine that touch can cost more than the code under test.
#include "catalog/Schema.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/OdbcHandle.h"

#include <QCoreApplication>
#include <QString>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <malloc.h>

namespace {

void WarmHeap()
{
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    std::vector<std::unique_ptr<char[]>> blocks(20000);
    for (auto& block : blocks)
        block = std::make_unique<char[]>(400);  // zeroed, so every page is touched
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long BareLoop(CDatabase& database, const QString& schema)
{
    COdbcHandle handle;
    handle.AllocStatement(database.GetHDBC());
    const SQLHSTMT statement = handle.Get();
    constexpr int kColumns = 5;
    constexpr int kCapacity = 255;
    std::vector<SQLWCHAR> buffers(kColumns * kCapacity);
    SQLLEN indicators[kColumns] = {};
    for (int i = 0; i < kColumns; ++i)
        SQLBindCol(statement, SQLUSMALLINT(i + 1), SQL_C_WCHAR, &buffers[size_t(i) * kCapacity],
                   kCapacity * sizeof(SQLWCHAR), &indicators[i]);
    SQLWCHAR* schemaArgument =
        schema.isEmpty() ? nullptr : reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(schema.utf16()));
    long rows = 0;
    if (SQL_SUCCEEDED(SQLTablesW(statement, nullptr, SQL_NTS, schemaArgument, SQL_NTS, nullptr, SQL_NTS, nullptr,
                                 SQL_NTS))) {
        while (SQL_SUCCEEDED(SQLFetch(statement)))
            ++rows;
    }
    return rows;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING reference|cache|recache [SCHEMA]\n", argv[0]);
        return 2;
    }
    const QString connect = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLatin1(argv[2]);
    const QString schemaFilter = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    CDatabase database;
    try {
        database.OpenEx(connect);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "connect failed: %s\n", e.what());
        return 1;
    }
    CZSchema schema(database, CZDSN(QStringLiteral("Bench"), CZDSN::DSN_USER));
    schema.SetSchemaFilter(schemaFilter);
    if (mode == QLatin1String("recache"))
        schema.RefreshTables();

    if (qEnvironmentVariableIsSet("VTL_BENCH_WARM_HEAP"))
        WarmHeap();
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    long rows = 0;
    if (mode == QLatin1String("reference")) {
        rows = BareLoop(database, schemaFilter);
    } else {
        schema.RefreshTables();
        QStringList names;
        rows = schema.GetTableNames(names);
    }
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("rows=%ld seconds=%.6f cpu=%.6f\n", rows, wall, cpu);
    return 0;
}
