// The rules of a result grid without its widgets: row limit, colours, find and copy.
#include "support/QtPrinters.h"
#include "support/ResultFeed.h"

#include "engine/RecordsetReader.h"
#include "odbc/DBVariant.h"
#include "odbc/FieldInfo.h"
#include "workbench/ResultGrid.h"
#include "workbench/SearchParams.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vtltest::Feed;

TEST(ResultGrid, RowLimitShowsTheFirstRowsAndCountsAll)
{
    // A limit of 150 rows: the grid keeps the first 150 rows delivered.
    CResultGrid grid(150);
    QList<QStringList> rows;
    for (int r = 0; r < 1000; ++r)
        rows.append({QString::number(r)});
    Feed(grid, {QStringLiteral("n")}, rows);
    EXPECT_EQ(grid.rowCount(), 150);
    // GetAnnouncedRows counts all 1000 delivered rows, not only the held ones.
    EXPECT_EQ(grid.GetAnnouncedRows(), 1000);
    EXPECT_EQ(grid.data(grid.index(149, 0), Qt::DisplayRole).toString(), QStringLiteral("149"));

    // A limit of 0 holds every row.
    CResultGrid unlimited(0);
    Feed(unlimited, {QStringLiteral("n")}, rows);
    EXPECT_EQ(unlimited.rowCount(), 1000);
}

TEST(ResultGrid, ColoursByRowNumberAndNullWinsOverRowColour)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("a"), QStringLiteral("b")},
         {{QStringLiteral("x"), QStringLiteral("<NULL>")}, {QStringLiteral("<NULL>"), QStringLiteral("y")}});
    // Rows take their colour from the row number: even numbers get bkg2 and odd ones bkg1. A NULL
    // cell gets the null colour whatever its row.
    const CResultGrid::Colours c;
    EXPECT_EQ(grid.CellColour(0, 0), long(c.bkg2));  // row number 0 is even
    EXPECT_EQ(grid.CellColour(0, 1), long(c.null));
    EXPECT_EQ(grid.CellColour(1, 0), long(c.null));
    EXPECT_EQ(grid.CellColour(1, 1), long(c.bkg1));
    // Feed turns "<NULL>" into a NULL cell, which has no display text at all.
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::DisplayRole).isValid());
    CResultGrid::Colours off;
    off.enabled = false;
    grid.SetColours(off);
    // With colours switched off, CellColour answers -1.
    EXPECT_EQ(grid.CellColour(0, 1), -1);
}

TEST(ResultGrid, NewResultReplacesTheOldOne)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("a")}, {{QStringLiteral("1")}, {QStringLiteral("2")}});
    // The second result replaces the first one's columns too; a result with no rows still sets its
    // two headers.
    Feed(grid, {QStringLiteral("b"), QStringLiteral("c")}, {});
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("c"));
}

TEST(SearchParams, MatchingRule)
{
    struct Case
    {
        const char* search;
        bool wholeWord;
        bool matchCase;
        const char* text;
        bool matches;
    };
    // Without matchCase the search ignores case, umlauts included ("äö" in "XÄÖX"); wholeWord
    // requires the whole text, so "ABCD" does not match "abc". An empty search matches any text,
    // the empty text included, and the "DUMMY" case is expected not to match.
    const Case cases[] = {
        {"abc", false, false, "xxABCxx", true},  {"abc", false, true, "xxABCxx", false},
        {"abc", true, false, "ABC", true},       {"abc", true, false, "ABCD", false},
        {"abc", true, true, "ABC", false},       {"", false, false, "", true},
        {"", false, true, "", true},             {"a", false, false, "", false},
        {"", false, false, "text", true},        {"DUMMY", false, false, "###DUMMY###", false},
        {"äö", false, false, "XÄÖX", true},
    };
    for (const Case& c : cases) {
        CSearchParams params;
        params.m_searchText = QString::fromUtf8(c.search);
        params.m_wholeWord = c.wholeWord;
        params.m_matchCase = c.matchCase;
        EXPECT_EQ(params.Matches(QString::fromUtf8(c.text)), c.matches) << c.search << " in " << c.text;
    }
}

