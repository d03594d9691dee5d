// The connection registry: connects and disconnects with their reports, the login flow by
// option, the "connections" section, and remembered passwords in the keyring only.
#include "catalog/ConnectUI.h"
#include "catalog/Process.h"
#include "catalog/ZConnections.h"
#include "catalog/Schema.h"
#include "catalog/ZDatabase.h"
#include "config/VtlConfig.h"
#include "config/Xml.h"
#include "settings/OptionsManager.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

using vtltest::ReportCollector;
using vtltest::TestEnvironment;

// True only when VTL_IN_SESSION_BUS is exactly "1" and VTL_EXPECT_NO_KEYRING is not set at all.
// The keyring tests branch on it, so the same test checks the stored-secret path in a run with a
// session bus and the fallback path in every other run.
bool KeyringExpected()
{
    return qEnvironmentVariable("VTL_IN_SESSION_BUS") == QLatin1String("1")
        && !qEnvironmentVariableIsSet("VTL_EXPECT_NO_KEYRING");
}

// Headless, but it counts the dialogs that would have been shown and can play the login dialog.
class ProbeUI : public CZHeadlessConnectUI
{
public:
    // Both counters only ever grow. Tests compare them before and after a connect to prove whether
    // the login dialog or the connect worker was reached; a refused login still counts as one
    // login.
    int logins = 0;
    int workers = 0;
    // False by default, so until a test sets it every login dialog behaves like a cancel.
    bool acceptLogin = false;
    QString typedUser;
    QString typedPassword;
    // Copied into m_savePassword when a login is accepted, playing the user's "Passwort merken"
    // tick.
    bool rememberPassword = false;
    // Hold what the most recent worker call was given; each new worker overwrites them.
    QString header;
    QString message;
    // Starts at -2 and keeps that value until RunWorker runs once.
    int timeout = -2;

    // Counts first, so a cancelled dialog is counted too. On refusal the entry is left exactly as
    // the registry passed it in; on acceptance user, password and remember flag are overwritten
    // with the typed values, as a user typing into the real dialog would.
    bool EditLogin(CZConnectionInfo& entry) override
    {
        ++logins;
        if (!acceptLogin)
            return false;
        entry.m_user = typedUser;
        entry.m_password = typedPassword;
        entry.m_savePassword = rememberPassword;
        return true;
    }
    // Records the dialog's header, message and seconds, then hands the worker on to the headless
    // base class, so the connect really runs while the test can still see what the progress dialog
    // would have shown.
    bool RunWorker(std::unique_ptr<CProcess> worker, const QString& h, const QString& m, int seconds,
                   QString& errorText) override
    {
        ++workers;
        header = h;
        message = m;
        timeout = seconds;
        return CZHeadlessConnectUI::RunWorker(std::move(worker), h, m, seconds, errorText);
    }
};

// Each test gets its own temporary directory and config path. Registries are built per test
// through NewRegistry, and all of them share the one ProbeUI and the two collectors.
class Connections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The config path is taken from the directory, so an invalid temporary directory must stop
        // the test before any file is written.
        ASSERT_TRUE(dir.isValid());
        configFile = dir.filePath(QStringLiteral("vtl.config"));
        // From here on, reports sent to the program's main receiver land in console; TearDown
        // removes it again so no later code reports into a destroyed collector.
        SetMainReportReceiver(&console);
    }
    void TearDown() override { SetMainReportReceiver(nullptr); }

    // The registry reports to window, writes the test's own config file, uses the ProbeUI, and
    // keeps secrets under a test-only store name. openDB is set to 2, which LoginDialogByOption
    // shows connects without the login dialog, so tests that set no mode never stop at a login.
    // The unique_ptr lets a test destroy the registry on purpose and watch what it reports while
    // closing.
    std::unique_ptr<CZConnections> NewRegistry()
    {
        auto registry = std::make_unique<CZConnections>(&window);
        registry->SetConfigFile(configFile);
        registry->SetConnectUI(&ui);
        registry->SetSecretStore(CZSecretStore(QStringLiteral("Vantrel-Test-Connections"), 10000));
        CZConnectOptions options;
        options.openDB = 2;
        registry->SetOptions(options);
        return registry;
    }

    // Yields an empty string when the file cannot be opened, for example before any save, so the
    // contains() checks simply fail.
    QString ConfigText() const
    {
        QFile file(configFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Overwrites the whole config file with only the given text inside the root element. A failed
    // open records a fatal failure and leaves this helper without writing.
    void WriteConfig(const QString& connections) const
    {
        QFile file(configFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>%1</vtl.config>\n")
                       .arg(connections)
                       .toUtf8());
    }

    // window takes the registry's own reports, console those sent to the main receiver. Because ui
    // is shared, its counters add up over every registry of one test unless the test resets it.
    QTemporaryDir dir;
    QString configFile;
    ReportCollector window;
    ReportCollector console;
    ProbeUI ui;
};

// The twin constants use the same name once as a user and once as a system data source, to show
// that the data source type is part of a connection's key.
const CZDSN kUser = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
const CZDSN kSystem = SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn));
const CZDSN kTwinUser = USER_DSN(QString::fromLatin1(vtltest::kSharedNameDsn));
const CZDSN kTwinSystem = SYSTEM_DSN(QString::fromLatin1(vtltest::kSharedNameDsn));

