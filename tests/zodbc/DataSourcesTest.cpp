// Data sources, drivers and the file-DSN directory against the driver manager of the test world.
#include "ZDataSources.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <odbcinst.h>

#include <algorithm>
#include <unistd.h>

namespace {

using namespace KELV::ODBC;
using vtltest::TestEnvironment;

// Full path of the file DSN that the test environment places in its file-DSN directory. Listings
// show it as "[Datei-DSN]: " followed by this path, so expectations build their entry from it.
QString FileDsnPath()
{
    return TestEnvironment::get().fileDsnDir() + QLatin1Char('/') + QLatin1String(vtltest::kFileDsnName);
}

// Maps each data source to its GetAsString text, in list order. A whole listing then compares as
// one QStringList, and a failure prints readable names.
QStringList Display(const QList<CZDSN>& list)
{
    QStringList texts;
    for (const CZDSN& dsn : list)
        texts.append(dsn.GetAsString());
    return texts;
}

// Removes the per-user file-DSN directory again, through the installer so that its cache of
// profile values forgets it too.
void ClearUserFileDsnDir()
{
    // Starts at ODBC_BOTH_DSN so the restore below still lands on both lists if reading the
    // current mode fails. The config mode is shared by every installer call, so each change here
    // is undone before returning.
    UWORD mode = ODBC_BOTH_DSN;
    SQLGetConfigMode(&mode);
    SQLSetConfigMode(ODBC_USER_DSN);
    // Only user mode makes this write go to the user's odbc.ini. The null value removes the key;
    // UserSettingComesBeforeTheDriverManagerSetting checks this by seeing the machine-wide
    // directory again afterwards.
    SQLWritePrivateProfileString("ODBC File DSN", "DefaultDSNDir", nullptr, "odbc.ini");
    SQLSetConfigMode(mode);
}

void Touch(const QString& path)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper only leaves Touch. The failure is recorded, but the calling
    // test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // Every file gets the same text, because which files are listed depends on their name and
    // type. The empty file in the fallback test is listed as well.
    file.write("[ODBC]\nDRIVER=SQLite3\n");
}

class DataSources : public ::testing::Test
{
protected:
    // Any test of this fixture may call SetFileDSNPath. Clearing the user setting here lets the
    // next test see the environment's default directory again.
    void TearDown() override { ClearUserFileDsnDir(); }
};

// Expected order: all user data sources, then all system ones, then the file DSNs. VtlTwin exists
// in both lists and shows once per kind, which gives eight entries: five user, two system and one
// file.
TEST_F(DataSources, UserThenSystemThenFileDataSources)
{
    QList<CZDSN> list;
    EXPECT_TRUE(GetDataSources(list));
    EXPECT_EQ(Display(list), QStringList({"[Benutzer-DSN]: VtlSqlite", "[Benutzer-DSN]: VtlTwin",
                                          "[Benutzer-DSN]: VtlPg", "[Benutzer-DSN]: VtlPgStream",
                                          "[Benutzer-DSN]: VtlMy", "[System-DSN]: VtlSqliteSys", "[System-DSN]: VtlTwin",
                                          "[Datei-DSN]: " + FileDsnPath()}));
}

TEST_F(DataSources, DriverFilterLeavesTheFileDataSources)
{
    struct Case
    {
        const char* driver;
        QStringList expected;
    };
    // Every case ends with the file entry, since the driver filter leaves file DSNs in.
    const QString file = "[Datei-DSN]: " + FileDsnPath();
    // The filter compares driver names with case. "sqlite3" matches neither SQLite3 source, so
    // only the file entry is left, the same as for a driver that does not exist.
    const Case cases[] = {
        {"SQLite3",
         {"[Benutzer-DSN]: VtlSqlite", "[Benutzer-DSN]: VtlTwin", "[System-DSN]: VtlSqliteSys",
          "[System-DSN]: VtlTwin", file}},
        {"PostgreSQL Unicode", {"[Benutzer-DSN]: VtlPg", "[Benutzer-DSN]: VtlPgStream", file}},
        {"sqlite3", {file}}, // the filter compares letter case
        {"No such driver", {file}},
    };
    for (const Case& c : cases) {
        QList<CZDSN> list;
        // GetDataSources answers true even when the filter matches no user or system source.
        EXPECT_TRUE(GetDataSources(list, QString::fromUtf8(c.driver)));
        EXPECT_EQ(Display(list), c.expected) << c.driver;
    }
}