TEST(ResultGrid, FindNextGoesRowByRowFromAfterTheFocusWithoutWrapping)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("Name"), QStringLiteral("Ort")},
         {{QStringLiteral("Anna"), QStringLiteral("Bonn")}, {QStringLiteral("Bernd"), QStringLiteral("Anklam")}});
    CSearchParams params;
    // "an" matches Anna at grid (1,1) and Anklam at (2,2), ignoring case. From (1,1) the search
    // tries (1,2) Bonn, (2,0), (2,1) Bernd, then finds (2,2).
    params.m_searchText = QStringLiteral("an");
    struct Case
    {
        int focusRow, focusColumn;
        bool found;
        int row, column;
    };
    // Grid coordinates: row 0 is the header row, column 0 the row numbers.
    const Case cases[] = {
        {-1, -1, true, 1, 1},  // no focus: from the top left
        {1, 1, true, 2, 2},    // the next cell after the focus
        {1, 2, true, 2, 2},    // last column: on in the next row
        {2, 2, false, 0, 0},   // nothing after the last match: no wrap-around
        {5, 0, true, 1, 1},    // past the last row: from the top
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        EXPECT_EQ(grid.FindNext(params, c.focusRow, c.focusColumn, row, column), c.found) << c.focusRow;
        if (c.found) {
            EXPECT_EQ(row, c.row) << c.focusRow << "," << c.focusColumn;
            EXPECT_EQ(column, c.column) << c.focusRow << "," << c.focusColumn;
        }
    }
    // Header cells and row numbers are searched as well.
    params.m_searchText = QStringLiteral("Ort");
    // From no focus, "Ort" is found in the header row at (0,2).
    int row = -1, column = -1;
    ASSERT_TRUE(grid.FindNext(params, -1, -1, row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 2);
    params.m_searchText = QStringLiteral("1");
    params.m_wholeWord = true;
    ASSERT_TRUE(grid.FindNext(params, -1, -1, row, column));
    // As a whole word, "1" is found first in the row-number column of the second data row, since
    // rows are numbered from 0.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);

    CResultGrid empty(0);
    // An empty grid answers false.
    EXPECT_FALSE(empty.FindNext(params, -1, -1, row, column));
}

