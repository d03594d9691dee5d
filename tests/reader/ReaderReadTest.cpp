#include "ReaderTestSupport.h"

#include "odbc/Database.h"
#include "support/OdbcBackends.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace {

using readertest::RecordingObserver;
using readertest::ScriptedUserInterface;
using vtltest::ReportCollector;

QString Numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT i FROM n")
        .arg(count);
}

class ReaderRead : public vtltest::OdbcBackendTest
{
protected:
    void SetUp() override
    {
        OdbcBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_THROW(database.OpenEx(m_connect));
        SetMainReportReceiver(&mainWindow);
        reader.GetReport().SetDetail(QStringLiteral("Zeile 7"));
        reader.AddObserver(&observer);
        log.clear();
    }
    void TearDown() override { SetMainReportReceiver(nullptr); }

    CDatabase database;
    ReportCollector window;
    ReportCollector mainWindow;
    CZRecordsetReader reader{&window};
    QStringList log;
    RecordingObserver observer{log};
    int rows = -1;
};

TEST_P(ReaderRead, StreamsEveryRowAndCellInTheFixedOrder)
{
    Exec({QStringLiteral("DROP TABLE IF EXISTS rdr_order"),
          QStringLiteral("CREATE TABLE rdr_order(id INTEGER, name VARCHAR(20), note VARCHAR(20))"),
          QStringLiteral("INSERT INTO rdr_order VALUES (1, 'Jürgen', NULL)"),
          QStringLiteral("INSERT INTO rdr_order VALUES (2, '北京', '')")});
    EXPECT_EQ(reader.Read(&database, QStringLiteral("SELECT id, name, note FROM rdr_order ORDER BY id"), rows), 1);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(log, QStringList({"Begin", "Opened", "Count 3", "Col 0 id", "Col 1 name", "Col 2 note",
                                "Row 0 '0'", "Cell 0 0 1", "Cell 1 0 Jürgen", "Cell 2 0 NULL", "EndRow 0",
                                "Row 1 '1'", "Cell 0 1 2", "Cell 1 1 北京", "Cell 2 1 ", "EndRow 1",
                                "Closed", "End 1"}));
    EXPECT_TRUE(observer.cells.at(2).isNull());
    EXPECT_FALSE(observer.cells.at(5).isNull()); // empty, not NULL
    EXPECT_TRUE(window.reports.isEmpty());
}

TEST_P(ReaderRead, AnEmptyResultDeliversItsColumnsAndNoRows)
{
    Exec({QStringLiteral("DROP TABLE IF EXISTS rdr_empty"), QStringLiteral("CREATE TABLE rdr_empty(a INTEGER, b TEXT)")});
    EXPECT_EQ(reader.Read(&database, QStringLiteral("SELECT a, b FROM rdr_empty"), rows), 1);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(log, QStringList({"Begin", "Opened", "Count 2", "Col 0 a", "Col 1 b", "Closed", "End 1"}));
}

TEST_P(ReaderRead, AStatementThatFailsEndsRightAfterTheBeginWithTheDriversDiagnostic)
{
    EXPECT_EQ(reader.Read(&database, QStringLiteral("SELECT * FROM rdr_gibt_es_nicht"), rows), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(log, QStringList({"Begin", "End 0"}));
    ASSERT_EQ(window.reports.size(), 1);
    const CZReport& report = window.reports.first();
    EXPECT_EQ(report.GetKind(), CZReport::KindError);
    EXPECT_EQ(report.GetDetail(), QStringLiteral("Zeile 7"));
    // "%s (%d)": the diagnostic, then the return code of the failed call.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("rdr_gibt_es_nicht.* \\(-1\\)$"),
                                   QRegularExpression::DotMatchesEverythingOption)
                    .match(report.GetMessageText())
                    .hasMatch())
        << report.GetMessageText().toStdString();
    // Also to the main window.
    EXPECT_EQ(mainWindow.texts(), window.texts());
}

