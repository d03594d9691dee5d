// The objects both programs run on, built by one constructor.
#include "catalog/ConnectUI.h"
#include "workbench/RegistryConnections.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "settings/OptionsManager.h"
#include "session/WorkbenchSession.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The desktop keeps a catalog, writes what a connect learnt and connects with its options as they
// are at the connect; vtlsl does none of these.
TEST(WorkbenchSession, EachProgramsSessionConnectsByItsRules)
{
    CWorkbenchSessionOptions vtlsl;
    vtlsl.persistent = false;
    vtlsl.followOptions = false;
    const struct
    {
        const char* name;
        CWorkbenchSessionOptions options;
        bool desktop;
    } cases[] = {{"desktop", CWorkbenchSessionOptions(), true}, {"vtlsl", vtlsl, false}};
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath(QStringLiteral("vtl.config"));
        CWorkbenchSession session(c.options);
        session.Connections().SetConfigFile(config);
        session.LoadConnections();
        // Changed after the start, as the options dialog does.
        session.Options().m_logInOut.m_loginTimeout = 7;
        session.Options().m_logInOut.m_quitConnections = 1;

        ASSERT_TRUE(session.ScriptConnections().Connect(dsn));
        const CZDatabase* database = session.Connections().GetDatabase(dsn);
        ASSERT_TRUE(database);
        EXPECT_EQ(database->GetSchema() != nullptr, c.desktop);
        EXPECT_EQ(session.Connections().GetOptions().loginTimeout, c.desktop ? 7 : 15);
        EXPECT_EQ(QFile::exists(config), c.desktop);
    }
}

// Stands in for the desktop's dialogs and says when it goes.
class Dialogs : public CZHeadlessConnectUI, public CDatabase::DriverPrompt, public KELV::ODBC::CZDSNChooser
{
public:
    explicit Dialogs(bool& gone) : m_gone(gone) {}
    ~Dialogs() override { m_gone = true; }
    bool Complete(const QString&, QString&) override { return false; }
    bool ChooseDataSource(QObject*, const QString&, QString&) override { return false; }

private:
    bool& m_gone;
};

// A session lends its dialogs to the driver manager while it lives, and only its own: built twice
// in one process, nothing of the first is left for the second, and a prompt someone else installed
// meanwhile stays.
TEST(WorkbenchSession, HooksInItsDialogsForItsLifetimeOnly)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced meanwhile" : "own prompt");
        bool gone = false;
        bool otherGone = false;
        Dialogs other(otherGone);
        {
            CWorkbenchSession session;
            auto dialogs = std::make_unique<Dialogs>(gone);
            Dialogs* installed = dialogs.get();
            session.SetConnectDialogs(std::move(dialogs));
            EXPECT_EQ(CDatabase::GetDriverPrompt(), installed);
            EXPECT_EQ(KELV::ODBC::GetDSNChooser(), installed);
            if (replaced)
                CDatabase::SetDriverPrompt(&other);
        }
        EXPECT_TRUE(gone);
        EXPECT_EQ(CDatabase::GetDriverPrompt(), replaced ? &other : nullptr);
        EXPECT_EQ(KELV::ODBC::GetDSNChooser(), nullptr);
        CDatabase::SetDriverPrompt(nullptr);
    }
}

}