// Each form as its reader needs it: the cells with a tab, a line break, quotes and a "|", and NULL.
TEST(ResultGrid, CopyFormatsQuoteWhatTheirReadersNeed)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("id"), QStringLiteral("text")},
         {{QStringLiteral("1"), QStringLiteral("a\tb")},
          {QStringLiteral("<NULL>"), QStringLiteral("Zeile 1\nZeile 2")},
          {QStringLiteral("3"), QStringLiteral("sagt \"hallo\" | it's")}},
         {SQL_INTEGER, SQL_VARCHAR});
    // The table name and the identifier quote that the INSERT form uses.
    grid.SetSource(QStringLiteral("t"), QStringLiteral("\""));
    using F = CResultGrid::CopyFormat;
    const struct
    {
        F format;
        const char* text;
    } cases[] = {
        {F::Tsv, "id\ttext\n1\t\"a\tb\"\n\t\"Zeile 1\nZeile 2\"\n3\t\"sagt \"\"hallo\"\" | it's\"\n"},
        {F::Csv, "id;text\n1;a\tb\n;\"Zeile 1\nZeile 2\"\n3;\"sagt \"\"hallo\"\" | it's\"\n"},
        {F::Markdown, "| id | text |\n| --- | --- |\n| 1 | a\tb |\n|  | Zeile 1<br>Zeile 2 |\n| 3 | sagt \"hallo\" \\| it's |\n"},
        {F::Json, "[\n{\"id\":1,\"text\":\"a\\tb\"},\n{\"id\":null,\"text\":\"Zeile 1\\nZeile 2\"},\n"
                  "{\"id\":3,\"text\":\"sagt \\\"hallo\\\" | it's\"}\n]\n"},
        {F::Insert, "INSERT INTO t (\"id\", \"text\") VALUES (1, 'a\tb');\n"
                    "INSERT INTO t (\"id\", \"text\") VALUES (NULL, 'Zeile 1\nZeile 2');\n"
                    "INSERT INTO t (\"id\", \"text\") VALUES (3, 'sagt \"hallo\" | it''s');\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.CopyText(0, 0, 2, 1, c.format), QString::fromUtf8(c.text)) << int(c.format);
    // A part of the grid has the header of its own columns; a rectangle past the end is cut.
    EXPECT_EQ(grid.CopyText(1, 1, 9, 5), QStringLiteral("text\n\"Zeile 1\nZeile 2\"\n\"sagt \"\"hallo\"\" | it's\"\n"));
}

// An INSERT copy leaves bare only what SQL reads as a number; any other text of a number column
// is quoted, so that the statements still run.
TEST(ResultGrid, InsertCopyLeavesOnlyPlainNumbersBare)
{
    const struct
    {
        const char* cell;
        const char* value;
    } cases[] = {
        {"12", "12"},       {"-3.50", "-3.50"}, {"1e-3", "1e-3"},   {"2.5E+10", "2.5E+10"}, {"1.", "'1.'"},
        {".5", "'.5'"},     {"+1", "'+1'"},     {"-", "'-'"},       {"1e", "'1e'"},         {"1e+", "'1e+'"},
        {"NaN", "'NaN'"},   {" 7", "' 7'"},     {"1,5", "'1,5'"},   {"٣", "'٣'"},           {"", "''"},
    };
    for (const auto& c : cases) {
        CResultGrid grid(0);
        Feed(grid, {QStringLiteral("n")}, {{QString::fromUtf8(c.cell)}}, {SQL_DECIMAL});
        grid.SetSource(QStringLiteral("t"), QStringLiteral("\""));
        EXPECT_EQ(grid.CopyText(0, 0, 0, 0, CResultGrid::CopyFormat::Insert),
                  QStringLiteral("INSERT INTO t (\"n\") VALUES (%1);\n").arg(QString::fromUtf8(c.value)))
            << c.cell;
    }
}

void WaitForOrder(const CResultGrid& grid)
{
    // The ASSERT leaves only this helper; the calling test goes on after a timeout, with the
    // failure recorded.
    ASSERT_TRUE(vtltest::WaitFor([&grid] { return !grid.IsOrdering(); }));
}

QStringList Column(const CResultGrid& grid, int column)
{
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        cells.append(grid.IsCellNull(row, column) ? QStringLiteral("<NULL>") : grid.CellText(row, column));
    return cells;
}

TEST(ResultGrid, SortsByTheColumnsTypeWithNullFirst)
{
    const struct
    {
        int type;
        QStringList values;
        QStringList ascending;
    } cases[] = {
        {SQL_INTEGER, {"10", "9", "<NULL>", "-1", "100", "<NULL>"}, {"<NULL>", "<NULL>", "-1", "9", "10", "100"}},
        {SQL_DECIMAL, {"2.50", "10.0", "-0.5", "1e1", "NaN"}, {"-0.5", "2.50", "10.0", "1e1", "NaN"}},
        {SQL_VARCHAR, {"b", "B", "a", "10", "9", "<NULL>"}, {"<NULL>", "10", "9", "a", "B", "b"}},
        {SQL_TYPE_TIMESTAMP,
         {"2024-01-05 10:00:00", "2023-12-31 23:59:59.5", "<NULL>", "2024-01-05 09:00:00", "2024-01-05"},
         {"<NULL>", "2023-12-31 23:59:59.5", "2024-01-05", "2024-01-05 09:00:00", "2024-01-05 10:00:00"}},
        {SQL_TYPE_TIME, {"10:00:00", "9:30:00", "23:00:00"}, {"9:30:00", "10:00:00", "23:00:00"}},
    };
    for (const auto& c : cases) {
        CResultGrid grid(0);
        QList<QStringList> rows;
        for (const QString& value : c.values)
            rows.append({value});
        Feed(grid, {QStringLiteral("v")}, rows, {c.type});
        // CycleSort goes ascending, descending, none; each step may finish later, hence the wait
        // after it.
        grid.CycleSort(0);
        WaitForOrder(grid);
        EXPECT_EQ(Column(grid, 0), c.ascending) << c.type;
        grid.CycleSort(0);
        WaitForOrder(grid);
        QStringList descending = Column(grid, 0);
        std::reverse(descending.begin(), descending.end());
        // Equal values keep the order they were delivered in, in both directions.
        if (c.type != SQL_DECIMAL) {
            // DECIMAL is left out: 10.0 and 1e1 are equal, and a stable sort keeps 10.0 before 1e1
            // in both directions, so reversing the descending order swaps them.
            EXPECT_EQ(descending, c.ascending) << c.type;
        }
        EXPECT_EQ(grid.GetSort(), CResultGrid::Sort::Descending);
        grid.CycleSort(0);
        WaitForOrder(grid);
        // The third step brings back the delivered order.
        EXPECT_EQ(Column(grid, 0), c.values) << c.type;
        EXPECT_EQ(grid.GetSort(), CResultGrid::Sort::None);
    }
}

TEST(ResultGrid, SortedRowsKeepTheirNumbersAndTiesTheirDeliveredOrder)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("n"), QStringLiteral("name")},
         {{"2", "x"}, {"1", "y"}, {"2", "z"}, {"1", "w"}}, {SQL_INTEGER, SQL_VARCHAR});
    grid.SetSort(0, CResultGrid::Sort::Descending);
    WaitForOrder(grid);
    // Descending by n with ties kept in delivery order: the 2s are x then z, and the 1s are y then
    // w.
    EXPECT_EQ(Column(grid, 1), (QStringList{"x", "z", "y", "w"}));
    EXPECT_EQ(grid.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("0"));
    // The vertical header shows the delivered row number: the second shown row is z, delivered as
    // row 2.
    EXPECT_EQ(grid.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("2"));
    // GridText uses grid coordinates, row 0 being the header and column 0 the row numbers, so
    // (2,0) is z's row number and (2,2) its name.
    EXPECT_EQ(grid.GridText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.GridText(2, 2), QStringLiteral("z"));
}

