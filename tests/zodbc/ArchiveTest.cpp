// Descriptors in the class library's archive layout, and what a damaged archive does.
#include "ZArchive.h"
#include "ZDSN.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Writes one descriptor through a write-only buffer and returns the bytes; Load reads them back,
// and the tests compare Load(Store(x)) with x.
QByteArray Store(CZDSN dsn)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CZArchive archive(&buffer, CZArchive::Store);
    dsn.Serialize(archive);
    return bytes;
}

// Reads one descriptor into a default one; a read error leaves Serialize as an exception.
CZDSN Load(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CZArchive archive(&buffer, CZArchive::Load);
    CZDSN dsn;
    dsn.Serialize(archive);
    return dsn;
}

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The exact bytes of a short system descriptor are pinned, so any change to the stored layout
// fails here before the round trip is checked.
TEST(DSNArchive, TwoLetterSystemDescriptorIsTwelveBytes)
{
    const QByteArray bytes = Store(SYSTEM_DSN(QStringLiteral("AB")));
    EXPECT_EQ(bytes.toHex(' '), QByteArray("ff fe ff 02 41 00 42 00 01 00 00 00"));
    EXPECT_EQ(Load(bytes), SYSTEM_DSN(QStringLiteral("AB")));
}

TEST(DSNArchive, LengthFormsAtTheirBoundaries)
{
    struct Case
    {
        qsizetype length;
        const char* header; // after the Unicode tag
    };
    // Each case gives a character count and the length header expected after the tag; the header
    // grows from one byte (0 and 254) to three (255 and 0xFFFD) to seven (0xFFFE and 70000).
    const Case cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ffff00"},
        {0xFFFD, "fffdff"},
        {0xFFFE, "ffffff" "feff0000"},
        {70000, "ffffff" "70110100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CZDSN dsn(QString(c.length, QChar(0x00E4)), CZDSN::DSN_FILE);
        const QByteArray bytes = Store(dsn);
        const QByteArray header = Hex(c.header);
        // Size is the three-byte tag, the header, two bytes per character and four trailing bytes;
        // for 255 characters 3 + 3 + 510 + 4 = 520.
        ASSERT_EQ(bytes.size(), 3 + header.size() + 2 * c.length + 4);
        EXPECT_EQ(bytes.left(3), Hex("fffeff"));
        EXPECT_EQ(bytes.mid(3, header.size()).toHex(), header.toHex());
        EXPECT_EQ(bytes.right(4), Hex("02000000"));
        EXPECT_EQ(Load(bytes), dsn);
    }
}

TEST(DSNArchive, TextOutsideTheBasicPlaneAndLoneSurrogatesSurvive)
{
    QString name = QStringLiteral("Daten 😀 ");
    name.append(QChar(0xD800)); // a lone high surrogate, as a broken name might hold
    const CZDSN dsn(name, CZDSN::DSN_USER);
    const QByteArray bytes = Store(dsn);
    // The length byte counts UTF-16 units: "Daten " is 6, the emoji 2, the space 1 and the lone
    // surrogate 1, giving 10.
    EXPECT_EQ(quint8(bytes.at(3)), name.size());
    EXPECT_EQ(Load(bytes), dsn);
}

