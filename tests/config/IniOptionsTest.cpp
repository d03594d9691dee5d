/*
 * Tests reading and writing of ini files through a CZOptions object, through the free functions
 * that work on one process-wide file, and through CZIniFile on text in memory. Reading ignores
 * case in section and key names and skips comment lines. Writing changes only the line concerned,
 * keeps the file's line ends and other bytes, and refuses anything the format cannot hold.
 */
#include "ConfigFixture.h"

#include "config/IniFile.h"
#include "config/IniOptions.h"

namespace {

using vtltest::ConfigFixture;

class IniOptions : public ConfigFixture
{
};

TEST_F(IniOptions, ReadsTheClassicFormat)
{
    // The file uses ';' and '#' comment lines, blanks around keys and values, a quoted value with
    // inner blanks and a number followed by letters.
    write(path(QStringLiteral("a.ini")),
          "; Kommentar\n[Export]\n  Trenner = ; \nZiel=\" /tmp/x \"\n# key=nope\nZahl=  42abc\n\n[Leer]\nZahl=7\n");
    CZOptions options;
    // A CZOptions is not valid until a file has been set.
    EXPECT_FALSE(options.IsValid());
    options.SetIniFile(path(QStringLiteral("a.ini")));
    EXPECT_TRUE(options.IsValid());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Export", "Trenner", ";"},
        {"export", "TRENNER", ";"},
        {"Export", "Ziel", " /tmp/x "},
        {"Export", "# key", "-"},
        {"Export", "fehlt", "-"},
        {"Fehlt", "Zahl", "-"},
    };
    for (const Case& c : cases) {
        QString value;
        // Section and key match regardless of case; "# key" sits on a comment line, so it falls
        // back to the default "-", like a missing key or section.
        const int count = options.GetIniOption(QLatin1String(c.section), QLatin1String(c.key), QStringLiteral("-"), value);
        EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.section << "/" << c.key;
        // The return value is the length of the value that was stored.
        EXPECT_EQ(count, value.size());
    }
    int number = 0;
    // Only the leading digits of "  42abc" are read, giving 42.
    options.GetIniOption(QStringLiteral("Export"), QStringLiteral("Zahl"), 5, number);
    EXPECT_EQ(number, 42);
    options.GetIniOption(QStringLiteral("Export"), QStringLiteral("fehlt"), 5, number);
    EXPECT_EQ(number, 5);

    QString longValue;
    write(path(QStringLiteral("long.ini")), "[s]\nk=" + QByteArray(400, 'x') + "\n");
    options.SetIniFile(path(QStringLiteral("long.ini")));
    // For a 400-character value the count comes back as 259, so a read stops at that length.
    EXPECT_EQ(options.GetIniOption(QStringLiteral("s"), QStringLiteral("k"), QString(), longValue), 259);
}

TEST_F(IniOptions, WritingChangesOnlyTheOneLine)
{
    const QByteArray original = "; Kopf\r\n[Export]\r\nTrenner=;\r\n\r\n[Andere]\r\nx=1\r\n";
    write(path(QStringLiteral("a.ini")), original);
    // The free functions share one current file across the process; it is cleared again at the end
    // so other tests do not write to it.
    SetIniFile(path(QStringLiteral("a.ini")));
    EXPECT_EQ(GetIniFile(), path(QStringLiteral("a.ini")));
    // The key is found regardless of case and its line is rewritten with the spelling given here;
    // the CRLF line ends stay.
    EXPECT_TRUE(SetIniOption(QStringLiteral("export"), QStringLiteral("trenner"), QStringLiteral(",")));
    // A new key goes right after the last line of its section, before the blank line.
    EXPECT_TRUE(SetIniOption(QStringLiteral("Export"), QStringLiteral("Kopf"), 1));
    // A new section is added at the end after a blank line, and a value with blanks at its edges
    // is written in quotes so they survive.
    EXPECT_TRUE(SetIniOption(QStringLiteral("Neu"), QStringLiteral("Wert"), QStringLiteral("  mit Blanks ")));
    EXPECT_EQ(read(path(QStringLiteral("a.ini"))),
              QByteArray("; Kopf\r\n[Export]\r\ntrenner=,\r\nKopf=1\r\n\r\n[Andere]\r\nx=1\r\n\r\n[Neu]\r\n"
                         "Wert=\"  mit Blanks \"\r\n"));
    QString value;
    GetIniOption(QStringLiteral("Neu"), QStringLiteral("Wert"), QString(), value);
    EXPECT_EQ(value, QStringLiteral("  mit Blanks "));
    SetIniFile(QString());
}

TEST_F(IniOptions, WhatTheFormatCannotCarryIsRefusedAndNothingIsLost)
{
    const QByteArray original = "[s]\nk=v\n";
    write(path(QStringLiteral("a.ini")), original);
    CZOptions options;
    options.SetIniFile(path(QStringLiteral("a.ini")));
    // A line break in the value, ']' in a section, '=' in a key and an empty key would all break
    // the file's lines, so each is refused and the file stays byte for byte.
    EXPECT_FALSE(options.SetIniOption(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("zwei\nZeilen")));
    EXPECT_FALSE(options.SetIniOption(QStringLiteral("s]"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(options.SetIniOption(QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("v")));
    EXPECT_FALSE(options.SetIniOption(QStringLiteral("s"), QStringLiteral(""), QStringLiteral("v")));
    EXPECT_EQ(read(path(QStringLiteral("a.ini"))), original);

    // A file in a single-byte encoding keeps its other bytes.
    const QByteArray latin1 = "[s]\nname=M\xFCller\nk=v\n";
    write(path(QStringLiteral("l.ini")), latin1);
    options.SetIniFile(path(QStringLiteral("l.ini")));
    EXPECT_TRUE(options.SetIniOption(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("w")));
    EXPECT_EQ(read(path(QStringLiteral("l.ini"))), QByteArray("[s]\nname=M\xFCller\nk=w\n"));
    // "€" cannot be stored in this file's single-byte encoding, so the write is refused.
    EXPECT_FALSE(options.SetIniOption(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("€")));

    CZOptions none;
    // With no file set, writing fails.
    EXPECT_FALSE(none.SetIniOption(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
}

TEST(IniFile, RoundTripOfEveryWritableValue)
{
    // Blanks at the edge, quotes, a lone quote, '=' and ';' and a null string are the values that
    // need quoting or escaping to survive.
    const QString values[] = {QStringLiteral("plain"), QStringLiteral(" lead"), QStringLiteral("\"quoted\""),
                              QStringLiteral("'"), QStringLiteral("\"open"), QStringLiteral("a=b;c"),
                              QString()};
    for (const QString& value : values) {
        CZIniFile ini(QStringLiteral("[s]\nother=1\n"));
        ASSERT_TRUE(ini.SetValue(QStringLiteral("s"), QStringLiteral("k"), value));
        QString read;
        // A fresh CZIniFile parsed from the written text must read back exactly the value that was
        // set.
        ASSERT_TRUE(CZIniFile(ini.GetText()).GetValue(QStringLiteral("s"), QStringLiteral("k"), read));
        EXPECT_EQ(read, value) << value.toStdString();
    }
}

}
