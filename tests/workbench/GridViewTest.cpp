// The grid's view while a result streams in: rows that land below the visible ones only extend the
// scroll bar; rows that can be seen are painted.
#include "support/QtPrinters.h"

#include "odbc/FieldInfo.h"
#include "workbench/GridBar.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class GridViewTest : public ::testing::Test
{
protected:
    GridViewTest() : bar(QStringLiteral("Ergebnis 1"), 0, options)
    {
        bar.resize(600, 400);
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
        bar.GetView()->viewport()->installEventFilter(&paints);
        Begin();
    }

    void Begin()
    {
        CGridModel* model = bar.GetModel();
        model->OnRSRBegin(nullptr, nullptr);
        model->OnRSRColumnCount(nullptr, 2);
        for (int c = 0; c < 2; ++c) {
            CODBCFieldInfo info;
            info.m_strName = QStringLiteral("c%1").arg(c);
            model->OnRSRNewCol(nullptr, c, info);
        }
        Settle();
    }

    // Appends rows as the reader does and shows them as the keep-alive does.
    void Append(int count)
    {
        CGridModel* model = bar.GetModel();
        for (int i = 0; i < count; ++i) {
            const int row = next++;
            const QString text = QStringLiteral("Zeile %1").arg(row);
            model->OnRSRNewRow(nullptr, row, QString::number(row));
            model->OnRSRNewCellData(nullptr, 0, row, &text);
            model->OnRSRNewCellData(nullptr, 1, row, nullptr);
            model->OnRSREndRow(nullptr, row);
        }
        model->Flush();
        Settle();
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Paints of the cells caused by `step`.
    template <typename Step>
    int PaintsOf(Step step)
    {
        Settle();
        const int before = paints.paints;
        step();
        return paints.paints - before;
    }

    PaintCounter paints;
    const COptionsGrid options;
    CGridBar bar;
    int next = 0;
};

TEST_F(GridViewTest, RowsThatCanBeSeenArePaintedRowsBelowOnlyExtendTheScrollBar)
{
    QTableView* view = bar.GetView();
    EXPECT_GT(PaintsOf([&] { Append(3); }), 0);
    // The view fills up: the new rows show.
    EXPECT_GT(PaintsOf([&] { Append(1000); }), 0);
    const int maximum = view->verticalScrollBar()->maximum();
    ASSERT_GT(maximum, 0);
    // Full: new rows go below it.
    EXPECT_EQ(PaintsOf([&] { Append(1000); }), 0);
    EXPECT_EQ(bar.GetModel()->rowCount(), 2003);
    EXPECT_GT(view->verticalScrollBar()->maximum(), maximum);
    EXPECT_EQ(view->verticalHeader()->count(), 2003);

    // The last row can be reached and is shown.
    view->scrollToBottom();
    Settle();
    const QModelIndex last = bar.GetModel()->index(2002, 0);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(last)));
    EXPECT_EQ(view->indexAt(view->visualRect(last).center()), last);
}

TEST_F(GridViewTest, ANewResultOrAClearedViewIsPaintedWhateverCameBefore)
{
    // Row numbers of four digits from the start, so that the row header keeps its width.
    Append(1500);
    EXPECT_EQ(PaintsOf([&] { Append(1000); }), 0);
    EXPECT_GT(PaintsOf([&] {
                  bar.OnClearView();
                  Settle();
              }),
              0);
    EXPECT_GT(PaintsOf([&] { Append(1); }), 0);
    Append(1500);
    EXPECT_GT(PaintsOf([&] {
                  next = 0;
                  Begin();
                  Append(2);
              }),
              0);
    EXPECT_EQ(bar.GetModel()->rowCount(), 2);
}

}