// Three connects, each with noLoginDialog, so no dialog is shown but the worker still runs each
// time. The ui fields therefore describe only the last connect, to kTwinUser. The timeout of 15
// comes from the options default, because NewRegistry sets only openDB.
TEST_F(Connections, ConnectDisconnectCountAndReports)
{
    auto registry = NewRegistry();
    for (const CZDSN& dsn : {kUser, kSystem, kTwinUser})
        ASSERT_TRUE(registry->Connect(dsn, true)) << dsn.GetAsString().toStdString();
    EXPECT_EQ(registry->GetCount(), 3);
    EXPECT_EQ(ui.header, QStringLiteral("Verbindungsaufbau..."));
    EXPECT_EQ(ui.message, QStringLiteral("Stelle Verbindung mit Datenquelle 'VtlTwin' her. Bitte warten."));
    EXPECT_EQ(ui.timeout, 15);
    // One success report per connect in the window, with the connection's DSN as its source.
    ASSERT_EQ(window.reports.size(), 3);
    EXPECT_EQ(window.reports.at(2).GetSource(), kTwinUser.GetAsString());
    EXPECT_EQ(window.reports.at(2).GetMessageText(), QStringLiteral("Verbindung erfolgreich hergestellt."));
    EXPECT_EQ(console.reports.size(), 3);  // also to the console

    // The same name as user and as system data source are two connections.
    EXPECT_TRUE(registry->IsConnected(kTwinUser));
    // Connecting the user data source must not make the system one of the same name count as
    // connected.
    EXPECT_FALSE(registry->IsConnected(kTwinSystem));
    ASSERT_TRUE(registry->GetDatabase(kTwinUser));
    EXPECT_EQ(registry->GetDatabase(kTwinUser)->GetDBMSName(), QStringLiteral("SQLite"));

    // The first disconnect closes the connection and reports it. A second one finds nothing open,
    // returns false, and the connection is gone from the registry.
    EXPECT_TRUE(registry->Disconnect(kSystem));
    EXPECT_EQ(registry->GetCount(), 2);
    EXPECT_EQ(window.reports.last().GetMessageText(), QStringLiteral("Verbindung erfolgreich beendet."));
    EXPECT_EQ(window.reports.last().GetSource(), kSystem.GetAsString());
    EXPECT_FALSE(registry->Disconnect(kSystem));
    EXPECT_FALSE(registry->GetDatabase(kSystem));

    // The registry closes what is left when it goes, each with its report.
    window.reports.clear();
    // Destroying the registry closes the two connections still open, and each close sends its own
    // report, so the window sees exactly two.
    registry.reset();
    EXPECT_EQ(window.texts().filter(QStringLiteral("Verbindung erfolgreich beendet.")).size(), 2);
}

