// The rules of a result grid without its widgets: row limit, colours, find and copy.
#include "support/QtPrinters.h"
#include "support/ResultFeed.h"

#include "engine/RecordsetReader.h"
#include "odbc/DBVariant.h"
#include "odbc/FieldInfo.h"
#include "workbench/ResultGrid.h"
#include "workbench/SearchParams.h"

#include <gtest/gtest.h>

namespace {

using vtltest::Feed;

TEST(ResultGrid, RowLimitShowsTheFirstRowsAndCountsAll)
{
    CResultGrid grid(150);
    QList<QStringList> rows;
    for (int r = 0; r < 1000; ++r)
        rows.append({QString::number(r)});
    Feed(grid, {QStringLiteral("n")}, rows);
    EXPECT_EQ(grid.rowCount(), 150);
    EXPECT_EQ(grid.GetAnnouncedRows(), 1000);
    EXPECT_EQ(grid.data(grid.index(149, 0), Qt::DisplayRole).toString(), QStringLiteral("149"));

    CResultGrid unlimited(0);
    Feed(unlimited, {QStringLiteral("n")}, rows);
    EXPECT_EQ(unlimited.rowCount(), 1000);
}

TEST(ResultGrid, ColoursByRowNumberAndNullWinsOverRowColour)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("a"), QStringLiteral("b")},
         {{QStringLiteral("x"), QStringLiteral("<NULL>")}, {QStringLiteral("<NULL>"), QStringLiteral("y")}});
    const CResultGrid::Colours c;
    EXPECT_EQ(grid.CellColour(0, 0), long(c.bkg2));  // row number 0 is even
    EXPECT_EQ(grid.CellColour(0, 1), long(c.null));
    EXPECT_EQ(grid.CellColour(1, 0), long(c.null));
    EXPECT_EQ(grid.CellColour(1, 1), long(c.bkg1));
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::DisplayRole).isValid());
    CResultGrid::Colours off;
    off.enabled = false;
    grid.SetColours(off);
    EXPECT_EQ(grid.CellColour(0, 1), -1);
}

TEST(ResultGrid, NewResultReplacesTheOldOne)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("a")}, {{QStringLiteral("1")}, {QStringLiteral("2")}});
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
    int row = -1, column = -1;
    ASSERT_TRUE(grid.FindNext(params, -1, -1, row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 2);
    params.m_searchText = QStringLiteral("1");
    params.m_wholeWord = true;
    ASSERT_TRUE(grid.FindNext(params, -1, -1, row, column));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);

    CResultGrid empty(0);
    EXPECT_FALSE(empty.FindNext(params, -1, -1, row, column));
}

TEST(ResultGrid, CopyTextIsTabSeparatedWithEmptyNulls)
{
    CResultGrid grid(0);
    Feed(grid, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         {{QStringLiteral("1"), QStringLiteral("<NULL>"), QStringLiteral("3")},
          {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}});
    EXPECT_EQ(grid.CopyText(0, 0, 1, 2), QStringLiteral("1\t\t3\n4\t5\t6\n"));
    EXPECT_EQ(grid.CopyText(1, 1, 5, 9), QStringLiteral("5\t6\n"));
}

TEST(ResultGrid, ValuesRenderedByType)
{
    struct Case
    {
        CDBVariant value;
        const char* text;
        bool isNull;
    };
    std::vector<Case> cases(6);
    cases[0].value.m_dwType = CDBVariant::DBVT_NULL;
    cases[0].isNull = true;
    cases[0].text = "";
    cases[1].value.m_dwType = CDBVariant::DBVT_LONG;
    cases[1].value.m_lVal = -42;
    cases[1].text = "-42";
    cases[2].value.m_dwType = CDBVariant::DBVT_DOUBLE;
    cases[2].value.m_dblVal = 1.5;
    cases[2].text = "1.500000";
    cases[3].value.m_dwType = CDBVariant::DBVT_DATE;
    cases[3].value.m_date = SQL_TIMESTAMP_STRUCT{2024, 2, 29, 23, 5, 9, 0};
    cases[3].text = "2024-02-29 23:05:09";
    cases[4].value.m_dwType = CDBVariant::DBVT_BINARY;
    cases[4].text = "< binary >";
    cases[5].value.m_dwType = CDBVariant::DBVT_WSTRING;
    cases[5].value.m_strVal = QStringLiteral("Grüße");
    cases[5].text = "Grüße";
    for (const Case& c : cases) {
        bool isNull = false;
        EXPECT_EQ(CResultGrid::VariantText(c.value, isNull), QString::fromUtf8(c.text));
        EXPECT_EQ(isNull, c.isNull);
    }
}

}
