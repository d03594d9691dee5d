// Working with a result grid in a script window, through its keys and the mouse: change a cell,
// sort, filter, copy and save.
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "support/ScriptWindows.h"

#include "engine/UserInterface.h"
#include "support/DirectConnections.h"
#include "support/FakeUserInterface.h"
#include "workbench/GridBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vtltest::WaitFor;

const QString kSqlite = QString::fromLatin1(vtltest::kSqliteDsn);

// Tab-separated text as spreadsheets read it: quoted fields may hold tabs, line breaks and
// doubled quotes.
QList<QStringList> ParseTsv(const QString& text)
{
    // Builds rows and fields one character at a time; `quoted` is true between an opening quote at
    // the start of a field and the lone quote that closes it.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote yields one quote, and the index skips the second, so
            // `"a""b"` reads as a"b; a lone quote only ends the quoting, and any text after it is
            // added to the same field unquoted.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens quoting only at the start of a field; a quote in the middle of a field
            // is kept as plain text.
            quoted = true;
        } else if (c == u'\t') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            // Outside quotes a line break ends both the field and the row; inside quotes it falls
            // through to the branch that adds it to the field, which is how a cell with a line
            // break stays one cell.
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Only rows ended by '\n' are returned: a last row or field with no line break after it is
    // dropped, and a '\r' before the line break would stay in the field.
    return rows;
}

class GridWork : public ::testing::Test
{
protected:
    // Runs once for each suite built on this fixture, GridInsertCopy included. werte delivers n as
    // 10, 9, NULL, 100, -1, NULL; the sort test relies on that order. zeichen holds a tab, a line
    // break, quotes, a NULL and an empty string, one special case per row.
    static void SetUpTestSuite()
    {
        const QString error = vtltest::execDirect(
            QStringLiteral("DSN=") + kSqlite,
            {QStringLiteral("DROP TABLE IF EXISTS werte"),
             QStringLiteral("CREATE TABLE werte (n INTEGER, t TEXT)"),
             QStringLiteral("INSERT INTO werte VALUES (10, 'zehn'), (9, 'neun'), (NULL, 'nichts'), (100, 'hundert'), "
                            "(-1, 'minus eins'), (NULL, 'auch nichts')"),
             QStringLiteral("DROP TABLE IF EXISTS zeichen"),
             QStringLiteral("CREATE TABLE zeichen (id INTEGER, t TEXT)"),
             QStringLiteral("INSERT INTO zeichen VALUES (1, 'a' || char(9) || 'b'), (2, 'Zeile 1' || char(10) || "
                            "'Zeile 2'), (3, 'sagt \"hallo\"'), (4, NULL), (5, '')")});
        // An ASSERT in this static function only leaves the function, but gtest still records the
        // failure for the suite.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void Open(CSQLConnections& connections, const CZDSN& dsn)
    {
        // The options are rebuilt from the temporary directory on each call, and the grid's row
        // limit is set to 0 before OpenScriptWindow receives them.
        options = vtltest::ScriptWindowOptions(dir);
        options.grid.m_maxRows = 0;
        // Assigning to `frame` destroys any window this fixture opened earlier.
        frame = vtltest::OpenScriptWindow(connections, options, dsn, QSize(1000, 700));
    }

    // Runs the query with F5 and answers its grid pane.
    CGridBar* Run(const QString& sql)
    {
        QsciScintilla* ctrl = frame->GetView()->GetCtrl();
        ctrl->setFocus();
        // Ctrl+A selects the whole script so the typed SQL replaces it; the second Run in a test
        // depends on this to run a new query in the same window.
        QTest::keyClick(ctrl, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ctrl, sql);
        QTest::keyClick(ctrl, Qt::Key_F5);
        // EXPECT rather than ASSERT, so a run that times out still reaches the lookup below and
        // the caller decides through its own ASSERT on the result.
        EXPECT_TRUE(WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }));
        // nullptr when the run left no grid pane, for example when the query failed.
        if (frame->GetGridBars().isEmpty())
            return nullptr;
        // The newest grid pane is the last one, so a later Run in the same window answers its own
        // result and not the earlier one.
        CGridBar* bar = frame->GetGridBars().last();
        // The grid gets the focus, so the key clicks that follow, such as Ctrl+A in CopyAllAs, go
        // to the table and not to the editor.
        bar->GetView()->setFocus();
        return bar;
    }

    // Connects to the SQLite source, opens a script window on it and runs the query there.
    CGridBar* RunOnSqlite(const QString& sql)
    {
        const CZDSN dsn = USER_DSN(kSqlite);
        // A failed connect is recorded as a non-fatal failure and answered with nullptr; each
        // caller stops at its ASSERT_TRUE on the pane.
        if (!sqlite.Connect(dsn)) {
            ADD_FAILURE() << sqlite.GetLastError().toStdString();
            return nullptr;
        }
        Open(sqlite, dsn);
        return Run(sql);
    }

    static QPoint Cell(QTableView* view, int row, int column)
    {
        // The cell's centre in viewport coordinates, which QTest mouse calls on the viewport
        // expect; the 1000×700 window keeps the few test rows on screen.
        return view->visualRect(view->model()->index(row, column)).center();
    }

    static void ClickHeader(QTableView* view, int column)
    {
        QHeaderView* header = view->horizontalHeader();
        // The click lands in the middle of the section in header-viewport coordinates, so
        // scrolling and column widths are taken into account.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    static QStringList Column(const CGridModel* grid, int column)
    {
        QStringList cells;
        for (int row = 0; row < grid->rowCount(); ++row)
            cells.append(grid->IsCellNull(row, column) ? QStringLiteral("<NULL>") : grid->CellText(row, column));
        return cells;
    }

    static QList<QStringList> Rows(const CGridModel* grid)
    {
        // Every cell of every row, with the same "<NULL>" marker as Column, so two results can be
        // compared whole, as Check does before and after the INSERT round trip.
        QList<QStringList> rows;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->columnCount(); ++column)
                cells.append(grid->IsCellNull(row, column) ? QStringLiteral("<NULL>") : grid->CellText(row, column));
            rows.append(cells);
        }
        return rows;
    }

    // Selects all cells with Ctrl+A and takes "Kopieren als" > `name` from the grid's context menu.
    static QString CopyAllAs(CGridBar* bar, const QString& name)
    {
        QTableView* view = bar->GetView();
        // Ctrl+A selects every cell, so the copy covers the whole result and not just the current
        // cell.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        // What the window system sends on a right click.
        const QPoint at = Cell(view, 0, 0);
        // The event is built by hand at cell (0,0), with the global position mapped from the
        // viewport, and sent to the viewport as a right click would be.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        EXPECT_TRUE(WaitFor([bar] { return bar->GetContextMenu()->isVisible(); }));
        // `name` is what FindAction looks up, such as "copyInsert", not the label shown in the
        // menu.
        QAction* action = bar->FindAction(name);
        EXPECT_TRUE(action && action->isEnabled()) << name.toStdString();
        // The clipboard is cleared first, so a missing or failed action gives empty text rather
        // than an earlier copy.
        QApplication::clipboard()->clear();
        if (action)
            action->trigger();
        // The menu is hidden so it stays closed during the test's later steps.
        bar->GetContextMenu()->hide();
        return QApplication::clipboard()->text();
    }

    // Members are destroyed in reverse order: the window goes first, then the connection, then the
    // temporary directory that holds its files.
    QTemporaryDir dir;
    CSQLChildFrame::Options options;
    CDirectConnections sqlite;
    std::unique_ptr<CSQLChildFrame> frame;
};

