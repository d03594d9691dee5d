// The connect prompt that stands in for the driver manager's dialog, and the data source chooser
// of the login dialog's "...", driven offscreen.
#include "ZDataSources.h"
#include "catalog/ConnectPrompt.h"
#include "catalog/LoginDlg.h"
#include "catalog/ZConnections.h"
#include "odbc/ConnectString.h"
#include "odbc/DBException.h"
#include "shell/AttributeTable.h"
#include "shell/ConnectPromptDlg.h"
#include "shell/DataSourceChooserDlg.h"
#include "shell/DataSourceLists.h"
#include "shell/DesktopConnectUI.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

using vtltest::TestEnvironment;

// Plays the user on whatever modal dialog comes up.
class Player
{
public:
    // Polls on a 5 ms timer and hands the active modal widget, if there is one, to play. Ticks run
    // only inside an event loop, so play acts from within the loop of whichever dialog exec is
    // blocking the test. play is captured by value, so it outlives the constructor's argument.
    explicit Player(std::function<void(QWidget*)> play)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [play] {
            if (QWidget* modal = QApplication::activeModalWidget())
                play(modal);
        });
        m_timer.start(5);
    }

private:
    // Owned by the Player: destroying it stops the polling, so a Player must stay alive across the
    // call that opens the dialog it plays.
    QTimer m_timer;
};

// Each case builds a prompt from a connect string and checks the source key, the lookup error, the
// Database row and the round trip through Build. Case two spells the key dsn yet expects DSN, and
// its string overrides the source's database with /tmp/other.db. Case four names no existing
// source, so the error is set while the Database row still comes from the string.
TEST(ConnectPrompt, RowsComeFromTheDataSourceWithTheConnectStringsValuesOverThem)
{
    const TestEnvironment& env = TestEnvironment::get();
    const QString file = env.fileDsnDir() + QLatin1Char('/') + QLatin1String(vtltest::kFileDsnName);
    const struct
    {
        QString connect;
        QString key;
        QString database;
        bool found;
    } cases[] = {
        {QStringLiteral("DSN=VtlSqlite;UID=anna;PWD={a;b}"), QStringLiteral("DSN"), env.sqliteDatabase(), true},
        {QStringLiteral("dsn=VtlSqlite;DATABASE=/tmp/other.db"), QStringLiteral("DSN"), QStringLiteral("/tmp/other.db"), true},
        {QStringLiteral("FILEDSN=") + file, QStringLiteral("FILEDSN"), env.fileDsnDatabase(), true},
        {QStringLiteral("DSN=GibtEsNicht;Database=/tmp/x.db"), QStringLiteral("DSN"), QStringLiteral("/tmp/x.db"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connect.toStdString());
        const CConnectPrompt prompt(c.connect);
        EXPECT_EQ(prompt.GetSourceKey(), c.key);
        EXPECT_EQ(prompt.GetError().isEmpty(), c.found) << prompt.GetError().toStdString();
        // Row names are matched without regard to case, since the second case writes DATABASE
        // while the lookup asks for Database.
        const auto database = std::find_if(prompt.m_attributes.begin(), prompt.m_attributes.end(),
                                           [](const auto& row) { return row.first.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0; });
        ASSERT_NE(database, prompt.m_attributes.end());
        EXPECT_EQ(database->second, c.database);
        // UID and password keys must never appear as rows; the prompt keeps them in m_user and
        // m_password instead.
        for (const auto& row : prompt.m_attributes)
            EXPECT_FALSE(CConnectString::IsPasswordKey(row.first) || row.first.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0)
                << "the login has fields of its own";
        // Build must put the source key first and carry the Database value, so parsing its output
        // again gives both back.
        const CConnectString built = CConnectString::Parse(prompt.Build());
        EXPECT_EQ(built.Pairs().first().key, c.key);
        EXPECT_EQ(built.Get(QStringLiteral("Database")), c.database);
    }
    // The braced password {a;b} is stored unwrapped as a;b, and Build must quote it again so that
    // parsing yields a;b rather than splitting at the semicolon.
    const CConnectPrompt login(cases[0].connect);
    EXPECT_EQ(login.m_user, QStringLiteral("anna"));
    EXPECT_EQ(login.m_password, QStringLiteral("a;b"));
    EXPECT_EQ(CConnectString::Parse(login.Build()).Get(QStringLiteral("pwd")), QStringLiteral("a;b"));
}

// Connects with openDB set to 1 so that the prompt dialog appears; the desktop UI serves both as
// the registry's connect interface and as the driver prompt.
class OpenDBPrompt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        CZConnectOptions options;
        options.openDB = 1;  // "Mit ODBC-Dialog (forceOdbcDialog)"
        registry.SetOptions(options);
        registry.SetConnectUI(&ui);
        CDatabase::SetDriverPrompt(&ui);
    }
    // Clears the static driver prompt, which would otherwise still point at this fixture's ui
    // after the fixture is destroyed.
    void TearDown() override { CDatabase::SetDriverPrompt(nullptr); }

    QTemporaryDir dir;
    vtltest::ReportCollector window;
    // Reports go to window, which is declared before registry and so is built first and destroyed
    // last.
    CZConnections registry{&window};
    CZDesktopConnectUI ui{nullptr};
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
};

