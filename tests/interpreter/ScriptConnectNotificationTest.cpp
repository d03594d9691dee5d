// A script's CONNECT and DISCONNECT, run through the program's connection registry, reach the
// DSN manager's observers as the program's own connect and disconnect do.
#include "interpreter/InterpreterHarness.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include "catalog/ODBCObject.h"
#include "catalog/ConnectionService.h"
#include "workbench/RegistryConnections.h"
#include "catalog/ZConnections.h"
#include "catalog/DSNManager.h"
#include "catalog/DSNObserver.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using vtltest::ScriptWindow;

// Writes down connects and disconnects, and how many tables it heard of before each.
class ConnectRecorder : public CDSNObserver
{
public:
    QStringList events;
    int tables = 0;

    void OnConnected(const CZDSN& dsn) override
    {
        events.append(QStringLiteral("OnConnected %1 after %2 tables").arg(dsn.GetAsString()).arg(tables));
    }
    void OnDisconnected(const CZDSN& dsn) override { events.append(QStringLiteral("OnDisconnected ") + dsn.GetAsString()); }
    void OnTableAdded(const CZDSN&, CZODBCObject*) override { ++tables; }
};

class ScriptConnectNotification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        CZConnectOptions options;
        options.quitConnections = 1;  // disconnect without asking
        registry.SetOptions(options);
        // As the desktop tells its windows.
        service.SetNotifier([](const CZDSN& source, bool connected) { DSNManager().NotifyConnection(source, connected); });
        const QString database = vtltest::TestEnvironment::get().sqliteDatabase();
        ASSERT_TRUE(vtltest::execDirect(vtltest::TestEnvironment::sqliteConnectString(database),
                                        {QStringLiteral("CREATE TABLE IF NOT EXISTS benachrichtigt (a INTEGER)")})
                        .isEmpty());
    }

    QTemporaryDir dir;
    vtltest::ReportCollector console;
    CZConnections registry{&console};
    CConnectionService service{registry};
    CRegistryConnections connections{service};
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    const QString name = dsn.GetAsString();
};

TEST_F(ScriptConnectNotification, ConnectAndDisconnectReachEveryObserverOnce)
{
    ConnectRecorder first;
    ConnectRecorder second;
    ScriptWindow window(connections);
    ASSERT_TRUE(window.RunScript(QStringLiteral("CONNECT USER_DSN VtlSqlite;\n"
                                                "SELECT 1;\n"
                                                "CONNECT USER_DSN VtlSqlite;\n"  // already connected: no news
                                                "DISCONNECT;\n"),
                                 0))
        << window.Messages().join('\n').toStdString();

    for (const ConnectRecorder* observer : {&first, &second}) {
        ASSERT_EQ(observer->events.size(), 2) << observer->events.join('\n').toStdString();
        // The catalog has been read and announced by the time the connect is told.
        EXPECT_TRUE(observer->events[0].startsWith(QStringLiteral("OnConnected ") + name + QStringLiteral(" after ")));
        EXPECT_NE(observer->events[0], QStringLiteral("OnConnected %1 after 0 tables").arg(name));
        EXPECT_EQ(observer->events[1], QStringLiteral("OnDisconnected ") + name);
    }
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(ScriptConnectNotification, ConnectsAndDisconnectsThatFailTellNobody)
{
    ConnectRecorder observer;
    ScriptWindow window(connections);
    EXPECT_FALSE(window.RunScript(QStringLiteral("CONNECT USER_DSN GibtEsNicht;"), 0));
    // Not connected: the named disconnect does not happen.
    window.RunScript(QStringLiteral("DISCONNECT USER_DSN VtlSqlite;"), 0);
    EXPECT_TRUE(window.Messages().contains(
        QStringLiteral("(Zeile 1): Verbindung zu Datenquelle '%1' konnte nicht beendet werden.").arg(name)));
    EXPECT_TRUE(observer.events.isEmpty()) << observer.events.join('\n').toStdString();
}

}