TEST_F(GridWork, CellsAreChangedInTheGridAndEscapeUndoesTheEditBeingMade)
{
    CGridBar* bar = RunOnSqlite(QStringLiteral("SELECT n, t FROM werte;"));
    ASSERT_TRUE(bar);
    QTableView* view = bar->GetView();
    CGridModel* grid = bar->GetModel();

    // A double-click edits; Return keeps the new text, marked as changed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), Cell(view, 1, 1));
    // The single click above makes the cell current; the double-click then opens its editor.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), Cell(view, 1, 1));
    QLineEdit* editor = nullptr;
    // The editor is looked up as a QLineEdit child of the viewport; the lambda also stores it in
    // `editor` for the steps that follow.
    ASSERT_TRUE(WaitFor([&] { return (editor = view->viewport()->findChild<QLineEdit*>()) && editor->isVisible(); }));
    // Selecting the old text ("neun") makes the typed text replace it rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("NEUN"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([grid] { return grid->IsEdited(1, 1); }));
    EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("NEUN"));
    EXPECT_TRUE(grid->IsEdited(1, 1));
    // An edited cell is shown in italics, with a background unlike the unedited cell beside it in
    // the same row, and its tooltip names the old value.
    EXPECT_TRUE(grid->data(grid->index(1, 1), Qt::FontRole).value<QFont>().italic());
    EXPECT_NE(grid->data(grid->index(1, 1), Qt::BackgroundRole), grid->data(grid->index(1, 0), Qt::BackgroundRole));
    EXPECT_TRUE(grid->data(grid->index(1, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("vorher: neun")));

    // F2 edits the current cell; Escape leaves it as it was, and the window's run goes on untouched.
    view->setCurrentIndex(grid->index(0, 1));
    // Row 0, column 1 holds 'zehn'; F2 opens its editor without the mouse.
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_TRUE(WaitFor([&] { return (editor = view->viewport()->findChild<QLineEdit*>()) && editor->isVisible(); }));
    QTest::keyClicks(editor, QStringLiteral(" und mehr"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Either the editor is gone or it is hidden; both count as the edit being closed.
    EXPECT_TRUE(WaitFor([&] { return !view->viewport()->findChild<QLineEdit*>() || !editor->isVisible(); }));
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("zehn"));
    EXPECT_FALSE(grid->IsEdited(0, 1));
    // The count stays 1: only the edit ended with Return counts, and the one ended with Escape
    // does not.
    EXPECT_EQ(grid->GetEditCount(), 1);

    // Nothing went to the database.
    CGridBar* again = Run(QStringLiteral("SELECT t FROM werte WHERE n = 9;"));
    // The same window runs a new query, and its grid is the last pane; the lowercase 'neun' shows
    // that the grid edit never reached the table.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetModel()->CellText(0, 0), QStringLiteral("neun"));
}

TEST_F(GridWork, HeaderClicksSortNumbersAsNumbersWithNullFirstThenBack)
{
    CGridBar* bar = RunOnSqlite(QStringLiteral("SELECT n, t FROM werte;"));
    ASSERT_TRUE(bar);
    CGridModel* grid = bar->GetModel();
    // The order as delivered: 10, 9, NULL, 100, -1, NULL.
    const QStringList delivered = Column(grid, 0);
    // Three clicks on one header go ascending, descending, then unsorted. The column is sorted as
    // numbers (9 before 10, -1 before 9); NULLs come first going up and last going down.
    const struct
    {
        QStringList numbers;
        int indicator;  // -1: none
    } clicks[] = {
        {{"<NULL>", "<NULL>", "-1", "9", "10", "100"}, Qt::AscendingOrder},
        {{"100", "10", "9", "-1", "<NULL>", "<NULL>"}, Qt::DescendingOrder},
        {delivered, -1},
    };
    for (const auto& click : clicks) {
        ClickHeader(bar->GetView(), 0);
        // Sorting may finish later than the click, so each check waits until the grid has stopped
        // ordering.
        ASSERT_TRUE(WaitFor([grid] { return !grid->IsOrdering(); }));
        EXPECT_EQ(Column(grid, 0), click.numbers);
        QHeaderView* header = bar->GetView()->horizontalHeader();
        EXPECT_EQ(header->isSortIndicatorShown(), click.indicator >= 0);
        if (click.indicator >= 0) {
            // The indicator's Qt::SortOrder is compared as an int to the table's entry.
            EXPECT_EQ(int(header->sortIndicatorOrder()), click.indicator);
        }
    }
    // The row numbers stay those of the delivery.
    ClickHeader(bar->GetView(), 0);
    // A fourth click sorts ascending again, so the first shown row is the first NULL; its vertical
    // header still shows its delivered number, "2", counted from 0.
    ASSERT_TRUE(WaitFor([grid] { return !grid->IsOrdering(); }));
    EXPECT_EQ(grid->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
}

TEST_F(GridWork, FilterLineKeepsTheRowsWithTheTypedWords)
{
    CGridBar* bar = RunOnSqlite(QStringLiteral("SELECT n, t FROM werte;"));
    ASSERT_TRUE(bar);
    CGridModel* grid = bar->GetModel();
    QLineEdit* filter = bar->GetFilterEdit();
    EXPECT_EQ(filter->accessibleName(), QStringLiteral("Filter"));
    filter->setFocus();
    // The filter ignores case: "NICHTS" keeps 'nichts' and 'auch nichts'.
    QTest::keyClicks(filter, QStringLiteral("NICHTS"));
    QTest::keyClick(filter, Qt::Key_Return);
    // The label that follows names shown and held rows as "2 von 6 Zeilen".
    ASSERT_TRUE(WaitFor([grid] { return !grid->IsOrdering() && grid->rowCount() == 2; }));
    EXPECT_EQ(Column(grid, 1), (QStringList{"nichts", "auch nichts"}));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("orderState"))->text(), QStringLiteral("2 von 6 Zeilen"));
    // Two words, both must occur; "1" only in the column n.
    filter->clear();
    // No Return this time, so the wait relies on the filter following the typed text. Rows need
    // both a "1" and an "e": 10/zehn, 100/hundert and -1/minus eins pass, and 9/neun has no "1".
    QTest::keyClicks(filter, QStringLiteral("1 e"));
    ASSERT_TRUE(WaitFor([grid] { return !grid->IsOrdering() && grid->rowCount() == 3; }));
    EXPECT_EQ(Column(grid, 1), (QStringList{"zehn", "hundert", "minus eins"}));
    QComboBox* column = bar->GetFilterColumn();
    // Three entries: the two column names plus one more at index 0; index 2 is t.
    ASSERT_EQ(column->count(), 3);
    EXPECT_EQ(column->itemText(2), QStringLiteral("t"));
    column->setCurrentIndex(2);
    // Once the search is limited to t, no text there holds a "1", so no row is left.
    ASSERT_TRUE(WaitFor([grid] { return !grid->IsOrdering() && grid->rowCount() == 0; }));
    filter->clear();
    // Clearing the text brings back all six rows, though the column choice is still t.
    ASSERT_TRUE(WaitFor([grid] { return !grid->IsOrdering() && grid->rowCount() == 6; }));
}

