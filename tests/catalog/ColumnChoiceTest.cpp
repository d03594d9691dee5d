// Choosing and ordering the columns of a table.
#include "support/QtPrinters.h"

#include "catalog/ColumnChoice.h"

#include <gtest/gtest.h>

namespace {

// Marked gives the unordered set of marked columns that the moves take; List gives the ordered
// lists the results are compared with.
QSet<QString> Marked(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

QStringList List(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

TEST(ColumnChoice, MovesKeepTheTablesOrderOnTheLeftAndTheUsersOnTheRight)
{
    CColumnChoice choice;
    choice.Reset(List({"a", "b", "c", "d"}));
    EXPECT_EQ(choice.GetChosen(), List({"a", "b", "c", "d"}));
    EXPECT_TRUE(choice.GetAvailable().isEmpty());

    // Removed columns join the available list in the table's order, a before c, whatever order
    // they were marked in.
    choice.Remove(Marked({"c", "a"}));
    EXPECT_EQ(choice.GetChosen(), List({"b", "d"}));
    EXPECT_EQ(choice.GetAvailable(), List({"a", "c"}));
    choice.Choose(Marked({"c"}));
    EXPECT_EQ(choice.GetChosen(), List({"b", "d", "c"})) << "chosen again: at the end";
    // Choosing a and c, when c is already chosen, appends only a.
    choice.Choose(Marked({"a", "c"}));
    EXPECT_EQ(choice.GetChosen(), List({"b", "d", "c", "a"})) << "a chosen column is not chosen twice";
    choice.Remove(Marked({"a", "b", "c", "d"}));
    EXPECT_EQ(choice.GetAvailable(), List({"a", "b", "c", "d"}));
    EXPECT_TRUE(choice.GetChosen().isEmpty());
}

TEST(ColumnChoice, UpAndDownMoveEachMarkedColumnPastItsUnmarkedNeighbour)
{
    struct Case
    {
        const char* name;
        QSet<QString> marked;
        bool up;
        QStringList result;
        bool canMove;
    };
    // In "the first cannot go up" and "the last cannot go down", CanMove is false because one
    // marked column sits at the edge, yet the move still shifts the other marked column. With
    // nothing marked the list stays as it was. In "two apart up", b and d each swap with the
    // unmarked column above them, giving b a d c.
    const Case cases[] = {
        {"one up", Marked({"c"}), true, List({"a", "c", "b", "d"}), true},
        {"a block up together", Marked({"b", "c"}), true, List({"b", "c", "a", "d"}), true},
        {"two apart up", Marked({"b", "d"}), true, List({"b", "a", "d", "c"}), true},
        {"the first cannot go up", Marked({"a", "c"}), true, List({"a", "c", "b", "d"}), false},
        {"one down", Marked({"a"}), false, List({"b", "a", "c", "d"}), true},
        {"a block down together", Marked({"b", "c"}), false, List({"a", "d", "b", "c"}), true},
        {"the last cannot go down", Marked({"b", "d"}), false, List({"a", "c", "b", "d"}), false},
        {"nothing marked", Marked({}), true, List({"a", "b", "c", "d"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnChoice choice;
        choice.Reset(List({"a", "b", "c", "d"}));
        EXPECT_EQ(c.up ? choice.CanMoveUp(c.marked) : choice.CanMoveDown(c.marked), c.canMove);
        c.up ? choice.MoveUp(c.marked) : choice.MoveDown(c.marked);
        EXPECT_EQ(choice.GetChosen(), c.result);
    }
}

TEST(ColumnChoice, SortsTheChosenColumnsWithoutRegardToCase)
{
    CColumnChoice choice;
    choice.Reset(List({"b", "A", "c"}));
    // Sort(true) gives ascending order and Sort(false) the reverse.
    choice.Sort(true);
    EXPECT_EQ(choice.GetChosen(), List({"A", "b", "c"}));
    choice.Sort(false);
    EXPECT_EQ(choice.GetChosen(), List({"c", "b", "A"}));
}

}