// The desktop's connections read the table list for the tree at once; vtlsl's keep no catalog,
// so neither a connect nor a refresh after DDL reads one.
TEST_F(Connections, ACatalogIsKeptOnlyWhenAsked)
{
    // Created straight through the driver before the loop, so the catalog has a known table to
    // find.
    ASSERT_EQ(vtltest::execDirect(vtltest::TestEnvironment::sqliteConnectString(vtltest::TestEnvironment::get().sqliteDatabase()),
                                  {QStringLiteral("CREATE TABLE IF NOT EXISTS keep_catalog(id INTEGER)")}),
              QString());
    // Each pass uses a fresh registry, so the second pass does not see the first pass's connection
    // or catalog.
    for (const bool keep : {true, false}) {
        auto registry = NewRegistry();
        CZConnectOptions options = registry->GetOptions();
        options.keepCatalog = keep;
        registry->SetOptions(options);
        ASSERT_TRUE(registry->Connect(kUser, true));
        CZDatabase* database = registry->GetDatabase(kUser);
        ASSERT_NE(database, nullptr);
        // A schema object exists only when keepCatalog is set, and only then can a refresh read
        // one.
        EXPECT_EQ(database->GetSchema() != nullptr, keep);
        if (keep) {
            QStringList tables;
            database->GetSchema()->GetTableNames(tables);
            EXPECT_TRUE(tables.contains(QStringLiteral("keep_catalog"))) << tables.join(u',').toStdString();
        }
        EXPECT_EQ(database->RefreshCatalog(), keep);
    }
}

// openDB 0 uses the login dialog. The first connect shows it once and runs one worker.
TEST_F(Connections, SecondConnectOfAnOpenSourceIsRefusedWithoutDialog)
{
    auto registry = NewRegistry();
    CZConnectOptions options;
    options.openDB = 0;
    registry->SetOptions(options);
    ui.acceptLogin = true;
    ASSERT_TRUE(registry->Connect(kUser, false));
    EXPECT_EQ(ui.logins, 1);
    EXPECT_EQ(ui.workers, 1);
    CZDatabase* first = registry->GetDatabase(kUser);
    // A data source that is already open is refused before any dialog or worker, with or without
    // noLoginDialog. The existing connection object stays registered as it was.
    for (const bool noDialog : {false, true})
        EXPECT_FALSE(registry->Connect(kUser, noDialog));
    EXPECT_EQ(ui.logins, 1);
    EXPECT_EQ(ui.workers, 1);
    EXPECT_EQ(registry->GetDatabase(kUser), first);
    EXPECT_EQ(registry->GetCount(), 1);
}

// The loginTimeout of 7 must reach the worker as its seconds, in place of the default.
TEST_F(Connections, LoginDialogByOption)
{
    auto registry = NewRegistry();
    CZConnectOptions options;
    options.openDB = 0;
    options.loginTimeout = 7;
    registry->SetOptions(options);

    // Cancelled login: nothing opens, nothing is said.
    EXPECT_FALSE(registry->Connect(kUser, false));
    EXPECT_EQ(ui.logins, 1);
    // A cancel stops before the worker, sends no report, and stores no connection entry.
    EXPECT_EQ(ui.workers, 0);
    EXPECT_EQ(registry->GetCount(), 0);
    EXPECT_TRUE(window.reports.isEmpty());
    EXPECT_FALSE(registry->GetConnectionInfo(kUser));

    // Accepted: the typed entry is remembered (without its password) and the connect runs.
    ui.acceptLogin = true;
    ui.typedUser = QStringLiteral("anna");
    ui.typedPassword = QStringLiteral("nicht-gemerkt");
    // The password typed in the dialog opens the connection but is not kept in the stored entry,
    // because rememberPassword is false.
    ASSERT_TRUE(registry->Connect(kUser, false));
    EXPECT_EQ(ui.timeout, 7);
    const CZConnectionInfo* stored = registry->GetConnectionInfo(kUser);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->m_user, QStringLiteral("anna"));
    EXPECT_TRUE(stored->m_password.isEmpty());
    QString dbms;
    // After a successful connect the stored entry's info holds facts read from the connection,
    // here the DBMS name.
    EXPECT_TRUE(stored->m_info.GetValue(QStringLiteral("DBMS"), dbms));
    EXPECT_EQ(dbms, QStringLiteral("SQLite"));

    // The other modes and noLoginDialog never show the login dialog.
    for (const int mode : {1, 2}) {
        options.openDB = mode;
        registry->SetOptions(options);
        // Disconnect first, because a second connect to an open data source would be refused
        // before any dialog.
        registry->Disconnect(kUser);
        const int before = ui.logins;
        // Mode 1 asks the driver's dialog, which nobody registered here: like a cancel.
        EXPECT_EQ(registry->Connect(kUser, false), mode == 2) << mode;
        EXPECT_EQ(ui.logins, before);
    }
    // Back in mode 0, noLoginDialog alone must keep the dialog away, and the connect still
    // succeeds.
    options.openDB = 0;
    registry->SetOptions(options);
    registry->Disconnect(kUser);
    const int before = ui.logins;
    EXPECT_TRUE(registry->Connect(kUser, true));
    EXPECT_EQ(ui.logins, before);
}

