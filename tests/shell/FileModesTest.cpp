// Files the user makes for others to read (scripts, generated scripts) follow the umask like any
// file the user saves; the configuration and the console log stay the owner's alone.
#include "ShellFixture.h"
#include "support/TestEnvironment.h"

#include "catalog/ScriptGenerator.h"
#include "config/SafeFile.h"
#include "engine/Report.h"
#include "shell/ConsoleLog.h"
#include "shell/ScriptDocument.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Fixes the process umask for each test and puts the previous one back afterwards, so the expected
// file modes do not depend on the shell the tests run from.
class FileModesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // umask returns the mask that was set before, which is kept for TearDown. With 022, a file
        // created as 0666 ends up 0644 (0666 & ~022).
        m_umask = ::umask(022);
    }
    void TearDown() override { ::umask(m_umask); }

    // Returns only the permission bits, or -1 when stat fails, so a missing file never matches an
    // expected mode.
    static int ModeOf(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

    mode_t m_umask = 022;
};

TEST_F(FileModesTest, SharedFilesFollowTheUmaskPrivateOnesStayPrivate)
{
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    const struct {
        const char* name;
        int mode;
        std::function<bool(const QString&)> write;
    } writers[] = {
        {"script.sql", 0644,
         [&app](const QString& path) {
             // Opens a script window through the application and saves its document, so the mode
             // comes from the editor's own save path.
             auto* document = static_cast<CScriptDocument*>(app.NewQuery(CZDSN(), QStringLiteral("SELECT 1;"), false));
             CSQLDoc* sql = document->GetWindow()->GetDocument();
             sql->SetPathName(path);
             return sql->DoFileSave();
         }},
        {"generated.sql", 0644,
         [](const QString& path) {
             QString error;
             return CScriptGenerator::SaveToFile(path, QStringLiteral("SELECT *\nFROM t"), error);
         }},
        {"vtl.config", 0600,
         [](const QString& path) {
             QString error;
             return WriteFileSafely(path, QByteArray("<vtl.config/>"), error);
         }},
        {"console.log", 0600,
         [](const QString& path) {
             CConsoleLog log;
             CZReport report;
             // A console log entry with a server and user name in it is the kind of content that
             // keeps the log private.
             report.SetInfo(QStringLiteral("Verbindung zu Server db1 als anna"));
             log.AddReport(report);
             return log.SaveLog(path);
         }},
    };
    for (const auto& writer : writers) {
        const QString path = dir.filePath(QString::fromLatin1(writer.name));
        // The first write creates the file. Shared files must get 0644 from the umask, while the
        // configuration and the log get 0600 whatever the umask is.
        ASSERT_TRUE(writer.write(path)) << writer.name;
        EXPECT_EQ(ModeOf(path), writer.mode) << writer.name;
        // A file that is replaced keeps the rights its owner gave it.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        // The second write replaces an existing 0640 file. For all four writers, including the
        // private ones, the owner's existing mode must survive rather than be reset to 0644 or
        // 0600.
        ASSERT_TRUE(writer.write(path)) << writer.name;
        EXPECT_EQ(ModeOf(path), 0640) << writer.name;
    }
    app.ExitInstance();
}

}
