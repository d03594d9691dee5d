// Transactions of a script window's connection: with auto-commit off a rollback takes an insert
// back, and closing the window with a transaction open asks and commits as answered. The same
// through the script command AUTOCOMMIT. On SQLite and on the PostgreSQL server.
#include "support/DirectConnections.h"
#include "support/QtPrinters.h"
#include "support/ScriptWindows.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "catalog/ConnectionService.h"
#include "catalog/ZDatabase.h"
#include "engine/UserInterface.h"
#include "odbc/DBException.h"
#include "odbc/DBVariant.h"
#include "odbc/Recordset.h"
#include "workbench/OutputBar.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include <sqlext.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vtltest::WaitFor;

// Answers the three-way question as told and remembers it.
class Answers : public CZUserInterface
{
public:
    // Makes this object the current user interface while it lives and clears that on destruction,
    // so the questions the frame asks while closing reach it and are recorded.
    Answers() { SetCurrent(this); }
    ~Answers() override { SetCurrent(nullptr); }
    // Appends each question text in the order asked and returns the preset answer; the test
    // changes answer between close attempts and then compares the whole list.
    int QuestionYesNoCancel(const QString& text) override
    {
        asked.append(text);
        return answer;
    }
    // Cancel until a test sets otherwise, so an unexpected question keeps the window open.
    int answer = AnswerCancel;
    QStringList asked;
};

// One test parameter: the name that becomes the test name's suffix, and whether the PostgreSQL
// server is used instead of SQLite.
struct Backend
{
    const char* name;
    bool postgres;
};

class Transactions : public ::testing::TestWithParam<Backend>
{
protected:
    // Two separate connections to the same data source: window drives the script window, and other
    // only reads, so Committed counts only rows the window's connection has committed.
    void SetUp() override
    {
        if (GetParam().postgres) {
            VTL_REQUIRE_POSTGRES();
            const auto& env = vtltest::TestEnvironment::get();
            window = std::make_unique<CDirectConnections>(env.pgUser(), env.pgPassword());
            other = std::make_unique<CDirectConnections>(env.pgUser(), env.pgPassword());
            dsn = USER_DSN(QString::fromLatin1(vtltest::kPgDsn));
        } else {
            window = std::make_unique<CDirectConnections>();
            other = std::make_unique<CDirectConnections>();
            dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
        }
        // A failed ASSERT in SetUp ends SetUp and the test body is not run; the connection's last
        // error is printed.
        ASSERT_TRUE(window->Connect(dsn)) << window->GetLastError().toStdString();
        ASSERT_TRUE(other->Connect(dsn)) << other->GetLastError().toStdString();
        options = vtltest::ScriptWindowOptions(dir);
        options.saveDocuments = [] { return int(CSQLDoc::SaveNever); };
        frame = vtltest::OpenScriptWindow(*window, options, dsn);
        // Runs through the window itself and recreates the table, so each test starts with an
        // empty trans_probe whatever an earlier run left.
        ASSERT_TRUE(Run(QStringLiteral("DROP TABLE IF EXISTS trans_probe; CREATE TABLE trans_probe (v INTEGER);")));
    }
    void TearDown() override
    {
        // Waits for a still-running script to end before the frame is destroyed.
        if (frame && frame->IsRunning())
            WaitFor([this] { return !frame->IsRunning(); });
        frame.reset();
    }

    QsciScintilla* ctrl() const { return frame->GetView()->GetCtrl(); }
    QString Output() const { return frame->GetOutputBar()->GetText(); }
    // True once no run is queued on the view and none is executing; it is WaitFor's result, so
    // false if WaitFor gives up first.
    bool Idle() const { return WaitFor([this] { return !frame->GetView()->IsRunPending() && !frame->IsRunning(); }); }

    // F5 on the script; true when it ran to its end.
    bool Run(const QString& script)
    {
        ctrl()->setText(script);
        QTest::keyClick(ctrl(), Qt::Key_F5);
        // Success is judged by the completion message in the output bar, so a script that stops at
        // an error returns false even though the run has ended.
        return Idle() && Output().contains(QStringLiteral("Ausführung erfolgreich beendet"));
    }
    // A click on the window's tool bar button of the action.
    void Click(const char* action)
    {
        auto* toolBar = frame->findChild<QToolBar*>(QStringLiteral("SQL Client Toolbar"));
        ASSERT_NE(toolBar, nullptr);
        // Goes through the tool bar button of the named action, as a user would; a disabled button
        // fails the test instead of the click doing nothing.
        QWidget* button = toolBar->widgetForAction(frame->FindAction(QString::fromLatin1(action)));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << action;
        QTest::mouseClick(button, Qt::LeftButton);
        // The click may start work on the connection; waiting lets the next check see its effect.
        ASSERT_TRUE(Idle());
    }
    // The rows holding v, as a connection of its own sees them: only what was committed.
    long Committed(int v) const
    {
        try {
            // The second connection does not see rows of the window's open transaction, so an
            // uncommitted insert counts 0 and a committed one 1. The count is fetched as text and
            // converted; on a database error the test fails with the output, and -1 matches no
            // expectation.
            CRecordset count(other->GetDatabase(dsn));
            count.Open(QStringLiteral("SELECT count(*) FROM trans_probe WHERE v = %1").arg(v));
            CDBVariant value;
            count.GetFieldValue(0, value, SQL_C_WCHAR);
            return value.m_strVal.toLong();
        } catch (const CDBException& exception) {
            ADD_FAILURE() << exception.GetErrorText().toStdString() << "\n" << Output().toStdString();
            return -1;
        }
    }
    // Whether the frame shows its transaction pane; the tests call UpdateStatus before each check
    // so the pane reflects the current state.
    bool TransactionShown() const { return frame->findChild<QLabel*>(QStringLiteral("transactionPane"))->isVisibleTo(frame.get()); }