TEST_F(DataSources, ListIsAppendedTo)
{
    // The seeded entry shows that GetDataSources appends. After it come VtlPg, VtlPgStream and the
    // file entry, which makes 4.
    QList<CZDSN> list = {USER_DSN(QStringLiteral("kept"))};
    GetDataSources(list, QStringLiteral("PostgreSQL Unicode"));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.first(), USER_DSN(QStringLiteral("kept")));
}

TEST_F(DataSources, SettingsSectionsAreNoDataSources)
{
    // The per-user file-DSN directory lives in a section of the user's odbc.ini, and the driver
    // manager's own settings may stand in a section "ODBC"; it lists both as data sources.
    ASSERT_TRUE(SetFileDSNPath(TestEnvironment::get().fileDsnDir()));
    // System mode makes the "ODBC" section land in the machine-wide odbc.ini. The mode goes back
    // to both right after.
    SQLSetConfigMode(ODBC_SYSTEM_DSN);
    ASSERT_TRUE(SQLWritePrivateProfileString("ODBC", "Trace", "No", "odbc.ini"));
    SQLSetConfigMode(ODBC_BOTH_DSN);
    QList<CZDSN> list;
    GetDataSources(list);
    // The section is removed right after listing, so later tests never see it in their listings.
    SQLSetConfigMode(ODBC_SYSTEM_DSN);
    SQLRemoveDSNFromIni("ODBC");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    EXPECT_FALSE(list.contains(SYSTEM_DSN(QStringLiteral("ODBC"))));
    // Joining with '|' lets one contains check cover the text of every entry. The user's file-DSN
    // section must not show up under any kind.
    EXPECT_FALSE(Display(list).join('|').contains(QStringLiteral("ODBC File DSN"))) << Display(list).join(QLatin1Char('|')).toStdString();
    // Eight is the count of the first test, so the two settings sections add nothing.
    EXPECT_EQ(list.size(), 8);
}

// A user and a system data source of one name that use different drivers.
class TwinDataSources : public ::testing::Test
{
protected:
    // One name for both data sources; it exists only while a TwinDataSources test runs.
    static constexpr const char* kName = "VtlTwinDrivers";

    void SetUp() override
    {
        // The user source uses PostgreSQL and the system one SQLite3, so the driver found tells
        // which list was searched.
        Write(ODBC_USER_DSN, "PostgreSQL Unicode");
        Write(ODBC_SYSTEM_DSN, "SQLite3");
    }
    void TearDown() override
    {
        // SQLRemoveDSNFromIni works on the list that the current mode selects, so the name is
        // removed from each list in turn.
        for (const UWORD mode : {ODBC_USER_DSN, ODBC_SYSTEM_DSN}) {
            SQLSetConfigMode(mode);
            SQLRemoveDSNFromIni(kName);
        }
        SQLSetConfigMode(ODBC_BOTH_DSN);
    }

private:
    // Registers the name with its driver in the list that mode selects, and writes the Driver key
    // explicitly. ASSERT_TRUE here leaves only Write, so SetUp carries on after a failure. The
    // mode is set back to both after each write.
    static void Write(UWORD mode, const char* driver)
    {
        SQLSetConfigMode(mode);
        ASSERT_TRUE(SQLWriteDSNToIni(kName, driver));
        ASSERT_TRUE(SQLWritePrivateProfileString(kName, "Driver", driver, "odbc.ini"));
        SQLSetConfigMode(ODBC_BOTH_DSN);
    }
};

