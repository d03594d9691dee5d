/*
 * Tests three collection types by what they return. CCSVString turns separator-framed text into
 * fields and back, keeping the original text apart from the field list. CZStringArray searches,
 * removes, joins and sorts strings. CZMapStringToObArray builds objects through a factory it is
 * given, keeps them in lists per key and destroys them itself. The Counted helper shares one int
 * with the test, so the test can see how many objects are still alive.
 */
#include "config/CSVString.h"
#include "config/MapStringToObArray.h"
#include "config/StringArray.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CSVString, SplittingFramesTheText)
{
    // Each case pairs a text with the fields that splitting it at ';' must give. A separator at
    // either end only frames the text and adds no field, so ";;" holds one empty field and ";"
    // holds none.
    struct Case {
        const char* text;
        QStringList fields;
    } cases[] = {
        {"a;b", {"a", "b"}},
        {";a;b", {"a", "b"}},
        {"a;b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {";;", {""}},
        {";", {}},
        {"", {}},
        {"a", {"a"}},
        {"Oracle;ACCESS;EXCEL;Microsoft SQL Server", {"Oracle", "ACCESS", "EXCEL", "Microsoft SQL Server"}},
    };
    for (const Case& c : cases) {
        const CCSVString csv(QString::fromUtf8(c.text), QLatin1Char(';'));
        EXPECT_EQ(csv.GetArray(), c.fields) << c.text;
        EXPECT_EQ(csv.GetText(), QString::fromUtf8(c.text));
        // Whatever the fields, joining them and splitting again gives them back.
        const CCSVString joined(c.fields, QLatin1Char(';'));
        // Joining frames the fields and splitting strips the frame again, so every case must come
        // back with its own field list.
        EXPECT_EQ(CCSVString(joined.GetText(), QLatin1Char(';')).GetArray(), c.fields) << c.text;
    }
    EXPECT_EQ(CCSVString(QStringList{"a", "b"}, QLatin1Char(';')).GetText(), QStringLiteral(";a;b;"));
    // One empty field joins to ";;" rather than to empty text, so it stays apart from a list with
    // no fields at all (next line).
    EXPECT_EQ(CCSVString(QStringList{""}, QLatin1Char(';')).GetText(), QStringLiteral(";;"));
    EXPECT_EQ(CCSVString(QStringList{}, QLatin1Char(';')).GetText(), QString());
}

TEST(CSVString, AccessSearchTrimAndAppend)
{
    CCSVString csv(QStringLiteral("Oracle;ACCESS; EXCEL "), QLatin1Char(';'));
    // Passing false matches "ACCESS" regardless of case, at index 1; passing true wants the exact
    // case, so there is no match and the result is -1.
    EXPECT_EQ(csv.Find(QStringLiteral("access"), false), 1);
    EXPECT_EQ(csv.Find(QStringLiteral("access"), true), -1);
    EXPECT_EQ(csv.GetHead(), QStringLiteral("Oracle"));
    // Trim changes only the stored field, blanks removed: the tail reads "EXCEL" while GetText
    // keeps the text as it was given.
    csv.Trim(2);
    EXPECT_EQ(csv.GetTail(), QStringLiteral("EXCEL"));
    EXPECT_EQ(csv.GetText(), QStringLiteral("Oracle;ACCESS; EXCEL "));
    // There are three fields, so index 3 is past the end; a negative index and the head of an
    // empty string throw the same way.
    EXPECT_THROW(csv.GetAt(3), std::invalid_argument);
    EXPECT_THROW(csv[-1], std::invalid_argument);
    EXPECT_THROW(CCSVString().GetHead(), std::invalid_argument);

    CCSVString single(QStringLiteral("a"), QLatin1Char(';'));
    EXPECT_EQ(single.GetHead(), single.GetTail());

    CCSVString appended(QStringLiteral(";a;b;"), QLatin1Char(';'));
    // Appending a single field adds a separator and the field to the text as it stands, giving
    // ";a;b;;c", while the field list simply gains "c".
    appended.Append(QStringLiteral("c"));
    EXPECT_EQ(appended.GetText(), QStringLiteral(";a;b;;c"));
    EXPECT_EQ(appended.GetArray(), (QStringList{"a", "b", "c"}));
    appended.Append(QStringList{"d"});
    // Appending a list rebuilds the text in framed form from every field.
    EXPECT_EQ(appended.GetText(), QStringLiteral(";a;b;c;d;"));
}

TEST(StringArray, SearchRemoveJoinAndStableSort)
{
    CZStringArray array{"b", "A", "a"};
    // The flag changes the order: true gives A, a, b, and false puts b first but leaves A before
    // a, so the two stay in the order they already had.
    array.Sort(true);
    EXPECT_EQ(array, (QStringList{"A", "a", "b"}));
    array.Sort(false);
    EXPECT_EQ(array, (QStringList{"b", "A", "a"}));
    // Passing true wants the exact case and finds "a" at 2; passing false takes the first match
    // regardless of case, "A" at 1.
    EXPECT_EQ(array.Find(QStringLiteral("a"), true), 2);
    EXPECT_EQ(array.Find(QStringLiteral("a"), false), 1);
    EXPECT_EQ(array.GetAsCSV(QLatin1Char(',')), QStringLiteral("b,A,a"));
    // Remove matches case exactly: "a" goes and "A" stays, and "B" does not match "b".
    EXPECT_TRUE(array.Remove(QStringLiteral("a")));
    EXPECT_FALSE(array.Remove(QStringLiteral("B")));
    EXPECT_EQ(array, (QStringList{"b", "A"}));
    EXPECT_EQ(CZStringArray().GetAsCSV(QLatin1Char(',')), QString());
}

// Adds one to the shared counter when built and takes one away when destroyed, so the counter
// shows how many instances exist.
class Counted : public CZObject
{
public:
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }

private:
    // A reference to the test's counter, which must outlive every Counted.
    int& m_alive;
};

