#include "ConfigFixture.h"

#include "config/VtlConfig.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <vector>
#include <cstdio>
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

// A writer whose picture of a section is not what the file holds by the time it saves: another
// writer changed that section meanwhile, or the file could not be read when the writer opened it
// (caught while another program rewrote it in place). Writing the section over would lose what
// the file holds; the save fails, says so, and keeps the changes.
TEST_F(SafeSave, SectionChangedSinceItWasReadIsNotOverwritten)
{
    const struct {
        const char* name;
        // Runs between the writer's Open and its save.
        std::function<void()> meanwhile;
        // Runs before the writer's Open.
        std::function<void()> before;
    } cases[] = {
        {"another writer changed the section",
         [this] {
             CVtlConfig other(path(), false);
             ASSERT_TRUE(other.Open());
             other.GetNode(QStringLiteral("options"), true).GetChildren().first().SetAttributeInt(QStringLiteral("MaxRows"), 99);
             other.SetModified(true);
             ASSERT_TRUE(other.Close());
         },
         {}},
        {"the file was empty when the writer opened it",
         [this] { write(path(), m_before); },
         [this] { write(path(), QByteArray()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path(), m_before);
        if (c.before)
            c.before();
        CVtlConfig writer(path(), false);
        ASSERT_TRUE(writer.Open());
        c.meanwhile();
        const QByteArray onDisk = read(path());
        m_console.reports.clear();
        writer.GetNode(QStringLiteral("options"), true).AppendChild(QStringLiteral("editor"));
        writer.SetModified(true);
        EXPECT_FALSE(writer.Close());
        EXPECT_EQ(read(path()), onDisk);
        EXPECT_TRUE(writer.IsModified());
        EXPECT_FALSE(writer.GetNode(QStringLiteral("options"), false).GetChild(QStringLiteral("editor")).IsNull());
        ASSERT_EQ(m_console.reports.size(), 1);
        EXPECT_EQ(m_console.reports.first().GetMessageText(),
                  QStringLiteral("Die Konfigurationsdatei '%1' konnte nicht gespeichert werden: Der Abschnitt 'options' "
                                 "wurde inzwischen von einem anderen Programm geändert")
                      .arg(path()));
    }
}

// The owner of a section rewrites it as a whole from what it holds: that wins over what another
// writer saved there between the rewrite's reading and its save.
TEST_F(SafeSave, RewrittenSectionReplacesWhatOthersSavedThere)
{
    ASSERT_TRUE(CVtlConfig::RewriteSection(path(), QStringLiteral("options"), [this](CXml& section) {
        CVtlConfig other(path(), false);
        ASSERT_TRUE(other.Open());
        other.GetNode(QStringLiteral("options"), true).AppendChild(QStringLiteral("fremd"));
        other.SetModified(true);
        ASSERT_TRUE(other.Close());
        section.AppendChild(QStringLiteral("grid")).SetAttributeInt(QStringLiteral("MaxRows"), 5);
    }));
    CVtlConfig check(path(), true);
    ASSERT_TRUE(check.Open());
    const CXmlList options = check.GetChildren(QStringLiteral("options"));
    ASSERT_EQ(options.GetLength(), 1);
    EXPECT_EQ(options.GetItem(0).GetAttributeInt(QStringLiteral("MaxRows"), 0), 5);
}

// Processes that each save a section of their own, one entry per save, all at the same time.
// Every save that reports success must have its entry in the file, in order; the children write
// the numbers of their successful saves to a file of their own to say so.
struct SaveRace
{
    int processes = 2;
    int saves = 150;
    // Under a load the lock's time limit may run out; then a save fails and says so, which the
    // hand-run stress allows, but it must still not lose anything.
    bool everySaveSucceeds = true;
};

class ConcurrentSave : public SafeSave
{
protected:
    QString successLog(int process) const { return m_dir.filePath(QStringLiteral("saved-%1.log").arg(process)); }

    pid_t startSaver(int process, int saves)
    {
        const QString section = QStringLiteral("saver%1").arg(process);
        const QByteArray log = QFile::encodeName(successLog(process));
        return inChild([this, section, saves, log] {
            std::FILE* out = std::fopen(log.constData(), "w");
            if (!out)
                return 3;
            int failed = 0;
            for (int i = 0; i < saves; ++i) {
                CVtlConfig config(path(), false);
                if (!config.Open())
                    return 1;
                config.GetNode(section, true).AppendChild(QStringLiteral("n")).SetAttributeInt(QStringLiteral("i"), i);
                config.SetModified(true);
                if (config.Close()) {
                    std::fprintf(out, "%d\n", i);
                    std::fflush(out);
                } else {
                    ++failed;
                    // Tells the parent's log why a save failed in this child.
                    if (!m_console.reports.isEmpty())
                        std::fprintf(stderr, "%s\n", qPrintable(m_console.reports.last().GetMessageText()));
                }
            }
            std::fclose(out);
            return failed == 0 ? 0 : 2;
        }, false);
    }

    void race(const SaveRace& run)
    {
        std::vector<pid_t> children;
        for (int p = 0; p < run.processes; ++p)
            children.push_back(startSaver(p, run.saves));
        for (int p = 0; p < run.processes; ++p) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[size_t(p)], &status, 0), children[size_t(p)]);
            ASSERT_TRUE(WIFEXITED(status));
            if (run.everySaveSucceeds)
                EXPECT_EQ(WEXITSTATUS(status), 0) << "saver " << p;
            else
                EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2) << "saver " << p;
        }
        CVtlConfig check(path(), true);
        ASSERT_TRUE(check.Open());
        int lost = 0;
        int succeeded = 0;
        for (int p = 0; p < run.processes; ++p) {
            QList<int> reported;
            for (const QByteArray& line : read(successLog(p)).split('\n')) {
                if (!line.isEmpty())
                    reported.append(line.toInt());
            }
            QList<int> kept;
            for (const CXml& entry : check.GetChildren(QStringLiteral("saver%1").arg(p)).Nodes())
                kept.append(entry.GetAttributeInt(QStringLiteral("i"), -1));
            // The figures for whoever runs the stress by hand.
            std::printf("saver %d: %lld saves reported success, %lld entries in the file\n", p,
                        static_cast<long long>(reported.size()), static_cast<long long>(kept.size()));
            EXPECT_EQ(kept, reported) << "saver " << p;
            succeeded += int(reported.size());
            for (const int i : reported)
                lost += kept.contains(i) ? 0 : 1;
        }
        std::printf("saves: %d reported success, %d of them lost\n", succeeded, lost);
        EXPECT_EQ(check.GetChildren(QStringLiteral("options")).GetItem(0).GetAttributeInt(QStringLiteral("MaxRows"), 0), 77);
        EXPECT_TRUE(leftovers().isEmpty());
    }
};

TEST_F(ConcurrentSave, TwoProcessesSavingDifferentSectionsLoseNothing)
{
    race(SaveRace{});
}

// The long run for a loaded machine, by hand only (scripts/stress-config-saves.sh):
// VTL_CONFIG_STRESS=<processes>x<saves>.
TEST_F(ConcurrentSave, StressFromTheEnvironment)
{
    const QStringList figures = qEnvironmentVariable("VTL_CONFIG_STRESS").split(QLatin1Char('x'));
    if (figures.size() != 2)
        GTEST_SKIP() << "VTL_CONFIG_STRESS=<processes>x<saves> is not set";
    SaveRace run;
    run.processes = figures.at(0).toInt();
    run.saves = figures.at(1).toInt();
    run.everySaveSucceeds = false;
    ASSERT_GT(run.processes, 0);
    ASSERT_GT(run.saves, 0);
    race(run);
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
