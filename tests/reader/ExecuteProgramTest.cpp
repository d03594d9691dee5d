/*
 * Tests EXECUTE PROGRAM in CZRecordsetReader::Cmd and the parameter splitting of CZProgramStarter.
 * The first test starts a real shell script and holds it back with a gate file, which shows that
 * the command returns before the program has finished. The other tests create a RecordingStarter,
 * which makes itself the current starter while it lives, so nothing is launched and each start or
 * open is only logged. Each reader is given a ReportCollector so that its messages can be compared
 * as text.
 */
#include "engine/ProgramStarter.h"
#include "engine/RecordsetReader.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

using vtltest::ReportCollector;

// Records what would be started or opened, so no real desktop application ever appears.
class RecordingStarter : public CZProgramStarter
{
public:
    // The constructor makes this object the current starter, and the destructor sets the current
    // starter to nullptr. The object therefore has to outlive every reader call that it should
    // record.
    RecordingStarter() { SetCurrent(this); }
    ~RecordingStarter() override { SetCurrent(nullptr); }

    // Both overrides return this value, so setting it to false simulates a start that fails.
    bool succeed = true;
    QStringList programs;
    QList<QStringList> arguments;
    QStringList documents;

protected:
    // programs and arguments are appended together, so the same index in both lists describes one
    // start.
    bool StartProgram(const QString& program, const QStringList& args) override
    {
        programs.append(program);
        arguments.append(args);
        return succeed;
    }
    bool OpenDocument(const QString& fileOrUrl) override
    {
        documents.append(fileOrUrl);
        return succeed;
    }
};

// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test keeps running
// after a failed open.
void WriteFile(const QString& path, const QByteArray& content, bool executable)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // The script is started directly through its shebang line, which needs the owner's execute
    // bit.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A real program really starts, with its parameters split like a command line and no shell in
// between, and the command does not wait for it.
TEST(ExecuteProgram, StartsTheProgramWithItsParametersAndDoesNotWait)
{
    // The directory is created under the test root, and QTemporaryDir deletes it when it goes out
    // of scope.
    QTemporaryDir dir(vtltest::TestEnvironment::get().root() + QStringLiteral("/exec-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("marker.sh"));
    const QString marker = dir.filePath(QStringLiteral("marker"));
    const QString gate = dir.filePath(QStringLiteral("gate"));
    // The program writes only once the test opens the gate (or after a minute): a command that
    // waited for it would find the marker written.
    WriteFile(script,
              "#!/bin/sh\ni=0\nwhile [ ! -e \"$(dirname \"$0\")/gate\" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
              "mv \"$0.tmp\" \"$(dirname \"$0\")/marker\"\n",
              true);

    ReportCollector window;
    CZRecordsetReader reader(&window);
    // The second quoted word holds escaped quotes around "zwei drei" and shell characters (;,
    // $IFS, backticks, $(...)). All of them must reach the script as plain text, giving five
    // arguments.
    const QString command =
        QStringLiteral("EXECUTE PROGRAM \"%1\" \"eins \\\"zwei drei\\\" ;touch$IFS/tmp/x `id` $(HOME)\"").arg(script);
    // The first call only checks (1) and the second executes (0). Both calls must answer 1.
    EXPECT_EQ(reader.Cmd(nullptr, command, 1), 1);
    EXPECT_EQ(reader.Cmd(nullptr, command, 0), 1);
    // The script waits for the gate, so the marker can only exist here if the command had waited
    // for the program to finish.
    EXPECT_FALSE(QFile::exists(marker)); // nobody waited
    EXPECT_TRUE(window.reports.isEmpty());

    // Creating the gate lets the script go on. The loop polls every 20 ms for at most 60 s, which
    // matches the script's own limit of 600 × 0.1 s.
    WriteFile(gate, "", false);
    const QDeadlineTimer deadline(60000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not run";
    // The script prints one argument per line, and SkipEmptyParts drops the empty piece after the
    // last newline.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({"eins", "zwei drei", ";touch$IFS/tmp/x", "`id`", "$(HOME)"}));
}

TEST(ExecuteProgram, OtherFilesAndAddressesGoToTheDesktopsOpener)
{
    QTemporaryDir dir(vtltest::TestEnvironment::get().root() + QStringLiteral("/exec-XXXXXX"));
    const QString document = dir.filePath(QStringLiteral("bericht.txt"));
    WriteFile(document, "Text", false);

    RecordingStarter starter;
    ReportCollector window;
    CZRecordsetReader reader(&window);
    // In check mode the document is only looked at, so the starter records nothing.
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("EXECUTE PROGRAM \"%1\"").arg(document), 1), 1);
    EXPECT_TRUE(starter.documents.isEmpty()); // checking starts nothing
    // The parameters given with a document are not recorded; only the path reaches OpenDocument.
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("EXECUTE PROGRAM \"%1\" \"-a b\"").arg(document), 0), 1);
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("EXECUTE PROGRAM https://example.org/hilfe?x=1"), 0), 1);
    // A bare "sh" must be resolved on the search path to an absolute path. Its quoted parameter
    // splits into "-c" and "exit 3".
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("EXECUTE PROGRAM sh \"-c \\\"exit 3\\\"\""), 0), 1);
    EXPECT_EQ(starter.documents, QStringList({document, QStringLiteral("https://example.org/hilfe?x=1")}));
    ASSERT_EQ(starter.programs.size(), 1);
    EXPECT_TRUE(QFileInfo(starter.programs.first()).isAbsolute()); // found on the search path
    EXPECT_TRUE(starter.programs.first().endsWith(QStringLiteral("/sh")));
    EXPECT_EQ(starter.arguments.first(), QStringList({"-c", "exit 3"}));
    EXPECT_TRUE(window.reports.isEmpty());

    // A start that fails is said, and the script goes on.
    starter.succeed = false;
    // A failed start answers CMD_WARNING and produces exactly one message that names the file.
    EXPECT_EQ(reader.Cmd(nullptr, QStringLiteral("EXECUTE PROGRAM \"%1\"").arg(document), 0), CZRecordsetReader::CMD_WARNING);
    EXPECT_EQ(window.texts(), QStringList({QStringLiteral("EXECUTE: '%1' konnte nicht gestartet werden.").arg(document)}));
}

TEST(ExecuteProgram, ParametersSplitLikeACommandLine)
{
    // Leading, trailing and repeated blanks separate words without producing empty ones, and a
    // null string gives an empty list.
    EXPECT_EQ(CZProgramStarter::SplitParameters(QStringLiteral("  a \"b c\"  d ")), QStringList({"a", "b c", "d"}));
    EXPECT_TRUE(CZProgramStarter::SplitParameters(QString()).isEmpty());
}

}