// Each kind of CZDSN searches only its own list, and names match without regard to case. DSN_NONE
// searches both lists, the user list first.
TEST_F(TwinDataSources, EachTypeLooksIntoItsOwnList)
{
    const QString name = QString::fromLatin1(kName);
    struct Case
    {
        CZDSN dsn;
        bool found;
        const char* driver;
    };
    const Case cases[] = {
        {USER_DSN(name), true, "PostgreSQL Unicode"},
        {SYSTEM_DSN(name), true, "SQLite3"},
        {USER_DSN(name.toLower()), true, "PostgreSQL Unicode"}, // names compare without case
        {SYSTEM_DSN(name.toUpper()), true, "SQLite3"},
        {CZDSN(name, CZDSN::DSN_NONE), true, "PostgreSQL Unicode"}, // all of them, user ones first
        {USER_DSN(QStringLiteral("VtlSqliteSys")), false, ""},     // a system one only
        {SYSTEM_DSN(QStringLiteral("VtlPg")), false, ""},
        {CZDSN(FileDsnPath(), CZDSN::DSN_FILE), false, ""},
        {USER_DSN(QStringLiteral("NoSuchSource")), false, ""},
    };
    for (const Case& c : cases) {
        // Seeded with "stale" so the check sees that a miss empties the driver instead of leaving
        // the old value.
        QString driver = QStringLiteral("stale");
        // Worked cases: SYSTEM_DSN("VTLTWINDRIVERS") finds the system entry and yields SQLite3.
        // CZDSN with DSN_NONE meets the user entry first and yields "PostgreSQL Unicode". The file
        // DSN case is expected to answer false with an empty driver.
        EXPECT_EQ(GetDriverByDataSource(c.dsn, driver), c.found) << c.dsn.GetAsString().toStdString();
        EXPECT_EQ(driver, QString::fromUtf8(c.driver)) << c.dsn.GetAsString().toStdString();
    }

    QList<CZDSN> list;
    // Both kinds of the twin name appear in the listing, as VtlTwin does in the first test.
    GetDataSources(list);
    EXPECT_TRUE(list.contains(USER_DSN(name)));
    EXPECT_TRUE(list.contains(SYSTEM_DSN(name)));
}

TEST(Drivers, InstalledDriversInInstallerOrder)
{
    // The seed shows that GetDriverNames appends. The drivers follow it in the order the installer
    // reports them.
    QStringList drivers = {QStringLiteral("kept")};
    ASSERT_TRUE(GetDriverNames(drivers));
    EXPECT_EQ(drivers, QStringList({"kept", "SQLite3", "PostgreSQL Unicode", "PostgreSQL ANSI", "MariaDB Unicode"}));
}

TEST(Drivers, AttributesOfTheRealDrivers)
{
    struct Case
    {
        const char* driver;
        QStringList expected;
    };
    const Case cases[] = {
        {"SQLite3",
         {"Description=SQLite3 ODBC Driver", "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
          "UsageCount=1"}},
        {"PostgreSQL Unicode",
         {"Description=PostgreSQL ODBC driver (Unicode version)",
          "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so", "UsageCount=1"}},
        {"postgresql unicode", {}},
        {"No such driver", {}},
    };
    // GetDriverInfo adds the driver's attributes as "key=value" texts. It answers true even for an
    // unknown name, and then adds nothing. Driver names compare with case here, so "postgresql
    // unicode" finds nothing, unlike data source names in TwinDataSources.
    for (const Case& c : cases) {
        QStringList attributes;
        EXPECT_TRUE(GetDriverInfo(QString::fromUtf8(c.driver), attributes));
        EXPECT_EQ(attributes, c.expected) << c.driver;
    }
}

// Derives from DataSources only to inherit its TearDown, which clears the user file-DSN setting
// after each test.
class FileDsnDirectory : public DataSources
{
};

