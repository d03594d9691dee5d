// The compact row store of result grids.
#include "support/QtPrinters.h"

#include "workbench/ResultStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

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
    EXPECT_EQ(store.GetCell(0, 0), a);
    EXPECT_EQ(store.GetCell(0, 1), QString());
    EXPECT_FALSE(store.IsNull(0, 1));
    EXPECT_TRUE(store.IsNull(0, 2));
    EXPECT_TRUE(store.IsNull(1, 0));
    EXPECT_EQ(store.GetCell(1, 1), b);
    EXPECT_EQ(store.GetCell(1, 2), a);
    // Outside the store: nothing, and no crash.
    EXPECT_TRUE(store.GetCell(2, 0).isEmpty());
    EXPECT_TRUE(store.GetCell(0, 3).isEmpty());
    EXPECT_FALSE(store.IsNull(-1, 0));
}

// Cells of one byte per character and cells in UTF-16 side by side in a row, in every order and
// with odd lengths in between, so that a UTF-16 cell may follow on an odd offset. Longer texts
// put the first character beyond Latin-1 in the first, a later and the last step of the
// conversion.
TEST(ResultStore, CellsBeyondLatin1KeepEveryCharacterWhateverTheirNeighbours)
{
    const QString latin = QStringLiteral("Müller ÿ\u00A0ß");
    const QString wide = QStringLiteral("Ā");
    const QString emoji = QStringLiteral("a😀b");
    const QString x16 = QString(16, QLatin1Char('x'));
    const QString longTexts[] = {
        QStringLiteral("Ā") + x16 + x16, x16 + QStringLiteral("€") + x16, x16 + x16 + QStringLiteral("ő"),
        x16 + x16 + QStringLiteral("ÿ"), QString(37, QChar(0x0101)), QString(), QStringLiteral("o"),
    };
    QList<QString> texts = {latin, wide, emoji, QStringLiteral("x"), QString(), wide, QStringLiteral("yyy")};
    for (const QString& text : longTexts)
        texts.append(text);

    CResultStore store;
    store.Reset(int(texts.size()));
    // Each row turns the cells by one more column.
    for (int row = 0; row < texts.size(); ++row) {
        store.BeginRow();
        for (int c = 0; c < texts.size(); ++c)
            store.SetCell(c, &texts[(c + row) % texts.size()]);
        store.EndRow();
    }
    for (int row = 0; row < texts.size(); ++row) {
        for (int c = 0; c < texts.size(); ++c) {
            const QString& expected = texts[(c + row) % texts.size()];
            EXPECT_EQ(store.GetCell(row, c), expected) << row << "/" << c;
            EXPECT_EQ(store.GetCellLength(row, c), expected.size()) << row << "/" << c;
            QString appended = QStringLiteral(">");
            store.AppendCell(row, c, appended);
            EXPECT_EQ(appended, QStringLiteral(">") + expected) << row << "/" << c;
            EXPECT_FALSE(store.IsNull(row, c));
        }
    }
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
    EXPECT_EQ(store.GetCell(0, 1), b);
    EXPECT_TRUE(store.IsNull(0, 2));
    EXPECT_EQ(store.GetCell(0, 3), d);
}

TEST(ResultStore, RowsAcrossBlocksAndRowsLargerThanABlock)
{
    CResultStore store;
    store.Reset(2);
    // Larger than a block both as one byte and as two bytes per character.
    const QString huge(5 * 1024 * 1024, QLatin1Char('h'));
    const QString hugeWide(3 * 1024 * 1024, QChar(0x0101));
    QString text;
    const int rows = 300000;
    for (int row = 0; row < rows; ++row) {
        text = QStringLiteral("Zeile %1").arg(row);
        AddRow(store, {&text, row == 100000 ? &huge : row == 100002 ? &hugeWide : nullptr});
    }
    ASSERT_EQ(store.GetRowCount(), rows);
    for (int row : {0, 4095, 4096, 99999, 100000, 100001, 100002, 100003, 266239, 266240, rows - 1})
        EXPECT_EQ(store.GetCell(row, 0), QStringLiteral("Zeile %1").arg(row)) << row;
    EXPECT_EQ(store.GetCell(100000, 1), huge);
    EXPECT_EQ(store.GetCell(100002, 1), hugeWide);
    EXPECT_TRUE(store.IsNull(100001, 1));
    EXPECT_TRUE(store.IsNull(rows - 1, 1));
    store.ClearRows();
    EXPECT_EQ(store.GetRowCount(), 0);
    EXPECT_EQ(store.GetColumnCount(), 2);
    AddRow(store, {nullptr, &text});
    EXPECT_TRUE(store.IsNull(0, 0));
    EXPECT_EQ(store.GetCell(0, 1), text);
}

