/*
 * Checks how VtlslOptions turns a command line into its fields. Each test builds word lists and
 * runs them through Parsed, which supplies the program name and checks Parse's success flag.
 * Accepted lines are then checked field by field, through RowLimit and through IsMachineOutput.
 * Rejected lines are checked only for a fragment of the message, so the wording around that
 * fragment may change without breaking the test.
 */
#include "vtlsl/VtlslOptions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Parse expects the whole command line, so "vtlsl" is put in front as the program name. If the
// success flag differs from expectOk, the failure shows both the words and the message. The
// options are returned even after a failed parse. The message is copied out only when a pointer is
// given.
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

    // --max-rows is accepted both as a separate word and in the = form. 0 counts as a real value
    // and differs from the unset optional that the defaults case checks.
    EXPECT_EQ(Parsed({"--max-rows", "0", "-"}, true).maxRows, 0);
    EXPECT_EQ(Parsed({"--max-rows=25", "-"}, true).maxRows, 25);

    // "-" alone is enough for a valid command line, and every other field keeps its default.
    const VtlslOptions defaults = Parsed({"-"}, true);
    EXPECT_FALSE(defaults.maxRows.has_value());
    EXPECT_EQ(defaults.script, QStringLiteral("-"));
    EXPECT_EQ(defaults.output, VtlslOptions::OutputText);
    EXPECT_FALSE(defaults.checkOnly || defaults.yes);
    EXPECT_TRUE(Parsed({"--help"}, true).help);
    // --version needs no script, like --help.
    EXPECT_TRUE(Parsed({"--version"}, true).version);
}

// The short forms psql and sqlite3 users type, the data formats and their row limit.
TEST(VtlslOptions, ShortFormsAndDataFormats)
{
    const VtlslOptions o = Parsed({"-d", "Lager", "-o", "jsonl", "-q", "-c", "SELECT 1;", "--csv-separator", "\\t",
                                   "--no-header"},
                                  true);
    EXPECT_EQ(o.dsn, QStringLiteral("Lager"));
    EXPECT_EQ(o.output, VtlslOptions::OutputJsonl);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.command, QStringLiteral("SELECT 1;"));
    // -c supplies the statement itself, so no script word is needed and script stays empty.
    EXPECT_TRUE(o.script.isEmpty());
    // The two characters backslash and t on the command line become one real tab character.
    EXPECT_EQ(o.csvSeparator, QLatin1Char('\t'));
    EXPECT_FALSE(o.csvHeader);
    EXPECT_TRUE(o.IsMachineOutput());
    EXPECT_TRUE(Parsed({"-h"}, true).help);
    // --connect and --command also work in the = form, and neither needs a script.
    EXPECT_EQ(Parsed({"--connect", "DRIVER=SQLite3;DATABASE=/tmp/a.db", "--command=SELECT 2;"}, true).connect,
              QStringLiteral("DRIVER=SQLite3;DATABASE=/tmp/a.db"));

    // Each row gives the limit the script asks for and the value RowLimit must return. Text output
    // keeps the script's 150, while csv gives 0 (every row). An explicit --max-rows overrides
    // both, so 7 wins over a script's 2 and 0 wins over 150.
    const struct
    {
        QStringList words;
        int scriptLimit;
        int limit;
    } limits[] = {
        {{"-"}, 150, 150},                              // the text table is a grid
        {{"-o", "csv", "-"}, 150, 0},                   // data: every row
        {{"-o", "json", "--max-rows", "5", "-"}, 150, 5},
        {{"--max-rows", "0", "-"}, 150, 0},             // the command line wins over the script
        {{"--max-rows", "7", "-"}, 2, 7},
    };
    for (const auto& l : limits)
        EXPECT_EQ(Parsed(l.words, true).RowLimit(l.scriptLimit), l.limit) << l.words.join(' ').toStdString();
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
        {{"-c", "SELECT 1;", "x.sql"}, "Es kann nur ein Skript angegeben werden: 'x.sql' oder --command."},
        {{"-d", "A", "--connect", "DSN=B", "-"}, "Die Optionen --dsn und --connect schließen einander aus."},
        {{"--connect", "DSN=B;Pwd=x", "-"}, "Das Passwort gehört nicht in --connect"},
        {{"--connect", "nichts", "-"}, "erwartet eine Verbindungszeichenfolge"},
        {{"--csv-separator", "ab", "-"}, "erwartet ein einzelnes Zeichen"},
        {{"--csv-separator", "\"", "-"}, "erwartet ein einzelnes Zeichen"},
        {{"--no-header=1", "-"}, "Die Option --no-header erwartet keinen Wert."},
        {{"-o"}, "Die Option --output erwartet einen Wert."},
    };
    // Only a substring is compared, so a case may test just the start of a longer message. The
    // empty word list proves that a missing script is an error. The lone "-o" proves that the
    // short form is reported under its long name --output.
    for (const auto& c : cases) {
        QString error;
        Parsed(c.words, false, &error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

}
