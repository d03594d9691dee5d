#include "engine/StatementSplitter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct SplitCase
{
    const char* name;
    const char16_t* script;
    QStringList statements;
    QList<int> endLines;
};

class SplitTest : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(SplitTest, GivesStatementsAndEndLines)
{
    const SplitCase& c = GetParam();
    CZSQL sql{QString::fromUtf16(c.script)};
    ASSERT_EQ(sql.GetStatements(), c.statements);
    QList<int> endLines;
    for (int i = 0; i < sql.GetSize(); ++i)
        endLines.append(sql.GetLineTo(i));
    EXPECT_EQ(endLines, c.endLines);
}

const SplitCase kSplitCases[] = {
    {"empty", u"", {}, {}},
    {"whitespace_fallback", u"  \n ", {"  \n "}, {2}},
    {"comment_only_fallback", u"-- note", {"-- note"}, {1}},
    {"trailing_comment", u"SELECT 1; -- note", {"SELECT 1"}, {1}},
    {"no_final_delimiter", u"SELECT 1;SELECT 2", {"SELECT 1", "SELECT 2"}, {1, 1}},
    {"quoted_delimiters", u"SELECT 'a;b' FROM t;\nSELECT \"x;y\";", {"SELECT 'a;b' FROM t", "SELECT \"x;y\""}, {1, 2}},
    {"comment_markers_in_quotes", u"SELECT 'a--b', 'c/*d' FROM t;", {"SELECT 'a--b', 'c/*d' FROM t"}, {1}},
    {"multiline_with_comment", u"SELECT 1;\n\nSELECT a,\n-- drop me\nb FROM t;",
     {"SELECT 1", "SELECT a,  b FROM t"}, {1, 5}},
    {"block_comment", u"SELECT /* x; y */ 1;", {"SELECT  1"}, {1}},
    {"block_comment_spanning_lines", u"SELECT 1 /* a\nb */;", {"SELECT 1"}, {2}},
    {"final_line_feed_counts", u"SELECT 1\n", {"SELECT 1"}, {2}},
    {"carriage_returns_stay", u"SELECT 1,\r\n2;", {"SELECT 1,\r 2"}, {2}},
    {"escape_bracket_splits_inside_quotes", u"{fn CONCAT('a;b', x)}", {"{fn CONCAT('a", "b', x)}"}, {1, 1}},
    {"single_dash_is_text", u"SELECT 3-1;", {"SELECT 3-1"}, {1}},
    {"delimiter_dollar", u"DELIMITER $;\nCREATE x BEGIN a; b; END$$\nSELECT 1$",
     {"CREATE x BEGIN a; b; END", "SELECT 1"}, {2, 3}},
    {"delimiter_back", u"DELIMITER $;\nA$\nDELIMITER ;$\nB;C", {"A", "B", "C"}, {2, 4, 4}},
    {"delimiter_alone_is_statement", u"DELIMITER;SELECT 1;", {"DELIMITER", "SELECT 1"}, {1, 1}},
    {"delimiter_three_words_is_statement", u"DELIMITER $ x;", {"DELIMITER $ x"}, {1}},
    {"delimiter_dash_never_ends", u"DELIMITER -;SELECT 3-1- SELECT 2", {"SELECT 3-1- SELECT 2"}, {1}},
    {"delimiter_slash_never_ends", u"DELIMITER /;SELECT 1/2; SELECT 3", {"SELECT 1/2; SELECT 3"}, {1}},
    {"quoted_delimiter_word", u"\"DELIMITER\" #;\nA#B", {"A", "B"}, {2, 2}},
    // The tokenizer drops the brace and the blanks inside the quotes: both are DELIMITER lines.
    {"delimiter_word_after_brace", u"} DELIMITER #;A#B", {"A", "B"}, {1, 1}},
    {"delimiter_word_quoted_with_blank", u"\" DELIMITER\" #;A#B", {"A", "B"}, {1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Splitter, SplitTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Splitter, DelimiterOutlivesSetSQL)
{
    // The DELIMITER line is not stored, so the text falls back to one statement: itself.
    CZSQL sql(QStringLiteral("DELIMITER $;"));
    EXPECT_EQ(sql.GetStatements(), QStringList({"DELIMITER $;"}));
    sql.SetSQL(QStringLiteral("A;B$C"));
    EXPECT_EQ(sql.GetStatements(), QStringList({"A;B", "C"}));
}

TEST(Splitter, LineRangesAndDisplayText)
{
    // Statement 1 runs from the line after the first delimiter to line 5, across a comment line.
    CZSQL sql(QStringLiteral("SELECT 1;\n\nSELECT a,\n-- c\nb FROM t;\nSELECT 2; SELECT 3;"));
    ASSERT_EQ(sql.GetSize(), 4);
    EXPECT_EQ(sql.GetLinesAt(0), QStringLiteral("Zeile 1"));
    EXPECT_EQ(sql.GetLineFrom(1), 2); // the line after the previous delimiter
    EXPECT_EQ(sql.GetLinesAt(1), QStringLiteral("Zeilen 2-5"));
    EXPECT_EQ(sql.GetLinesAt(2), QStringLiteral("Zeile 6"));
    // Two statements on one line: the second's first line lies past its last one, yet it is
    // named by the line it stands on.
    EXPECT_EQ(sql.GetLineFrom(3), 7);
    EXPECT_EQ(sql.GetLineTo(3), 6);
    EXPECT_EQ(sql.GetLinesAt(3), QStringLiteral("Zeile 6"));
    EXPECT_EQ(sql.GetLineFrom(9), 6);
    EXPECT_EQ(sql.GetLineTo(9), 6);
    EXPECT_EQ(sql.GetLineTo(-1), 0);
    EXPECT_THROW(sql.GetLineFrom(-1), std::invalid_argument);
}

TEST(Splitter, FindLine)
{
    CZSQL sql(QStringLiteral("A;\nB;\n\nC;\n\n\n"));
    ASSERT_EQ(sql.GetSize(), 3);
    EXPECT_EQ(sql.FindLine(1), 0);
    EXPECT_EQ(sql.FindLine(2), 1);
    EXPECT_EQ(sql.FindLine(3), 2);
    EXPECT_EQ(sql.FindLine(4), 2);
    // Past the last statement: its end line, not an index.
    EXPECT_EQ(sql.FindLine(6), 4);
    EXPECT_EQ(sql.FindLine(0), 4);

    CZSQL empty;
    EXPECT_THROW(empty.FindLine(1), std::invalid_argument);
}

// The lookup agrees with its definition (the first statement whose lines hold the line, else the
// last statement's end line) on scripts with several statements on a line, empty lines, comments
// and statements over several lines.
TEST(Splitter, FindLineAgreesWithItsDefinition)
{
    const QString scripts[] = {
        QStringLiteral("A;\nB;\n\nC;\n\n\n"),
        QStringLiteral("A; B; C;\nD\n\nE;\n-- Kommentar\nF; G;\n\n\nH\nI\nJ;"),
        QStringLiteral("SELECT 1;"),
        QStringLiteral("\n\n\nX;\nY; Z;\n/* a\nb */ W;\nV"),
    };
    for (const QString& script : scripts) {
        const CZSQL sql(script);
        ASSERT_GT(sql.GetSize(), 0) << script.toStdString();
        const int lastLine = sql.GetLineTo(sql.GetSize() - 1);
        for (int line = -1; line <= lastLine + 2; ++line) {
            int expected = lastLine;
            for (int i = 0; i < sql.GetSize(); ++i) {
                if (unsigned(sql.GetLineFrom(i)) <= unsigned(line) && unsigned(sql.GetLineTo(i)) >= unsigned(line)) {
                    expected = i;
                    break;
                }
            }
            EXPECT_EQ(sql.FindLine(line), expected) << script.toStdString() << " line " << line;
        }
    }
}

TEST(Splitter, IndexRules)
{
    CZSQL sql(QStringLiteral("  select 1; UPDATE t SET a=1; SELECT 2"));
    ASSERT_EQ(sql.GetSize(), 3);
    EXPECT_TRUE(sql.IsSingleSelectStmt(0));
    EXPECT_FALSE(sql.IsSingleSelectStmt(1));
    EXPECT_TRUE(sql.IsSingleSelectStmt(2));
    EXPECT_FALSE(sql.IsSingleSelectStmt(3));  // equal to the count
    EXPECT_TRUE(sql.IsSingleSelectStmt(4));   // past the count: statement 0
    EXPECT_TRUE(sql.IsSingleSelectStmt(-1));  // statement 0
    EXPECT_THROW(sql.IsSingleSelectStmt(-2), std::invalid_argument);
    EXPECT_THROW(sql.GetAt(3), std::invalid_argument);
    EXPECT_THROW(sql.GetAt(-1), std::invalid_argument);
    EXPECT_FALSE(sql.IsSingleStmt());
    EXPECT_FALSE(CZSQL().IsSingleSelectStmt(-1));
}

TEST(Splitter, AppendIgnoresEmptyAndUsesLineCounter)
{
    CZSQL sql(QStringLiteral("A;\nB"));
    EXPECT_TRUE(sql.Append(QString()));
    EXPECT_EQ(sql.GetSize(), 2);
    EXPECT_TRUE(sql.Append(QStringLiteral("C")));
    ASSERT_EQ(sql.GetSize(), 3);
    EXPECT_EQ(sql.GetLineTo(2), 2);
}

}

namespace {

TEST(Splitter, StatementsReadOutliveRefillAndSplitter)
{
    // One statement kept as a stretch of the script, one copied because a comment went out of it.
    QString first;
    QString second;
    {
        CZSQL sql(QStringLiteral("SELECT 1;\nSELECT /* x */ 2;"));
        first = sql.GetAt(0);
        second = sql.GetAt(1);
        sql.SetSQL(QStringLiteral("UPDATE t SET a = 1;\nDELETE /* y */ FROM t;"));
        EXPECT_EQ(sql.GetStatements(), QStringList({"UPDATE t SET a = 1", "DELETE  FROM t"}));
        // A long text after a short one, and a short one again: the kept room must not show through.
        QString big;
        for (int i = 0; i < 50000; ++i)
            big += QStringLiteral("SELECT %1 /* c */ FROM t;\n").arg(i);
        sql.SetSQL(big);
        ASSERT_EQ(sql.GetSize(), 50000);
        EXPECT_EQ(sql.GetAt(49999), QStringLiteral("SELECT 49999  FROM t"));
        sql.SetSQL(QStringLiteral("A;B"));
        EXPECT_EQ(sql.GetStatements(), QStringList({"A", "B"}));
    }
    EXPECT_EQ(first, QStringLiteral("SELECT 1"));
    EXPECT_EQ(second, QStringLiteral("SELECT  2"));
}

}

namespace {

// `^` marks the caret; `statement` is the source text the caret's statement stands on.
struct CaretCase
{
    const char* name;
    const char16_t* script;
    const char16_t* statement;
};

class CaretTest : public ::testing::TestWithParam<CaretCase>
{};

TEST_P(CaretTest, FindsTheStatementAndWhereItStands)
{
    const CaretCase& c = GetParam();
    QString text = QString::fromUtf16(c.script);
    const qsizetype caret = text.indexOf(QLatin1Char('^'));
    ASSERT_GE(caret, 0);
    text.remove(caret, 1);
    const CZSQL sql(text);
    const int index = sql.FindStatementAt(caret);
    ASSERT_GE(index, 0);
    const qsizetype begin = sql.GetSourceBegin(index);
    EXPECT_EQ(text.mid(begin, sql.GetSourceEnd(index) - begin), QString::fromUtf16(c.statement));
}

const CaretCase kCaretCases[] = {
    {"second_on_one_line", u"SELECT 1; SEL^ECT 2;", u"SELECT 2"},
    {"just_after_delimiter", u"SELECT 1;^ SELECT 2;", u"SELECT 1"},
    {"at_start_of_text", u"^SELECT 1; SELECT 2;", u"SELECT 1"},
    {"across_lines_with_comment", u"SELECT 1;\nSELECT a,\n-- c; d\n b F^ROM t;", u"SELECT a,\n-- c; d\n b FROM t"},
    {"comment_before_delimiter_stays_out", u"SELECT ^1 -- note\n;", u"SELECT 1"},
    {"blank_line_before_next", u"SELECT 1;\n^\nSELECT 2;", u"SELECT 2"},
    {"behind_the_last", u"SELECT 1;\nSELECT 2;\n\n^", u"SELECT 2"},
    {"without_final_delimiter", u"SELECT 1;\nSELECT 'a;^b'", u"SELECT 'a;b'"},
    {"changed_delimiter", u"DELIMITER $;\nCREATE x BEGIN a;^ b; END$\nSELECT 1$", u"CREATE x BEGIN a; b; END"},
    {"block_comment_inside", u"SELECT /* x; */ ^1;", u"SELECT /* x; */ 1"},
    {"comments_alone", u"-- ^note", u"-- note"},
};

INSTANTIATE_TEST_SUITE_P(Splitter, CaretTest, ::testing::ValuesIn(kCaretCases),
                         [](const ::testing::TestParamInfo<CaretCase>& info) { return std::string(info.param.name); });

}