    Answers answers;
    QTemporaryDir dir;
    CSQLChildFrame::Options options;
    std::unique_ptr<CDirectConnections> window;
    std::unique_ptr<CDirectConnections> other;
    CZDSN dsn;
    std::unique_ptr<CSQLChildFrame> frame;
};

TEST_P(Transactions, RollbackTakesBackAndClosingAsksToCommit)
{
    // Auto-commit starts on with commit disabled; the click turns it off, and before any statement
    // no transaction is shown.
    QAction* autoCommit = frame->FindAction(QStringLiteral("autoCommit"));
    ASSERT_TRUE(autoCommit->isChecked()) << "on by default";
    EXPECT_FALSE(frame->FindAction(QStringLiteral("commit"))->isEnabled());
    Click("autoCommit");
    frame->UpdateStatus();
    EXPECT_FALSE(autoCommit->isChecked());
    EXPECT_FALSE(TransactionShown());

    // With auto-commit off the insert leaves a transaction open, which the rollback ends without
    // anything reaching the other connection.
    ASSERT_TRUE(Run(QStringLiteral("INSERT INTO trans_probe VALUES (7);"))) << Output().toStdString();
    frame->UpdateStatus();
    EXPECT_TRUE(TransactionShown());
    Click("rollback");
    frame->UpdateStatus();
    EXPECT_FALSE(TransactionShown());
    EXPECT_EQ(Committed(7), 0);

    // A fresh transaction: the first close is cancelled and must keep it, the second is answered
    // Yes and commits it.
    ASSERT_TRUE(Run(QStringLiteral("INSERT INTO trans_probe VALUES (7);"))) << Output().toStdString();
    answers.answer = CZUserInterface::AnswerCancel;
    EXPECT_FALSE(frame->close()) << "cancel keeps the window and its transaction";
    EXPECT_TRUE(frame->HasOpenTransaction());
    answers.answer = CZUserInterface::AnswerYes;
    EXPECT_TRUE(frame->close());
    // Both close attempts asked the same question, built from the data source name, so the list
    // holds exactly two entries.
    EXPECT_EQ(answers.asked, QStringList(2, CConnectionService::OpenTransactionQuestion(dsn.GetDSN())));
    EXPECT_FALSE(window->GetDatabase(dsn)->HasOpenTransaction());
    EXPECT_EQ(Committed(7), 1);
}

// The script command: COMMIT and ROLLBACK end the transaction, turning auto-commit on commits it.
TEST_P(Transactions, TheScriptCommandSwitchesAutoCommit)
{
    // Each case ends the transaction its own way before AUTOCOMMIT ON; with the empty end, turning
    // auto-commit on commits the pending insert, so kept is 1 there too.
    const struct
    {
        const char* end;
        long kept;
    } cases[] = {{"ROLLBACK;", 0}, {"COMMIT;", 1}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // Clears the previous case's row; without it the third case would count the row the second
        // committed and see 2 instead of 1.
        ASSERT_TRUE(Run(QStringLiteral("DELETE FROM trans_probe;")));
        ASSERT_TRUE(Run(QStringLiteral("AUTOCOMMIT OFF;\nINSERT INTO trans_probe VALUES (8);\n%1\nAUTOCOMMIT ON;")
                            .arg(QString::fromLatin1(c.end))))
            << Output().toStdString();
        // Whatever the end, after AUTOCOMMIT ON no transaction is left open.
        EXPECT_FALSE(window->GetDatabase(dsn)->HasOpenTransaction());
        EXPECT_EQ(Committed(8), c.kept);
    }
    // An unknown parameter stops the script with an error naming it, so Run returns false.
    EXPECT_FALSE(Run(QStringLiteral("AUTOCOMMIT VIELLEICHT;")));
    EXPECT_TRUE(Output().contains(QStringLiteral("AUTOCOMMIT: Parameter 'VIELLEICHT' ist unzulässig.")))
        << Output().toStdString();
}

// Every test runs once per backend; the lambda turns the name field into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Transactions, Transactions,
                         ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}
