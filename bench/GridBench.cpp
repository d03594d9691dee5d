// A result grid pane filled by the reader, against the reader with an observer that only counts.
//   bench_grid grid|reader|work CONNECT-STRING SQL [SAVE-FILE]
// Prints rows, cells, characters, wall and processor seconds, how much the process grew while
// reading, and for the grid the time to scroll to the last row and to copy 1,000 rows. "work"
// fills the grid and then times what a user does with it: sort by a number, a text and a time
// column, filter, copy all rows with Ctrl+C's text, and save them as CSV to SAVE-FILE.
#include "engine/RecordsetObserver.h"
#include "engine/RecordsetReader.h"
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "workbench/GridBar.h"
#include "workbench/GridExport.h"


#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// Reads the processor time of the whole process, so the reader's worker thread is counted along
// with the window's thread.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Takes the number after "VmRSS:", which the kernel gives in KiB; for "VmRSS:    52340 kB" it
// yields 52340. It returns 0 if the file can't be opened or has no such line, so a failed read
// shows up as a growth of 0 or a wrong difference.
long ResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Counts in reader mode only: a cell whose text pointer is null adds to cells but adds no
// characters.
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

// The using declaration keeps the base class's other SendReport overloads visible next to this
// override, which only prints each report's text to standard error.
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

// Milliseconds until the grid shows its new order, the window answering meanwhile.
double OrderMs(CGridModel& model, const std::function<void()>& change)
{
    // The clock starts before the change, so the time covers the request and every event turn
    // until the model stops ordering.
    const auto clock = std::chrono::steady_clock::now();
    change();
    // Each turn waits at most 5 ms for events, so the loop notices the end of ordering within
    // about that much time.
    while (model.IsOrdering())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return Seconds(clock) * 1000;
}

