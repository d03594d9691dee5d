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

    // Runs body in a child process; returns its wait status, or with wait false its process id.
    template <typename Body>
    static int inChild(Body body, bool wait = true)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(body());
        }
        if (!wait)
            return pid;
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

    // The interrupted attempt leaves at most its hidden temporary file; the next save works and
    // takes it away, and only it.
    EXPECT_LE(leftovers().size(), 1);
    write(m_dir.filePath(QStringLiteral(".vtl.config.tmp-fremde-datei")), "x");
    CVtlConfig config(path(), false);
    ASSERT_TRUE(writeBigSection(config));
    EXPECT_EQ(leftovers(), QStringList({".vtl.config.tmp-fremde-datei"}));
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

// Two instances open at the same time, each changing its own section: the later save keeps the
// earlier one's section, and a section it only read does not go back to what it read.
TEST_F(SafeSave, InterleavedSavesKeepEachOthersSections)
{
    CVtlConfig first(path(), false);
    CVtlConfig second(path(), false);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    CXml grid = second.GetNode(QStringLiteral("options"), true).GetChildren().first();
    grid.SetAttributeInt(QStringLiteral("MaxRows"), 88);
    second.SetModified(true);
    ASSERT_TRUE(second.Close());

    first.GetNode(QStringLiteral("connections"), true).AppendChild(QStringLiteral("dsn"));
    first.SetModified(true);
    ASSERT_TRUE(first.Close());

    CVtlConfig check(path(), true);
    ASSERT_TRUE(check.Open());
    EXPECT_EQ(check.GetChildren(QStringLiteral("options")).GetItem(0).GetAttributeInt(QStringLiteral("MaxRows"), 0), 88);
    EXPECT_EQ(check.GetChildren(QStringLiteral("connections")).GetLength(), 1);
}

TEST_F(SafeSave, TwoProcessesSavingDifferentSectionsLoseNothing)
{
    constexpr int kSaves = 150;
    const auto saver = [this](const char* section) {
        return inChild([this, section] {
            for (int i = 0; i < kSaves; ++i) {
                CVtlConfig config(path(), false);
                if (!config.Open())
                    return 1;
                config.GetNode(QLatin1String(section), true).AppendChild(QStringLiteral("n")).SetAttributeInt(
                    QStringLiteral("i"), i);
                config.SetModified(true);
                if (!config.Close())
                    return 2;
            }
            return 0;
        }, false);
    };
    const pid_t first = saver("queries");
    const pid_t second = saver("snippets");
    for (const pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    CVtlConfig check(path(), true);
    ASSERT_TRUE(check.Open());
    for (const char* section : {"queries", "snippets"}) {
        const QList<CXml> saved = check.GetChildren(QLatin1String(section)).Nodes();
        ASSERT_EQ(saved.size(), kSaves) << section;
        for (int i = 0; i < kSaves; ++i)
            EXPECT_EQ(saved.at(i).GetAttributeInt(QStringLiteral("i"), -1), i) << section;
    }
    EXPECT_EQ(check.GetChildren(QStringLiteral("options")).GetItem(0).GetAttributeInt(QStringLiteral("MaxRows"), 0), 77);
    EXPECT_TRUE(leftovers().isEmpty());
}

// Tests run as root, who may write anyway: what counts is that the user took the write bits away.
TEST_F(SafeSave, WriteProtectedFileStaysByteForByte)
{
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    CVtlConfig config(path(), false);
    ASSERT_TRUE(config.Open());
    config.GetNode(QStringLiteral("plugins"), true).AppendChild(QStringLiteral("plugin"));
    config.SetModified(true);
    EXPECT_FALSE(config.Close());
    EXPECT_EQ(read(path()), m_before);
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_TRUE(leftovers().isEmpty());
    ASSERT_EQ(m_console.reports.size(), 1);
    EXPECT_EQ(m_console.reports.first().GetMessageText(),
              QStringLiteral("Die Konfigurationsdatei '%1' ist schreibgeschützt. Die Änderungen wurden nicht gespeichert.")
                  .arg(path()));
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