TEST(MapStringToObArray, OwnsItsObjectsAndDropsEmptiedKeys)
{
    int alive = 0;
    {
        // The map calls the factory once for each CreateObject call; the lambda ties every object
        // to the counter alive.
        CZMapStringToObArray map([&alive] { return std::make_unique<Counted>(alive); });
        CZObject* first = map.CreateObject(QStringLiteral("Oracle"));
        // A second object under the same key joins that key's list, so Oracle holds two objects.
        map.CreateObject(QStringLiteral("Oracle"));
        map.CreateObject(QStringLiteral("SQLite"));
        EXPECT_EQ(alive, 3);
        EXPECT_EQ(map.GetCount(QStringLiteral("Oracle")), 2);
        EXPECT_EQ(map.GetElementAt(QStringLiteral("Oracle"), 0), first);
        EXPECT_EQ(map.GetElementAt(QStringLiteral("Oracle"), 2), nullptr);
        EXPECT_EQ(map.GetElementAt(QStringLiteral("DB2"), 0), nullptr);
        // An existing key with a bad index throws, but an unknown key just returns 0.
        EXPECT_THROW(map.RemoveElementAt(QStringLiteral("Oracle"), 5), std::invalid_argument);
        EXPECT_EQ(map.RemoveElementAt(QStringLiteral("DB2"), 5), 0);

        // Removing SQLite's only object destroys it (alive drops from 3 to 2) and drops the key,
        // so the walk below finds only Oracle.
        EXPECT_EQ(map.RemoveElementAt(QStringLiteral("SQLite"), 0), 0);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(map.GetCount(QStringLiteral("SQLite")), 0);
        QStringList keys;
        // GetNextKey fills in the key and its objects and moves pos on; -1 marks the end of the
        // walk.
        for (auto pos = map.GetFirstKeyPosition(); pos != -1;) {
            QString key;
            QList<CZObject*> objects;
            map.GetNextKey(pos, key, objects);
            keys.append(key + QString::number(objects.size()));
        }
        EXPECT_EQ(keys, QStringList{QStringLiteral("Oracle2")});

        // Removing a key destroys all of its objects; the second call finds nothing to remove and
        // returns false.
        EXPECT_TRUE(map.RemoveKey(QStringLiteral("Oracle")));
        EXPECT_FALSE(map.RemoveKey(QStringLiteral("Oracle")));
        EXPECT_EQ(alive, 0);
        // This object is left to the map's destructor, which brings the counter back to 0 after
        // the block ends.
        map.CreateObject(QStringLiteral("x"));
    }
    EXPECT_EQ(alive, 0);

    // Without a factory CreateObject makes nothing and returns nullptr.
    CZMapStringToObArray nothing(nullptr);
    EXPECT_EQ(nothing.CreateObject(QStringLiteral("k")), nullptr);
    EXPECT_EQ(nothing.GetFirstKeyPosition(), 0);
}

}