// The password holds ';' and '}', which separate and quote values in an ODBC connect string. The
// checks show that the failure report, taken from the driver, never repeats it.
TEST_F(Connections, FailedConnectReportsTheDriverAndRegistersNothing)
{
    auto registry = NewRegistry();
    const CZDSN missing = USER_DSN(QStringLiteral("GibtEsNicht"));
    CZConnectionInfo entry(missing);
    entry.m_user = QStringLiteral("u");
    entry.m_password = QStringLiteral("Fehl;Versuch}1");
    EXPECT_FALSE(registry->Connect(entry, true));
    EXPECT_EQ(registry->GetCount(), 0);
    ASSERT_EQ(window.reports.size(), 1);
    const CZReport& report = window.reports.first();
    EXPECT_EQ(report.GetKind(), CZReport::KindError);
    EXPECT_EQ(report.GetSource(), missing.GetAsString());
    EXPECT_FALSE(report.GetMessageText().isEmpty());
    // Only the report's text is searched, because the report's source is the DSN and holds no
    // password.
    EXPECT_FALSE(report.GetText().contains(QStringLiteral("Fehl;Versuch}1")));
    // The caller's entry is untouched; the registry did not keep the password.
    EXPECT_FALSE(registry->GetConnectionInfo(missing));
}

// Entry a sets every field written as an attribute. Entry b keeps the defaults. The entry without
// a data source is dropped. Only kSystem is connected, so only b gets DBMS facts in its info
// attribute before the save.
TEST_F(Connections, SectionWrittenInOrderAndReadBack)
{
    {
        auto registry = NewRegistry();
        CZConnectionInfo a(kUser);
        a.m_user = QStringLiteral("anna");
        a.m_cursorLib = false;
        a.m_schema = QStringLiteral("main");
        a.m_catalog = QStringLiteral("cat");
        registry->SetConnectionInfo(a);
        CZConnectionInfo b(kSystem);
        registry->SetConnectionInfo(b);
        CZConnectionInfo invalid;  // no data source: ignored
        invalid.m_user = QStringLiteral("x");
        registry->SetConnectionInfo(invalid);
        ASSERT_TRUE(registry->Connect(kSystem, true));
        registry->SaveConnections();
    }
    const QString text = ConfigText();
    // Checks the exact attribute order the writer uses and that a, never connected, has an empty
    // info.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<dsn type=\"0\" uid=\"anna\" savepwd=\"0\" cursorlib=\"0\" info=\"\" schema=\"main\" catalog=\"cat\">VtlSqlite</dsn>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<dsn type=\"1\" uid=\"\" savepwd=\"0\" cursorlib=\"1\" info=\"DBMS=SQLite")))
        << text.toStdString();
    // Two elements, not three, because the entry without a data source was never stored.
    EXPECT_EQ(text.count(QStringLiteral("<dsn ")), 2);

    auto registry = NewRegistry();
    registry->LoadConnections();
    const CZConnectionInfo* a = registry->GetConnectionInfo(kUser);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->m_user, QStringLiteral("anna"));
    EXPECT_FALSE(a->m_cursorLib);
    EXPECT_EQ(a->m_schema, QStringLiteral("main"));
    EXPECT_EQ(a->m_catalog, QStringLiteral("cat"));
    // Info is written but not loaded, so the DBMS facts are gathered again on the next connect.
    EXPECT_TRUE(a->m_info.IsEmpty());  // the facts are not read back
    const CZConnectionInfo* b = registry->GetConnectionInfo(kSystem);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->m_schema.isEmpty());
    // b was saved with cursorlib="1", the default, and reads back that way.
    EXPECT_TRUE(b->m_cursorLib);
}

