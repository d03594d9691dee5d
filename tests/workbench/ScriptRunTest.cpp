// A script window runs its script on a thread of its own: the window answers meanwhile, and
// Escape, the stop command or closing the window cancel the statement in the driver.
#include "support/QtPrinters.h"
#include "support/OneConnection.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "engine/UserInterface.h"
#include "ui/QtUserInterface.h"
#include "support/DirectConnections.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vtltest::WaitFor;

const QString kQuestion = QStringLiteral("Möchten Sie die laufende Abfrage abbrechen?");
// Works for minutes before its one row: long enough for any machine, short enough not to hang.
const QString kSlowSqlite = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) SELECT count(*) FROM c");

// The real question box, answered by clicking one of its buttons as a user would.
class QuestionClicker
{
public:
    // Clicks `button` ("&Ja" or "&Nein") in the next question box that opens.
    void Answer(const QString& button)
    {
        m_asked = false;
        m_button = button;
        Poll();
    }
    bool Asked() const { return m_asked; }
    QString Text() const { return m_text; }

private:
    void Poll()
    {
        QTimer::singleShot(20, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                Poll();
                return;
            }
            m_text = box->text();
            m_asked = true;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == m_button) {
                    button->click();
                    return;
                }
            }
        });
    }

    QString m_button;
    QString m_text;
    bool m_asked = false;
};

class ScriptRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CZUserInterface::SetCurrent(&ui);
        options.configFile = dir.filePath(QStringLiteral("vtl.config"));
        options.grid.SetConfigFile(options.configFile);
        options.editor.SetConfigFile(options.configFile);
        options.grid.m_maxRows = 0;
    }
    void TearDown() override
    {
        if (frame && frame->IsRunning()) {
            frame->GetRunControl().Stop();
            WaitFor([this] { return !frame->IsRunning(); });
        }
        frame.reset();
        CZUserInterface::SetCurrent(nullptr);
    }

    void Open(CSQLConnections& connections, const CZDSN& dsn)
    {
        frame = std::make_unique<CSQLChildFrame>(connections, options);
        frame->GetDocument()->SetDSN(dsn, true);
        frame->resize(1000, 700);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        (void)QTest::qWaitForWindowActive(frame.get());
        ctrl()->setFocus();
    }
    QsciScintilla* ctrl() const { return frame->GetView()->GetCtrl(); }

    // F5 on the script; returns once the statement works in the driver or its rows arrive.
    void Start(const QString& script)
    {
        ctrl()->setText(script);
        QTest::keyClick(ctrl(), Qt::Key_F5);
        ASSERT_TRUE(WaitFor([this] { return frame->IsRunning(); }));
        ASSERT_TRUE(WaitFor([this] {
            const CRunControl& control = frame->GetRunControl();
            return control.IsInDriver() || control.IsReading();
        }));
    }

    // Whether a timer of the window's thread keeps firing while the statement stays in the driver:
    // a window that waited for its run would see the ticks only once the statement had ended.
    bool TimersFireDuringTheStatement() const
    {
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(10);
        return WaitFor([&ticks] { return ticks >= 5; }) && frame->IsRunning() && frame->GetRunControl().IsInDriver();
    }

    // A cancelled statement ends at once; the limit is for a cancel that never reached the driver,
    // whose statement would work for minutes.
    bool WaitForEnd()
    {
        return WaitFor([this] { return !frame->IsRunning(); }, 60000);
    }

    QString Output() const { return frame->GetOutputBar()->GetText(); }

    // The window runs a statement for minutes on the SQLite connection; a second window on the
    // same connection starts `script` and waits for the first one to let go of it.
    void StartBehindTheFirstWindow(const QString& script, std::unique_ptr<CSQLChildFrame>& second)
    {
        ASSERT_TRUE(sqlite.Connect(sqliteDsn));
        Open(sqlite, sqliteDsn);
        Start(kSlowSqlite + QLatin1Char(';'));
        second = std::make_unique<CSQLChildFrame>(sqlite, options);
        second->GetDocument()->SetDSN(sqliteDsn, true);
        second->show();
        second->GetView()->GetCtrl()->setText(script);
        second->GetView()->OnRun();
        ASSERT_TRUE(WaitFor([&second] {
            return second->GetOutputBar()->GetText().contains(
                QStringLiteral("wird gerade von einer anderen Ausführung benutzt"));
        })) << second->GetOutputBar()->GetText().toStdString();
    }

    // The user's cancel of a statement in the driver: no driver complaint, the warning, the run
    // ends there without counting as failed.
    void ExpectACalmCancel() const
    {
        const QString execution = Output().mid(Output().indexOf(QStringLiteral("Starte Ausführung")));
        EXPECT_TRUE(execution.contains(QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen.")))
            << execution.toStdString();
        for (const char* complaint : {"interrupted", "57014", "canceling statement"})
            EXPECT_FALSE(execution.contains(QLatin1String(complaint))) << execution.toStdString();
        EXPECT_FALSE(execution.contains(QStringLiteral("(Zeile 2)"))) << "nothing runs after the cancel";
        EXPECT_TRUE(execution.endsWith(QStringLiteral("Ausführung abgebrochen."))) << execution.toStdString();
        EXPECT_EQ(frame->GetStatusPane(4)->text(), QStringLiteral("Abgebrochen"));
    }

    CZQtUserInterface ui;
    QuestionClicker clicker;
    QTemporaryDir dir;
    CSQLChildFrame::Options options;
    CDirectConnections sqlite;
    const CZDSN sqliteDsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    std::unique_ptr<CSQLChildFrame> frame;
};

// While a statement works for minutes the window keeps answering; Escape asks, Yes cancels the
// statement in the driver, and the run ends there, calmly.
TEST_F(ScriptRun, EscapeCancelsAStatementThatTheWindowOutlives)
{
    ASSERT_TRUE(sqlite.Connect(sqliteDsn));
    Open(sqlite, sqliteDsn);
    QAction* stop = frame->FindAction(QStringLiteral("cancelRun"));
    EXPECT_FALSE(stop->isEnabled());
    Start(kSlowSqlite + QStringLiteral(";\nCREATE TEMP TABLE danach (a INTEGER);"));
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(TimersFireDuringTheStatement());
    // The script cannot change under its own run.
    QTest::keyClicks(ctrl(), QStringLiteral("xyz"));
    EXPECT_FALSE(ctrl()->text().contains(QStringLiteral("xyz")));

    clicker.Answer(QStringLiteral("&Ja"));
    QTest::keyClick(ctrl(), Qt::Key_Escape);
    EXPECT_TRUE(WaitForEnd());
    EXPECT_TRUE(clicker.Asked());
    EXPECT_EQ(clicker.Text(), kQuestion);
    ExpectACalmCancel();
    EXPECT_FALSE(stop->isEnabled());
    QTest::keyClicks(ctrl(), QStringLiteral("xyz"));
    EXPECT_TRUE(ctrl()->text().contains(QStringLiteral("xyz")));
}

// "Nein" lets the run go on, and the next Escape is honoured all the same; an Escape pressed
// before the run never counts for it.
TEST_F(ScriptRun, EveryEscapeDuringTheRunCountsAndNoneFromBefore)
{
    ASSERT_TRUE(sqlite.Connect(sqliteDsn));
    Open(sqlite, sqliteDsn);
    QTest::keyClick(ctrl(), Qt::Key_Escape);
    ctrl()->setText(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2;"));
    QTest::keyClick(ctrl(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }));
    EXPECT_FALSE(clicker.Asked());
    EXPECT_TRUE(Output().contains(QStringLiteral("Es waren 2 Zeilen von der Datenbank-Operation betroffen.")))
        << Output().toStdString();

    Start(kSlowSqlite + QLatin1Char(';'));
    clicker.Answer(QStringLiteral("&Nein"));
    QTest::keyClick(ctrl(), Qt::Key_Escape);
    // The next Escape reaches the window once it has the keys again.
    ASSERT_TRUE(WaitFor([this] {
        return clicker.Asked() && !QApplication::activeModalWidget() && frame->isActiveWindow() && ctrl()->hasFocus();
    }));
    EXPECT_FALSE(frame->GetRunControl().IsCancelled());
    EXPECT_TRUE(frame->IsRunning());
    clicker.Answer(QStringLiteral("&Ja"));
    QTest::keyClick(ctrl(), Qt::Key_Escape);
    EXPECT_TRUE(WaitForEnd());
    EXPECT_TRUE(clicker.Asked());
    EXPECT_TRUE(Output().endsWith(QStringLiteral("Ausführung abgebrochen.")));
}

// The stop command of the tool bar, on a read in progress: the rows so far stay in the grid, the
// script goes on with its next statement.
TEST_F(ScriptRun, TheStopCommandEndsAReadAndTheScriptGoesOn)
{
    // Rows come as the driver steps to them only with StepAPI.
    OneConnection streaming(vtltest::TestEnvironment::sqliteConnectString(
                                vtltest::TestEnvironment::get().freshSqliteFile(QStringLiteral("stream.db")))
                            + QStringLiteral(";StepAPI=1"));
    Open(streaming, sqliteDsn);
    Start(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000000) "
                         "SELECT i, 'Zeile ' || i AS t FROM n;\nSELECT 'weiter' AS w;"));
    // The grid shows rows while they still arrive.
    ASSERT_TRUE(WaitFor([this] {
        return !frame->GetGridBars().isEmpty() && frame->GetGridBars().first()->GetModel()->rowCount() > 0;
    }));
    EXPECT_TRUE(frame->IsRunning());
    clicker.Answer(QStringLiteral("&Ja"));
    frame->FindAction(QStringLiteral("cancelRun"))->trigger();
    EXPECT_TRUE(WaitForEnd());
    EXPECT_TRUE(Output().contains(QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen.")));
    EXPECT_TRUE(Output().contains(QStringLiteral("Ausführung erfolgreich beendet"))) << Output().toStdString();
    ASSERT_EQ(frame->GetGridBars().size(), 2);
    const CGridModel* first = frame->GetGridBars().first()->GetModel();
    EXPECT_GT(first->rowCount(), 0);
    EXPECT_EQ(first->rowCount(), first->GetAnnouncedRows());
    EXPECT_EQ(first->GetStore().GetCell(first->rowCount() - 1, 1),
              QStringLiteral("Zeile %1").arg(first->rowCount()));
    EXPECT_EQ(frame->GetGridBars().last()->GetModel()->GetStore().GetCell(0, 0), QStringLiteral("weiter"));
}

// Closing the window during a run asks; Yes stops the run and the window closes once it has.
TEST_F(ScriptRun, ClosingDuringARunAsksAndCancels)
{
    options.saveDocuments = [] { return int(CSQLDoc::SaveNever); };
    ASSERT_TRUE(sqlite.Connect(sqliteDsn));
    Open(sqlite, sqliteDsn);
    Start(kSlowSqlite + QStringLiteral(";\nSELECT 2;"));
    clicker.Answer(QStringLiteral("&Nein"));
    frame->close();
    ASSERT_TRUE(WaitFor([this] { return clicker.Asked() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->IsRunning());

    clicker.Answer(QStringLiteral("&Ja"));
    frame->close();
    EXPECT_TRUE(WaitForEnd());
    EXPECT_TRUE(WaitFor([this] { return !frame->isVisible(); }));
    EXPECT_FALSE(Output().mid(Output().indexOf(QStringLiteral("Starte Ausführung"))).contains(QStringLiteral("(Zeile 2)")));
}

// A connection serves one thread at a time: a second window's run waits until the first one lets
// go of it, and then runs.
TEST_F(ScriptRun, ASecondWindowOnTheSameConnectionWaitsForTheFirst)
{
    std::unique_ptr<CSQLChildFrame> waiting;
    ASSERT_NO_FATAL_FAILURE(StartBehindTheFirstWindow(QStringLiteral("SELECT 5 AS fuenf;"), waiting));
    CSQLChildFrame& second = *waiting;
    const auto secondOutput = [&second] { return second.GetOutputBar()->GetText(); };
    EXPECT_TRUE(second.IsRunning());
    EXPECT_TRUE(frame->IsRunning());
    EXPECT_FALSE(secondOutput().contains(QStringLiteral("Es waren 1 Zeilen")));

    frame->GetRunControl().Cancel();
    EXPECT_TRUE(WaitFor([&second] { return !second.IsRunning(); }));
    EXPECT_TRUE(secondOutput().contains(QStringLiteral("Es waren 1 Zeilen von der Datenbank-Operation betroffen.")))
        << secondOutput().toStdString();
    EXPECT_TRUE(secondOutput().contains(QStringLiteral("Ausführung erfolgreich beendet")));
}

// A run keeps the data source it started with: the window's document choosing another one
// meanwhile (the frame does so when a data source goes) does not move the statements still to
// come. The script's own CONNECT moves the run, and the window follows it.
TEST_F(ScriptRun, TheRunKeepsItsDataSourceAndTheWindowFollowsItsConnect)
{
    const CZDSN systemDsn = SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn));
    // The first window holds the connection, so the second one's run waits in its first statement.
    std::unique_ptr<CSQLChildFrame> waiting;
    ASSERT_NO_FATAL_FAILURE(
        StartBehindTheFirstWindow(QStringLiteral("SELECT 5 AS fuenf;\nSELECT 6 AS sechs;"), waiting));
    CSQLChildFrame& second = *waiting;
    const auto secondOutput = [&second] { return second.GetOutputBar()->GetText(); };
    second.GetDocument()->SetDSN(systemDsn, true);
    frame->GetRunControl().Cancel();
    ASSERT_TRUE(WaitFor([&second] { return !second.IsRunning(); }));
    EXPECT_EQ(secondOutput().count(QStringLiteral("Es waren 1 Zeilen von der Datenbank-Operation betroffen.")), 2)
        << secondOutput().toStdString();
    EXPECT_FALSE(secondOutput().contains(QStringLiteral("keine Verbindung"))) << secondOutput().toStdString();
    ASSERT_EQ(second.GetGridBars().size(), 2);
    EXPECT_EQ(second.GetGridBars().last()->GetModel()->GetStore().GetCell(0, 0), QStringLiteral("6"));
    EXPECT_EQ(second.GetDocument()->GetDSN().GetAsString(), systemDsn.GetAsString());

    // CONNECT: the rest of the run and the window's box go to the chosen data source.
    ASSERT_TRUE(sqlite.Connect(systemDsn));
    ASSERT_TRUE(WaitForEnd());
    ctrl()->setText(QStringLiteral("CONNECT SYSTEM_DSN %1;\nSELECT 7 AS sieben;").arg(systemDsn.GetDSN()));
    QTest::keyClick(ctrl(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }));
    EXPECT_TRUE(Output().contains(QStringLiteral("Ausführung erfolgreich beendet"))) << Output().toStdString();
    EXPECT_EQ(frame->GetDocument()->GetDSN().GetAsString(), systemDsn.GetAsString());
    EXPECT_EQ(frame->GetDSNCombo()->currentText(), systemDsn.GetAsString());
    EXPECT_EQ(frame->GetInterpreter().GetReport().GetSource(), systemDsn.GetAsString());
}

// PostgreSQL cancels on the server: the window's Escape ends a pg_sleep at once.
TEST_F(ScriptRun, EscapeCancelsOnThePostgresServer)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = vtltest::TestEnvironment::get();
    CDirectConnections postgres(env.pgUser(), env.pgPassword());
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
    ASSERT_TRUE(postgres.Connect(dsn)) << postgres.GetLastError().toStdString();
    Open(postgres, dsn);
    Start(QStringLiteral("SELECT pg_sleep(60);\nSELECT 2;"));
    EXPECT_TRUE(TimersFireDuringTheStatement());
    clicker.Answer(QStringLiteral("&Ja"));
    QTest::keyClick(ctrl(), Qt::Key_Escape);
    EXPECT_TRUE(WaitForEnd());
    ExpectACalmCancel();
}

}