// One thread writes while another reads what was published: every published row is complete
// and stays as it was, across new blocks and record chunks.
TEST(ResultStore, PublishedRowsAreWholeWhileTheWriterGoesOn)
{
    CResultStore store;
    store.Reset(3);
    const int rows = 400000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        QString text;
        const QString wide = QStringLiteral("Grüße 東京");
        for (int row = 0; row < rows; ++row) {
            text = QStringLiteral("Zeile %1").arg(row);
            store.BeginRow();
            store.SetCell(0, &text);
            store.SetCell(1, row % 3 == 0 ? nullptr : &wide);
            store.SetCell(2, &text);
            store.EndRow();
        }
        store.Publish();
        done = true;
    });
    int checked = 0;
    int last = 0;
    while (!done || last < store.GetPublishedRowCount()) {
        store.RequestPublish();
        const int published = store.GetPublishedRowCount();
        ASSERT_GE(published, last);
        // The newest rows and a sample of the older ones.
        for (int row = std::max(0, published - 50); row < published; ++row) {
            ASSERT_EQ(store.GetCell(row, 0), QStringLiteral("Zeile %1").arg(row));
            ASSERT_EQ(store.IsNull(row, 1), row % 3 == 0) << row;
            ASSERT_EQ(store.GetCellLength(row, 2), store.GetCellLength(row, 0));
            ++checked;
        }
        if (published > 0) {
            const int row = (published * 7919LL % published);
            ASSERT_EQ(store.GetCell(row, 2), QStringLiteral("Zeile %1").arg(row));
        }
        last = published;
    }
    writer.join();
    EXPECT_EQ(store.GetPublishedRowCount(), rows);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(store.GetCell(rows - 2, 1), QStringLiteral("Grüße 東京"));
}


// A row's or a column's cells found in one go are the cells one by one: Latin-1 and UTF-16 cells
// on odd and even offsets, NULL, rows still in the writer's buffer and published ones.
TEST(ResultStore, RowsAndColumnsInOneGoMatchSingleCells)
{
    CResultStore store;
    store.Reset(3);
    const QString texts[] = {QStringLiteral("abc"), QStringLiteral("€ 5"), QStringLiteral("x"), QString(),
                             QStringLiteral("Grüße €")};
    for (int r = 0; r < 40; ++r)
        AddRow(store, {&texts[r % 5], r % 3 == 0 ? nullptr : &texts[(r + 1) % 5], &texts[(r + 4) % 5]});
    auto text = [](const CResultStore::Cell& cell) {
        return cell.wide ? QString(reinterpret_cast<const QChar*>(cell.text), cell.Length())
                         : QString::fromLatin1(cell.text, cell.Length());
    };
    for (const bool published : {false, true}) {
        if (published)
            store.Publish();
        std::vector<CResultStore::Cell> row(3);
        for (int r = 0; r < store.GetRowCount(); ++r) {
            ASSERT_TRUE(store.GetRow(r, row.data()));
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(row[size_t(c)].null, store.IsNull(r, c)) << r << "," << c;
                EXPECT_EQ(text(row[size_t(c)]), store.GetCell(r, c)) << r << "," << c;
            }
        }
        std::vector<CResultStore::Cell> column(30);
        store.GetColumn(1, 5, 30, column.data());
        for (int r = 5; r < 35; ++r) {
            EXPECT_EQ(column[size_t(r - 5)].null, store.IsNull(r, 1)) << r;
            EXPECT_EQ(text(column[size_t(r - 5)]), store.GetCell(r, 1)) << r;
        }
        EXPECT_FALSE(store.GetRow(40, row.data()));
    }
}
}
