/*
 * Tests CZRegistry, which stores "key=value" entries separated by ';' and keeps three views of
 * them in step: the text, an indexed list and a lookup by key. GetValue ignores case while
 * operator[] needs the exact key. A section is stored as a "SECTION[name]=name" entry. Serialize
 * writes or reads the whole store through a QDataStream, depending on its flag.
 */
#include "config/Registry.h"
#include "support/QtPrinters.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString valueOf(const CZRegistry& store, const char* key)
{
    QString value = QStringLiteral("<none>");
    store.GetValue(QLatin1String(key), value);
    return value;
}

TEST(Registry, LookupByTextIgnoresCaseAndByTableDoesNot)
{
    const CZRegistry store(QStringLiteral("a=1;b=2"));
    EXPECT_EQ(store.GetSize(), 2);
    EXPECT_EQ(valueOf(store, "A"), QStringLiteral("1"));
    // operator[] matches the key exactly and gives nullptr for "A"; for a key it finds it points
    // to the stored value.
    EXPECT_EQ(store[QStringLiteral("A")], nullptr);
    ASSERT_NE(store[QStringLiteral("a")], nullptr);
    EXPECT_EQ(*store[QStringLiteral("a")], QStringLiteral("1"));
    QString untouched = QStringLiteral("x");
    EXPECT_FALSE(store.GetValue(QStringLiteral("c"), untouched));
    EXPECT_EQ(untouched, QStringLiteral("x"));
}

TEST(Registry, SetValueReplacesInPlaceOrAppends)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;
        const char* expected;
        int size;
    } cases[] = {
        {"a=1;b=2", "a", "3", "a=3;b=2", 2},
        {"a=3;b=2", "c", "4", "a=3;b=2;c=4", 3},
        {"a=1;ba=1", "a", "2", "a=2;ba=1", 2},
        {"x=1;A=1;a=5", "a", "2", "x=1;a=2;a=5", 3},
        {"", "k", "v", "k=v", 1},
        {"a=1;", "b", "2", "a=1;b=2", 2},
    };
    for (const Case& c : cases) {
        CZRegistry store(QString::fromLatin1(c.text));
        store.SetValue(QLatin1String(c.key), QLatin1String(c.value));
        EXPECT_EQ(store.GetAsString(), QLatin1String(c.expected)) << c.text;
        EXPECT_EQ(store.GetSize(), c.size) << c.text;
        // The text rebuilt from scratch says the same as the store it came from.
        const CZRegistry reread(store.GetAsString());
        EXPECT_EQ(valueOf(reread, c.key), valueOf(store, c.key)) << c.text;
    }
}

TEST(Registry, FieldsWithoutEqualsAreIgnoredAndFurtherEqualsBelongToTheValue)
{
    // "x" has no '=' and is dropped; "=y" has an empty key; "k=v=w" splits at its first '=', so
    // the value is "v=w".
    const CZRegistry store(QStringLiteral(";x;=y;k=v=w;"));
    ASSERT_EQ(store.GetSize(), 2);
    EXPECT_EQ(store.GetKeyAt(0), QString());
    EXPECT_EQ(store.GetKeyAt(1), QStringLiteral("k"));
    EXPECT_EQ(valueOf(store, ""), QStringLiteral("y"));
    EXPECT_EQ(valueOf(store, "k"), QStringLiteral("v=w"));
    QString pair;
    // The pair is rebuilt from key and value, so it keeps the second '='.
    EXPECT_TRUE(store.GetKeyValuePairAt(1, pair));
    EXPECT_EQ(pair, QStringLiteral("k=v=w"));
}

TEST(Registry, SectionsAndIndexedAccess)
{
    CZRegistry store;
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_EQ(store.GetSize(), 0);
    store.SetValue(QStringLiteral("vorher"), QStringLiteral("1"));
    // A section name that is already there is refused, regardless of case; the section takes an
    // index of its own (1) among the entries.
    EXPECT_TRUE(store.AddNewSection(QStringLiteral("X")));
    EXPECT_FALSE(store.AddNewSection(QStringLiteral("X")));
    EXPECT_FALSE(store.AddNewSection(QStringLiteral("x")));
    store.SetValue(QStringLiteral("Treiber"), QStringLiteral("SQLite3"));
    EXPECT_EQ(store.GetAsString(), QStringLiteral("vorher=1;SECTION[X]=X;Treiber=SQLite3"));
    EXPECT_FALSE(store.IsSection(0));
    EXPECT_TRUE(store.IsSection(1));
    EXPECT_FALSE(store.IsSection(2));
    QString value;
    EXPECT_TRUE(store.GetValueAt(2, value));
    EXPECT_EQ(value, QStringLiteral("SQLite3"));
    // Indexes outside 0 to size-1 throw.
    EXPECT_THROW(store.GetKeyAt(store.GetSize()), std::invalid_argument);
    EXPECT_THROW(store.GetValueAt(-1, value), std::invalid_argument);
    EXPECT_THROW(store.IsSection(3), std::invalid_argument);
}

TEST(Registry, AppendingKeepsAllThreeViewsInStep)
{
    CZRegistry store(QStringLiteral("a=1"));
    // Appending with another separator turns "b:2" into "b=2", and text without that separator
    // adds nothing.
    store.Append(QStringLiteral("b:2"), QLatin1Char(':'));
    store.Append(QStringLiteral("no separator"), QLatin1Char(':'));
    EXPECT_EQ(store.GetAsString(), QStringLiteral("a=1;b=2"));

    CZRegistry junk(QStringLiteral("junk"));
    // The text "junk" stays in GetAsString but is not counted as an entry, so the size is 2 while
    // the appended keys can be found in the other views.
    junk.Append(store);
    EXPECT_EQ(junk.GetAsString(), QStringLiteral("junk;a=1;b=2"));
    EXPECT_EQ(junk.GetSize(), 2);
    EXPECT_EQ(valueOf(junk, "b"), QStringLiteral("2"));
    ASSERT_NE(junk[QStringLiteral("a")], nullptr);

    const CZRegistry copy(junk);
    EXPECT_EQ(copy.GetAsString(), junk.GetAsString());
    EXPECT_EQ(copy.GetKeyAt(1), QStringLiteral("b"));
}

TEST(Registry, SerialisedStoreReadsBackWhole)
{
    CZRegistry store(QStringLiteral("SECTION[Verbindung]=Verbindung;DBMS=PostgreSQL;Version=15"));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // true writes the store and false reads it back; reading replaces the earlier content
        // "alt=1" entirely, section included.
        store.Serialize(out, true);
    }
    CZRegistry loaded(QStringLiteral("alt=1"));
    QDataStream in(bytes);
    loaded.Serialize(in, false);
    EXPECT_EQ(loaded.GetAsString(), store.GetAsString());
    EXPECT_EQ(loaded.GetSize(), 3);
    EXPECT_TRUE(loaded.IsSection(0));
}

}
