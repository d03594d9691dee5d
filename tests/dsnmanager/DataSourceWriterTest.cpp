// Data sources made, changed and deleted the way the editor dialogs do it: what lands in
// odbc.ini and in the .dsn file, that the driver manager can connect to the result, what the
// observers hear, and that a refused data source changes no file.
#include "catalog/DSNManager.h"
#include "catalog/DSNObserver.h"
#include "shell/DataSourceWriter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

// Records each addition as "+" and each removal as "-", followed by GetAsString. The tests
// construct it with no further setup and compare these strings after Refresh.
class DSNEvents : public CDSNObserver
{
public:
    void OnDSNAdded(const CZDSN& dsn) override { events.append("+" + dsn.GetAsString()); }
    void OnDSNRemoved(const CZDSN& dsn) override { events.append("-" + dsn.GetAsString()); }
    QStringList events;
};

// A missing or unreadable file gives an empty array, so the callers see it as empty text or an
// empty section.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one section of an ini file, without blanks around "=".
QStringList Section(const QString& path, const QString& name)
{
    QStringList lines;
    bool inside = false;
    // Every line is trimmed. Each header line switches inside on only if it is exactly "[name]",
    // so the next header ends the section. With " = " turned into "=", a written line "Driver =
    // SQLite3" compares as "Driver=SQLite3". A section that is absent gives an empty list, which
    // the tests read as removed.
    for (QString line : QString::fromUtf8(ReadAll(path)).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            inside = line == u'[' + name + u']';
        else if (inside && !line.isEmpty())
            lines.append(line.replace(QStringLiteral(" = "), QStringLiteral("=")));
    }
    return lines;
}

// isql connects and runs one statement: the driver manager itself accepts the data source.
bool IsqlConnects(const QString& dsn)
{
    QProcess isql;
    // "-b" is unixODBC isql's batch mode. The statement goes in through stdin, and closing the
    // write channel sends end of input so isql can finish. If isql cannot be started, that counts
    // as not connecting.
    isql.start(QStringLiteral("isql"), {QStringLiteral("-b"), dsn});
    if (!isql.waitForStarted(60000))
        return false;
    isql.write("SELECT 1\n");
    isql.closeWriteChannel();
    return isql.waitForFinished(60000) && isql.exitCode() == 0;
}

class DataSourceWriterTest : public ::testing::Test
{
protected:
    // Reload so every test starts from the files as they are on disk.
    void SetUp() override { DSNManager().Reload(); }
    // Removes every name a test may have created, even when the test stopped early. The results
    // are ignored because most names will not exist.
    void TearDown() override
    {
        for (const char* name : {"VtlEdited", "VtlRenamed"})
            DataSourceWriter::Remove(CZDSN(QString::fromLatin1(name), CZDSN::DSN_USER));
        QFile::remove(DataSourceWriter::FileDSNPath(QStringLiteral("VtlEditedFile")));
        DSNManager().Reload();
    }

    // Starts from the driver's default attributes and puts a fresh SQLite file into the first one.
    // The expected ini lines show the defaults as Database followed by StepAPI.
    static CDataSourceEntry SqliteEntry(const QString& name, int type)
    {
        CDataSourceEntry dataSource;
        dataSource.type = type;
        dataSource.name = name;
        dataSource.driver = QString::fromLatin1(vtltest::kSqliteDriver);
        dataSource.description = QStringLiteral("Lager, neu");
        dataSource.attributes = DataSourceWriter::DefaultAttributes(dataSource.driver);
        dataSource.attributes[0].second = TestEnvironment::get().freshSqliteFile(name + ".db");
        return dataSource;
    }
};