TEST(ResultGrid, FilterKeepsRowsThatHoldEveryWord)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("name"), QStringLiteral("ort")},
         {{"Anna Berg", "Bonn"}, {"Bernd", "Bergheim"}, {"Carla", "<NULL>"}, {"anna", "Köln"}});
    const struct
    {
        const char* text;
        int column;
        QStringList names;
    } cases[] = {
        {"anna", -1, {"Anna Berg", "anna"}},
        {"  BERG  ", -1, {"Anna Berg", "Bernd"}},      // any case, in any column
        {"anna bonn", -1, {"Anna Berg"}},               // every word, in different cells
        {"berg", 1, {"Bernd"}},                         // only in the chosen column
        {"köln", -1, {"anna"}},
        {"null", -1, {}},                               // NULL has no text
        {"", 1, {"Anna Berg", "Bernd", "Carla", "anna"}},
    };
    for (const auto& c : cases) {
        grid.SetFilter(QString::fromUtf8(c.text), c.column);
        WaitForOrder(grid);
        EXPECT_EQ(Column(grid, 0), c.names) << c.text;
    }
}

// Rows that arrive while the grid is sorted or filtered: filtered at once, added at the end, and
// sorted with the others once the result has ended.
TEST(ResultGrid, SortAndFilterWorkWhileRowsArrive)
{
    CResultGrid grid(0);
    // FeedBegin declares the columns; FeedRows adds rows, which reach the model on Flush.
    vtltest::FeedBegin(grid, {QStringLiteral("n"), QStringLiteral("name")}, {SQL_INTEGER, SQL_VARCHAR});
    vtltest::FeedRows(grid, {{"5", "Kunde 5"}, {"3", "Kunde 3"}, {"4", "Ort 4"}});
    grid.Flush();
    grid.SetFilter(QStringLiteral("kunde"), -1);
    grid.SetSort(0, CResultGrid::Sort::Ascending);
    WaitForOrder(grid);
    // "Ort 4" fails the filter; the other two are sorted ascending.
    EXPECT_EQ(Column(grid, 0), (QStringList{"3", "5"}));
    // The third argument starts the new rows at delivery number 3. "Kunde 1" passes the filter and
    // is added at the end, unsorted for now; "Ort 2" is hidden.
    vtltest::FeedRows(grid, {{"1", "Kunde 1"}, {"2", "Ort 2"}}, 3);
    grid.Flush();
    EXPECT_EQ(Column(grid, 0), (QStringList{"3", "5", "1"}));
    // The end of the result brings the sort over all shown rows, "Kunde 1" included.
    grid.OnRSREnd(nullptr, 1);
    WaitForOrder(grid);
    EXPECT_EQ(Column(grid, 0), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(grid.GetHeldRows(), 5);
    // Saving takes every row held, the hidden ones after the shown.
    const CGridRows all = grid.AllRows();
    // Delivery indexes: the shown rows in sorted order (3, 1, 0 for n = 1, 3, 5), then the hidden
    // ones in delivery order (2, 4).
    EXPECT_EQ(all.rows, (std::vector<int>{3, 1, 0, 2, 4}));
}

TEST(ResultGrid, ChangedCellsStayInTheGridAndCountEverywhere)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("n"), QStringLiteral("name")}, {{"1", "a"}, {"2", "<NULL>"}, {"3", "c"}},
         {SQL_INTEGER, SQL_VARCHAR});
    ASSERT_TRUE(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable);
    // An edit replaces the cell's text in the grid, and OriginalText keeps what was delivered.
    EXPECT_TRUE(grid.setData(grid.index(0, 0), QStringLiteral("10"), Qt::EditRole));
    EXPECT_TRUE(grid.IsEdited(0, 0));
    EXPECT_EQ(grid.OriginalText(0, 0), QStringLiteral("1"));
    // An empty text on a NULL cell changes nothing; a text does.
    grid.setData(grid.index(1, 1), QString(), Qt::EditRole);
    // Empty text on a NULL cell leaves it NULL and unedited; text makes it an edited cell with
    // text, coloured like its row (row 1 is odd, so bkg1).
    EXPECT_FALSE(grid.IsEdited(1, 1));
    EXPECT_TRUE(grid.IsCellNull(1, 1));
    grid.setData(grid.index(1, 1), QStringLiteral("neu"), Qt::EditRole);
    EXPECT_FALSE(grid.IsCellNull(1, 1));
    EXPECT_EQ(grid.CellColour(1, 1), long(CResultGrid::Colours().bkg1));
    // The copy, with no format given, is tab-separated and holds the edited values.
    EXPECT_EQ(grid.CopyText(0, 0, 2, 1), QStringLiteral("n\tname\n10\ta\n2\tneu\n3\tc\n"));
    grid.SetSort(0, CResultGrid::Sort::Descending);
    WaitForOrder(grid);
    // The sort uses the edited 10 as a number, so it comes first going down.
    EXPECT_EQ(Column(grid, 0), (QStringList{"10", "3", "2"}));
    // Back to what the database delivered: no longer changed.
    grid.setData(grid.index(0, 0), QStringLiteral("1"), Qt::EditRole);
    // Back to the delivered text, the cell is no longer edited; the count of 1 is the cell at
    // (1,1).
    EXPECT_FALSE(grid.IsEdited(0, 0));
    EXPECT_EQ(grid.GetEditCount(), 1);
}

