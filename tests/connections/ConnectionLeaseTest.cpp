// The registry lends its connections: one holder at a time, and a connection that is gone is no
// connection for anybody who asks.
#include "catalog/ConnectionLease.h"
#include "catalog/ConnectionService.h"
#include "workbench/RegistryConnections.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <utility>

namespace {

class ConnectionLeaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        CZConnectOptions options;
        options.quitConnections = 1;
        registry.SetOptions(options);
        ASSERT_TRUE(service.Connect(dsn, true)) << window.texts().join('\n').toStdString();
    }

    QTemporaryDir dir;
    vtltest::ReportCollector window;
    CZConnections registry{&window};
    CConnectionService service{registry};
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    const int me = 0;
    const int runningScript = 0;
};

TEST_F(ConnectionLeaseTest, OneHolderAtATime)
{
    struct Case {
        const char* name;
        const void* heldBefore;
        bool leased;
    };
    const Case cases[] = {
        {"free", nullptr, true},
        {"held by the same holder", &me, true},
        {"held by a running script", &runningScript, false},
    };
    for (const Case& c : cases) {
        CZDatabase* database = registry.GetDatabase(dsn);
        ASSERT_TRUE(database) << c.name;
        if (c.heldBefore) {
            ASSERT_TRUE(database->TryHold(c.heldBefore)) << c.name;
        }
        {
            const CConnectionLease lease = registry.Lease(dsn, &me);
            EXPECT_EQ(bool(lease), c.leased) << c.name;
            EXPECT_EQ(lease.IsBusy(), !c.leased) << c.name;
            EXPECT_EQ(lease.Get(), c.leased ? database : nullptr) << c.name;
            // While somebody holds it, a disconnect leaves it open.
            EXPECT_FALSE(registry.Disconnect(dsn)) << c.name;
        }
        // The lease lets go of its own hold only; another holder's stays.
        EXPECT_EQ(database->IsHeld(), c.heldBefore == &runningScript) << c.name;
        if (c.heldBefore)
            database->Release(c.heldBefore);
    }
}

TEST_F(ConnectionLeaseTest, AMovedLeaseKeepsTheHoldUntilItsLastOwnerEnds)
{
    CZDatabase* database = registry.GetDatabase(dsn);
    CConnectionLease later;
    {
        CConnectionLease first = registry.Lease(dsn, &me);
        ASSERT_TRUE(first);
        later = std::move(first);
    }
    EXPECT_TRUE(database->IsHeld());
    EXPECT_TRUE(registry.Lease(dsn, &runningScript).IsBusy());
    later = CConnectionLease();
    EXPECT_FALSE(database->IsHeld());

    // Not connected: nothing to lend, and nobody is busy with it.
    const CConnectionLease none = registry.Lease(USER_DSN(QStringLiteral("GibtEsNicht")), &me);
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.IsBusy());
}

// A connection closed under the registry (a driver that lost its server) counts as not connected
// wherever the program asks, and a script's CONNECT opens it again.
TEST_F(ConnectionLeaseTest, ADroppedConnectionIsNotConnectedAnywhere)
{
    CRegistryConnections connections(service);
    {
        const CConnectionLease lease = registry.Lease(dsn, &me);
        ASSERT_TRUE(lease);
        lease->Close();
    }
    EXPECT_FALSE(registry.IsConnected(dsn));
    EXPECT_EQ(registry.GetDatabase(dsn), nullptr);
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_FALSE(registry.Lease(dsn, &me));
    EXPECT_FALSE(registry.Lease(dsn, &me).IsBusy());
    EXPECT_EQ(connections.GetDatabase(dsn), nullptr);
    bool busy = true;
    EXPECT_EQ(connections.HoldDatabase(dsn, &me, busy), nullptr);
    EXPECT_FALSE(busy);

    ASSERT_TRUE(connections.Connect(dsn)) << window.texts().join('\n').toStdString();
    EXPECT_TRUE(registry.IsConnected(dsn));
    EXPECT_EQ(registry.GetCount(), 1);
}

}