TEST_F(DataSourceWriterTest, UserDataSourceIsCreatedEditedRenamedAndDeleted)
{
    const QString ini = TestEnvironment::get().userOdbcIni();
    // Two observers both have to get the same event, so the addition is reported to each of them.
    DSNEvents first, second;
    CDataSourceEntry dataSource = SqliteEntry(QStringLiteral("VtlEdited"), CZDSN::DSN_USER);
    ASSERT_EQ(DataSourceWriter::Write(dataSource), QString());
    // Driver and Description come first, followed by the attributes in the entry's order.
    EXPECT_EQ(Section(ini, "VtlEdited"), (QStringList{"Driver=SQLite3", "Description=Lager, neu",
                                                      "Database=" + dataSource.attributes[0].second, "StepAPI=0"}));
    // isql confirms that the driver manager itself reads the section just written.
    EXPECT_TRUE(IsqlConnects(QStringLiteral("VtlEdited")));
    DSNManager().Refresh();
    const QStringList added = {"+[Benutzer-DSN]: VtlEdited"};
    EXPECT_EQ(first.events, added);
    EXPECT_EQ(second.events, added);

    // A new one of an existing name is refused.
    EXPECT_NE(DataSourceWriter::Write(dataSource), QString());

    // The edit starts from what is written; a key left out goes, a changed one follows.
    CDataSourceEntry read;
    // Passing the old CZDSN as the second argument to Write replaces that data source instead of
    // creating a new one.
    ASSERT_EQ(DataSourceWriter::Read(CZDSN(QStringLiteral("VtlEdited"), CZDSN::DSN_USER), read), QString());
    EXPECT_EQ(read.driver, dataSource.driver);
    EXPECT_EQ(read.description, dataSource.description);
    EXPECT_EQ(read.attributes, dataSource.attributes);
    // Dropping StepAPI makes its line disappear from the section. The later check expects three
    // lines with no StepAPI.
    read.attributes.removeLast();
    read.description = QStringLiteral("geändert");
    ASSERT_EQ(DataSourceWriter::Write(read, CZDSN(QStringLiteral("VtlEdited"), CZDSN::DSN_USER)), QString());
    EXPECT_EQ(Section(ini, "VtlEdited"),
              (QStringList{"Driver=SQLite3", "Description=geändert", "Database=" + dataSource.attributes[0].second}));

    // The same replacing Write with a new name moves the section. The old one is gone and the new
    // one holds Driver, Description and Database.
    read.name = QStringLiteral("VtlRenamed");
    ASSERT_EQ(DataSourceWriter::Write(read, CZDSN(QStringLiteral("VtlEdited"), CZDSN::DSN_USER)), QString());
    EXPECT_TRUE(Section(ini, "VtlEdited").isEmpty());
    EXPECT_EQ(Section(ini, "VtlRenamed").size(), 3);
    // Events are cleared first so that only the rename's events count: the removal of the old
    // name, then the addition of the new one.
    first.events.clear();
    DSNManager().Refresh();
    EXPECT_EQ(first.events, (QStringList{"-[Benutzer-DSN]: VtlEdited", "+[Benutzer-DSN]: VtlRenamed"}));

    first.events.clear();
    ASSERT_EQ(DataSourceWriter::Remove(CZDSN(QStringLiteral("VtlRenamed"), CZDSN::DSN_USER)), QString());
    EXPECT_TRUE(Section(ini, "VtlRenamed").isEmpty());
    DSNManager().Refresh();
    EXPECT_EQ(first.events, (QStringList{"-[Benutzer-DSN]: VtlRenamed"}));
    // The other data sources are untouched.
    EXPECT_FALSE(Section(ini, QString::fromLatin1(vtltest::kSqliteDsn)).isEmpty());
}

