#include "ConfigFixture.h"

#include "config/VtlConfig.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The save never leaves a half-written file: each case makes a real save fail at a different point
// in a child process and checks the file that was there before.
namespace {

using vtltest::ConfigFixture;

// Dies the hard way once the new content is on disk but before it replaces the file.
class ConfigKilledBeforeRename : public CVtlConfig
{
public:
    using CVtlConfig::CVtlConfig;

protected:
    void BeforeReplace(const QString&) override { ::raise(SIGKILL); }
};

class SafeSave : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        CVtlConfig config(path(), false);
        ASSERT_TRUE(config.Open());
        config.GetNode(QStringLiteral("options"), true).AppendChild(QStringLiteral("grid"))
            .SetAttributeInt(QStringLiteral("MaxRows"), 77);
        config.SetModified(true);
        ASSERT_TRUE(config.Close());
        m_before = read(path());
    }

    // Runs body in a child process; returns its wait status.
    template <typename Body>
    static int inChild(Body body)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    static bool writeBigSection(CVtlConfig& config)
    {
        if (!config.Open())
            return false;
        CXml section = config.GetNode(QStringLiteral("snippets"), true);
        for (int i = 0; i < 2000; ++i)
            section.AppendChild(QStringLiteral("sqlsnippet")).SetText(QStringLiteral("SELECT %1 FROM dual").arg(i));
        config.SetModified(true);
        return config.Close();
    }

    void expectPreviousFileIntact()
    {
        EXPECT_EQ(read(path()), m_before);
        CVtlConfig config(path(), true);
        ASSERT_TRUE(config.Open());
        EXPECT_EQ(config.GetChildren(QStringLiteral("options")).GetItem(0).GetAttributeInt(QStringLiteral("MaxRows"), 0), 77);
        EXPECT_TRUE(config.GetNode(QStringLiteral("snippets"), false).IsNull());
    }

    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp-"));
    }

    QByteArray m_before;
};

TEST_F(SafeSave, ProcessKilledBetweenWritingAndRenaming)
{
    const int status = inChild([this] {
        ConfigKilledBeforeRename config(path(), false);
        writeBigSection(config);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    expectPreviousFileIntact();

    // The interrupted attempt leaves at most its hidden temporary file; the next save works.
    EXPECT_LE(leftovers().size(), 1);
    CVtlConfig config(path(), false);
    ASSERT_TRUE(writeBigSection(config));
    CVtlConfig check(path(), true);
    ASSERT_TRUE(check.Open());
    EXPECT_EQ(check.GetChildren(QStringLiteral("snippets")).GetLength(), 2000);
}

TEST_F(SafeSave, DiskFullWhileWriting)
{
    // A file size limit makes write() fail with EFBIG partway through, like a full disk.
    const int status = inChild([this] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CVtlConfig config(path(), false);
        return writeBigSection(config) ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    expectPreviousFileIntact();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

// Tests run as root, where a read-only folder does not stop a write: the folder is a file instead.
TEST_F(SafeSave, FolderThatCannotTakeTheFileFailsTheCloseAndKeepsTheChanges)
{
    write(m_dir.filePath(QStringLiteral("blocked")), "not a folder");
    CVtlConfig config(m_dir.filePath(QStringLiteral("blocked/vtl.config")), false);
    ASSERT_TRUE(config.Open());
    config.GetNode(QStringLiteral("options"), true);
    config.SetModified(true);
    EXPECT_FALSE(config.Close());
    EXPECT_TRUE(config.IsModified());
    EXPECT_FALSE(config.GetNode(QStringLiteral("options"), false).IsNull());
    ASSERT_EQ(m_console.reports.size(), 1);
    EXPECT_TRUE(m_console.reports.first().GetMessageText().contains(QStringLiteral("konnte nicht gespeichert werden")));
}

TEST_F(SafeSave, TwoWritersOfDifferentSectionsKeepBoth)
{
    // Each writer starts from the file as the other left it, also in another process.
    const int status = inChild([this] {
        CVtlConfig other(path(), false);
        if (!other.Open())
            return 1;
        other.GetNode(QStringLiteral("connections"), true).AppendChild(QStringLiteral("dsn"))
            .SetAttribute(QStringLiteral("name"), QStringLiteral("VtlSqlite"));
        other.SetModified(true);
        return other.Close() ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    CVtlConfig mine(path(), false);
    ASSERT_TRUE(mine.Open());
    CXml options = mine.GetNode(QStringLiteral("options"), true);
    options.RemoveChildren();
    options.AppendChild(QStringLiteral("grid")).SetAttributeInt(QStringLiteral("MaxRows"), 5);
    mine.SetModified(true);
    ASSERT_TRUE(mine.Close());

    CVtlConfig check(path(), true);
    ASSERT_TRUE(check.Open());
    EXPECT_EQ(check.GetChildren(QStringLiteral("connections")).GetItem(0).GetAttribute(QStringLiteral("name")),
              QStringLiteral("VtlSqlite"));
    EXPECT_EQ(check.GetChildren(QStringLiteral("options")).GetItem(0).GetAttributeInt(QStringLiteral("MaxRows"), 0), 5);
}

TEST_F(SafeSave, ReplacedFileKeepsItsAccessRights)
{
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    CVtlConfig config(path(), false);
    ASSERT_TRUE(config.Open());
    config.SetModified(true);
    ASSERT_TRUE(config.Close());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}

namespace {

TEST_F(SafeSave, LinkedFileIsReplacedWhereItLives)
{
    const QString real = m_dir.filePath(QStringLiteral("echt.config"));
    ASSERT_TRUE(QFile::rename(path(), real));
    ASSERT_TRUE(QFile::link(real, path()));
    CVtlConfig config(path(), false);
    ASSERT_TRUE(config.Open());
    config.GetNode(QStringLiteral("plugins"), true);
    config.SetModified(true);
    ASSERT_TRUE(config.Close());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(read(real).contains("<plugins />"));
}

}