TEST_F(FileDsnDirectory, UserSettingComesBeforeTheDriverManagerSetting)
{
    const TestEnvironment& env = TestEnvironment::get();
    QString path;
    // Without a user setting, the directory comes from the FileDSNPath key of the machine-wide
    // odbcinst.ini.
    ASSERT_TRUE(GetFileDSNPath(path));
    EXPECT_EQ(path, env.fileDsnDir()); // FileDSNPath of odbcinst.ini

    // A space and letters beyond ASCII check that the path comes back from the profile file
    // unchanged.
    const QString own = env.root() + QStringLiteral("/eigene Datei-DSN €");
    ASSERT_TRUE(SetFileDSNPath(own));
    ASSERT_TRUE(GetFileDSNPath(path));
    EXPECT_EQ(path, own);

    // Written into the user's odbc.ini, nowhere else.
    QFile ini(env.userOdbcIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The exact section and key text expected in the user's odbc.ini.
    EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains("[ODBC File DSN]\nDefaultDSNDir=" + own));
    QFile system(env.odbcSysIniDir() + QStringLiteral("/odbcinst.ini"));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    // SetFileDSNPath must leave the machine-wide odbcinst.ini untouched.
    EXPECT_FALSE(system.readAll().contains("DefaultDSNDir"));

    // Once the user value is removed, the lookup falls back to the machine-wide setting again.
    ClearUserFileDsnDir();
    ASSERT_TRUE(GetFileDSNPath(path));
    EXPECT_EQ(path, env.fileDsnDir());
}

TEST_F(FileDsnDirectory, LineBreaksCannotAddLinesToTheSettings)
{
    const QString before = TestEnvironment::get().root() + QStringLiteral("/before");
    // A valid path is set first, so the check below can see that rejected calls leave it
    // unchanged.
    ASSERT_TRUE(SetFileDSNPath(before));
    // A line feed, or a lone carriage return, would let the value start a new line in odbc.ini.
    // SetFileDSNPath must refuse both.
    for (const char* bad : {"/tmp/x\n[Evil]\nDriver=SQLite3", "/tmp/x\rDriver=y"})
        EXPECT_FALSE(SetFileDSNPath(QString::fromUtf8(bad))) << bad;
    QString path;
    GetFileDSNPath(path);
    EXPECT_EQ(path, before);
    QList<CZDSN> list;
    GetDataSources(list);
    // The "[Evil]" text must not have become a data source.
    EXPECT_FALSE(list.contains(USER_DSN(QStringLiteral("Evil"))));
}

TEST_F(FileDsnDirectory, DsnFilesOfTheDirectory)
{
    const QString dir = TestEnvironment::get().root() + QStringLiteral("/own-dsn");
    // A directory named like a DSN file checks that only regular files count.
    QDir().mkpath(dir + QStringLiteral("/folder.dsn"));
    for (const char* name : {"a.dsn", "B.DSN", "Grüße.dsn", "c.txt", "dsn", "d.dsn.bak", ".hidden.dsn"})
        Touch(dir + QLatin1Char('/') + QString::fromUtf8(name));
    ASSERT_TRUE(SetFileDSNPath(dir));

    QStringList paths = {QStringLiteral("kept")};
    EXPECT_TRUE(GetFileDSN(paths));
    // The seed stays first and the found paths follow it.
    ASSERT_EQ(paths.takeFirst(), QStringLiteral("kept"));
    // Directory order is not fixed, so the paths are sorted. QString compares UTF-16 code units,
    // which puts ".hidden.dsn" ('.' 0x2E) before "Grüße.dsn" ('G' 0x47) before "a.dsn" ('a' 0x61).
    std::sort(paths.begin(), paths.end());
    // "B.DSN" is left out because the suffix compares with case, while the hidden file is kept.
    QStringList expected;
    // Only regular files ending in ".dsn" exactly: unixODBC opens nothing else.
    for (const char* name : {".hidden.dsn", "Grüße.dsn", "a.dsn"})
        expected.append(dir + QLatin1Char('/') + QString::fromUtf8(name));
    EXPECT_EQ(paths, expected);

    // The listing of data sources takes them as they are, whatever the driver filter.
    QList<CZDSN> list;
    // With a driver that matches nothing, exactly these three file entries remain.
    GetDataSources(list, QStringLiteral("No such driver"));
    EXPECT_EQ(list.size(), expected.size());
    for (const CZDSN& dsn : std::as_const(list))
        EXPECT_TRUE(dsn.IsFileDSN() && expected.contains(dsn.GetDSN())) << dsn.GetAsString().toStdString();
}

TEST_F(FileDsnDirectory, MissingDirectoryListsNothing)
{
    // SetFileDSNPath accepts a directory that does not exist. GetFileDSN then answers true and
    // appends nothing.
    ASSERT_TRUE(SetFileDSNPath(TestEnvironment::get().root() + QStringLiteral("/does-not-exist")));
    QStringList paths;
    EXPECT_TRUE(GetFileDSN(paths));
    EXPECT_TRUE(paths.isEmpty());
}

