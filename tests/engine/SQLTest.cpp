/*
 * Tests for CSQL, which splits a single SELECT statement into its fields, table, WHERE text and
 * ORDER BY items, and rebuilds the statement from those parts once one of them changes. The four
 * tests cover reading the parts of a full statement, which texts parse at all, how quoted texts
 * are swapped for numbered placeholders, and editing parts. The edit test also shows that a
 * statement naming two tables keeps its original text.
 */
#include "engine/SQL.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectModel, PartsOfAFullStatement)
{
    // The one-argument constructor leaves the object ready to read: no Parse call comes before
    // GetFields.
    const CSQL sql(QStringLiteral("SELECT a, b FROM t WHERE x = 1 AND y = 2 ORDER BY a DESC, b"));
    QStringList fields;
    EXPECT_EQ(sql.GetFields(fields, 1), 2);
    // The first field and the table come back upper-cased ("A", "T"), while the second field "b"
    // keeps its case.
    EXPECT_EQ(fields, (QStringList{"A", "b"}));
    EXPECT_EQ(sql.GetTable(0), QStringLiteral("T"));
    EXPECT_EQ(sql.GetTable(1), QString());
    // The WHERE text is everything between WHERE and ORDER BY as written, including its leading
    // blank.
    EXPECT_EQ(sql.GetWhere(), QStringLiteral(" x = 1 AND y = 2"));
    ASSERT_EQ(sql.GetOrderByCount(), 2);
    QString items;
    sql.GetOrderBy(items);
    // Items are joined with a bare comma, and only the direction that was written appears, so "b"
    // gets no ASC.
    EXPECT_EQ(items, QStringLiteral("a DESC,b"));
    QString expression, direction;
    // Asking for an existing item returns 1 and fills in "ASC" when no direction was written.
    // Index 2, past the two items, returns 0.
    EXPECT_EQ(sql.GetOrderBy(1, expression, direction), 1);
    EXPECT_EQ(expression, QStringLiteral("b"));
    EXPECT_EQ(direction, QStringLiteral("ASC"));
    EXPECT_EQ(sql.GetOrderBy(2, expression, direction), 0);
    // "A" finds item "a" at index 0, so the lookup ignores case.
    EXPECT_EQ(sql.FindOrderBy(QStringLiteral("A"), direction), 0);
    EXPECT_EQ(direction, QStringLiteral("DESC"));
    // While no part has changed, GetSQL gives back the original text untouched, blanks after
    // commas included.
    EXPECT_EQ(sql.GetSQL(), QStringLiteral("SELECT a, b FROM t WHERE x = 1 AND y = 2 ORDER BY a DESC, b"));
}