// As a file writer escapes an attribute value, control characters included.
QString XmlEscaped(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QLatin1Char('<') || c == QLatin1Char('&') || c == QLatin1Char('"'))
            result += QStringLiteral("&#%1;").arg(int(c.unicode()));
        else
            result += c;
    }
    return result;
}

// A legacy password moves into the keyring; until the keyring has it, the file keeps the only copy.
TEST_F(Connections, LegacyPasswordsMoveToTheKeyringAndAreNeverLost)
{
    // Scramble under the same mask is its own inverse, and the scrambled form differs from the
    // plain one. The user entry has savepwd 0, so its pwd must not be taken. The system entry has
    // savepwd 1 and holds the scrambled password, escaped the way the writer would escape it.
    const std::uint8_t mask = CZConnectOptions().legacyPasswordMask;
    const QString legacy = QStringLiteral("alt;Pw}");
    const QString scrambled = CZConnectionInfo::Scramble(legacy, mask);
    ASSERT_NE(scrambled, legacy);
    EXPECT_EQ(CZConnectionInfo::Scramble(scrambled, mask), legacy);
    WriteConfig(QStringLiteral("<connections>"
                               "<dsn type=\"0\" uid=\"u\" savepwd=\"0\" pwd=\"zzz\">VtlSqlite</dsn>"
                               "<dsn type=\"1\" uid=\"s\" savepwd=\"1\" pwd=\"%1\">VtlSqliteSys</dsn>"
                               "<other>x</other>"
                               "</connections>")
                    .arg(XmlEscaped(scrambled)));
    auto registry = NewRegistry();
    registry->LoadConnections();
    const CZConnectionInfo* user = registry->GetConnectionInfo(kUser);
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->m_password.isEmpty());
    const CZConnectionInfo* system = registry->GetConnectionInfo(kSystem);
    ASSERT_TRUE(system);
    // Loading unscrambles the legacy password and marks it as still to be moved into the keyring.
    EXPECT_EQ(system->m_password, legacy);
    EXPECT_TRUE(system->m_secretPending);
    // An element that is no "dsn" is kept under the empty key.
    ASSERT_TRUE(registry->GetConnectionInfo(CZDSN()));

    // The save drops the user entry's old pwd and never writes the plain password. The entry kept
    // under the empty key is written back too, which makes three dsn elements.
    registry->SaveConnections();
    const QString text = ConfigText();
    EXPECT_FALSE(text.contains(QStringLiteral("pwd=\"zzz\"")));
    EXPECT_FALSE(text.contains(legacy.toHtmlEscaped()));
    EXPECT_EQ(text.count(QStringLiteral("<dsn ")), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("uid=\"s\" savepwd=\"1\""))) << text.toStdString();

    // With a keyring the move succeeds: the pwd attribute is gone, the copy in memory is cleared,
    // and the secret comes back through LoadSecret.
    if (KeyringExpected()) {
        EXPECT_FALSE(text.contains(QStringLiteral(" pwd=\"")));
        EXPECT_TRUE(registry->GetConnectionInfo(kSystem)->m_password.isEmpty());
        CZConnectionInfo probeEntry(kSystem);
        ASSERT_TRUE(registry->LoadSecret(probeEntry));
        EXPECT_EQ(probeEntry.m_password, legacy);
    } else {
        // No keyring: the scrambled copy stays as it was, and a restart still finds the password.
        EXPECT_TRUE(text.contains(QStringLiteral("pwd=\"%1\"").arg(XmlEscaped(scrambled)))) << text.toStdString();
        // A fresh registry reading the same file stands in for a restart and must still unscramble
        // the password.
        auto restarted = NewRegistry();
        restarted->LoadConnections();
        ASSERT_TRUE(restarted->GetConnectionInfo(kSystem));
        EXPECT_EQ(restarted->GetConnectionInfo(kSystem)->m_password, legacy);
    }
}