TEST_P(ReaderRead, LongValuesUmlautsAndCjkArriveIntact)
{
    QString longText;
    for (int i = 0; i < 30000; ++i)
        longText += QStringLiteral("Grüße 日本語テキスト %1|").arg(i);
    Exec({QStringLiteral("DROP TABLE IF EXISTS rdr_long"), QStringLiteral("CREATE TABLE rdr_long(id INTEGER, body %1)").arg(LongText()),
          QStringLiteral("INSERT INTO rdr_long VALUES (1, '%1')").arg(longText),
          QStringLiteral("INSERT INTO rdr_long VALUES (2, NULL)"),
          QStringLiteral("INSERT INTO rdr_long VALUES (3, 'Ölpreis 上海')"),
          // around the size of a row buffer
          QStringLiteral("INSERT INTO rdr_long VALUES (4, '%1')").arg(QString(255, QChar(0x6F22))),
          QStringLiteral("INSERT INTO rdr_long VALUES (5, '%1')").arg(QString(256, QChar(0x6F22))),
          QStringLiteral("INSERT INTO rdr_long VALUES (6, '%1')").arg(QString(257, QChar(0x6F22)))});
    observer.logCells = false;
    EXPECT_EQ(reader.Read(&database, QStringLiteral("SELECT body FROM rdr_long ORDER BY id"), rows), 1) << window.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows, 6);
    ASSERT_EQ(observer.cells.size(), 6);
    EXPECT_GT(longText.toUtf8().size(), 500 * 1024);
    EXPECT_EQ(observer.cells.at(0).size(), longText.size());
    EXPECT_TRUE(observer.cells.at(0) == longText);
    EXPECT_TRUE(observer.cells.at(1).isNull());
    EXPECT_EQ(observer.cells.at(2), QStringLiteral("Ölpreis 上海"));
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(observer.cells.at(i), QString(252 + i, QChar(0x6F22)));
}

// Whatever text a script holds reaches the driver intact, beyond the BMP too.
TEST_P(ReaderRead, TextInTheStatementArrivesIntact)
{
    EXPECT_EQ(reader.Read(&database, QStringLiteral("SELECT 'Grüße aus Köln, 東京 🚀' AS gruss"), rows), 1);
    EXPECT_EQ(log, QStringList({"Begin", "Opened", "Count 1", "Col 0 gruss", "Row 0 '0'",
                                "Cell 0 0 Grüße aus Köln, 東京 🚀", "EndRow 0", "Closed", "End 1"}));
}

