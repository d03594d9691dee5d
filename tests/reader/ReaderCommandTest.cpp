/*
 * Tests CZRecordsetReader::Cmd for the reader's own commands (DEFINE MAKRO, UNDEFINE MAKRO and
 * EXECUTE PROGRAM), the passing of other commands to observers, and Parse. The macro table in
 * LE::MAKROS is shared by all tests. The ReaderCommands fixture therefore declares one macro
 * before each test and deletes every name the tests may create afterwards. The table-driven test
 * runs its cases in order against one reader and compares each answer with the one report
 * expected, if any.
 */
#include "ReaderTestSupport.h"

#include "engine/Makros.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <gtest/gtest.h>

namespace {

using readertest::RecordingObserver;
using vtltest::ReportCollector;

class ReaderCommands : public ::testing::Test
{
protected:
    // rdr_vorhanden exists with the value "alt" so that the "already exists" cases can fire. The
    // detail "Zeile 5" becomes the "(Zeile 5): " prefix of every command message.
    void SetUp() override
    {
        LE::MAKROS::DeclareMakro(QStringLiteral("rdr_vorhanden"), QStringLiteral("alt"));
        reader.GetReport().SetDetail(QStringLiteral("Zeile 5"));
    }
    void TearDown() override
    {
        // Deleting is done whether or not a macro was created, so the next test starts from the
        // same table.
        for (const char* name : {"rdr_vorhanden", "rdr_neu", "rdr_wert", "rdr_fehlt", "x"})
            LE::MAKROS::DeleteMakro(QString::fromLatin1(name));
    }

    ReportCollector window;
    // window is declared before reader, so it is built before reader takes its address and
    // destroyed after reader.
    CZRecordsetReader reader{&window};
};

struct CommandCase
{
    const char* command;
    // 1 only checks the command and 0 executes it, as the DefineAndUndefine test shows through the
    // macro table.
    int checkOnly;
    // The expected answer: 0 for an error, -1 for a warning, 1 for success, and 2 for text that is
    // not a reader command (SELECT).
    int result;
    // A report's kind follows from result: 0 means KindError and any other value means
    // KindWarning.
    const char* message; // null: no report
};

TEST_F(ReaderCommands, AnswerAndReportOfEveryCommandForm)
{
    // The cases show that keywords match in any case while messages repeat the command word as
    // typed. They also show that check mode does not look for files or missing macros: "EXECUTE
    // PROGRAM notepad.exe" and "UNDEFINE MAKRO rdr_fehlt" both answer 1 when checked. Empty or
    // blank text answers 0 without a report.
    const CommandCase cases[] = {
        {"DEFINE MAKRO", 0, 0, "DEFINE: Zu wenige Parameter."},
        {"DEFINE MAKRO x \"a b\" c", 0, 0, "DEFINE: Zu viele Parameter."},
        {"define makor x", 1, 0, "define: Unbekannter Parameter 'makor'."},
        {"define MAKRO rdr_vorhanden", 0, -1, "define: Makro 'rdr_vorhanden' existiert schon."},
        {"DEFINE makro rdr_vorhanden neu", 1, -1, "DEFINE: Makro 'rdr_vorhanden' existiert schon, Wert ist 'alt'."},
        {"DEFINE MAKRO rdr_neu wert", 1, 1, nullptr},
        {"UNDEFINE MAKRO", 1, 0, "UNDEFINE: Zu wenige Parameter."},
        {"UNDEFINE MAKRO a b", 0, 0, "UNDEFINE: Zu viele Parameter."},
        {"Undefine PROGRAM a", 0, 0, "Undefine: Unbekannter Parameter 'PROGRAM'."},
        {"UNDEFINE MAKRO rdr_fehlt", 1, 1, nullptr},
        {"UNDEFINE MAKRO rdr_fehlt", 0, -1, "UNDEFINE: Das Makro 'rdr_fehlt' existiert nicht."},
        {"EXECUTE PROGRAM", 0, 0, "EXECUTE: Zu wenige Parameter."},
        {"EXECUTE PROGRAM a b c", 0, 0, "EXECUTE: Zu viele Parameter."},
        {"execute MAKRO x", 0, 0, "execute: Unbekannter Parameter 'MAKRO'."},
        {"EXECUTE PROGRAM notepad.exe", 1, 1, nullptr},
        {"EXECUTE PROGRAM /rdr/gibt/es/nicht \"-x\"", 0, -1, "EXECUTE: Die Datei '/rdr/gibt/es/nicht' wurde nicht gefunden."},
        {"", 0, 0, nullptr},
        {"   \n ", 0, 0, nullptr},
        {"SELECT * FROM kunden", 0, 2, nullptr},
    };
    for (const CommandCase& c : cases) {
        // Labels any failure with the command of the current case.
        SCOPED_TRACE(c.command);
        // Reports are cleared for each case, so the count check only sees what this command
        // produced.
        window.reports.clear();
        EXPECT_EQ(reader.Cmd(nullptr, QString::fromUtf8(c.command), c.checkOnly), c.result);
        if (!c.message) {
            EXPECT_TRUE(window.reports.isEmpty()) << window.texts().join(QLatin1Char('|')).toStdString();
            continue;
        }
        // ASSERT stops the whole test here, so first() below is never called on an empty list.
        ASSERT_EQ(window.reports.size(), 1);
        const CZReport& report = window.reports.first();
        EXPECT_EQ(report.GetKind(), c.result == 0 ? CZReport::KindError : CZReport::KindWarning);
        // The statement's lines stay with every command message.
        EXPECT_EQ(report.GetText(), QStringLiteral("(Zeile 5): ") + QString::fromUtf8(c.message));
    }
    // A null command string answers 0, the same as an empty one.
    EXPECT_EQ(reader.Cmd(nullptr, QString(), 0), 0);
}

TEST_F(ReaderCommands, DefineAndUndefineChangeTheMacroTableOnlyWhenExecuting)
{
    QString value;
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("DEFINE MAKRO rdr_neu"), 1), 1);
    // Checking leaves the table unchanged; GetMakroValue answers 0 for a macro that does not
    // exist.
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral("rdr_neu"), value), 0);

    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("DEFINE MAKRO rdr_neu"), 0), 1);
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral("rdr_neu"), value), 1);
    // DEFINE without a value word stores an empty value.
    EXPECT_EQ(value, QString()); // declared empty, not "< not set >"
    // Makro expands $(name) inside text, so the empty value leaves only the brackets.
    EXPECT_EQ(LE::MAKROS::Makro(QStringLiteral("[$(rdr_neu)]")), QStringLiteral("[]"));

    // The value word has been through the tokenizer: quotes group, escapes are decoded.
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("DEFINE MAKRO rdr_wert \"a \\\"b\\\"\\tc\""), 0), 1);
    // Here the name is passed in its $(...) form.
    LE::MAKROS::GetMakroValue(QStringLiteral("$(rdr_wert)"), value);
    EXPECT_EQ(value, QStringLiteral("a \"b\"\tc"));

    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("UNDEFINE MAKRO rdr_wert"), 1), 1);
    // Checking an UNDEFINE leaves the macro in place (1); only executing it removes the macro (0
    // afterwards).
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral("rdr_wert"), value), 1);
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("UNDEFINE MAKRO rdr_wert"), 0), 1);
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral("rdr_wert"), value), 0);
    EXPECT_TRUE(window.reports.isEmpty());
}