// Reports are cleared after the connect, so the warnings collected come only from the save and
// from the registry closing its connection. The password never reaches the config file in either
// branch.
TEST_F(Connections, RememberedPasswordLivesInTheKeyringOnly)
{
    const QString secret = QStringLiteral("Merk;mich}=1");
    CZConnectOptions options;
    options.openDB = 0;
    {
        auto registry = NewRegistry();
        registry->SetOptions(options);
        ui.acceptLogin = true;
        ui.typedUser = QStringLiteral("anna");
        ui.typedPassword = secret;
        ui.rememberPassword = true;
        ASSERT_TRUE(registry->Connect(kUser, false));
        window.reports.clear();
        console.reports.clear();
        registry->SaveConnections();
    }
    QList<CZReport> warnings;
    for (const CZReport& report : window.reports) {
        if (report.GetKind() == CZReport::KindWarning)
            warnings.append(report);
    }
    const QString text = ConfigText();
    EXPECT_FALSE(text.contains(QStringLiteral("Merk")));
    EXPECT_FALSE(text.contains(QStringLiteral(" pwd=\"")));

    // Without a keyring the only trace of the password is one warning that does not contain it.
    // savepwd stays 1 so the user's choice survives.
    if (!KeyringExpected()) {
        // No Secret Service: a warning; the password is not kept anywhere, and "Passwort merken"
        // stays as the user set it.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().GetMessageText().contains(QStringLiteral("kann nicht gemerkt werden")));
        EXPECT_FALSE(warnings.first().GetText().contains(secret));
        EXPECT_TRUE(text.contains(QStringLiteral("uid=\"anna\" savepwd=\"1\"")));
        return;
    }
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("uid=\"anna\" savepwd=\"1\"")));

    // A new registry (a restart) finds the password again and offers it to the login dialog.
    class Capture : public ProbeUI
    {
    public:
        // Records the password in the entry handed to the dialog, which is what the registry found
        // in the keyring.
        QString offered;
        bool EditLogin(CZConnectionInfo& entry) override
        {
            offered = entry.m_password;
            return ProbeUI::EditLogin(entry);
        }
    } capture;
    auto registry = NewRegistry();
    registry->SetOptions(options);
    registry->SetConnectUI(&capture);
    registry->LoadConnections();
    ASSERT_TRUE(registry->GetConnectionInfo(kUser));
    // Loading the section does not fetch the secret; it first shows up in the entry offered to the
    // login dialog during the connect.
    EXPECT_TRUE(registry->GetConnectionInfo(kUser)->m_password.isEmpty());
    capture.acceptLogin = true;
    capture.typedUser = QStringLiteral("anna");
    capture.typedPassword = secret;
    capture.rememberPassword = false;  // untick "Passwort merken"
    ASSERT_TRUE(registry->Connect(kUser, false));
    EXPECT_EQ(capture.offered, secret);
    CZConnectionInfo probe(kUser);
    // Accepting the dialog with the tick removed deletes the stored secret, so LoadSecret then
    // finds nothing.
    EXPECT_FALSE(registry->LoadSecret(probe));  // unticking deleted the secret
}

// FromOptions carries each value over from the option groups of the options manager; every value
// set here differs from its default.
TEST_F(Connections, OptionsFromTheOptionGroups)
{
    COptionsManager manager;
    manager.m_logInOut.m_openDB = 2;
    manager.m_logInOut.m_loadCursorLib = false;
    manager.m_logInOut.m_loginTimeout = 33;
    manager.m_sql.m_quotes = false;
    const CZConnectOptions options = CZConnectOptions::FromOptions(manager);
    EXPECT_EQ(options.openDB, 2);
    EXPECT_FALSE(options.loadCursorLib);
    EXPECT_EQ(options.loginTimeout, 33);
    EXPECT_FALSE(options.quotes);
}