TEST(GridExport, SingleTableOfAStatement)
{
    const struct
    {
        const char* statement;
        const char* table;
    } cases[] = {
        {"SELECT * FROM kunden", "kunden"},
        {"select id, name from Kunden k where id < 3 order by id;", "Kunden"},
        {"SELECT a FROM public.kunden AS k", "public.kunden"},
        {"SELECT a FROM \"Meine Tabelle\" WHERE x IN (SELECT y FROM z)", "`Meine Tabelle`"},
        {"SELECT a FROM [alt] -- Kommentar, FROM b", "`alt`"},
        {"SELECT (SELECT max(x) FROM b) FROM a", "a"},
        {"SELECT * FROM a, b", ""},
        {"SELECT * FROM a JOIN b ON a.id = b.id", ""},
        {"SELECT * FROM a UNION SELECT * FROM b", ""},
        {"SELECT * FROM a WHERE x = 1 UNION SELECT * FROM b", ""},
        {"SELECT * FROM generate_series(1, 3)", ""},
        {"SELECT 1", ""},
        {"UPDATE a SET x = 1", ""},
    };
    // With "`" as the quote, a quoted or bracketed name comes back quoted that way. An empty
    // result means no single table: more than one table, a JOIN, a UNION, a function, no FROM, or
    // not a SELECT. A FROM inside a subquery or after "--" does not count.
    for (const auto& c : cases)
        EXPECT_EQ(GridExport::SingleTable(QString::fromUtf8(c.statement), QStringLiteral("`")), QString::fromUtf8(c.table))
            << c.statement;
}