int Work(CGridBar& bar, const char* savePath, double loadSeconds)
{
    CGridModel& model = *bar.GetModel();
    const int rows = model.rowCount();
    const double sortNumberMs = OrderMs(model, [&] { model.SetSort(3, CResultGrid::Sort::Descending); });
    // The check passes only if, after the descending sort on column 3, the first column of the top
    // row reads as the row count, for example "5000" for 5000 rows.
    const bool numberSorted = model.CellText(0, 0) == QString::number(rows);
    const double sortTextMs = OrderMs(model, [&] { model.SetSort(1, CResultGrid::Sort::Ascending); });
    const double sortTimeMs = OrderMs(model, [&] { model.SetSort(4, CResultGrid::Sort::Descending); });
    const double unsortMs = OrderMs(model, [&] { model.SetSort(-1, CResultGrid::Sort::None); });
    const double filterMs = OrderMs(model, [&] { model.SetFilter(QStringLiteral("münchen 8123"), -1); });
    const int filtered = model.rowCount();
    // The filter is cleared before copying and saving, so both see every row and rowCount() again
    // equals rows.
    OrderMs(model, [&] { model.SetFilter(QString(), -1); });

    auto clock = std::chrono::steady_clock::now();
    bar.GetView()->selectAll();
    bar.OnCopy();
    const double copyMs = Seconds(clock) * 1000;
    // The count of newlines in the clipboard is compared with rows + 1 below; for 5000 rows it
    // must be 5001.
    const qsizetype copiedLines = QApplication::clipboard()->text().count(QLatin1Char('\n'));
    // Clearing the clipboard lets the next timing run without that large text still in memory.
    QApplication::clipboard()->clear();
    // The text alone, without the selection and the clipboard.
    clock = std::chrono::steady_clock::now();
    const qsizetype copiedChars = model.CopyText(0, 0, rows - 1, model.columnCount() - 1).size();
    const double copyTextMs = Seconds(clock) * 1000;

    clock = std::chrono::steady_clock::now();
    // Nothing sets cancel, so the save always runs to the end; done is handed over only because
    // Save needs it.
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    QString error;
    const bool saved = GridExport::Save(model.AllRows(), QString::fromLocal8Bit(savePath), GridExport::FileFormat::Csv,
                                        cancel, done, error);
    const double saveMs = Seconds(clock) * 1000;
    // The filtered count is printed but not checked; only the save, the sort check and the copied
    // line count decide the exit status.
    if (!saved || !numberSorted || copiedLines != rows + 1) {
        std::fprintf(stderr, "work: saved=%d number sorted=%d copied lines=%lld: %s\n", int(saved), int(numberSorted),
                     (long long)copiedLines, qPrintable(error));
        return 1;
    }
    std::printf("rows=%d load_seconds=%.3f sort_number_ms=%.1f sort_text_ms=%.1f sort_time_ms=%.1f unsort_ms=%.1f "
                "filter_ms=%.1f filtered=%d copy_ms=%.1f copy_text_ms=%.1f copied_chars=%lld save_ms=%.1f\n",
                rows, loadSeconds, sortNumberMs, sortTextMs, sortTimeMs, unsortMs, filterMs, filtered, copyMs, copyTextMs,
                (long long)copiedChars, saveMs);
    return 0;
}

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // "work" needs exactly five arguments and "grid" or "reader" exactly four; any other shape
    // prints the usage and exits with 2.
    const bool work = argc == 5 && qstrcmp(argv[1], "work") == 0;
    if (!work && (argc != 4 || (qstrcmp(argv[1], "grid") != 0 && qstrcmp(argv[1], "reader") != 0))) {
        std::fprintf(stderr, "usage: %s grid|reader CONNECT-STRING SQL, or work CONNECT-STRING SQL SAVE-FILE\n", argv[0]);
        return 2;
    }
    const bool grid = work || qstrcmp(argv[1], "grid") == 0;
    CDatabase database;
    try {
        database.OpenEx(QString::fromLocal8Bit(argv[2]));
    } catch (const CDBException& error) {
        std::fprintf(stderr, "connect: %s\n", error.what());
        return 1;
    }
    ErrorPrinter reader;
    CountingObserver counter;
    // Both runs have a window on screen and the same worker thread, so only the grid differs.
    const COptionsGrid options;
    // The bar is created and shown in both modes, so reader mode pays for the same window and only
    // the observer differs.
    std::unique_ptr<CGridBar> bar = std::make_unique<CGridBar>(QStringLiteral("Ergebnis 1"), 0, options);
    bar->resize(1000, 700);
    bar->show();
    // The window is laid out and painted once before any figure is taken.
    QApplication::processEvents();
    if (grid)
        reader.AddObserver(bar->GetModel());
    else
        reader.AddObserver(&counter);
    const QString sql = QString::fromLocal8Bit(argv[3]);

    const long residentBefore = ResidentKib();
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    int rowCount = 0;
    int result = 0;
    {
        // As in a script window: the reader on a worker thread, the view shown batches of rows.
        QTimer flush;
        flush.setInterval(50);
        // The timer flushes the model every 50 ms even in reader mode, where the model receives no
        // rows.
        QObject::connect(&flush, &QTimer::timeout, [&] { bar->GetModel()->Flush(); });
        flush.start();
        QEventLoop loop;
        // result and rowCount are written on the worker thread and read only after wait() has
        // returned.
        std::unique_ptr<QThread> worker(QThread::create([&] { result = reader.Read(&database, sql, rowCount); }));
        // The queued connection delivers finished to the loop's thread, where it quits the loop
        // that exec() is running.
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        worker->start();
        loop.exec();
        worker->wait();
    }
    // Events still queued when the read ends are handled before the clocks stop, so they count in
    // the totals.
    QApplication::processEvents();
    const double seconds = Seconds(start);
    const double cpu = CpuSeconds() - cpuStart;
    // The difference can be negative if the process released memory while reading.
    const long grownKib = ResidentKib() - residentBefore;
    // A failed read exits with 1; ErrorPrinter has already printed the reports it received.
    if (!result)
        return 1;

    long long cells = counter.cells;
    long long characters = counter.characters;
    double scrollMs = 0;
    double copyMs = 0;
    if (grid) {
        CGridModel* model = bar->GetModel();
        // In grid mode the counter saw nothing, so cells and characters are counted again from the
        // grid's store; 1000 rows of 5 columns give 5000 cells.
        cells = 0;
        characters = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                ++cells;
                characters += model->GetStore().GetCellLength(row, column);
            }
        }
        auto clock = std::chrono::steady_clock::now();
        bar->GetView()->scrollToBottom();
        bar->GetView()->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        // repaint() paints at once, so the scroll time includes drawing the last rows.
        bar->GetView()->viewport()->repaint();
        scrollMs = Seconds(clock) * 1000;
        clock = std::chrono::steady_clock::now();
        // The copy covers at most the last 1000 rows: with 300 rows top is 0, all 300 are selected
        // and 301 lines are expected.
        const int top = qMax(0, model->rowCount() - 1000);
        bar->GetView()->selectionModel()->select(
            QItemSelection(model->index(top, 0), model->index(model->rowCount() - 1, model->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        bar->OnCopy();
        copyMs = Seconds(clock) * 1000;
        if (QApplication::clipboard()->text().count(QLatin1Char('\n')) != model->rowCount() - top + 1)
            std::fprintf(stderr, "copy: unexpected line count\n");
    }
    // In work mode Work prints its own line and gives the exit status, so the line below is not
    // printed.
    if (work)
        return Work(*bar, argv[4], seconds);
    std::printf("rows=%d cells=%lld chars=%lld seconds=%.3f cpu=%.3f grown_kib=%ld scroll_ms=%.1f copy_ms=%.1f\n",
                rowCount, cells, characters, seconds, cpu, grownKib, scrollMs, copyMs);
    return 0;
}
