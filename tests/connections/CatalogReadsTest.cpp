// Catalog reads beside the thread that asks for them: a new connection's catalog is read once, a
// connection that somebody else holds is left alone until it is free, and a refresh holds the
// connection while it reads.
#include "catalog/CatalogReads.h"
#include "catalog/Schema.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using vtltest::TestEnvironment;
using vtltest::WaitFor;

class CatalogReadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(vtltest::execDirect(TestEnvironment::sqliteConnectString(database),
                                      {QStringLiteral("CREATE TABLE beiseite_eins (a INTEGER)")}),
                  QString());
        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        registry.SetCatalogOnConnect(false);
        ASSERT_TRUE(registry.Connect(dsn, true));
        connection = registry.GetDatabase(dsn);
        ASSERT_NE(connection, nullptr);
        QObject::connect(&reads, &CCatalogReads::finished, [this](const CZDSN& read, bool ok) {
            finished.append(read.GetAsString() + (ok ? QStringLiteral(" ok") : QStringLiteral(" failed")));
        });
    }

    QStringList Tables() const
    {
        QStringList names;
        connection->GetSchema()->GetTableNames(names);
        return names;
    }

    const QString database = TestEnvironment::get().freshSqliteFile(QStringLiteral("catalog-reads.db"));
    const CZDSN dsn = CZDSN(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(database), CZDSN::DSN_NONE);
    QTemporaryDir dir;
    vtltest::ReportCollector console;
    CZConnections registry{&console};
    CZDatabase* connection = nullptr;
    CCatalogReads reads{registry};
    QStringList finished;
};

TEST_F(CatalogReadsTest, ANewCatalogWaitsForItsHolderAndIsReadOnce)
{
    // The connect left the catalog to be read.
    EXPECT_TRUE(connection->IsCatalogPending());
    EXPECT_TRUE(Tables().isEmpty());

    // A running script holds the connection: nothing reads beside it.
    const int script = 0;
    ASSERT_TRUE(connection->TryHold(&script));
    reads.ReadNew(dsn);
    EXPECT_FALSE(reads.IsReading(dsn));
    EXPECT_EQ(reads.Refresh(dsn), CCatalogReads::Busy);
    EXPECT_TRUE(connection->IsCatalogPending());

    connection->Release(&script);
    ASSERT_TRUE(WaitFor([this] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished, QStringList{dsn.GetAsString() + QStringLiteral(" ok")});
    EXPECT_FALSE(connection->IsCatalogPending());
    EXPECT_FALSE(connection->IsHeld());
    EXPECT_EQ(Tables(), QStringList{QStringLiteral("beiseite_eins")});

    // Read already: a first read again does nothing.
    reads.ReadNew(dsn);
    EXPECT_FALSE(reads.IsReading(dsn));
    EXPECT_FALSE(connection->IsHeld());
}

TEST_F(CatalogReadsTest, ARefreshHoldsTheConnectionUntilItHasRead)
{
    ASSERT_EQ(reads.Refresh(dsn), CCatalogReads::Started);
    ASSERT_TRUE(WaitFor([this] { return finished.size() == 1; }));
    ASSERT_EQ(vtltest::execDirect(TestEnvironment::sqliteConnectString(database),
                                  {QStringLiteral("CREATE TABLE beiseite_zwei (b INTEGER)")}),
              QString());

    bool done = false;
    ASSERT_EQ(reads.Refresh(dsn, [&done] { done = true; }), CCatalogReads::Started);
    // Until the read has ended nobody else gets the connection, nor starts a second read.
    EXPECT_TRUE(connection->IsHeld());
    EXPECT_TRUE(reads.IsReading(dsn));
    EXPECT_EQ(reads.Refresh(dsn), CCatalogReads::Busy);
    ASSERT_TRUE(WaitFor([&done] { return done; }));
    EXPECT_FALSE(connection->IsHeld());
    EXPECT_EQ(Tables(), (QStringList{QStringLiteral("beiseite_eins"), QStringLiteral("beiseite_zwei")}));

    // Nothing to read without an open connection.
    EXPECT_EQ(reads.Refresh(CZDSN(QStringLiteral("GibtEsNicht"), CZDSN::DSN_USER)), CCatalogReads::Nothing);
}

}