// A save takes the file's place only when it is complete: a cancelled one leaves the old file.
TEST(GridExport, SaveReplacesTheFileOnlyWhenComplete)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("id"), QStringLiteral("text")}, {{"1", "eins"}, {"2", "<NULL>"}}, {SQL_INTEGER, SQL_VARCHAR});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ergebnis.json"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    std::atomic<bool> cancel{true};
    std::atomic<int> done{0};
    QString error;
    // Cancelled at the first step: enough rows that there is one.
    CGridRows rows = grid.AllRows();
    rows.rows.assign(10000, 0);
    EXPECT_FALSE(GridExport::Save(rows, path, GridExport::FormatOfPath(path), cancel, done, error));
    // A cancelled save returns false with no error text; the old file keeps "alt", and no other
    // file, hidden ones included, is left in the directory.
    EXPECT_TRUE(error.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alt"));
    old.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ergebnis.json")});

    cancel.store(false);
    ASSERT_TRUE(GridExport::Save(grid.AllRows(), path, GridExport::FormatOfPath(path), cancel, done, error))
        << error.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The saved JSON equals the JSON copy of the whole grid; `done` ends at 2, one per row.
    EXPECT_EQ(QString::fromUtf8(old.readAll()), grid.CopyText(0, 0, 1, 1, CResultGrid::CopyFormat::Json));
    EXPECT_EQ(done.load(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ergebnis.json")});
    // A folder that does not exist: a reason, no file.
    EXPECT_FALSE(GridExport::Save(grid.AllRows(), dir.filePath(QStringLiteral("fehlt/x.csv")), GridExport::FileFormat::Csv,
                                  cancel, done, error));
    // A save into a folder that does not exist returns false with a reason in `error`.
    EXPECT_FALSE(error.isEmpty());
}

TEST(ResultGrid, ValuesRenderedByType)
{
    struct Case
    {
        CDBVariant value;
        const char* text;
        bool isNull;
    };
    // Six variants, one per type: NULL, long, double, date, binary and wide string.
    std::vector<Case> cases(6);
    cases[0].value.m_dwType = CDBVariant::DBVT_NULL;
    cases[0].isNull = true;
    cases[0].text = "";
    cases[1].value.m_dwType = CDBVariant::DBVT_LONG;
    cases[1].value.m_lVal = -42;
    cases[1].text = "-42";
    cases[2].value.m_dwType = CDBVariant::DBVT_DOUBLE;
    cases[2].value.m_dblVal = 1.5;
    // A double is written with six decimals.
    cases[2].text = "1.500000";
    cases[3].value.m_dwType = CDBVariant::DBVT_DATE;
    cases[3].value.m_date = SQL_TIMESTAMP_STRUCT{2024, 2, 29, 23, 5, 9, 0};
    cases[3].text = "2024-02-29 23:05:09";
    cases[4].value.m_dwType = CDBVariant::DBVT_BINARY;
    // Binary values are shown as this placeholder and not as their bytes.
    cases[4].text = "< binary >";
    cases[5].value.m_dwType = CDBVariant::DBVT_WSTRING;
    cases[5].value.m_strVal = QStringLiteral("Grüße");
    cases[5].text = "Grüße";
    for (const Case& c : cases) {
        bool isNull = false;
        // VariantText sets isNull only for DBVT_NULL, whose text is empty.
        EXPECT_EQ(CResultGrid::VariantText(c.value, isNull), QString::fromUtf8(c.text));
        EXPECT_EQ(isNull, c.isNull);
    }
}

}