// The driver manager keeps profile values for some seconds, and the machine-wide value was
// already read in this process; a fresh process sees the changed odbcinst.ini at once.
TEST(FileDsnDirectoryFallback, DocumentsFolderWhenNothingIsSet)
{
    // In threadsafe style, a death test runs its child by re-executing the test binary. The child
    // starts with a fresh driver manager and no cached profile values.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child removes the FileDSNPath line from odbcinst.ini and creates the Documents folder
    // with an empty Dokument.dsn. It expects GetFileDSNPath to report that folder, inside the
    // environment's home, and GetFileDSN to list that one file. Exit code 3 means the setup failed
    // and 1 a mismatch. _exit skips static destructors, and the printed line explains a failure,
    // since "" matches any stderr text.
    EXPECT_EXIT(
        {
            const TestEnvironment& env = TestEnvironment::get();
            QFile ini(env.odbcSysIniDir() + QStringLiteral("/odbcinst.ini"));
            if (!ini.open(QIODevice::ReadOnly))
                _exit(3);
            QString text = QString::fromUtf8(ini.readAll());
            ini.close();
            text.replace(QRegularExpression(QStringLiteral("FileDSNPath=[^\n]*\n")), QString());
            if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
                _exit(3);
            ini.write(text.toUtf8());
            ini.close();

            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QDir().mkpath(documents);
            QFile dsn(documents + QStringLiteral("/Dokument.dsn"));
            dsn.open(QIODevice::WriteOnly);
            dsn.close();

            QString path;
            QStringList files;
            const bool found = GetFileDSNPath(path);
            GetFileDSN(files);
            fprintf(stderr, "path=%s files=%s\n", qPrintable(path), qPrintable(files.join('|')));
            const bool ok = found && path == documents && documents.startsWith(env.home())
                         && files == QStringList({documents + QStringLiteral("/Dokument.dsn")});
            TestEnvironment::tearDown();
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Stands in for the desktop's data source dialog.
class ScriptedChooser : public CZDSNChooser
{
public:
    // Registers itself as the global chooser on construction and unregisters on destruction. Each
    // instance must therefore live across the SelectDSN calls it answers, and only one should
    // exist at a time.
    explicit ScriptedChooser(QString answer, bool cancel = false) : m_answer(std::move(answer)), m_cancel(cancel)
    {
        SetDSNChooser(this);
    }
    // WithoutChooserNothingHappens relies on the chooser being null again after every scripted one
    // is gone.
    ~ScriptedChooser() override { SetDSNChooser(nullptr); }

    // Records each call. On cancel it returns false without touching chosen; otherwise it hands
    // back the scripted answer.
    bool ChooseDataSource(QObject* owner, const QString& connectString, QString& chosen) override
    {
        ++calls;
        seenOwner = owner;
        seenConnectString = connectString;
        if (m_cancel)
            return false;
        chosen = m_answer;
        return true;
    }

    // Public, so tests can check what SelectDSN passed in.
    int calls = 0;
    QObject* seenOwner = nullptr;
    QString seenConnectString;

private:
    QString m_answer;
    bool m_cancel;
};

TEST(SelectDSN, WithoutChooserNothingHappens)
{
    // Holds only if every earlier ScriptedChooser has unregistered itself.
    ASSERT_EQ(GetDSNChooser(), nullptr);
    QString connect = QStringLiteral("DSN=VtlSqlite");
    // With no chooser, SelectDSN answers false and leaves the string as it was.
    EXPECT_FALSE(SelectDSN(nullptr, connect));
    EXPECT_EQ(connect, QStringLiteral("DSN=VtlSqlite"));
}

TEST(SelectDSN, CancelLeavesTheString)
{
    ScriptedChooser chooser(QStringLiteral("DSN=VtlSqlite"), true);
    QObject owner;
    QString connect = QStringLiteral("DSN=Start");
    // SelectDSN passes its owner and the current string to the chooser, and a cancel leaves the
    // string unchanged.
    EXPECT_FALSE(SelectDSN(&owner, connect));
    EXPECT_EQ(connect, QStringLiteral("DSN=Start"));
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(chooser.seenOwner, &owner);
    EXPECT_EQ(chooser.seenConnectString, QStringLiteral("DSN=Start"));
}

TEST(SelectDSN, CompletedConnectionString)
{
    const TestEnvironment& env = TestEnvironment::get();
    struct Case
    {
        QString chosen;
        QString startsWith;
        QString contains;
    };
    // The chooser returns only the DSN or FILEDSN part, and SelectDSN is expected to complete it
    // with keys such as Database. The file DSN case has no prefix to check; an empty startsWith
    // always matches.
    const Case cases[] = {
        {QStringLiteral("DSN=VtlSqlite"), QStringLiteral("DSN=VtlSqlite;"), "Database=" + env.sqliteDatabase()},
        {QStringLiteral("DSN=VtlSqliteSys"), QStringLiteral("DSN=VtlSqliteSys;"), "Database=" + env.systemDatabase()},
        {"FILEDSN=" + FileDsnPath(), QString(), "Database=" + env.fileDsnDatabase()},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so each case registers its own chooser and unregisters it
        // before the next.
        ScriptedChooser chooser(c.chosen);
        QString connect;
        EXPECT_TRUE(SelectDSN(nullptr, connect)) << c.chosen.toStdString();
        EXPECT_TRUE(connect.startsWith(c.startsWith)) << connect.toStdString();
        EXPECT_TRUE(connect.contains(c.contains)) << connect.toStdString();
    }
}

TEST(SelectDSN, LongConnectionStringIsNotCut)
{
    // The driver echoes a long database path and password: more than the first answer buffer.
    QString dir = TestEnvironment::get().root();
    // Three directory levels of 130 letters ('a', 'b', 'c') add 393 characters to the path, and
    // the password adds 500. The completed string is therefore expected to pass 1024 characters.
    for (int i = 0; i < 3; ++i)
        dir += QLatin1Char('/') + QString(130, QChar(u'a' + i));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString database = dir + QStringLiteral("/lang.db");
    const QString password(500, QLatin1Char('p'));
    ScriptedChooser chooser("DRIVER=SQLite3;Database=" + database + ";PWD=" + password);
    QString connect;
    QStringList errors;
    // The error list is passed so that the driver's messages show if the connection fails.
    ASSERT_TRUE(SelectDSN(nullptr, connect, &errors)) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(connect.size(), 1024);
    EXPECT_TRUE(connect.contains("Database=" + database + QLatin1Char(';'))) << connect.toStdString();
    // The password must come last and whole, so nothing was cut from the end.
    EXPECT_TRUE(connect.endsWith("PWD=" + password)) << connect.toStdString();
}

TEST(SelectDSN, FailedConnectionKeepsTheStringAndTellsWhy)
{
    // An unknown DSN makes the connection fail. SelectDSN answers false, keeps the old string and
    // appends one error text.
    ScriptedChooser chooser(QStringLiteral("DSN=NoSuchSource"));
    QString connect = QStringLiteral("DSN=Start");
    QStringList errors;
    EXPECT_FALSE(SelectDSN(nullptr, connect, &errors));
    EXPECT_EQ(connect, QStringLiteral("DSN=Start"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Data source name not found"))) << errors.first().toStdString();
}

TEST(SelectDSN, PostgresWithLogin)
{
    // Runs only with the PostgreSQL setup that VTL_REQUIRE_POSTGRES checks for.
    VTL_REQUIRE_POSTGRES();
    const TestEnvironment& env = TestEnvironment::get();
    ScriptedChooser chooser(env.pgConnectString());
    QString connect;
    ASSERT_TRUE(SelectDSN(nullptr, connect));
    // The completed string is expected to name DSN=VtlPg first.
    EXPECT_TRUE(connect.startsWith(QStringLiteral("DSN=VtlPg;"))) << connect.toStdString();
    // The check ignores case in both the key and the value.
    EXPECT_TRUE(connect.contains("DATABASE=" + env.pgDatabase(), Qt::CaseInsensitive)) << connect.toStdString();
}

}
