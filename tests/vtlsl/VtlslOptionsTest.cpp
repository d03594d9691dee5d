#include "vtlsl/VtlslOptions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

VtlslOptions Parsed(const QStringList& words, bool expectOk, QString* error = nullptr)
{
    VtlslOptions options;
    QString message;
    EXPECT_EQ(options.Parse(QStringList{QStringLiteral("vtlsl")} + words, message), expectOk)
        << words.join(' ').toStdString() << ": " << message.toStdString();
    if (error)
        *error = message;
    return options;
}

TEST(VtlslOptions, EveryOption)
{
    const VtlslOptions o = Parsed({"--dsn", "[System-DSN]: Lager", "--config-dir=/tmp/c", "--plugin", "a.so",
                                   "--plugin=b.so", "--check", "--output", "csv", "--yes", "skript.vtlql"},
                                  true);
    EXPECT_EQ(o.dsn, QStringLiteral("[System-DSN]: Lager"));
    EXPECT_EQ(o.configDir, QStringLiteral("/tmp/c"));
    EXPECT_EQ(o.plugins, QStringList({"a.so", "b.so"}));
    EXPECT_TRUE(o.checkOnly);
    EXPECT_EQ(o.output, VtlslOptions::OutputCsv);
    EXPECT_TRUE(o.yes);
    EXPECT_EQ(o.script, QStringLiteral("skript.vtlql"));

    EXPECT_EQ(Parsed({"--max-rows", "0", "-"}, true).maxRows, 0);
    EXPECT_EQ(Parsed({"--max-rows=25", "-"}, true).maxRows, 25);

    const VtlslOptions defaults = Parsed({"-"}, true);
    EXPECT_FALSE(defaults.maxRows.has_value());
    EXPECT_EQ(defaults.script, QStringLiteral("-"));
    EXPECT_EQ(defaults.output, VtlslOptions::OutputText);
    EXPECT_FALSE(defaults.checkOnly || defaults.yes);
    EXPECT_TRUE(Parsed({"--help"}, true).help);
}

TEST(VtlslOptions, UsageErrorsSayWhatIsWrong)
{
    const struct
    {
        QStringList words;
        const char* message;
    } cases[] = {
        {{"--bogus", "x.sql"}, "Unbekannte Option '--bogus'."},
        {{}, "Es wurde kein Skript angegeben"},
        {{"a.sql", "b.sql"}, "Es kann nur ein Skript angegeben werden"},
        {{"x.sql", "--dsn"}, "Die Option --dsn erwartet einen Wert."},
        {{"--output", "xml", "x.sql"}, "Unbekannte Ausgabeart 'xml'"},
        {{"--check=1", "x.sql"}, "Die Option --check erwartet keinen Wert."},
        {{"--dsn=", "x.sql"}, "erwartet einen nicht leeren Wert"},
        {{"--max-rows", "-1", "x.sql"}, "Die Option --max-rows erwartet eine Zahl ab 0, nicht '-1'."},
        {{"--max-rows=viele", "x.sql"}, "erwartet eine Zahl ab 0"},
    };
    for (const auto& c : cases) {
        QString error;
        Parsed(c.words, false, &error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

}
