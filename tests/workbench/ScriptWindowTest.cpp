// A script window on a SQLite data source, driven through its keys: type a script, F7, F5.
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "support/ScriptWindows.h"

#include "engine/UserInterface.h"
#include "support/DirectConnections.h"
#include "support/FakeUserInterface.h"
#include "workbench/GridBar.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The SQLite data source name shared by the suite setup, the fixture's data source and the vtlsl
// call.
const QString kDsn = QString::fromLatin1(vtltest::kSqliteDsn);

using vtltest::WaitFor;

// Fixture that owns a temporary directory, a direct connection and one script window per test.
class ScriptWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once per suite and drops the table first, so every run starts from the same 1000
        // rows. The recursive CTE counts i from 0 to 999. ort is NULL when i % 3 = 1, for example
        // in rows 1, 4 and 7; otherwise it is 'Ort ' followed by i % 7, so i = 2 gives 'Ort 2'.
        const QString error = vtltest::execDirect(
            QStringLiteral("DSN=") + kDsn,
            {QStringLiteral("DROP TABLE IF EXISTS kunden"),
             QStringLiteral("CREATE TABLE kunden (id INTEGER, name TEXT, ort TEXT)"),
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
                            "INSERT INTO kunden SELECT i, 'Kunde ' || i, CASE WHEN i % 3 = 1 THEN NULL "
                            "ELSE 'Ort ' || (i % 7) END FROM n")});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        // Each test connects anew. The options are built from the test's own temporary directory.
        ASSERT_TRUE(connections.Connect(dsn)) << connections.GetLastError().toStdString();
        options = vtltest::ScriptWindowOptions(dir);
    }

    void Open(int maxRows = 150)
    {
        // The row limit must be set before the window is created, since the window is built from
        // these options.
        options.grid.m_maxRows = maxRows;
        frame = vtltest::OpenScriptWindow(connections, options, dsn, QSize(1000, 700));
    }

    QsciScintilla* ctrl() const { return frame->GetView()->GetCtrl(); }

    void Type(const QString& script)
    {
        // Lines are joined with a real Return key rather than typed '\n' characters, and no Return
        // follows the last line. For example, "A\nB" becomes keyClicks("A"), Return,
        // keyClicks("B").
        const QStringList lines = script.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(ctrl(), Qt::Key_Return);
            QTest::keyClicks(ctrl(), lines[i]);
        }
    }

    // Presses F5 and waits until the run has ended.
    void RunWithF5()
    {
        QTest::keyClick(ctrl(), Qt::Key_F5);
        // F5 only schedules the run. The pending flag right after the key shows that the delayed
        // start was requested.
        ASSERT_TRUE(frame->GetView()->IsRunPending()) << "F5 starts the run after a delay";
        // Both flags must be clear: between the delay and the end of the run, one or the other is
        // set.
        ASSERT_TRUE(WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }));
        // The panes are refreshed so that later assertions read the final state.
        frame->UpdateStatus();
    }

    QStringList Messages() const
    {
        // Output lines are separated by CRLF.
        QStringList lines = frame->GetOutputBar()->GetText().split(QStringLiteral("\r\n"));
        for (QString& line : lines) {
            const qsizetype at = line.indexOf(QStringLiteral(" > "));
            // Only lines that start with the document's path lose the prefix up to " > "; other
            // lines keep their text.
            if (at >= 0 && line.startsWith(frame->GetDocument()->GetPathName()))
                line = line.mid(at + 3);
            // Strips a leading "(Zeile 3): " or "(Zeilen 1-2): ", so tests compare the bare
            // message.
            line.remove(QRegularExpression(QStringLiteral("^\\(Zeilen? [0-9-]+\\): ")));
        }
        return lines;
    }

    // Declared first, so it outlives the options that point into it.
    QTemporaryDir dir;
    CZDSN dsn = USER_DSN(kDsn);
    CDirectConnections connections;
    CSQLChildFrame::Options options;
    // The last member is destroyed first, so the window goes before the connections and the
    // directory it uses.
    std::unique_ptr<CSQLChildFrame> frame;
};

