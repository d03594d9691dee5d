// A script's CONNECT in the program: the new connection's catalog is read beside the window, which
// keeps answering while the driver waits, and the schema browser's tree fills from what was read.
#include "ShellFixture.h"
#include "ZDSN.h"
#include "catalog/SchemaBrowserBar.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "engine/ReportReceiver.h"
#include "odbc/Database.h"
#include "shell/MainFrame.h"
#include "shell/ScriptDocument.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "workbench/OutputBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

using vtltest::TestEnvironment;
using vtltest::WaitFor;

class CatalogBesideWindow : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        database = TestEnvironment::get().freshSqliteFile(QStringLiteral("catalog-beside.db"));
        ASSERT_EQ(vtltest::execDirect(TestEnvironment::sqliteConnectString(database),
                                      {QStringLiteral("CREATE TABLE gesperrt_a (x INTEGER)"),
                                       QStringLiteral("CREATE TABLE gesperrt_b (y INTEGER)")}),
                  QString());
        // A data source of its own; a read waits at most this long for a lock before it fails.
        dsnFile = TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlCatalogBeside.dsn");
        QFile file(dsnFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\nTimeout=20000\n").arg(database).toUtf8());
        file.close();

        app = std::make_unique<TestApp>(QStringList{QStringLiteral("-cd"), configDir}, settingsFile);
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    void TearDown() override
    {
        if (app) {
            app->Options().m_logInOut.m_saveDocuments = 2;
            app->ExitInstance();
            app.reset();
        }
        QFile::remove(dsnFile);
    }

    QStringList TablesInTree() const
    {
        QStringList names;
        CSchemaTree& tree = frame->GetSchemaBrowser()->Tree();
        const QStandardItem* folder =
            CSchemaTree::FindChild(tree.FindDSN(dsn), CSchemaTree::TypeFolder, QStringLiteral("TABLE"));
        for (int row = 0; folder && row < folder->rowCount(); ++row)
            names.append(folder->child(row)->text());
        return names;
    }

    QString database;
    QString dsnFile;
    CZDSN dsn{TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlCatalogBeside.dsn"), CZDSN::DSN_FILE};
    std::unique_ptr<TestApp> app;
    CMainFrame* frame = nullptr;
};

// Locks the database through a connection of its own once the registry reports the new connection:
// the connect is done by then, the catalog read still to come, and it has to wait for the lock.
class LockWhenConnected : public CZReportReceiver
{
public:
    LockWhenConnected(const QString& database, CZReportReceiver* next) : m_next(next)
    {
        lock.OpenEx(TestEnvironment::sqliteConnectString(database), CDatabase::noOdbcDialog);
    }
    void ReceiveReport(const CZReport& report) override
    {
        if (!locked && report.GetMessageText() == CZConnections::ConnectedText()) {
            lock.ExecuteSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            locked = true;
        }
        if (m_next)
            m_next->ReceiveReport(report);
    }
    void Unlock()
    {
        lock.ExecuteSQL(QStringLiteral("COMMIT"));
        lock.Close();
    }

    CZReportReceiver* Next() const { return m_next; }

    CDatabase lock;
    bool locked = false;

private:
    CZReportReceiver* m_next;
};

TEST_F(CatalogBesideWindow, AScriptsConnectFillsTheTreeWhileTheWindowAnswers)
{
    LockWhenConnected locker(database, GetMainReportReceiver());
    ASSERT_TRUE(locker.lock.IsOpen());
    SetMainReportReceiver(&locker);
    const auto restore = qScopeGuard([&locker] { SetMainReportReceiver(locker.Next()); });

    CSQLChildFrame* window = qobject_cast<CScriptDocument*>(app->NewQuery(CZDSN(), QString(), false))->GetWindow();
    QsciScintilla* editor = window->GetView()->GetCtrl();
    editor->setText(QStringLiteral("CONNECT FILE_DSN \"%1\";").arg(dsn.GetDSN()));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_F5);

    // The read holds the new connection while it waits for the lock; this thread, the window's,
    // goes on handling events meanwhile (WaitFor runs them), so the read is not on it.
    ASSERT_TRUE(WaitFor([this, &locker] {
        const CZDatabase* connection = app->Connections().GetDatabase(dsn);
        return locker.locked && connection && connection->IsHeld();
    })) << window->GetOutputBar()->GetText().toStdString();
    EXPECT_TRUE(window->IsRunning());
    EXPECT_TRUE(TablesInTree().isEmpty()) << TablesInTree().join(',').toStdString();

    locker.Unlock();

    EXPECT_TRUE(WaitFor([&] {
        return !window->GetView()->IsRunPending() && !window->IsRunning()
            && TablesInTree() == QStringList{QStringLiteral("gesperrt_a"), QStringLiteral("gesperrt_b")};
    })) << TablesInTree().join(',').toStdString() << '\n'
        << window->GetOutputBar()->GetText().toStdString();
    // The script ran as ever: no word of a connection used elsewhere.
    EXPECT_FALSE(window->GetOutputBar()->GetText().contains(QStringLiteral("benutzt")))
        << window->GetOutputBar()->GetText().toStdString();
    EXPECT_TRUE(window->GetOutputBar()->GetText().contains(QStringLiteral("Ausführung erfolgreich beendet")))
        << window->GetOutputBar()->GetText().toStdString();
}

}