// A cancel while rows arrive ends the read after the row being delivered: a success that keeps
// its rows, and says why it stopped.
TEST_P(ReaderRead, ACancelEndsTheReadAfterTheRowBeingDelivered)
{
    observer.logCells = false;
    observer.onEndRow = [this](int row) {
        if (row == 11)
            reader.GetRunControl().Cancel();
    };
    EXPECT_EQ(reader.Read(&database, Numbers(50), rows), 1);
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(log.mid(log.size() - 3), QStringList({"EndRow 11", "Closed", "End 1"}));
    ASSERT_EQ(window.reports.size(), 1);
    EXPECT_EQ(window.reports.first().GetKind(), CZReport::KindWarning);
    EXPECT_EQ(window.reports.first().GetText(), QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen."));
    EXPECT_TRUE(mainWindow.reports.isEmpty());
}

qint64 ProcessorMilliseconds(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A statement that works long before its first row is cancelled in the driver from another
// thread: the read ends at once.
TEST_P(ReaderRead, ACancelFromAnotherThreadStopsTheDriverAtOnce)
{
    // MariaDB's SLEEP() answers 1 when it is killed; BENCHMARK fails as a cancelled query should.
    const QString slow = IsPostgres() ? QStringLiteral("SELECT pg_sleep(60)")
        : IsMariaDb()
        ? QStringLiteral("SELECT BENCHMARK(100000000000, MD5('x'))")
        : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                         "SELECT count(*) FROM c");
    // The cancel comes once the driver works on the statement, not while the statement is still
    // being handed to it: SQLite computes on the reading thread, whose processor time then grows;
    // the server's backend is seen sleeping.
    clockid_t readingThread{};
    ASSERT_EQ(::pthread_getcpuclockid(::pthread_self(), &readingThread), 0);
    const auto driverWorks = [&](qint64 processorAtEntry) {
        if (IsMariaDb())
            // Fails ("more than 1 row") until the server works on the statement.
            return vtltest::execDirect(m_connect, {QStringLiteral(
                       "SELECT (SELECT 1 UNION ALL SELECT 2 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
                       "information_schema.processlist WHERE db = DATABASE() AND info LIKE 'SELECT BENCHMARK%'))")})
                .isEmpty();
        if (!IsPostgres())
            return ProcessorMilliseconds(readingThread) - processorAtEntry >= 50;
        return vtltest::execDirect(m_connect, {QStringLiteral(
                   "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                   "AND wait_event = 'PgSleep') THEN RAISE EXCEPTION 'noch nicht'; END IF; END $$")})
            .isEmpty();
    };
    std::atomic<bool> ended{false};
    std::thread canceller([&] {
        CRunControl& control = reader.GetRunControl();
        while (!ended && !control.IsInDriver())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const qint64 processorAtEntry = ProcessorMilliseconds(readingThread);
        while (!ended && !driverWorks(processorAtEntry))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        control.Cancel();
    });
    const int result = reader.Read(&database, slow, rows);
    ended = true;
    canceller.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(log, QStringList({"Begin", "End 0"}));
    // The user asked for it: a calm warning in the window, not the driver's error, and nothing
    // for the main window, whose error box would stand over the window.
    ASSERT_EQ(window.reports.size(), 1);
    EXPECT_EQ(window.reports.first().GetKind(), CZReport::KindWarning);
    EXPECT_EQ(window.reports.first().GetText(), QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen."));
    EXPECT_TRUE(mainWindow.reports.isEmpty()) << mainWindow.texts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReaderRead, ::testing::ValuesIn(vtltest::kOdbcBackends), vtltest::OdbcBackendName);

TEST(ReaderReadWithoutConnection, ReportsAnInternalErrorToBothWindows)
{
    ReportCollector window;
    ReportCollector mainWindow;
    SetMainReportReceiver(&mainWindow);
    QStringList log;
    RecordingObserver observer(log);
    CZRecordsetReader reader(&window);
    reader.AddObserver(&observer);
    log.clear();

    CDatabase closed;
    for (CDatabase* database : {static_cast<CDatabase*>(nullptr), &closed}) {
        int rows = -1;
        EXPECT_EQ(reader.Read(database, QStringLiteral("SELECT 1"), rows), 0);
        EXPECT_EQ(rows, 0);
    }
    EXPECT_EQ(log, QStringList({"Begin", "End 0", "Begin", "End 0"}));
    const QString text = QStringLiteral("Interner Fehler: Kein Datenbank-Objekt.");
    EXPECT_EQ(window.texts(), QStringList({text, text}));
    EXPECT_EQ(mainWindow.texts(), QStringList({text, text}));
    SetMainReportReceiver(nullptr);
}

// A streaming server cursor fails only when the fetch reaches the bad row: the rows before it
// have been delivered, and the end follows without the record set being closed.
TEST(ReaderReadInterrupted, ADatabaseErrorDuringTheFetchEndsWithoutClosing)
{
    VTL_REQUIRE_POSTGRES();
    CDatabase database;
    database.OpenEx(vtltest::TestEnvironment::get().pgConnectString(QLatin1String(vtltest::kPgStreamDsn)));
    ReportCollector window;
    QStringList log;
    RecordingObserver observer(log);
    observer.logCells = false;
    CZRecordsetReader reader(&window);
    reader.AddObserver(&observer);
    log.clear();

    int rows = -1;
    EXPECT_EQ(reader.Read(&database, QStringLiteral("SELECT 100 / (2500 - i) FROM generate_series(1, 3000) i"), rows), 0);
    // Whole fetch blocks before the bad row arrived; the bad row's block never did.
    EXPECT_GT(observer.cells.size(), 0);
    EXPECT_LT(observer.cells.size(), 2500);
    EXPECT_EQ(log.mid(0, 3), QStringList({"Begin", "Opened", "Count 1"}));
    EXPECT_EQ(log.last(), QStringLiteral("End 0"));
    EXPECT_FALSE(log.contains(QStringLiteral("Closed")));
    ASSERT_EQ(window.reports.size(), 1);
    EXPECT_TRUE(window.reports.first().GetMessageText().endsWith(QStringLiteral(" (-1)")));
}

}