TEST(SelectModel, WhichStatementsParse)
{
    // Each case pairs a text with the value Parse is expected to return for it: 1 when it parses,
    // 0 when it does not.
    struct Case {
        const char* text;
        int parsed;
    } cases[] = {
        {"SELECT * FROM t", 1},
        {"select a from t order by a", 1},
        {"SELECT a FROM t1, t2 WHERE a=1", 1},
        {"SELECT a FROM t ORDER BY a GROUP", 1},  // a keyword ends the ORDER BY list
        {"SELECT a FROM t GROUP BY a", 0},
        {"SELECT DISTINCT a FROM t", 0},
        {"SELECT a FROM t ORDER a", 0},
        {"SELECT a FROM t ORDER", 0},
        {"SELECT a FROM t ORDER BY", 0},
        {"SELECT a FROM", 0},
        {"SELECT a", 0},
        {"UPDATE t SET a=1", 0},
        {"SELECT a FROM t WHERE", 0},
        {"SELECT a FROM t WHERE x = \"offen", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        CSQL sql(QString::fromUtf8(c.text), 0);
        EXPECT_EQ(sql.Parse(), c.parsed) << c.text;
        // A failed parse leaves no fields and no table behind.
        if (!c.parsed) {
            QStringList fields;
            EXPECT_EQ(sql.GetFields(fields, 1), 0) << c.text;
            EXPECT_EQ(sql.GetTable(0), QString()) << c.text;
        }
    }
    CSQL all(QStringLiteral("SELECT * FROM t"));
    // "*" counts as selecting all fields, and no field text is stored for it at index 0.
    EXPECT_EQ(all.SelectAllFields(), 1);
    EXPECT_EQ(all.GetFieldAt(0), QString());
}

TEST(SelectModel, QuotedTextsBecomePlaceholders)
{
    CSQL sql(QStringLiteral("SELECT \"x y\", a, \"FROM\" FROM t WHERE b = \"x y\""));
    QStringList withStrings, withoutStrings;
    EXPECT_EQ(sql.GetFields(withStrings, 1), 3);
    // Placeholders are numbered in order of first appearance. The quoted "FROM" does not end the
    // field list.
    EXPECT_EQ(withStrings, (QStringList{"[#0#]", "a", "[#1#]"}));
    // With 0 as the second argument, placeholder fields are left out: only "a" is counted.
    EXPECT_EQ(sql.GetFields(withoutStrings, 0), 1);
    EXPECT_EQ(withoutStrings, QStringList{"a"});
    // The second "x y" in the WHERE text reuses placeholder [#0#].
    EXPECT_EQ(sql.GetWhere(), QStringLiteral(" b = [#0#]"));
    // A rebuilt statement carries the texts again, so it still runs.
    sql.SetTable(QStringLiteral("u"));
    // Rebuilding puts the quoted texts back where their placeholders stand.
    EXPECT_EQ(sql.GetSQL(), QStringLiteral("SELECT [#0#],a,[#1#] FROM u WHERE b = [#0#]").replace(
                                QStringLiteral("[#0#]"), QStringLiteral("\"x y\"")).replace(
                                QStringLiteral("[#1#]"), QStringLiteral("\"FROM\"")));
}

TEST(SelectModel, ChangingAPartRebuildsTheStatement)
{
    CSQL sql(QStringLiteral("select a from t where x = 1"));
    sql.AppendField(QStringLiteral("b"));
    sql.AppendField(QStringLiteral("B"));
    // Keywords are rebuilt upper-case, and "B" was not appended after "b", so a field differing
    // only in case counts as a duplicate.
    EXPECT_EQ(sql.GetSQL(), QStringLiteral("SELECT A,b FROM T WHERE x = 1"));
    EXPECT_EQ(sql.FindField(QStringLiteral("a")), 0);
    // An index past the field list removes nothing and returns 0.
    EXPECT_EQ(sql.RemoveField(5), 0);
    EXPECT_EQ(sql.RemoveField(0), 1);
    sql.SetWhere(QStringLiteral("b > 2"));
    sql.AddOrderBy(QStringLiteral("b"), QString());
    // An empty direction given to AddOrderBy is written out as ASC.
    EXPECT_EQ(sql.GetSQL(), QStringLiteral("SELECT b FROM T WHERE b > 2 ORDER BY b ASC"));
    // SetOrderBy returns 1 only when it changes a direction. An unchanged direction or an unknown
    // item gives 0.
    EXPECT_EQ(sql.SetOrderBy(QStringLiteral("b"), QStringLiteral("ASC")), 0);
    EXPECT_EQ(sql.SetOrderBy(QStringLiteral("b"), QStringLiteral("DESC")), 1);
    EXPECT_EQ(sql.SetOrderBy(QStringLiteral("c"), QStringLiteral("DESC")), 0);
    EXPECT_EQ(sql.GetSQL(), QStringLiteral("SELECT b FROM T WHERE b > 2 ORDER BY b DESC"));
    sql.ClearOrderBy();
    sql.SetFields({QStringLiteral("x"), QStringLiteral("y")});
    // After ClearOrderBy the rebuilt statement has no ORDER BY clause at all.
    EXPECT_EQ(sql.GetSQL(), QStringLiteral("SELECT x,y FROM T WHERE b > 2"));

    // Two tables: the parts change, the statement is not rebuilt.
    CSQL join(QStringLiteral("SELECT a FROM t1, t2"));
    // Build refuses a statement with two tables, so later edits stay in the parts only.
    EXPECT_EQ(join.Build(), 0);
    join.AppendField(QStringLiteral("b"));
    EXPECT_EQ(join.GetSQL(), QStringLiteral("SELECT a FROM t1, t2"));

    // A copy keeps the statement and the parts read from it.
    CSQL copy = sql;
    EXPECT_EQ(copy.GetSQL(), sql.GetSQL());
    EXPECT_EQ(copy.GetWhere(), sql.GetWhere());
    EXPECT_EQ(copy.Reset(), 1);
}

}