// What Ctrl+C puts on the clipboard reads back as the same cells, tabs, line breaks and quotes
// included, with the column names first.
TEST_F(GridWork, CtrlCCopiesTextThatParsesBackToTheSameCells)
{
    CGridBar* bar = RunOnSqlite(QStringLiteral("SELECT id, t FROM zeichen ORDER BY id;"));
    ASSERT_TRUE(bar);
    QTableView* view = bar->GetView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), Cell(view, 0, 0));
    // A click on (0,0) and a Shift+click on (4,1) select the full 5×2 block.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(view, 4, 1));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The column names come first; the NULL in row 4 and the empty text in row 5 both copy as
    // empty fields.
    const QList<QStringList> expected = {{"id", "t"},
                                         {"1", "a\tb"},
                                         {"2", "Zeile 1\nZeile 2"},
                                         {"3", "sagt \"hallo\""},
                                         {"4", ""},
                                         {"5", ""}};
    // The raw clipboard text is printed on failure, since the parsed rows alone would hide quoting
    // faults.
    EXPECT_EQ(ParseTsv(QApplication::clipboard()->text()), expected) << QApplication::clipboard()->text().toStdString();
}

// "Kopieren als" > "SQL INSERT" run against the table brings back the rows it was copied from.
class GridInsertCopy : public GridWork
{
protected:
    // `connect` is the connect string for direct statements; `connections` and `dsn` are used by
    // the script window. Both must reach the same database.
    void Check(CSQLConnections& connections, const CZDSN& dsn, const QString& connect)
    {
        // The table needs quoted identifiers (a column name with a space) and a text holding a
        // single quote, a semicolon and double quotes. It also has NULLs in several columns, a
        // NUMERIC, a TIMESTAMP, and a line break built with `chr` so each database can use its own
        // function.
        const QString error = vtltest::execDirect(
            connect, {QStringLiteral("DROP TABLE IF EXISTS kopie"),
                      QStringLiteral("CREATE TABLE kopie (id INTEGER, \"Ort Name\" VARCHAR(40), betrag NUMERIC(10,2), "
                                     "wann TIMESTAMP)"),
                      QStringLiteral("INSERT INTO kopie VALUES (1, 'O''Brien; \"x\"', 12.5, '2024-05-01 12:30:00'), "
                                     "(2, NULL, -3, NULL), (3, 'Zeile 1' || CHR(10) || 'Zeile 2', NULL, "
                                     "'1999-12-31 23:59:59')")
                          .replace(QStringLiteral("CHR(10)"), chr)});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        Open(connections, dsn);
        CGridBar* bar = Run(QStringLiteral("SELECT * FROM kopie ORDER BY id;"));
        ASSERT_TRUE(bar);
        // The cells as text before the round trip; later they are compared with the cells read
        // back after the rows are deleted and inserted again.
        const QList<QStringList> before = Rows(bar->GetModel());
        ASSERT_EQ(before.size(), 3);
        const QString inserts = CopyAllAs(bar, QStringLiteral("copyInsert"));
        // The copy quotes each column name, "Ort Name" included, and takes the table name from the
        // query.
        EXPECT_TRUE(inserts.startsWith(QStringLiteral("INSERT INTO kopie (\"id\", \"Ort Name\", \"betrag\", \"wann\") VALUES (")))
            << inserts.toStdString();
        // The DELETE comes first, so afterwards the table holds only the rows the copied
        // statements insert.
        QStringList statements{QStringLiteral("DELETE FROM kopie")};
        // Each statement ends with ");\n": splitting on it drops the trailing empty piece, and the
        // ')' is put back. This holds as long as no cell text contains ");\n", which the test data
        // does not.
        for (const QString& statement : inserts.split(QStringLiteral(");\n"), Qt::SkipEmptyParts))
            statements.append(statement + QLatin1Char(')'));
        const QString rerun = vtltest::execDirect(connect, statements);
        ASSERT_TRUE(rerun.isEmpty()) << rerun.toStdString() << "\n" << inserts.toStdString();
        CGridBar* after = Run(QStringLiteral("SELECT * FROM kopie ORDER BY id;"));
        ASSERT_TRUE(after);
        EXPECT_EQ(Rows(after->GetModel()), before);
    }