TEST(DSNArchive, EightBitRecordsAreRead)
{
    struct Case
    {
        QByteArray bytes;
        CZDSN expected;
    };
    const QByteArray longName(300, 'x');
    // These records lack the three-byte tag Store writes and hold one byte per character; the
    // 300-character name exceeds the 0 to 254 range of the one-byte length, so the longer headers
    // are read too.
    const Case cases[] = {
        {Hex("0241420100000000") + QByteArray(), SYSTEM_DSN(QStringLiteral("AB"))},
        {Hex("0553e46c6573") + Hex("00000000"), USER_DSN(QStringLiteral("Säles"))},
        {Hex("ff2c01") + longName + Hex("02000000"), CZDSN(QString::fromLatin1(longName), CZDSN::DSN_FILE)},
        {Hex("ffffff2c010000") + longName + Hex("03000000"), CZDSN(QString::fromLatin1(longName), CZDSN::DSN_MYFILE)},
        {Hex("00ffffffff"), CZDSN(QString(), CZDSN::DSN_NONE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.left(12).toHex(' ').toStdString());
        // The first case carries one byte too many: reading stops after the type.
        EXPECT_EQ(Load(c.bytes), c.expected);
    }
}

TEST(DSNArchive, TruncatedArchiveIsRefusedAtEveryCut)
{
    const QByteArray whole = Store(SYSTEM_DSN(QStringLiteral("Umsätze")));
    // Every prefix from empty to one byte short must raise EndOfFile with a message and leave the
    // target at its old value, so Serialize assigns nothing from a partial read.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        QBuffer buffer;
        buffer.setData(whole.left(cut));
        buffer.open(QIODevice::ReadOnly);
        CZArchive archive(&buffer, CZArchive::Load);
        CZDSN dsn = USER_DSN(QStringLiteral("before"));
        try {
            dsn.Serialize(archive);
            ADD_FAILURE() << "no error at cut " << cut;
        } catch (const CZArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CZArchiveException::EndOfFile) << cut;
            EXPECT_FALSE(e.GetErrorMessage().isEmpty());
        }
        EXPECT_EQ(dsn, USER_DSN(QStringLiteral("before"))) << "changed at cut " << cut;
    }
}

TEST(DSNArchive, HugeAnnouncedLengthEndsWithoutReservingIt)
{
    // Four giga-characters announced, eight bytes present.
    for (const char* header : {"fffeffffffff" "ffffffff" "ffffffff" "ffffffff", "fffeffffffff" "feffffff"}) {
        QBuffer buffer;
        buffer.setData(Hex(header) + QByteArray(8, 'a'));
        buffer.open(QIODevice::ReadOnly);
        CZArchive archive(&buffer, CZArchive::Load);
        CZDSN dsn;
        EXPECT_THROW(dsn.Serialize(archive), CZArchiveException) << header;
        EXPECT_EQ(dsn, CZDSN());
    }
}

TEST(DSNArchive, WrongDirectionIsAnError)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Both archives share one buffer: writing to the loading one raises ReadOnly, reading from the
    // storing one raises WriteOnly, and neither writes, so bytes stays empty.
    CZArchive loading(&buffer, CZArchive::Load);
    CZArchive storing(&buffer, CZArchive::Store);
    int32_t value = 0;
    try {
        loading << int32_t(1);
        ADD_FAILURE();
    } catch (const CZArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CZArchiveException::ReadOnly);
    }
    try {
        storing >> value;
        ADD_FAILURE();
    } catch (const CZArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CZArchiveException::WriteOnly);
    }
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(DSNArchive, DeviceThatRefusesToWrite)
{
    QBuffer buffer;
    // The buffer is opened read-only, so the device refuses the write and the Store archive
    // reports Generic, not a direction error.
    buffer.open(QIODevice::ReadOnly);
    CZArchive archive(&buffer, CZArchive::Store);
    CZDSN dsn = USER_DSN(QStringLiteral("x"));
    try {
        dsn.Serialize(archive);
        ADD_FAILURE();
    } catch (const CZArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CZArchiveException::Generic);
    }
}

TEST(DSNArchive, SeveralDescriptorsInOneArchive)
{
    const QList<CZDSN> list = {USER_DSN(QStringLiteral("a")), CZDSN(QStringLiteral("/p/q.dsn"), CZDSN::DSN_FILE),
                               CZDSN()};
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CZArchive archive(&buffer, CZArchive::Store);
        for (CZDSN dsn : list)
            dsn.Serialize(archive);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CZArchive archive(&buffer, CZArchive::Load);
    for (const CZDSN& expected : list) {
        CZDSN dsn;
        dsn.Serialize(archive);
        EXPECT_EQ(dsn, expected);
    }
    // Records are read back in order, including the empty default one, and the buffer ends right
    // after the third, so each record's length is fully determined by its own bytes.
    EXPECT_TRUE(buffer.atEnd());
}

}
