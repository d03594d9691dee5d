// Deleting a data source: an open connection is closed before the data source goes, a refused
// disconnect keeps both, and only user and system data sources ask before they go.
#include "catalog/DSNManager.h"
#include "catalog/DataSourceRules.h"
#include "shell/DataSourceWriter.h"
#include "support/FakeUserInterface.h"
#include "support/HeadlessConnections.h"
#include "support/TestEnvironment.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;
using Status = CDataSourceRules::Outcome::Status;

// Answers in turn and notes each question as "disconnect" or "delete", with "+" when the data
// source was connected at that moment.
class RulesUserInterface : public FakeUserInterface
{
public:
    // Maps a question to a short kind by comparing it with the disconnect question built from the
    // data source name and the delete question built from the whole CZDSN. Any other text is
    // recorded as it stands. A "+" is added when connected() is true at the moment of asking. This
    // lets a case tell a disconnect question asked while the connection was still open from one
    // asked afterwards. Once the scripted answers run out, every further question gets No.
    int Question(const QString& text) override
    {
        QString kind = text == CConnectionService::DisconnectQuestion(dsn.GetDSN()) ? QStringLiteral("disconnect")
                       : text == DataSourceWriter::DeleteQuestion(dsn)              ? QStringLiteral("delete")
                                                                                    : text;
        asked.append(kind + (connected() ? QStringLiteral("+") : QString()));
        return answers.isEmpty() ? AnswerNo : answers.takeFirst();
    }

    // Must be set before Delete runs, because both question texts compared in Question are built
    // from it.
    CZDSN dsn;
    // Must be set before the first question, because calling an empty std::function throws
    // std::bad_function_call.
    std::function<bool()> connected;
    // Consumed from the front, one answer per question, in the order the questions come.
    QList<int> answers;
    QStringList asked;
};

// Read returning an empty error text counts as the data source being there. Any error text counts
// as absent, whatever its reason.
bool Exists(const CZDSN& dsn)
{
    CDataSourceEntry entry;
    return DataSourceWriter::Read(dsn, entry).isEmpty();
}

// In "user, both agreed" the first Yes answers the disconnect question asked while connected
// ("disconnect+"). The second Yes answers the delete question, asked after the connection closed,
// so it has no "+". The file cases show that no delete question is asked for them.
TEST(DataSourceRules, DeleteClosesTheConnectionFirstAndKeepsWhatTheUserKeeps)
{
    const int yes = CZUserInterface::AnswerYes;
    const int no = CZUserInterface::AnswerNo;
    // gone is whether the data source must have disappeared afterwards, checked both on disk and
    // through the connection state.
    const struct {
        const char* name;
        bool file;
        bool connect;
        QList<int> answers;
        Status status;
        QStringList asked;
        bool gone;
    } cases[] = {
        {"file, disconnect agreed", true, true, {yes}, Status::Deleted, {"disconnect+"}, true},
        {"file, disconnect refused", true, true, {no}, Status::Failed, {"disconnect+"}, false},
        {"file, not connected", true, false, {}, Status::Deleted, {}, true},
        {"user, both agreed", false, true, {yes, yes}, Status::Deleted, {"disconnect+", "delete"}, true},
        {"user, delete refused", false, false, {no}, Status::Kept, {"delete"}, false},
    };
    const auto& env = TestEnvironment::get();
    // Every case makes its own data source named VtlRules and removes it at the end, so each case
    // starts without one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZDSN dsn;
        // A file data source is a .dsn file written by the helper. It must come back valid before
        // the rest of the case makes sense.
        if (c.file) {
            dsn = vtltest::WriteSqliteFileDsn(QStringLiteral("VtlRules"));
            ASSERT_TRUE(dsn.IsValid());
        } else {
            // A user data source is written straight into odbc.ini, with a fresh SQLite file for
            // each case.
            dsn = CZDSN(QStringLiteral("VtlRules"), CZDSN::DSN_USER);
            CDataSourceEntry entry;
            entry.name = dsn.GetDSN();
            entry.driver = QString::fromLatin1(vtltest::kSqliteDriver);
            entry.attributes = {{QStringLiteral("Database"), env.freshSqliteFile(QStringLiteral("rules.db"))}};
            ASSERT_EQ(DataSourceWriter::Write(entry), QString());
        }
        // Refresh lets the manager see the new data source before Delete looks it up.
        DSNManager().Refresh();

        HeadlessConnections connections;
        CZConnections& registry = connections.registry;
        CConnectionService& service = connections.service;
        // The data source is still there when its connection closes.
        QList<bool> existedAtDisconnect;
        // The notifier records existence only when this data source's connection closes. One true
        // entry therefore proves the connection was closed while the data source still existed,
        // before it was removed.
        service.SetNotifier([&](const CZDSN& closed, bool connected) {
            if (!connected && closed == dsn)
                existedAtDisconnect.append(Exists(dsn));
        });
        if (c.connect) {
            ASSERT_TRUE(service.Connect(dsn, true));
        }

        RulesUserInterface ui;
        ui.dsn = dsn;
        // Captures the registry by reference so the "+" reflects the live connection state at the
        // time of each question.
        ui.connected = [&] { return registry.IsConnected(dsn); };
        ui.answers = c.answers;
        // Delete is given the service, which it uses to ask about and close an open connection
        // before removing anything.
        const CDataSourceRules::Outcome outcome = CDataSourceRules(&service).Delete(dsn);
        EXPECT_EQ(outcome.status, c.status) << outcome.error.toStdString();
        EXPECT_EQ(ui.asked, c.asked);
        EXPECT_EQ(Exists(dsn), !c.gone);
        // A connection remains only when a connected data source failed to go. In "file,
        // disconnect refused" connect is true, gone is false and the status is Failed, so it stays
        // connected. In "user, delete refused" connect is false, so no connection is expected.
        EXPECT_EQ(registry.IsConnected(dsn), c.connect && !c.gone && c.status == Status::Failed);
        if (c.status == Status::Failed) {
            EXPECT_EQ(outcome.error, CDataSourceRules::StillConnectedText(dsn));
        }
        // Expects one entry only when a connected data source was actually deleted. A refused
        // disconnect never closes, and an unconnected data source never fires the notifier.
        EXPECT_EQ(existedAtDisconnect, c.connect && c.gone ? QList<bool>{true} : QList<bool>{});

        // The refused-disconnect case leaves a connection open. A Yes is queued so that the
        // disconnect question, if asked, agrees and the connection closes.
        if (registry.IsConnected(dsn)) {
            ui.answers = {CZUserInterface::AnswerYes};
            service.Disconnect(dsn);
        }
        // The result of Remove is ignored because most cases have already deleted the data source.
        // Reload clears the manager for the next case.
        DataSourceWriter::Remove(dsn);
        DSNManager().Reload();
    }
}

}
