/*
 * Tests CConnectString parsing, building and key handling. One test runs a table of raw strings
 * through Parse and compares the kept pairs, flattened by Flat, with what WithoutPassword renders.
 * Another builds strings with awkward password values through Append and ToString and parses them
 * back to check that each value returns unchanged. A third checks that Set, Without, Remove and
 * Contains match keys without regard to case.
 */
#include "odbc/ConnectString.h"

#include <gtest/gtest.h>

namespace {

// One row of the parse table below.
struct ParseCase
{
    // The raw connect string handed to Parse.
    const char* text;
    // What the parse keeps, as "key=value" lines joined by "|".
    const char* pairs;
    // The string without its password attributes.
    const char* withoutPassword;
};

// Joins the pairs in stored order with their keys spelled as parsed, so a row also checks order,
// duplicates and key case; no pairs gives an empty string.
QString Flat(const CConnectString& connect)
{
    QStringList lines;
    for (const CConnectString::Pair& pair : connect.Pairs())
        lines.append(pair.key + QLatin1Char('=') + pair.value);
    return lines.join(QLatin1Char('|'));
}

// Braced values may hold ';' and use "}}" for one '}': "{a}}b}}}" reads "a", "}", "b", "}", then
// the last '}' closes, giving "a}b}". Entries with no '=' or an empty key are dropped, an unclosed
// brace swallows the rest, and only whole password keys are removed, whatever their case.
const ParseCase kCases[] = {
    {"", "", ""},
    {";;;", "", ""},
    {"DSN=a;;PWD=secret", "DSN=a|PWD=secret", "DSN=a"},
    {";PWD=secret;DSN=a;", "PWD=secret|DSN=a", "DSN=a"},
    {"DSN=a; ;pwd=x", "DSN=a|pwd=x", "DSN=a"},
    {"  DSN = a b  ;  Pwd =  x y ", "DSN=a b|Pwd=x y", "DSN=a b"},
    {"DSN=a;PASSWORD=p1;password=p2;PassWord=p3", "DSN=a|PASSWORD=p1|password=p2|PassWord=p3", "DSN=a"},
    {"PWD={se;cret};DSN=a", "PWD=se;cret|DSN=a", "DSN=a"},
    {"DSN=a;PWD={x;Database=/tmp/a.db}", "DSN=a|PWD=x;Database=/tmp/a.db", "DSN=a"},
    {"PWD={a}}b}}};UID=u", "PWD=a}b}|UID=u", "UID=u"},
    {"PWD= {b;c} ;UID=u", "PWD=b;c|UID=u", "UID=u"},
    {"PWD={a}junk;UID=u", "PWD=a|UID=u", "UID=u"},
    {"DSN=a;PWD={never closed;UID=u", "DSN=a|PWD=never closed;UID=u", "DSN=a"},
    {"DSN=a;Trusted;=x;UID=u", "DSN=a|UID=u", "DSN=a;UID=u"},
    {"DRIVER={SQLite3};Database=/tmp/x=y.db", "DRIVER=SQLite3|Database=/tmp/x=y.db", "DRIVER={SQLite3};Database=/tmp/x=y.db"},
    {"DSN=a;PWDX=keep;XPWD=keep", "DSN=a|PWDX=keep|XPWD=keep", "DSN=a;PWDX=keep;XPWD=keep"},
};

TEST(ConnectString, ParsesPairsAndDropsEveryPasswordAttribute)
{
    for (const ParseCase& c : kCases) {
        // Failure messages name the input row.
        SCOPED_TRACE(c.text);
        const CConnectString connect = CConnectString::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(Flat(connect).toStdString(), c.pairs);
        const QString without = connect.WithoutPassword().ToString();
        EXPECT_EQ(without.toStdString(), c.withoutPassword);
        // Checks directly that no password text leaks, apart from the expected string.
        EXPECT_FALSE(without.contains(QLatin1String("secret")) || without.contains(QLatin1String("se;cret")));
    }
}

TEST(ConnectString, BuiltValuesComeBackUnchangedThroughTheParser)
{
    // Values with separators, braces, padding spaces, '=', non-ASCII text and a null string, all
    // of which ToString must render so the parser reads them back.
    const QString values[] = {
        QStringLiteral("plain"),  QStringLiteral("a;b"),          QStringLiteral("}"),
        QStringLiteral("{x}"),    QStringLiteral("a}};DSN=evil"), QStringLiteral(" lead"),
        QStringLiteral("trail "), QStringLiteral("k=v"),          QStringLiteral("Größe 日本 😀"),
        QString(),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        CConnectString built;
        built.Append(QStringLiteral("DSN"), QStringLiteral("a"));
        built.Append(QStringLiteral("PWD"), value);
        built.Append(QStringLiteral("UID"), QStringLiteral("u"));
        const CConnectString parsed = CConnectString::Parse(built.ToString());
        // Exactly three pairs shows that a value such as "a}};DSN=evil" did not add a key.
        ASSERT_EQ(parsed.Pairs().size(), 3);
        // The lower-case key still finds the pair added as "PWD".
        EXPECT_EQ(parsed.Get(QStringLiteral("pwd")), value);
        EXPECT_EQ(parsed.Get(QStringLiteral("DSN")), QStringLiteral("a"));
        EXPECT_EQ(parsed.Get(QStringLiteral("uid")), QStringLiteral("u"));
    }
}

TEST(ConnectString, KeysCompareWithoutCaseWhenSetRemovedOrLeftOut)
{
    CConnectString connect = CConnectString::Parse(QStringLiteral("dsn=a;Uid=u;UID=v;Database=d"));
    // The first matching key, "Uid", takes the value and keeps its spelling, and the later
    // duplicate "UID=v" is gone.
    connect.Set(QStringLiteral("UID"), QStringLiteral("w"));
    EXPECT_EQ(connect.ToString(), QStringLiteral("dsn=a;Uid=w;Database=d"));
    // A missing key is appended with the caller's spelling, and its value is braced because it
    // holds ';'.
    connect.Set(QStringLiteral("PWD"), QStringLiteral("p;q"));
    EXPECT_EQ(connect.ToString(), QStringLiteral("dsn=a;Uid=w;Database=d;PWD={p;q}"));
    EXPECT_EQ(connect.Without({QStringLiteral("DSN"), QStringLiteral("database")}).ToString(),
              QStringLiteral("Uid=w;PWD={p;q}"));
    connect.Remove(QStringLiteral("uid"));
    EXPECT_FALSE(connect.Contains(QStringLiteral("UID")));
    // Wipe leaves no pairs.
    connect.Wipe();
    EXPECT_TRUE(connect.IsEmpty());
}

}