// Everything a connect with a password leaves behind: files of the test world and reports.
void ExpectNowhere(const QString& password, const QStringList& roots, const QList<CZReport>& reports)
{
    const QByteArray utf8 = password.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
    const QByteArray scrambled = CZConnectionInfo::Scramble(password, CZConnectOptions().legacyPasswordMask).toUtf8();
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The keyring keeps its own encrypted file; that is where the secret belongs.
            if (path.contains(QStringLiteral("/keyrings/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            EXPECT_FALSE(content.contains(utf8)) << path.toStdString();
            EXPECT_FALSE(content.contains(utf16)) << path.toStdString();
            EXPECT_FALSE(content.contains(scrambled)) << path.toStdString();
        }
    }
    for (const CZReport& report : reports) {
        for (const QString& field : {report.GetText(), report.GetSource(), report.GetContext(), report.GetDetail()})
            EXPECT_FALSE(field.contains(password)) << field.toStdString();
    }
}

TEST_F(Connections, PostgresLoginWithOddPasswordLeavesItNowhere)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = TestEnvironment::get();
    // The process id keeps role and password apart between parallel runs. The password holds ';',
    // '}', '{', '=' and a space, all of which need quoting in a connect string.
    const QString role = QStringLiteral("vtl_i6_%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("Pg;Ge}heim{=%1 x").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(vtltest::execDirect(env.pgConnectString(),
                                  {QStringLiteral("DROP ROLE IF EXISTS %1").arg(role),
                                   QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)}),
              QString());

    const CZDSN pg = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
    const QString fileDsn = dir.filePath(QStringLiteral("pg.dsn"));
    {
        QFile file(fileDsn);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n")
                       .arg(env.pgHost())
                       .arg(env.pgPort())
                       .arg(env.pgDatabase())
                       .toUtf8());
    }
    // The same server is reached once through the registered data source and once through this
    // file data source.
    const CZDSN pgFile(fileDsn, CZDSN::DSN_MYFILE);
    // A file data source takes plain passwords only (odd ones are refused, see the database tests).
    const QString filePassword = QStringLiteral("DateiPw%1").arg(QCoreApplication::applicationPid());
    {
        auto registry = NewRegistry();
        for (const CZDSN& dsn : {pg, pgFile}) {
            const bool viaFile = dsn == pgFile;
            // Before the file connect the role gets a plain password, because the file data source
            // refuses odd ones.
            if (viaFile) {
                ASSERT_EQ(vtltest::execDirect(env.pgConnectString(),
                                              {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(role, filePassword)}),
                          QString());
            }
            CZConnectionInfo entry(dsn);
            entry.m_user = role;
            entry.m_password = viaFile ? filePassword : password;
            ASSERT_TRUE(registry->Connect(entry, true)) << window.texts().join(QLatin1Char('\n')).toStdString();
            CZDatabase* database = registry->GetDatabase(dsn);
            ASSERT_TRUE(database);
            EXPECT_EQ(database->GetDBMSName(), QStringLiteral("PostgreSQL"));
            long rows = 0;
            ASSERT_TRUE(database->ExecuteSQL(QStringLiteral("CREATE TEMP TABLE odd (id int)"), rows));
            ASSERT_TRUE(database->ExecuteSQL(QStringLiteral("INSERT INTO odd VALUES (1), (2)"), rows));
            // The two-row insert must report its affected rows through the out parameter.
            EXPECT_EQ(rows, 2);
            EXPECT_FALSE(database->ExecuteSQL(QStringLiteral("INSERT INTO nirgends VALUES (1)"), rows));
            EXPECT_EQ(database->GetReport().GetKind(), CZReport::KindError);
            // Inserting into a missing table fails with the server's SQL state as the message
            // prefix, and the connect string kept by the database must not hold the password.
            EXPECT_TRUE(database->GetReport().GetMessageText().startsWith(QStringLiteral("SQL-State 42P01: ")));
            EXPECT_FALSE(database->GetConnect().contains(viaFile ? filePassword : password));
        }
        // The odd password is restored so that the remembered entry below, and the restart after
        // it, log in with it.
        ASSERT_EQ(vtltest::execDirect(env.pgConnectString(),
                                      {QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(role, password)}),
                  QString());
        EXPECT_EQ(registry->GetCount(), 2);
        // Remembered, so that the save has something to hide.
        CZConnectionInfo remembered(pg);
        remembered.m_user = role;
        remembered.m_password = password;
        remembered.m_savePassword = true;
        registry->SetConnectionInfo(remembered);
        registry->SaveConnections();

        // A wrong password fails with the driver's message, which does not repeat it.
        registry->Disconnect(pg);
        CZConnectionInfo wrong(pg);
        wrong.m_user = role;
        wrong.m_password = password + QStringLiteral("}falsch");
        EXPECT_FALSE(registry->Connect(wrong, true));
        EXPECT_EQ(window.reports.last().GetKind(), CZReport::KindError);
    }
    QList<CZReport> reports = window.reports;
    reports.append(console.reports);
    // The search covers both passwords, the test environment's files, this test's directory, and
    // the reports from both collectors.
    ExpectNowhere(password, {env.root(), dir.path()}, reports);
    ExpectNowhere(filePassword, {env.root(), dir.path()}, reports);

    if (KeyringExpected()) {
        // And a restart connects with the remembered secret alone.
        auto registry = NewRegistry();
        registry->LoadConnections();
        EXPECT_TRUE(registry->Connect(pg, true)) << window.texts().join(QLatin1Char('\n')).toStdString();
    }
    // The role is dropped whatever happened above; the result is not checked.
    vtltest::execDirect(env.pgConnectString(), {QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)});
}

