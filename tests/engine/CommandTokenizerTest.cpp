/*
 * Checks TokenizeCommand, which splits a command line into words and appends them to the list it
 * is given. The cases run as a parameterised suite in which each case names its own instance. Each
 * case checks both the result and the words. The result is 0 on success, and -1 when a line break
 * comes inside quotes, in which case the words read up to that point are kept.
 */
#include "engine/CommandTokenizer.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase
{
    const char* name;
    const char16_t* text;
    QStringList words;
    int result;
};

class TokenizeTest : public ::testing::TestWithParam<TokenCase>
{};

TEST_P(TokenizeTest, Words)
{
    const TokenCase& c = GetParam();
    QStringList words;
    // The words go into a fresh list here. The separate test below shows that earlier contents are
    // kept.
    EXPECT_EQ(TokenizeCommand(QString::fromUtf16(c.text), words), c.result);
    EXPECT_EQ(words, c.words);
}

// In "line_break_in_quotes" reading stops at the newline inside the quotes, with "MESSAGE" and "a"
// already taken and -1 returned. A line starting with "{" after blanks stays one word, blanks
// included.
const TokenCase kTokenCases[] = {
    {"quoted_group", u"MESSAGE \"Hallo Welt\" ende", {"MESSAGE", "Hallo Welt", "ende"}, 0},
    {"escaped_quote", u"MESSAGE \"a\\\"b\"", {"MESSAGE", "a\"b"}, 0},
    {"escape_bracket_is_one_word", u"  {call p(1, 2)}", {"  {call p(1, 2)}"}, 0},
    {"line_break_in_quotes", u"MESSAGE \"a\nb\" c", {"MESSAGE", "a"}, -1},
    {"carriage_return_outside_quotes", u"A\r\nB\tC", {"A", "B", "C"}, 0},
    {"opening_quote_does_not_end_word", u"ab\"c d\"", {"abc d"}, 0},
    {"unterminated_quote_keeps_text", u"A \"b c ", {"A", "b c"}, 0},
    {"braces_dropped", u"A b{c}d", {"A", "bcd"}, 0},
    {"newline_and_tab_escapes", u"X a\\nb\\tc", {"X", "a\nb\tc"}, 0},
    {"double_backslash_stays", u"X a\\\\b", {"X", "a\\\\b"}, 0},
    {"empty", u"   ", {}, 0},
    {"escaped_blank_joins", u"a\\ b", {"a\\ b"}, 0},
};

// The lambda gives each instance its case name. gtest names must be letters, digits and
// underscores, which is why the case names are spelled that way.
INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizeTest, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tokenizer, AppendsToExistingWords)
{
    QStringList words{QStringLiteral("keep")};
    // An escaped quote outside quotes becomes a literal quote in the word instead of opening a
    // group.
    TokenizeCommand(QStringLiteral("a \\\"b"), words);
    EXPECT_EQ(words, QStringList({"keep", "a", "\"b"}));
}

}
