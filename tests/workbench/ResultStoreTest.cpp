// The compact row store of result grids.
#include "support/QtPrinters.h"

#include "workbench/ResultStore.h"

#include <gtest/gtest.h>

namespace {

void AddRow(CResultStore& store, const QList<const QString*>& cells)
{
    store.BeginRow();
    for (int c = 0; c < cells.size(); ++c)
        store.SetCell(c, cells[c]);
    store.EndRow();
}

TEST(ResultStore, KeepsTextEmptyTextAndNullApart)
{
    CResultStore store;
    store.Reset(3);
    const QString a = QStringLiteral("Müller 😀"), empty, b = QStringLiteral("x");
    AddRow(store, {&a, &empty, nullptr});
    AddRow(store, {nullptr, &b, &a});
    ASSERT_EQ(store.GetRowCount(), 2);
    EXPECT_EQ(store.GetCell(0, 0).toString(), a);
    EXPECT_EQ(store.GetCell(0, 1).toString(), QString());
    EXPECT_FALSE(store.IsNull(0, 1));
    EXPECT_TRUE(store.IsNull(0, 2));
    EXPECT_TRUE(store.IsNull(1, 0));
    EXPECT_EQ(store.GetCell(1, 1).toString(), b);
    EXPECT_EQ(store.GetCell(1, 2).toString(), a);
    // Outside the store: nothing, and no crash.
    EXPECT_TRUE(store.GetCell(2, 0).isEmpty());
    EXPECT_TRUE(store.GetCell(0, 3).isEmpty());
    EXPECT_FALSE(store.IsNull(-1, 0));
}

TEST(ResultStore, ColumnsNotGivenAreNullAndLaterColumnsKeepTheirText)
{
    CResultStore store;
    store.Reset(4);
    const QString b = QStringLiteral("bb"), d = QStringLiteral("dddd");
    store.BeginRow();
    store.SetCell(1, &b);
    store.SetCell(3, &d);
    store.EndRow();
    EXPECT_TRUE(store.IsNull(0, 0));
    EXPECT_EQ(store.GetCell(0, 1).toString(), b);
    EXPECT_TRUE(store.IsNull(0, 2));
    EXPECT_EQ(store.GetCell(0, 3).toString(), d);
}

TEST(ResultStore, RowsAcrossBlocksAndARowLargerThanABlock)
{
    CResultStore store;
    store.Reset(2);
    const QString huge(3 * 1024 * 1024, QLatin1Char('h'));
    QString text;
    for (int row = 0; row < 200000; ++row) {
        text = QStringLiteral("Zeile %1").arg(row);
        AddRow(store, {&text, row == 100000 ? &huge : nullptr});
    }
    ASSERT_EQ(store.GetRowCount(), 200000);
    for (int row : {0, 99999, 100000, 100001, 199999})
        EXPECT_EQ(store.GetCell(row, 0).toString(), QStringLiteral("Zeile %1").arg(row)) << row;
    EXPECT_EQ(store.GetCell(100000, 1).size(), huge.size());
    EXPECT_TRUE(store.IsNull(100001, 1));
    store.ClearRows();
    EXPECT_EQ(store.GetRowCount(), 0);
    EXPECT_EQ(store.GetColumnCount(), 2);
}

}
