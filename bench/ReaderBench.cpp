// The recordset reader over a real driver with one observer that counts what it is given.
//   bench_reader CONNECT-STRING SQL
// Prints the same line as bench_odbc_reference.
#include "engine/RecordsetObserver.h"
#include "engine/RecordsetReader.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <cstdio>

namespace {

// The machine is shared: processor time of this process is steadier than wall time.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class CountingObserver : public CZRecordsetObserver
{
public:
    long long rows = 0;
    long long cells = 0;
    long long characters = 0;

    using CZRecordsetObserver::OnRSRNewCellData;
    int OnRSRNewRow(CZRecordsetReader*, int, const QString&) override
    {
        ++rows;
        return 1;
    }
    int OnRSRNewCellData(CZRecordsetReader*, int, int, const QString* text) override
    {
        ++cells;
        if (text)
            characters += text->size();
        return 1;
    }
};

class ErrorPrinter : public CZRecordsetReader
{
public:
    using CZRecordsetReader::SendReport;
    void SendReport(const CZReport& report, int) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(report.GetText()));
    }
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // sets the locale the driver manager converts with
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONNECT-STRING SQL\n", argv[0]);
        return 2;
    }
    CDatabase database;
    try {
        database.OpenEx(QString::fromLocal8Bit(argv[1]));
    } catch (const CDBException& error) {
        std::fprintf(stderr, "connect: %s\n", error.what());
        return 1;
    }
    ErrorPrinter reader;
    CountingObserver observer;
    reader.AddObserver(&observer);
    const QString sql = QString::fromLocal8Bit(argv[2]);

    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    int rowCount = 0;
    const int result = reader.Read(&database, sql, rowCount);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    if (!result)
        return 1;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows=%lld cells=%lld chars=%lld seconds=%.3f cpu=%.3f peak_kib=%ld\n", observer.rows, observer.cells,
                observer.characters, seconds, cpu, usage.ru_maxrss);
    return 0;
}