// The table nur_hier exists only in the freshly made file, so an INSERT that counts one row proves
// the driver opened the path typed into the prompt, not the data source's own database.
TEST_F(OpenDBPrompt, ConnectsWithWhatTheUserTypedIntoThePrompt)
{
    // The row the user changes decides which database the driver opens.
    const QString typed = TestEnvironment::get().freshSqliteFile(QStringLiteral("getippt.db"));
    ASSERT_TRUE(vtltest::execDirect(TestEnvironment::sqliteConnectString(typed),
                                    {QStringLiteral("CREATE TABLE nur_hier (a INTEGER)")})
                    .isEmpty());
    int prompts = 0;
    const Player player([&](QWidget* modal) {
        if (auto* prompt = qobject_cast<CConnectPromptDlg*>(modal)) {
            ++prompts;
            EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Verbindung herstellen"));
            prompt->GetTable()->SetValue(QStringLiteral("Database"), typed);
            prompt->GetUserEdit()->setText(QStringLiteral("anna"));
            prompt->accept();
        }
    });
    ASSERT_TRUE(registry.Connect(dsn, false)) << window.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompts, 1);
    CZDatabase* database = registry.GetDatabase(dsn);
    ASSERT_TRUE(database);
    long rows = -1;
    EXPECT_TRUE(database->ExecuteSQL(QStringLiteral("INSERT INTO nur_hier VALUES (1)"), rows));
    EXPECT_EQ(rows, 1);
}

TEST_F(OpenDBPrompt, ACancelledPromptConnectsNothingAndSaysNothing)
{
    const Player player([](QWidget* modal) {
        if (auto* prompt = qobject_cast<CConnectPromptDlg*>(modal))
            prompt->reject();
    });
    // Rejecting the prompt makes Connect fail; the loop then checks that no report of error kind
    // was raised for it.
    EXPECT_FALSE(registry.Connect(dsn, false));
    EXPECT_FALSE(registry.IsConnected(dsn));
    for (const CZReport& report : window.reports)
        EXPECT_NE(report.GetKind(), CZReport::KindError) << report.GetMessageText().toStdString();
}

TEST_F(OpenDBPrompt, WithoutADisplayTheConnectFailsAndSaysWhy)
{
    // With no driver prompt set, the connect must fail and its last report must carry NoPromptText
    // as an error.
    CDatabase::SetDriverPrompt(nullptr);
    EXPECT_FALSE(registry.Connect(dsn, false));
    ASSERT_FALSE(window.reports.isEmpty());
    EXPECT_EQ(window.reports.last().GetKind(), CZReport::KindError);
    EXPECT_EQ(window.reports.last().GetMessageText(), CDatabase::NoPromptText());
}

TEST(DataSourceChooser, TheLoginDialogsButtonTakesAFileDataSource)
{
    const QString file = TestEnvironment::get().fileDsnDir() + QLatin1Char('/') + QLatin1String(vtltest::kFileDsnName);
    CZDesktopConnectUI ui(nullptr);
    KELV::ODBC::SetDSNChooser(&ui);
    const Player player([&](QWidget* modal) {
        auto* chooser = qobject_cast<CDataSourceChooserDlg*>(modal);
        if (!chooser)
            return;
        CDataSourceLists* lists = chooser->GetLists();
        lists->setCurrentIndex(CZDSN::DSN_FILE);
        QListWidget* files = lists->GetList(CZDSN::DSN_FILE);
        const QList<QListWidgetItem*> found = files->findItems(file, Qt::MatchExactly);
        // Rejecting when the file is missing lets the chooser's exec return, so the test fails on
        // the final check instead of blocking.
        if (found.isEmpty()) {
            chooser->reject();
            return;
        }
        files->setCurrentItem(found.first());
        chooser->accept();
    });
    // The login dialog is never shown: click runs the chooser modally, the player answers it, and
    // accept then stores the chosen source in Entry.
    CLoginDlg dialog(USER_DSN(QStringLiteral("Alt")), nullptr);
    dialog.SelectButton()->click();
    dialog.accept();
    // Cleared so the global chooser does not point at ui once ui leaves scope.
    KELV::ODBC::SetDSNChooser(nullptr);
    EXPECT_EQ(dialog.Entry().m_dsn, CZDSN(file, CZDSN::DSN_FILE));
    EXPECT_EQ(CDataSourceChooserDlg::ConnectStringOf(CZDSN(file, CZDSN::DSN_FILE)), QStringLiteral("FILEDSN=") + file);
}

}