// "Verbindung testen" against a server that wants a password: the data source alone is refused,
// the login dialog is offered and the typed login tried; a remembered login goes without asking.
// A test connects nothing that stays, and never the program's registry entry for the source.
TEST_F(Connections, TestConnectAsksForTheLoginOnlyWhenNeeded)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = vtltest::TestEnvironment::get();
    const QString file = dir.filePath(QStringLiteral("pg.dsn"));
    {
        QFile dsnFile(file);
        ASSERT_TRUE(dsnFile.open(QIODevice::WriteOnly));
        dsnFile.write(QStringLiteral("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\nUsername=%4\n")
                          .arg(env.pgHost())
                          .arg(env.pgPort())
                          .arg(env.pgDatabase(), env.pgUser())
                          .toUtf8());
    }
    // Each case gives the expected login dialogs and workers. A typed login takes two workers: the
    // data source alone is tried first and refused, then the typed login. A cancel stops after
    // that first worker. A remembered login, or openDB 2, tries once without asking.
    const CZDSN pg(file, CZDSN::DSN_MYFILE);
    const struct {
        const char* name;
        int openDB;
        bool remembered;
        bool accept;
        QString typed;
        CZConnections::TestResult result;
        int logins;
        int workers;
    } cases[] = {
        {"the typed login connects", 0, false, true, env.pgPassword(), CZConnections::TestConnected, 1, 2},
        {"a wrong password fails", 0, false, true, QStringLiteral("falsch"), CZConnections::TestFailed, 1, 2},
        {"a cancelled login tells nothing", 0, false, false, QString(), CZConnections::TestCancelled, 1, 1},
        {"the remembered login goes without asking", 0, true, false, QString(), CZConnections::TestConnected, 0, 1},
        {"without the login option nobody is asked", 2, false, true, env.pgPassword(), CZConnections::TestFailed, 0, 1},
    };
    for (const auto& c : cases) {
        // Reset, because every registry shares this ProbeUI and the counters would otherwise carry
        // over from earlier cases.
        ui = ProbeUI();
        ui.acceptLogin = c.accept;
        ui.typedUser = env.pgUser();
        ui.typedPassword = c.typed;
        auto registry = NewRegistry();
        CZConnectOptions options = registry->GetOptions();
        options.openDB = c.openDB;
        registry->SetOptions(options);
        if (c.remembered) {
            CZConnectionInfo login(pg);
            login.m_user = env.pgUser();
            login.m_password = env.pgPassword();
            login.m_savePassword = true;
            registry->SetConnectionInfo(login);
        }
        QString error;
        EXPECT_EQ(registry->TestConnect(pg, error), c.result) << c.name << ": " << error.toStdString();
        EXPECT_EQ(ui.logins, c.logins) << c.name;
        EXPECT_EQ(ui.workers, c.workers) << c.name;
        // A test connect leaves nothing connected in the registry, whatever its result.
        EXPECT_EQ(registry->GetCount(), 0) << c.name;
        EXPECT_FALSE(registry->IsConnected(pg)) << c.name;
        // Only a failed test fills the error text. A cancel or a success leaves it empty, and it
        // never contains the password.
        if (c.result == CZConnections::TestFailed)
            EXPECT_FALSE(error.isEmpty()) << c.name;
        else
            EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(env.pgPassword())) << c.name;
        EXPECT_TRUE(window.reports.isEmpty()) << c.name << ": a test sends no reports";
    }
}

}
