/*
 * Checks, with no database, the text helpers the ODBC record set relies on: DecodeUtf8, which
 * overwrites a caller's QString with the decoded bytes of a cell, and the name checks that
 * recognise MariaDB drivers and UTF-8 character sets. Broken input is compared with
 * QString::fromUtf8. The rule under test is therefore agreement with Qt's decoder, not one fixed
 * replacement pattern.
 */
#include "odbc/DriverFacts.h"
#include "odbc/OdbcText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Cells read as UTF-8 must come out as the characters a driver's wide text would give; what is not
// UTF-8 as Qt's own decoder would replace it.
TEST(DecodeUtf8, GivesTheCharactersOfWellFormedTextAndReplacesWhatIsBroken)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"empty", QByteArray(""), QString()},
        {"ascii", QByteArray("Kunde 42;\"x\"\n"), QStringLiteral("Kunde 42;\"x\"\n")},
        {"two and three bytes", QByteArray("Grüße 漢字 €"), QStringLiteral("Grüße 漢字 €")},
        {"beyond the BMP", QByteArray("a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF"), QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b") + QString::fromUcs4(U"\U0010FFFF")},
        {"a leading byte order mark is a character", QByteArray("\xEF\xBB\xBFx"), QString(QChar(0xFEFF)) + QStringLiteral("x")},
        {"a NUL byte is a character", QByteArray("a\0b", 3), QStringView(u"a\0b", 3).toString()},
        {"cut sequence at the end", QByteArray("ab\xC3"), QStringLiteral("ab") + QChar(QChar::ReplacementCharacter)},
        {"stray continuation byte", QByteArray("a\x80z"), QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("z")},
        {"encoded surrogate", QByteArray("\xED\xA0\x80"), QString::fromUtf8(QByteArray("\xED\xA0\x80"))},
        {"overlong form", QByteArray("\xC0\xAFx"), QString::fromUtf8(QByteArray("\xC0\xAFx"))},
        {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), QString::fromUtf8(QByteArray("\xF4\x90\x80\x80"))},
    };
    // The same string is reused for every case and is longer than any result. A case therefore
    // passes only if DecodeUtf8 replaces all earlier content instead of appending to it or leaving
    // a tail.
    QString text = QStringLiteral("vorher, länger als alles danach");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtlodbc::DecodeUtf8(c.bytes.constData(), c.bytes.size(), text);
        EXPECT_EQ(text, c.expected);
    }
    // Broken text goes to Qt's decoder, which gives at least one U+FFFD per broken sequence.
    vtlodbc::DecodeUtf8("\xC0\xAFx", 3, text);
    // Asks only for some U+FFFD and the intact trailing x, so it holds however many replacements
    // the decoder emits for the overlong form.
    EXPECT_TRUE(text.contains(QChar(QChar::ReplacementCharacter)) && text.endsWith(u'x')) << text.toStdString();
}

TEST(DecodeUtf8, ReusesTheTextsMemoryFromCellToCell)
{
    QString text;
    // Decoding the longest cell first sets the largest capacity. Every later cell, the empty one
    // included, must then fit in that memory, which the unchanged constData pointer proves.
    const QByteArray longest = QByteArray("Straße 997, 89999 München ").repeated(20);
    vtlodbc::DecodeUtf8(longest.constData(), longest.size(), text);
    const QChar* memory = text.constData();
    for (const QByteArray& cell : {QByteArray("1"), QByteArray("Müller"), QByteArray(), longest}) {
        vtlodbc::DecodeUtf8(cell.constData(), cell.size(), text);
        EXPECT_EQ(text, QString::fromUtf8(cell));
        EXPECT_EQ(text.constData(), memory) << "decoding allocated for " << cell.size() << " bytes";
    }
}

TEST(DriverFacts, TellsMariaDbAndItsUtf8CharacterSetsByName)
{
    // Drivers are told apart by their library file name. The character set check ignores case, as
    // UTF8MB4 shows, and rejects the other Unicode forms and an empty set name.
    EXPECT_TRUE(vtlodbc::IsMariaDbDriverName(QStringLiteral("libmaodbc.so")));
    EXPECT_FALSE(vtlodbc::IsMariaDbDriverName(QStringLiteral("psqlodbcw.so")));
    EXPECT_FALSE(vtlodbc::IsMariaDbDriverName(QString()));
    for (const char* set : {"utf8mb4", "utf8mb3", "utf8", "UTF8MB4"})
        EXPECT_TRUE(vtlodbc::IsUtf8CharacterSet(QLatin1String(set))) << set;
    for (const char* set : {"latin1", "utf16", "utf32", "ucs2", "binary", ""})
        EXPECT_FALSE(vtlodbc::IsUtf8CharacterSet(QLatin1String(set))) << set;
}

}