    // The default is CHR(10); OnSQLite replaces it with char(10) before calling Check, which
    // inserts it into the CREATE data.
    QString chr = QStringLiteral("CHR(10)");
};

TEST_F(GridInsertCopy, OnSQLite)
{
    const CZDSN dsn = USER_DSN(kSqlite);
    ASSERT_TRUE(sqlite.Connect(dsn));
    // Must be set before Check, which builds its INSERT from `chr`.
    chr = QStringLiteral("char(10)");
    Check(sqlite, dsn, QStringLiteral("DSN=") + kSqlite);
}

TEST_F(GridInsertCopy, OnPostgres)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = vtltest::TestEnvironment::get();
    // A connection set of its own, with the user and password from the test environment, rather
    // than the fixture's `sqlite`.
    CDirectConnections connections(env.pgUser(), env.pgPassword());
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
    ASSERT_TRUE(connections.Connect(dsn)) << connections.GetLastError().toStdString();
    Check(connections, dsn, env.pgConnectString());
}

// The saved CSV is what vtlsl -o csv writes for the same query; the other forms follow the
// extension the file dialog gave.
TEST_F(GridWork, SavedFileIsWhatVtlslWrites)
{
    const QString sql = QStringLiteral("SELECT id, t FROM zeichen ORDER BY id;");
    CGridBar* bar = RunOnSqlite(sql);
    ASSERT_TRUE(bar);
    // The save action is enabled while the grid is idle.
    EXPECT_TRUE(bar->FindAction(QStringLiteral("saveAs"))->isEnabled());
    const QString path = dir.filePath(QStringLiteral("ergebnis.csv"));
    ASSERT_TRUE(bar->Save(path, GridExport::FileFormat::Csv));
    // The action stays disabled while the save runs in the background; the wait below lets it
    // finish before the file is read.
    EXPECT_FALSE(bar->FindAction(QStringLiteral("saveAs"))->isEnabled());
    ASSERT_TRUE(WaitFor([bar] { return !bar->IsSaving(); }));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));

    QProcess vtlsl;
    // The command-line tool runs from VTL_BIN_DIR with the same data source, format and SQL, so
    // the two outputs can be compared byte for byte.
    vtlsl.start(qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/vtlsl"),
                {QStringLiteral("--dsn"), kSqlite, QStringLiteral("-o"), QStringLiteral("csv"), QStringLiteral("-c"), sql});
    // Allows up to 30 seconds for the process to end.
    ASSERT_TRUE(vtlsl.waitForFinished(30000));
    EXPECT_EQ(vtlsl.exitCode(), 0) << vtlsl.readAllStandardError().toStdString();
    EXPECT_EQ(saved.readAll(), vtlsl.readAllStandardOutput());
}

// A grid that holds fewer rows than the result had says so after saving them.
TEST_F(GridWork, SavingACutResultSaysSo)
{
    // GRIDVIEW MAXROWS 2 in the script limits the grid to 2 of werte's 6 rows.
    CGridBar* bar = RunOnSqlite(QStringLiteral("GRIDVIEW MAXROWS 2; SELECT n FROM werte;"));
    ASSERT_TRUE(bar);
    FakeUserInterface recorder;
    const QString path = dir.filePath(QStringLiteral("teil.tsv"));
    // FormatOfPath picks the format from the ".tsv" extension.
    ASSERT_TRUE(bar->Save(path, GridExport::FormatOfPath(path)));
    ASSERT_TRUE(WaitFor([bar] { return !bar->IsSaving(); }));
    // Exactly one message is expected in `recorder` after the save: the one about the cut result.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages.first().startsWith(QStringLiteral("Das Grid hält nur 2 von 6 Zeilen des Ergebnisses")))
        << recorder.messages.first().toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Only the two rows the grid holds are written, after the column name; with one column there
    // is no tab.
    EXPECT_EQ(saved.readAll(), QByteArray("n\n10\n9\n"));
}

}
