#include "ConfigFixture.h"

#include "config/SafeFile.h"
#include "config/VtlConfig.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Names that hold something other than a regular file: nothing is written over them, nothing
// waits on them and nothing reads them without end.
namespace {

using vtltest::ConfigFixture;

class SpecialFiles : public ConfigFixture
{
protected:
    struct Node {
        const char* kind;
        // Creates the node under the name; false when this machine does not allow it.
        std::function<bool(const QString&)> make;
        mode_t type;
    };

    static QList<Node> nodes()
    {
        return {
            {"FIFO", [](const QString& name) { return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0; },
             S_IFIFO},
            {"Ordner", [](const QString& name) { return QDir().mkdir(name); }, S_IFDIR},
            // The device behind /dev/null, made here so that a fault cannot touch the real one.
            {"Gerät",
             [](const QString& name) {
                 return ::mknod(QFile::encodeName(name).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
             },
             S_IFCHR},
            {"Socket",
             [](const QString& name) {
                 const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                 sockaddr_un address {};
                 address.sun_family = AF_UNIX;
                 const QByteArray path = QFile::encodeName(name);
                 if (fd < 0 || size_t(path.size()) >= sizeof(address.sun_path))
                     return false;
                 std::copy(path.cbegin(), path.cend(), address.sun_path);
                 const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
                 ::close(fd);
                 return bound;
             },
             S_IFSOCK},
        };
    }

    static mode_t typeOf(const QString& name)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(name).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp-"));
    }

    static QString notRegular() { return NotRegularFileText(); }
};

// Under its own name and behind a link: the save is refused with the reason, the node stays what
// it was, and the changes stay in memory.
TEST_F(SpecialFiles, ConfigurationSaveRefusesWhatIsNoRegularFile)
{
    for (const Node& node : nodes()) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(node.kind) + (linked ? " hinter einem Link" : ""));
            const QString real = path(QStringLiteral("%1-%2").arg(QLatin1String(node.kind)).arg(linked));
            if (!node.make(real)) {
                ADD_FAILURE() << "cannot make the node";
                continue;
            }
            const QString name = linked ? path(QStringLiteral("link-%1").arg(QLatin1String(node.kind))) : real;
            if (linked) {
                ASSERT_TRUE(QFile::link(real, name));
            }
            m_console.reports.clear();

            CVtlConfig config(name, false);
            ASSERT_TRUE(config.Open());
            config.GetNode(QStringLiteral("options"), true).AppendChild(QStringLiteral("grid"));
            config.SetModified(true);
            EXPECT_FALSE(config.Close());
            EXPECT_TRUE(config.IsModified());
            EXPECT_FALSE(config.GetNode(QStringLiteral("options"), false).IsNull());
            EXPECT_EQ(typeOf(real), node.type);
            if (linked) {
                EXPECT_TRUE(QFileInfo(name).isSymLink());
            }
            EXPECT_TRUE(leftovers().isEmpty());
            ASSERT_FALSE(m_console.reports.isEmpty());
            EXPECT_EQ(m_console.reports.last().GetMessageText(),
                      QStringLiteral("Die Konfigurationsdatei '%1' konnte nicht gespeichert werden: %2").arg(name, notRegular()));
        }
    }
}

// Generated scripts and option files go through the same writer.
TEST_F(SpecialFiles, SafeWriteRefusesWhatIsNoRegularFile)
{
    for (const Node& node : nodes()) {
        SCOPED_TRACE(node.kind);
        const QString name = path(QStringLiteral("ziel-%1.sql").arg(QLatin1String(node.kind)));
        ASSERT_TRUE(node.make(name));
        QString error;
        EXPECT_FALSE(WriteFileSafely(name, "SELECT 1;\n", error));
        EXPECT_EQ(error, notRegular());
        EXPECT_EQ(typeOf(name), node.type);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// A link to a link to the file: the file at the end is replaced, both links stay links.
TEST_F(SpecialFiles, ChainOfLinksIsFollowedToTheFile)
{
    const QString real = path(QStringLiteral("echt.sql"));
    write(real, "alt");
    ASSERT_TRUE(QFile::link(real, path(QStringLiteral("mitte.sql"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("mitte.sql")), path(QStringLiteral("vorne.sql"))));
    QString error;
    ASSERT_TRUE(WriteFileSafely(path(QStringLiteral("vorne.sql")), "neu", error)) << error.toStdString();
    EXPECT_EQ(read(real), "neu");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("mitte.sql"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("vorne.sql"))).isSymLink());
}

// Reading: an endless device and a FIFO without a writer are refused at once (a FIFO would
// otherwise wait for a writer for ever), and a file larger than the limit is not read whole.
TEST_F(SpecialFiles, ConfigurationIsReadOnlyFromRegularFilesOfBoundedSize)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.config"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.config"))).constData(), 0600), 0);
    {
        QFile big(path(QStringLiteral("big.config")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("<vtl.config>");
        ASSERT_TRUE(big.resize((qint64(64) << 20) + 1));
    }
    const struct {
        const char* file;
        QString reason;
    } cases[] = {
        {"zero.config", notRegular()},
        {"fifo.config", notRegular()},
        {"big.config", QStringLiteral("größer als 64 MB")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = path(QLatin1String(c.file));
        QString reason;
        EXPECT_FALSE(CVtlConfig::IsConfigurationFile(name, reason));
        EXPECT_EQ(reason, c.reason);
        m_console.reports.clear();
        CVtlConfig config(name, true);
        EXPECT_FALSE(config.Open());
        ASSERT_EQ(m_console.reports.size(), 1);
        EXPECT_TRUE(m_console.reports.first().GetMessageText().contains(c.reason));
    }
}

}
