// The query history: what a script window sends to the database is recorded with its data
// source, time, duration, rows and success, survives a restart, never holds a password, and the
// pane "Verlauf" filters it and hands an entry on.
#include "support/DirectConnections.h"
#include "support/QtPrinters.h"
#include "support/ScriptWindows.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "engine/Makros.h"
#include "workbench/HistoryBar.h"
#include "workbench/QueryHistory.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vtltest::WaitFor;

TEST(QueryHistory, KeepsNoPassword)
{
    // Masked forms: PWD= and Password= values in connection strings (a braced value is replaced
    // whole, semicolons and all), PASSWORD '…', IDENTIFIED BY and PASSWORD = values. The quotes in
    // the result follow each form: a bare IDENTIFIED BY value comes back quoted, and the quoted "=
    // 'geheim'" comes back bare. Column names such as password stay as they are.
    const struct
    {
        const char* statement;
        const char* kept;
    } cases[] = {
        {"SELECT * FROM dblink('host=h;UID=u;PWD=geheim;', 'x')", "SELECT * FROM dblink('host=h;UID=u;PWD=***;', 'x')"},
        {"CONNECT 'DSN=a;Password={ge;heim};UID=b'", "CONNECT 'DSN=a;Password=***;UID=b'"},
        {"ALTER USER bob PASSWORD 'geheim'", "ALTER USER bob PASSWORD '***'"},
        {"CREATE USER bob WITH PASSWORD 'ge''heim' VALID UNTIL 'x'", "CREATE USER bob WITH PASSWORD '***' VALID UNTIL 'x'"},
        {"CREATE USER bob IDENTIFIED BY geheim", "CREATE USER bob IDENTIFIED BY '***'"},
        {"ALTER LOGIN bob WITH PASSWORD = 'geheim'", "ALTER LOGIN bob WITH PASSWORD = ***"},
        {"SELECT password, password_hash, pwd FROM users", "SELECT password, password_hash, pwd FROM users"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQueryHistory::WithoutPasswords(QString::fromLatin1(c.statement)), QString::fromLatin1(c.kept));
}

TEST(QueryHistory, SurvivesARestartPrivateAndLimited)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("verlauf.jsonl"));
    QList<CHistoryEntry> entries;
    // Five entries more than the limit, one second apart, with varying duration, row count,
    // success and cancel flags; each statement holds a line break, which must survive the file.
    for (int i = 0; i < CQueryHistory::kMaxEntries + 5; ++i) {
        entries.append({QDateTime(QDate(2026, 12, 17), QTime(10, 0).addSecs(i)), QStringLiteral("[Benutzer-DSN]: A"),
                        QStringLiteral("SELECT %1\nFROM t").arg(i), i, i % 3, i % 2 == 0, i % 4 == 1});
    }
    {
        // The inner scope ends this instance before the file is checked and read again; two Add
        // calls both add to the same file.
        CQueryHistory history(path);
        QString error;
        ASSERT_TRUE(history.Add(entries.mid(0, 10), error)) << error.toStdString();
        ASSERT_TRUE(history.Add(entries.mid(10), error)) << error.toStdString();
    }
    // All group and other permission bits; none may be set on the history file.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions()) << "the owner's alone";
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    CQueryHistory restarted(path);
    QString error;
    ASSERT_TRUE(restarted.Load(error)) << error.toStdString();
    // The limit keeps the newest entries, so the five oldest are dropped and the first one kept is
    // entries.at(5).
    ASSERT_EQ(restarted.GetEntries().size(), CQueryHistory::kMaxEntries) << "the newest are kept";
    const CHistoryEntry& newest = restarted.GetEntries().last();
    const CHistoryEntry& expected = entries.last();
    EXPECT_EQ(newest.time, expected.time);
    EXPECT_EQ(newest.dataSource, expected.dataSource);
    EXPECT_EQ(newest.statement, expected.statement);
    EXPECT_EQ(newest.milliseconds, expected.milliseconds);
    EXPECT_EQ(newest.rows, expected.rows);
    // Succeeded, failed, stopped by the user.
    for (int back = 1; back <= 4; ++back) {
        // The last four entries cover each mix of the ok and cancelled flags that the generator
        // produces.
        const CHistoryEntry& read = restarted.GetEntries().at(restarted.GetEntries().size() - back);
        const CHistoryEntry& written = entries.at(entries.size() - back);
        EXPECT_EQ(read.ok, written.ok) << back;
        EXPECT_EQ(read.cancelled, written.cancelled) << back;
    }
    EXPECT_EQ(restarted.GetEntries().first().statement, entries.at(5).statement);
}

class HistoryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        options = vtltest::ScriptWindowOptions(dir);
        // The window records into this fixture's `history`, so the tests can read what a run left
        // there.
        options.history = &history;
        // An ASSERT in SetUp stops the test before the window is opened.
        ASSERT_TRUE(sqlite.Connect(sqliteDsn));
        frame = vtltest::OpenScriptWindow(sqlite, options, sqliteDsn);
    }
    bool Run(const QString& script)
    {
        // setText replaces the whole script; the return value says whether the run finished within
        // the wait.
        frame->GetView()->GetCtrl()->setText(script);
        QTest::keyClick(frame->GetView()->GetCtrl(), Qt::Key_F5);
        return WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); });
    }

    QTemporaryDir dir;
    // `dir` is declared first, so it exists when this initializer asks it for a path.
    CQueryHistory history{dir.filePath(QStringLiteral("verlauf.jsonl"))};
    CSQLChildFrame::Options options;
    CDirectConnections sqlite;
    const CZDSN sqliteDsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    std::unique_ptr<CSQLChildFrame> frame;
};

// A run records the statements it sent, as written (a macro holding a password stays a macro),
// with its rows and success; the next session reads them back; the pane filters and hands on.
TEST_F(HistoryWindow, RecordsWhatRanAndThePaneFindsIt)
{
    // The test needs DeclareMakro to return 1 for this name and value.
    ASSERT_EQ(LE::MAKROS::DeclareMakro(QStringLiteral("HistoryGeheim"), QStringLiteral("streng-geheim")), 1);
    // GRIDVIEW OFF is a command and leaves no entry. The macro's value and the literal PWD= are
    // what must never be stored, and the last statement fails because its table does not exist.
    ASSERT_TRUE(Run(QStringLiteral("GRIDVIEW OFF;\nSELECT '$(HistoryGeheim)' AS pwd UNION SELECT 'b';\n"
                                   "SELECT 'DRIVER=x;PWD=streng-geheim' AS c;\nSELECT * FROM fehlt;")));
    // The macro is removed right after the run, so it does not reach other tests.
    LE::MAKROS::DeleteMakro(QStringLiteral("HistoryGeheim"));
    const QList<CHistoryEntry>& entries = history.GetEntries();
    ASSERT_EQ(entries.size(), 3) << "commands are not recorded, and the run stops at the failure";
    // The statement is stored without its ';', and the macro stays unexpanded.
    EXPECT_EQ(entries.at(0).statement, QStringLiteral("SELECT '$(HistoryGeheim)' AS pwd UNION SELECT 'b'"));
    EXPECT_EQ(entries.at(0).rows, 2);
    EXPECT_TRUE(entries.at(0).ok);
    // A password written as text in the statement is masked like the connection strings in
    // KeepsNoPassword.
    EXPECT_EQ(entries.at(1).statement, QStringLiteral("SELECT 'DRIVER=x;PWD=***' AS c"));
    EXPECT_FALSE(entries.at(2).ok);
    for (const CHistoryEntry& entry : entries) {
        EXPECT_EQ(entry.dataSource, sqliteDsn.GetAsString());
        EXPECT_TRUE(entry.time.isValid());
    }
    QFile file(history.GetPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw file is checked as well, since masking only the entries in memory would still let
    // the secret reach the disk.
    EXPECT_FALSE(file.readAll().contains("streng-geheim"));

    CQueryHistory restarted(history.GetPath());
    QString error;
    ASSERT_TRUE(restarted.Load(error));
    ASSERT_EQ(restarted.GetEntries().size(), 3);
    QList<std::pair<QString, bool>> used;
    // The pane hands an entry to this callback; `run` tells "run it" apart from "put it in the
    // editor".
    CHistoryBar bar(restarted, [&used](const CHistoryEntry& entry, bool run) { used.append({entry.statement, run}); });
    bar.show();
    EXPECT_EQ(bar.GetList()->topLevelItemCount(), 3);
    EXPECT_EQ(bar.GetShown().first().statement, QStringLiteral("SELECT * FROM fehlt")) << "newest first";

    // Words are split on any number of spaces and matched regardless of case: entries 0 and 1 both
    // hold "select" and "AS", and "SELECT * FROM fehlt" has no "AS".
    QTest::keyClicks(bar.GetFilter(), QStringLiteral("select   AS"));
    EXPECT_EQ(bar.GetList()->topLevelItemCount(), 2);
    // Two choices: one for every source plus the single SQLite source; choosing that source keeps
    // the same two entries.
    ASSERT_EQ(bar.GetDataSources()->count(), 2);
    bar.GetDataSources()->setCurrentIndex(1);
    EXPECT_EQ(bar.GetList()->topLevelItemCount(), 2);
    // Both buttons act on entries.at(1), the newest of the two entries left by the filter; Run
    // hands it on with run true and historyToEditor with run false.
    QTest::mouseClick(bar.findChild<QPushButton*>(QStringLiteral("historyRun")), Qt::LeftButton);
    QTest::mouseClick(bar.findChild<QPushButton*>(QStringLiteral("historyToEditor")), Qt::LeftButton);
    const QList<std::pair<QString, bool>> expected{{entries.at(1).statement, true}, {entries.at(1).statement, false}};
    EXPECT_EQ(used, expected);

    bar.GetFilter()->clear();
    QTest::keyClicks(bar.GetFilter(), QStringLiteral("nirgends"));
    EXPECT_EQ(bar.GetList()->topLevelItemCount(), 0);
    // With no entry shown, the Run button is disabled.
    EXPECT_FALSE(bar.findChild<QPushButton*>(QStringLiteral("historyRun"))->isEnabled());
}


// A statement the user stopped is recorded as stopped, not as failed.
TEST_F(HistoryWindow, AStatementTheUserStoppedIsNoFailure)
{
    // The recursive count runs long enough to be stopped partway; the failing statement after it
    // must not run once the run is stopped.
    frame->GetView()->GetCtrl()->setText(
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                       "SELECT count(*) FROM c;\nSELECT * FROM fehlt;"));
    QTest::keyClick(frame->GetView()->GetCtrl(), Qt::Key_F5);
    // Cancel is sent only after the statement is in the driver, so it stops a running statement
    // and not one that has not started.
    ASSERT_TRUE(WaitFor([this] { return frame->GetRunControl().IsInDriver(); }));
    frame->GetRunControl().Cancel();
    ASSERT_TRUE(WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }));
    const QList<CHistoryEntry>& entries = history.GetEntries();
    ASSERT_EQ(entries.size(), 1) << "the run ends with the cancelled statement";
    EXPECT_FALSE(entries.at(0).ok);
    EXPECT_TRUE(entries.at(0).cancelled);
    CHistoryBar bar(history, [](const CHistoryEntry&, bool) {});
    ASSERT_EQ(bar.GetList()->topLevelItemCount(), 1);
    // Column 4 of the list shows a stopped statement as "abgebrochen" and not as a failure.
    EXPECT_EQ(bar.GetList()->topLevelItem(0)->text(4), QStringLiteral("abgebrochen"));
}
}