TEST_F(ReaderCommands, OtherCommandsGoToTheActiveObserversUntilOneKnowsThem)
{
    QStringList log;
    // A has no answer set, B is inactive but would accept, C answers CMD_EXIT, and D would accept.
    // The expected log shows that the search stops at the first active observer that knows the
    // command, so B and D never see it.
    RecordingObserver unknown(log, QStringLiteral("A"));
    RecordingObserver asleep(log, QStringLiteral("B"));
    asleep.active = 0;
    asleep.commandAnswer = CZRecordsetReader::CMD_OK;
    RecordingObserver exiting(log, QStringLiteral("C"));
    exiting.commandAnswer = CZRecordsetReader::CMD_EXIT;
    RecordingObserver late(log, QStringLiteral("D"));
    late.commandAnswer = CZRecordsetReader::CMD_OK;
    for (RecordingObserver* o : {&unknown, &asleep, &exiting, &late})
        reader.AddObserver(o);
    // A null observer is added as well, and the command must pass it by without a call.
    reader.AddObserver(nullptr);
    // AddObserver writes "Add" entries to the log, so the log is cleared before the command is
    // sent.
    log.clear();

    const QString command = QStringLiteral("TEXTEXPORT FILE \"a b.txt\"");
    EXPECT_EQ(reader.Cmd(nullptr, command, 0), CZRecordsetReader::CMD_EXIT);
    EXPECT_EQ(log, QStringList({QStringLiteral("A:Cmd ") + command, QStringLiteral("C:Cmd ") + command}));
    // After Cmd, GetTokens holds the words of the last command, with the quoted file name kept as
    // one word.
    EXPECT_EQ(reader.GetTokens(),
              QStringList({QStringLiteral("TEXTEXPORT"), QStringLiteral("FILE"), QStringLiteral("a b.txt")}));

    // Commands of the reader itself never reach an observer.
    log.clear();
    reader.Cmd(nullptr, QStringLiteral("DEFINE MAKRO x"), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST(ReaderParse, SplitsIntoTheWordList)
{
    CZRecordsetReader reader;
    // Parse answers 0 and fills GetTokens; a null string gives an empty word list.
    EXPECT_EQ(reader.Parse(QStringLiteral("GRIDVIEW \"a b\" c")), 0);
    EXPECT_EQ(reader.GetTokens(), QStringList({QStringLiteral("GRIDVIEW"), QStringLiteral("a b"), QStringLiteral("c")}));
    EXPECT_EQ(reader.Parse(QString()), 0);
    EXPECT_TRUE(reader.GetTokens().isEmpty());
    // A quoted word that contains a line break makes Parse answer -1.
    EXPECT_EQ(reader.Parse(QStringLiteral("MESSAGE \"erste\nzweite\"")), -1);
}

}