TEST_F(ScriptWindow, F5RunsTheTypedScriptIntoALimitedColouredGrid)
{
    Open(150);
    Type(QStringLiteral("SELECT id, name, ort FROM kunden ORDER BY id;"));
    RunWithF5();

    const QStringList messages = Messages();
    // The query yields 1000 rows, but the grid limit of 150 produces this message and keeps only
    // 150 rows.
    EXPECT_TRUE(messages.contains(QStringLiteral("Die Anzeige im Grid 'Ergebnis 1' wird auf maximal 150 Zeilen begrenzt.")))
        << messages.join('\n').toStdString();
    // Exactly one success line, with its time written as hh:mm:ss,mmms.
    EXPECT_TRUE(messages.filter(QRegularExpression(QStringLiteral("^Ausführung erfolgreich beendet \\(\\d\\d:\\d\\d:\\d\\d,\\d{3}s\\)\\.$"))).size() == 1)
        << messages.join('\n').toStdString();
    // The output pane shows the same lines as its text.
    EXPECT_EQ(frame->GetOutputBar()->GetEdit()->toPlainText(), QString(frame->GetOutputBar()->GetText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    ASSERT_EQ(frame->GetGridBars().size(), 1);
    CGridBar* bar = frame->GetGridBars().first();
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Ergebnis 1"));
    CGridModel* grid = bar->GetModel();
    EXPECT_EQ(grid->rowCount(), 150);
    // The grid still knows the full row count of 1000 while it holds 150.
    EXPECT_EQ(grid->GetAnnouncedRows(), 1000);
    EXPECT_EQ(grid->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ort"));
    // The vertical header starts counting at 0, matching the id in row 0.
    EXPECT_EQ(grid->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("0"));
    EXPECT_EQ(grid->data(grid->index(149, 1), Qt::DisplayRole).toString(), QStringLiteral("Kunde 149"));

    const COptionsGrid colours;
    // The options store colours as 0x00BBGGRR, with red in the low byte. For example, 0x0000FF
    // gives QColor(255, 0, 0).
    auto colour = [](unsigned long rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); };
    // Rows 0 and 2 are in m_colorBkg2 and row 1 is in m_colorBkg1, so neighbouring rows differ.
    EXPECT_EQ(grid->data(grid->index(0, 2), Qt::BackgroundRole).value<QColor>(), colour(colours.m_colorBkg2));
    EXPECT_EQ(grid->data(grid->index(2, 2), Qt::BackgroundRole).value<QColor>(), colour(colours.m_colorBkg2));
    // Row 1 has no place: NULL, empty, in the NULL colour although its row is coloured.
    EXPECT_FALSE(grid->data(grid->index(1, 2), Qt::DisplayRole).isValid());
    // A NULL cell has no display value and takes m_colorNull over its row's colour.
    EXPECT_EQ(grid->data(grid->index(1, 2), Qt::BackgroundRole).value<QColor>(), colour(colours.m_colorNull));
    EXPECT_EQ(grid->data(grid->index(1, 1), Qt::BackgroundRole).value<QColor>(), colour(colours.m_colorBkg1));

    EXPECT_EQ(frame->GetStatusPane(0)->text(), QStringLiteral("VtlSqlite (SQLite, verbunden)"));
    EXPECT_EQ(frame->GetStatusPane(1)->text(), QString::fromLatin1(vtltest::kSqliteDriver));
    // The status counts the rows shown, not the 1000 the query announced.
    EXPECT_EQ(frame->GetStatusPane(2)->text(), QStringLiteral("150 Zeilen, 3 Spalten"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d,\\d{3}s$")).match(frame->GetStatusPane(4)->text()).hasMatch())
        << frame->GetStatusPane(4)->text().toStdString();
    // The current index is zero-based (row 4, column 1), while the pane shows it one-based.
    bar->GetView()->setCurrentIndex(grid->index(4, 1));
    frame->UpdateStatus();
    EXPECT_EQ(frame->GetStatusPane(3)->text(), QStringLiteral("Zeile 5, Spalte 2"));
    // The focus is back in the editor.
    EXPECT_TRUE(ctrl()->hasFocus());
}

// Typing over the whole text selected with Ctrl+A leaves no selection: the typed text runs.
TEST_F(ScriptWindow, TextTypedOverASelectionIsWhatRuns)
{
    Open();
    Type(QStringLiteral("SELECT 1;"));
    // Ctrl+A selects everything; the following keys replace the selection. GetRunText would return
    // only a selection, and none is left here.
    QTest::keyClick(ctrl(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ctrl(), QStringLiteral("SELECT 7 AS sieben;"));
    EXPECT_EQ(frame->GetView()->GetRunText(), QStringLiteral("SELECT 7 AS sieben;"));
}

// In a narrow window (a small screen, or twice the scale) the data source's pane stays readable:
// the panes beside it give way first, and what is cut ends in "…" with the whole text as tip.
TEST_F(ScriptWindow, TheDataSourcePaneStaysReadableInANarrowWindow)
{
    Open();
    // The resize takes effect in the layout only after processEvents.
    frame->resize(520, 400);
    QApplication::processEvents();
    QLabel* source = frame->GetStatusPane(0);
    ASSERT_FALSE(source->text().isEmpty());
    // The pane must be as wide as its text or 20 average characters, whichever is less. It may cut
    // long text but never shrink below about 20 characters.
    const int wanted = qMin(source->fontMetrics().horizontalAdvance(source->text()),
                            source->fontMetrics().averageCharWidth() * 20);
    EXPECT_GE(source->width(), wanted) << source->text().toStdString();
    QImage picture(source->size(), QImage::Format_ARGB32);
    source->render(&picture);
    // The tip holds the full text only when that text is wider than the label's contents rect;
    // otherwise the tip is empty.
    const bool cut = source->fontMetrics().horizontalAdvance(source->text()) > source->contentsRect().width();
    EXPECT_EQ(source->toolTip(), cut ? source->text() : QString());
}

TEST_F(ScriptWindow, F7ChecksWithoutTouchingTheDatabase)
{
    Open();
    // The DELETE comes first. If F7 executed anything, the count later would be 0 instead of 1000.
    Type(QStringLiteral("DELETE FROM kunden;\nSELECT COUNT(*) AS n FROM kunden;"));
    QTest::keyClick(ctrl(), Qt::Key_F7);
    // F7 is checked only against IsRunning, with no pending flag as for F5.
    ASSERT_TRUE(WaitFor([this] { return !frame->IsRunning(); }));
    const QStringList messages = Messages();
    EXPECT_TRUE(messages.contains(QStringLiteral("Starte Prüfung des Skripts..."))) << messages.join('\n').toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("Starte Ausführung...")));
    EXPECT_TRUE(frame->GetGridBars().isEmpty());
    // After a check, pane 4 shows the interpreter's own run status rather than a time.
    EXPECT_EQ(frame->GetStatusPane(4)->text(), frame->GetInterpreter().GetRunStatus());

    // Only the selected query runs: the DELETE above it stays untouched.
    ctrl()->setSelection(1, 0, 1, ctrl()->text(1).size());
    RunWithF5();
    ASSERT_EQ(frame->GetGridBars().size(), 1);
    // 1000 shows that neither the check nor this run deleted a row.
    EXPECT_EQ(frame->GetGridBars().first()->GetModel()->data(frame->GetGridBars().first()->GetModel()->index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("1000"));
}

TEST_F(ScriptWindow, FailingStatementShowsErrorStatusAndNoGridSurvives)
{
    Open();
    Type(QStringLiteral("SELECT 1 AS a;\nSELECT * FROM gibt_es_nicht;"));
    RunWithF5();
    const QStringList messages = Messages();
    // The second statement fails on a missing table. The run is reported as aborted, and the
    // status pane reads "Fehler".
    EXPECT_TRUE(messages.contains(QStringLiteral("Ausführung abgebrochen."))) << messages.join('\n').toStdString();
    EXPECT_EQ(frame->GetStatusPane(4)->text(), QStringLiteral("Fehler"));
    // The failed run leaves two grid bars.
    EXPECT_EQ(frame->GetGridBars().size(), 2);
    // The close command removes every grid.
    frame->FindAction(QStringLiteral("closeGrids"))->trigger();
    EXPECT_TRUE(frame->GetGridBars().isEmpty());
    // With no grid left, closeGrids disables itself.
    EXPECT_FALSE(frame->FindAction(QStringLiteral("closeGrids"))->isEnabled());
    // An empty script clears the output and prints nothing.
    ctrl()->clear();
    // Running an empty editor still passes through RunWithF5's pending check.
    RunWithF5();
    EXPECT_TRUE(frame->GetOutputBar()->GetText().isEmpty());
}

TEST_F(ScriptWindow, GridViewCommandsAndConsoleClear)
{
    Open(150);
    // MAXROWS 100 overrides the window's 150. GRIDVIEW OFF suppresses the grid for the second
    // SELECT. The last SELECT (id 0 to 2) gives the second grid with 3 rows, named 'Ergebnis 2'.
    // CONSOLE CLEAR erases what was printed before it.
    Type(QStringLiteral("GRIDVIEW MAXROWS 100;\nSELECT id FROM kunden;\nGRIDVIEW OFF;\nSELECT id FROM kunden;\n"
                        "GRIDVIEW ON;\nCONSOLE CLEAR;\nSELECT name FROM kunden WHERE id < 3;"));
    RunWithF5();
    ASSERT_EQ(frame->GetGridBars().size(), 2);
    EXPECT_EQ(frame->GetGridBars()[0]->GetModel()->rowCount(), 100);
    EXPECT_EQ(frame->GetGridBars()[1]->windowTitle(), QStringLiteral("Ergebnis 2"));
    EXPECT_EQ(frame->GetGridBars()[1]->GetModel()->rowCount(), 3);
    // Only what followed CONSOLE CLEAR is left.
    const QStringList messages = Messages();
    EXPECT_FALSE(messages.contains(QStringLiteral("Die Anzeige im Grid 'Ergebnis 1' wird auf maximal 100 Zeilen begrenzt.")))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Die Anzeige im Grid 'Ergebnis 2' wird auf maximal 100 Zeilen begrenzt.")))
        << messages.join('\n').toStdString();
}

TEST_F(ScriptWindow, GotoAndExitRunAsInVtlsl)
{
    // Counted from 1: GOTO 5 jumps to "SELECT 3", skipping "SELECT 2" and the MESSAGE; EXIT stops
    // before "SELECT 4". That leaves grids for a and c.
    const QString script = QStringLiteral(
        "SELECT 1 AS a;\nGOTO 5;\nSELECT 2 AS b;\nMESSAGE \"Zwischentext\";\nSELECT 3 AS c;\nEXIT;\nSELECT 4 AS d;\n");
    // Written to a file so the window and vtlsl run the very same script.
    const QString path = QDir(dir.path()).absoluteFilePath(QStringLiteral("goto.vtlql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();

    // Open(0) sets m_maxRows to 0.
    Open(0);
    QString error;
    ASSERT_TRUE(frame->OpenDocument(path, error)) << error.toStdString();
    // The data source is set on the document that now holds the file.
    frame->GetDocument()->SetDSN(dsn, true);
    // F5 is sent to the editor, so the editor needs the focus.
    ctrl()->setFocus();
    RunWithF5();
    ASSERT_EQ(frame->GetGridBars().size(), 2);
    EXPECT_EQ(frame->GetGridBars()[1]->GetModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("c"));

    QProcess vtlsl;
    // The command-line interpreter runs with the same data source and --output none, and the test
    // allows it 30 seconds.
    vtlsl.start(qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/vtlsl"),
                {QStringLiteral("--dsn"), kDsn, QStringLiteral("--output"), QStringLiteral("none"), path});
    ASSERT_TRUE(vtlsl.waitForFinished(30000));
    EXPECT_EQ(vtlsl.exitCode(), 0) << vtlsl.readAllStandardError().toStdString();
    // Times differ from run to run; everything else is the same.
    auto normalised = [](QString text) {
        // Replaces both "12:34:56" and "12:34:56,789s" with T, and "in 42 msecs" with "in N
        // msecs"; the ends are trimmed.
        text.replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d(,\\d{3}s)?")), QStringLiteral("T"));
        text.replace(QRegularExpression(QStringLiteral("in \\d+ msecs")), QStringLiteral("in N msecs"));
        return text.trimmed();
    };
    const QString fromVtlsl = normalised(QString::fromUtf8(vtlsl.readAllStandardOutput()));
    // The window's CRLF becomes LF to match the process output.
    const QString fromWindow = normalised(QString(frame->GetOutputBar()->GetText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(fromWindow, fromVtlsl);
    EXPECT_TRUE(fromWindow.contains(QStringLiteral("EXIT: Das Skript wird beendet."))) << fromWindow.toStdString();
    EXPECT_FALSE(fromWindow.contains(QStringLiteral("Zwischentext")));
}

TEST_F(ScriptWindow, GridCommandsCopyNavigateFindAndClear)
{
    Open(0);
    Type(QStringLiteral("SELECT id, name FROM kunden WHERE id < 20 ORDER BY id;"));
    RunWithF5();
    ASSERT_EQ(frame->GetGridBars().size(), 1);
    CGridBar* bar = frame->GetGridBars().first();
    CGridModel* grid = bar->GetModel();
    QTableView* view = bar->GetView();
    view->setFocus();
    // NoUpdate moves the focus cell without changing the selection. The next line then selects
    // rows 2 and 3 in both columns.
    view->selectionModel()->setCurrentIndex(grid->index(2, 0), QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(QItemSelection(grid->index(2, 0), grid->index(3, 1)), QItemSelectionModel::ClearAndSelect);

    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // A copy gives the header line, then one tab-separated line per row, each ending in a newline.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("id\tname\n2\tKunde 2\n3\tKunde 3\n"));
    // Ctrl+Down moves the selected block one row down, to rows 3 and 4.
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("id\tname\n3\tKunde 3\n4\tKunde 4\n"));
    // Ctrl+End moves the block to the last two rows, 18 and 19. "next" is then disabled because
    // nothing follows.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);  // "Speichern" copies as well
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("id\tname\n18\tKunde 18\n19\tKunde 19\n"));
    EXPECT_FALSE(bar->FindAction(QStringLiteral("next"))->isEnabled());
    // Ctrl+Home goes back to row 0, which disables "previous".
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_FALSE(bar->FindAction(QStringLiteral("previous"))->isEnabled());

    // Find next from the focus cell, row by row; the selection follows over its columns.
    bar->GetParams().m_searchText = QStringLiteral("kunde 1");
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_EQ(view->currentIndex(), grid->index(1, 1));
    QTest::keyClick(view, Qt::Key_F3);
    EXPECT_EQ(view->currentIndex(), grid->index(10, 1));

    // Nothing after the focus: a message, no wrap-around.
    {
        FakeUserInterface recorder;
        bar->GetParams().m_searchText = QStringLiteral("Kunde 0");
        // "Kunde 0" occurs only in row 0, before the focus in row 10. Search reports false and the
        // recorder gets one message.
        EXPECT_FALSE(bar->Search());
        EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Keine (weiteren) Vorkommnisse von 'Kunde 0' gefunden")});
    }

    // Clearing removes the rows but keeps both columns; then "clear" is disabled.
    bar->FindAction(QStringLiteral("clear"))->trigger();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_FALSE(bar->FindAction(QStringLiteral("clear"))->isEnabled());
}

TEST_F(ScriptWindow, DataSourceBoxFollowsTheDocumentAndTheOtherWay)
{
    Open();
    QComboBox* combo = frame->GetDSNCombo();
    // The box shows the document's data source in string form.
    EXPECT_EQ(combo->currentText(), dsn.GetAsString());
    const int system = combo->findText(SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn)).GetAsString());
    ASSERT_GE(system, 0);
    // Choosing the system data source in the box changes the document's data source. Only the user
    // data source was connected in SetUp, so the status pane reports that it is not connected.
    combo->setCurrentIndex(system);
    EXPECT_EQ(frame->GetDocument()->GetDSN().GetAsString(), combo->currentText());
    EXPECT_TRUE(frame->GetStatusPane(0)->text().endsWith(QStringLiteral("(nicht verbunden)")))
        << frame->GetStatusPane(0)->text().toStdString();
    // The other direction: setting the document's data source updates the box.
    frame->GetDocument()->SetDSN(dsn, true);
    EXPECT_EQ(combo->currentText(), dsn.GetAsString());
    // The script's own keywords are coloured.
    EXPECT_TRUE(frame->GetView()->GetKeywordLists().value(4).split(' ').contains(QStringLiteral("gridview")));
}

TEST_F(ScriptWindow, SettingsSheetTitleAndOutputPaneToggle)
{
    Open();
    frame->setWindowTitle(QStringLiteral("abfrage.sql"));
    // The window title is appended in brackets to the settings sheet's title.
    EXPECT_EQ(frame->GetSettingsTitle(), QStringLiteral("Eigenschaften zur SQL-Ausführung (abfrage.sql)"));
    QAction* output = frame->FindAction(QStringLiteral("outputPane"));
    const bool before = frame->GetOutputBar()->isVisible();
    // Each trigger flips the pane, and the action's check mark follows the visibility.
    output->trigger();
    EXPECT_NE(frame->GetOutputBar()->isVisible(), before);
    EXPECT_EQ(output->isChecked(), frame->GetOutputBar()->isVisible());
}

}