// A file data source lives in a file of its own named after it, with DRIVER and DESCRIPTION
// written in upper case in an [ODBC] section, followed by the attributes.
TEST_F(DataSourceWriterTest, FileDataSourceIsAWholeFile)
{
    DSNEvents observer;
    const CDataSourceEntry dataSource = SqliteEntry(QStringLiteral("VtlEditedFile"), CZDSN::DSN_FILE);
    ASSERT_EQ(DataSourceWriter::Write(dataSource), QString());
    const QString path = DataSourceWriter::FileDSNPath(dataSource.name);
    EXPECT_EQ(path, TestEnvironment::get().fileDsnDir() + "/VtlEditedFile.dsn");
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)),
              "[ODBC]\nDRIVER=SQLite3\nDESCRIPTION=Lager, neu\nDatabase=" + dataSource.attributes[0].second + "\nStepAPI=0\n");
    DSNManager().Refresh();
    // A file data source is identified by its path, so the expected event is built from a CZDSN of
    // the path.
    EXPECT_EQ(observer.events, (QStringList{"+" + CZDSN(path, CZDSN::DSN_FILE).GetAsString()}));

    CDataSourceEntry read;
    // Reading by path gives back the name as well, taken from the file.
    ASSERT_EQ(DataSourceWriter::Read(CZDSN(path, CZDSN::DSN_FILE), read), QString());
    EXPECT_EQ(read.name, dataSource.name);
    EXPECT_EQ(read.driver, dataSource.driver);
    EXPECT_EQ(read.attributes, dataSource.attributes);
    // Made anew it would overwrite another's file.
    EXPECT_NE(DataSourceWriter::Write(dataSource), QString());

    // Removing a file data source deletes the whole file.
    ASSERT_EQ(DataSourceWriter::Remove(CZDSN(path, CZDSN::DSN_FILE)), QString());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DataSourceWriterTest, SpecsThatWouldBreakTheIniFileChangeNothing)
{
    const QString ini = TestEnvironment::get().userOdbcIni();
    const QByteArray before = ReadAll(ini);
    const QStringList files = QDir(TestEnvironment::get().fileDsnDir()).entryList(QDir::Files);
    // Each case breaks one rule. Names with a line break, a bracket, "=", nothing at all or a
    // leading blank. Keys with "=", brackets, nothing at all, or Driver, which is already written
    // as its own line. A value with a line break. A file name with a path part. A file value with
    // a carriage return.
    const struct {
        const char* name;
        const char* key;
        const char* value;
        int type;
    } cases[] = {
        {"Vtl\nInjected", "Database", "x", CZDSN::DSN_USER}, {"Vtl[x]", "Database", "x", CZDSN::DSN_USER},
        {"Vtl=x", "Database", "x", CZDSN::DSN_USER},         {"", "Database", "x", CZDSN::DSN_USER},
        {" Vtl", "Database", "x", CZDSN::DSN_USER},          {"VtlOk", "Data=base", "x", CZDSN::DSN_USER},
        {"VtlOk", "[Data]", "x", CZDSN::DSN_USER},           {"VtlOk", "Database", "a\n[Evil]", CZDSN::DSN_USER},
        {"VtlOk", "", "x", CZDSN::DSN_USER},                 {"VtlOk", "Driver", "x", CZDSN::DSN_USER},
        {"../VtlOk", "Database", "x", CZDSN::DSN_FILE},      {"VtlOk", "Database", "a\rb", CZDSN::DSN_FILE},
    };
    for (const auto& c : cases) {
        CDataSourceEntry dataSource;
        dataSource.type = c.type;
        dataSource.name = QString::fromLatin1(c.name);
        dataSource.driver = QString::fromLatin1(vtltest::kSqliteDriver);
        dataSource.attributes = {{QString::fromLatin1(c.key), QString::fromLatin1(c.value)}};
        // Write must give exactly the refusal that Check gives for the same entry, and the final
        // checks require that no file was touched.
        const QString refusal = DataSourceWriter::Write(dataSource);
        EXPECT_FALSE(refusal.isEmpty()) << c.name << " / " << c.key;
        EXPECT_EQ(refusal, DataSourceWriter::Check(dataSource));
    }
    // The ini file has to match byte for byte and the .dsn folder has to hold the same files.
    EXPECT_EQ(ReadAll(ini), before);
    EXPECT_EQ(QDir(TestEnvironment::get().fileDsnDir()).entryList(QDir::Files), files);
}

TEST_F(DataSourceWriterTest, SystemFileWithoutRightsIsRefusedInGerman)
{
    // A folder nobody may write in, not even root.
    const QByteArray previous = qgetenv("ODBCSYSINI");
    // Points the system ini directory at /proc/self for just the two calls. Both calls are
    // expected to fail to write odbc.ini there.
    qputenv("ODBCSYSINI", "/proc/self");
    const QString refusal = DataSourceWriter::Write(SqliteEntry(QStringLiteral("VtlEdited"), CZDSN::DSN_SYSTEM));
    const QString removal = DataSourceWriter::Remove(CZDSN(QString::fromLatin1(vtltest::kSqliteSystemDsn), CZDSN::DSN_SYSTEM));
    // Restored before the checks, so the last check and later tests use the real system directory
    // again.
    qputenv("ODBCSYSINI", previous);
    EXPECT_EQ(refusal, QStringLiteral("Sie haben keine Berechtigung, die Datei '/proc/self/odbc.ini' zu ändern. "
                                      "Es wurde nichts geändert."));
    // Removing from the unwritable system file gives the same refusal text as writing to it.
    EXPECT_EQ(removal, refusal);
    // The real system odbc.ini still holds its data source, so the refused removal changed
    // nothing.
    EXPECT_FALSE(Section(TestEnvironment::get().odbcSysIniDir() + "/odbc.ini",
                         QString::fromLatin1(vtltest::kSqliteSystemDsn)).isEmpty());
}

}
