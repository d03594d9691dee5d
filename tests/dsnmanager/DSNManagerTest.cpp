/*
 * Exercises the process-wide DSN manager: its list of user, system and file sources, Refresh
 * announcing sources that appear in or vanish from the ODBC configuration, the connection handlers
 * that close a vanished source first, further file sources kept outside the directory, the routing
 * of every Notify call, and observers that change while a notification runs. Recorder observers
 * register when they are constructed and leave when they are destroyed, as the observer counts in
 * the last test show, and each one writes every callback down as text so it can be compared.
 * Because the manager is shared, each test starts from a Reload, and the fixture undoes the user
 * source, extra file and handlers a test may have added.
 */
#include "catalog/DSNManager.h"
#include "catalog/DSNObserver.h"
#include "catalog/ODBCTableObjects.h"
#include "engine/Makros.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <odbcinst.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using vtltest::TestEnvironment;

// Writes down what it hears, as "OnDSNAdded [Benutzer-DSN]: Name" or "OnTableAdded orders".
class Recorder : public CDSNObserver
{
public:
    // With a log, each event is also appended there prefixed by the recorder's name, as in
    // a:OnPluginsChanged, so several recorders can be ordered in one list.
    explicit Recorder(QStringList* log = nullptr, QString name = QString()) : m_log(log), m_name(std::move(name)) {}

    // Every event this recorder heard, in order, without the name prefix.
    QStringList events;
    std::function<void()> onAny; // runs inside every notification, after it was written down

    // A null object records just OnObjectSelected, since add drops the space for an empty
    // argument.
    void OnObjectSelected(CZODBCObject* o) override { add("OnObjectSelected", o ? o->GetDisplayName() : QString()); }
    void OnDSNSelected(const CZDSN& d) override { add("OnDSNSelected", d.GetAsString()); }
    void OnFolderSelected(const QString& t) override { add("OnFolderSelected", t); }
    void OnConnected(const CZDSN& d) override { add("OnConnected", d.GetAsString()); }
    void OnDisconnected(const CZDSN& d) override { add("OnDisconnected", d.GetAsString()); }
    void OnDSNAdded(const CZDSN& d) override { add("OnDSNAdded", d.GetAsString()); }
    void OnDSNRemoved(const CZDSN& d) override { add("OnDSNRemoved", d.GetAsString()); }
    void OnPluginsChanged() override { add("OnPluginsChanged", QString()); }
// Generates the Added, Updated and Removed overrides for one catalog kind; VTL_RECORD(Table)
// records OnTableAdded orders for a table named orders. The data source argument is not written
// down.
#define VTL_RECORD(Kind)                                                                                          \
    void On##Kind##Added(const CZDSN&, CZODBCObject* o) override { add("On" #Kind "Added", o->GetDisplayName()); }       \
    void On##Kind##Updated(const CZDSN&, CZODBCObject* o) override { add("On" #Kind "Updated", o->GetDisplayName()); }   \
    void On##Kind##Removed(const CZDSN&, CZODBCObject* o) override { add("On" #Kind "Removed", o->GetDisplayName()); }
    VTL_RECORD(Table)
    VTL_RECORD(Column)
    VTL_RECORD(Statistics)
    VTL_RECORD(PrimaryKey)
    VTL_RECORD(ForeignKey)
    VTL_RECORD(Procedure)
    VTL_RECORD(ProcedureColumn)
#undef VTL_RECORD

private:
    // Writes to events, then to the shared log, and calls onAny last. onAny may destroy this very
    // recorder, as the last test does, so nothing of the recorder may be touched after that call.
    void add(const char* what, const QString& argument)
    {
        const QString event = QString::fromLatin1(what) + (argument.isEmpty() ? QString() : QLatin1Char(' ') + argument);
        events.append(event);
        if (m_log)
            m_log->append(m_name + QLatin1Char(':') + event);
        if (onAny)
            onAny();
    }

    QStringList* m_log;
    QString m_name;
};

class DSNManagerTest : public ::testing::Test
{
protected:
    // The manager is shared by all tests, so each test starts from a fresh Reload.
    void SetUp() override { manager().Reload(); }
    // Undoes what a test may have left behind: the user source, the extra file and the connection
    // handlers. The final Reload then drops them from the list too.
    void TearDown() override
    {
        RemoveUserDSN();
        QFile::remove(TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlExtra.dsn"));
        manager().SetConnectionHandlers({}, {});
        manager().Reload();
    }

    static CDSNManager& manager() { return DSNManager(); }
    static constexpr const char* kNewDsn = "VtlManagerNew";

    // Writes the source and its Driver key into the user part of the ODBC configuration, then
    // switches the installer back to both user and system sources.
    static void WriteUserDSN()
    {
        SQLSetConfigMode(ODBC_USER_DSN);
        ASSERT_TRUE(SQLWriteDSNToIni(kNewDsn, vtltest::kSqliteDriver));
        ASSERT_TRUE(SQLWritePrivateProfileString(kNewDsn, "Driver", vtltest::kSqliteDriver, "odbc.ini"));
        SQLSetConfigMode(ODBC_BOTH_DSN);
    }
    // Its result is ignored, so TearDown may call this whether or not the test wrote the source.
    static void RemoveUserDSN()
    {
        SQLSetConfigMode(ODBC_USER_DSN);
        SQLRemoveDSNFromIni(kNewDsn);
        SQLSetConfigMode(ODBC_BOTH_DSN);
    }
};

// FindDSN gives an index or -1, and the shared name exists once as a user source and once as a
// system source. The counts must match a tally over GetDataSources, and an index outside 0 to
// GetCount()-1 gives an invalid DSN of type DSN_NONE.
TEST_F(DSNManagerTest, ListsEveryKindWithCounts)
{
    const CDSNManager& m = manager();
    EXPECT_GE(m.FindDSN(USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn))), 0);
    EXPECT_GE(m.FindDSN(SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn))), 0);
    EXPECT_GE(m.FindDSN(USER_DSN(QString::fromLatin1(vtltest::kSharedNameDsn))), 0);
    EXPECT_GE(m.FindDSN(SYSTEM_DSN(QString::fromLatin1(vtltest::kSharedNameDsn))), 0);
    EXPECT_EQ(m.FindDSN(USER_DSN(QStringLiteral("NoSuchSource"))), -1);

    int user = 0, system = 0, file = 0;
    for (const CZDSN& dsn : m.GetDataSources()) {
        // Each bool adds 0 or 1 to its count.
        user += dsn.IsUserDSN();
        system += dsn.IsSystemDSN();
        file += dsn.IsFileDSN();
    }
    EXPECT_EQ(m.GetUserDSNCount(), user);
    EXPECT_EQ(m.GetSystemDSNCount(), system);
    EXPECT_EQ(m.GetFileDSNCount(), file);
    EXPECT_GE(file, 1);
    // The user and system sources come first, the file sources after them.
    EXPECT_TRUE(m.GetDSN(m.GetCount() - 1).IsFileDSN());

    EXPECT_FALSE(m.GetDSN(-1).IsValid());
    EXPECT_EQ(m.GetDSN(-1).GetType(), CZDSN::DSN_NONE);
    EXPECT_FALSE(m.GetDSN(m.GetCount()).IsValid());
}

// Two observers must each hear of the new source once. Two further Refresh calls with nothing
// changed must say nothing and leave the count at users + 1.
TEST_F(DSNManagerTest, RefreshAnnouncesNewAndVanishedSourcesOnceToEveryObserver)
{
    Recorder first;
    Recorder second;
    const int users = manager().GetUserDSNCount();
    const QString added = USER_DSN(QString::fromLatin1(kNewDsn)).GetAsString();

    WriteUserDSN();
    manager().Refresh();
    EXPECT_EQ(first.events, QStringList({"OnDSNAdded " + added}));
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(manager().GetUserDSNCount(), users + 1);

    // Nothing changed: nothing to tell, counts stay.
    first.events.clear();
    manager().Refresh();
    manager().Refresh();
    EXPECT_TRUE(first.events.isEmpty()) << first.events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(manager().GetUserDSNCount(), users + 1);

    RemoveUserDSN();
    manager().Refresh();
    EXPECT_EQ(first.events, QStringList({"OnDSNRemoved " + added}));
    EXPECT_EQ(manager().GetUserDSNCount(), users);
}

// The first handler reports only kNewDsn as connected and the second closes it. The shared log
// must show the close before the observer's removal notice.
TEST_F(DSNManagerTest, VanishedSourceLosesItsConnectionBeforeObserversHear)
{
    QStringList log;
    Recorder observer(&log, QStringLiteral("observer"));
    QList<CZDSN> closed;
    manager().SetConnectionHandlers(
        [](const CZDSN& dsn) { return dsn.GetDSN() == QLatin1String(kNewDsn); },
        [&](const CZDSN& dsn) {
            closed.append(dsn);
            log.append(QStringLiteral("closed ") + dsn.GetAsString());
        });
    WriteUserDSN();
    manager().Refresh();
    // Adding the source must not close anything.
    ASSERT_TRUE(closed.isEmpty());
    log.clear();

    RemoveUserDSN();
    manager().Refresh();
    const QString name = USER_DSN(QString::fromLatin1(kNewDsn)).GetAsString();
    EXPECT_EQ(log, QStringList({"closed " + name, "observer:OnDSNRemoved " + name}));
}

// A .dsn file put into the directory is found by Refresh and counted. A further source kept
// elsewhere is announced when added, survives Reload at the last index and is not counted among
// the directory's file sources. A second removal of it returns false.
TEST_F(DSNManagerTest, FileDsnsAreFoundAnewAndFurtherOnesSurviveReloads)
{
    Recorder observer;
    const QString path = TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlExtra.dsn");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[ODBC]\nDRIVER=SQLite3\n");
    file.close();
    const int files = manager().GetFileDSNCount();
    manager().Refresh();
    ASSERT_EQ(observer.events.size(), 1);
    EXPECT_TRUE(observer.events.first().startsWith(QStringLiteral("OnDSNAdded [Datei-DSN]: ")));
    EXPECT_TRUE(observer.events.first().endsWith(QStringLiteral("VtlExtra.dsn")));
    EXPECT_EQ(manager().GetFileDSNCount(), files + 1);

    observer.events.clear();
    const CZDSN mine(QStringLiteral("/elsewhere/Mine.dsn"), CZDSN::DSN_MYFILE);
    EXPECT_TRUE(manager().AddFurtherDSN(mine));
    EXPECT_EQ(observer.events, QStringList({"OnDSNAdded " + mine.GetAsString()}));
    manager().Reload();
    EXPECT_EQ(manager().FindDSN(mine), manager().GetCount() - 1);
    EXPECT_EQ(manager().GetFileDSNCount(), files + 1); // kept elsewhere: not a file DSN of the directory

    observer.events.clear();
    EXPECT_TRUE(manager().RemoveFurtherDSN(mine));
    EXPECT_EQ(observer.events, QStringList({"OnDSNRemoved " + mine.GetAsString()}));
    EXPECT_FALSE(manager().RemoveFurtherDSN(mine));
    EXPECT_EQ(manager().FindDSN(mine), -1);
}

// Calls each catalog Notify through a member pointer and expects exactly the matching callback
// with the object's display name. For example, NotifyColumnUpdated gives OnColumnUpdated orders
// for the table named orders.
TEST_F(DSNManagerTest, EveryNotificationReachesItsOwnOperation)
{
    Recorder observer;
    CODBCTable table;
    table.SetText(CODBCTable::TABLE_NAME, QStringLiteral("orders"));
    const CZDSN dsn = USER_DSN(QStringLiteral("Sales"));
    CDSNManager& m = manager();

    using Catalog = void (CDSNManager::*)(const CZDSN&, CZODBCObject*);
    const std::pair<Catalog, const char*> catalog[] = {
        {&CDSNManager::NotifyTableAdded, "OnTableAdded"},
        {&CDSNManager::NotifyTableUpdated, "OnTableUpdated"},
        {&CDSNManager::NotifyTableRemoved, "OnTableRemoved"},
        {&CDSNManager::NotifyColumnAdded, "OnColumnAdded"},
        {&CDSNManager::NotifyColumnUpdated, "OnColumnUpdated"},
        {&CDSNManager::NotifyColumnRemoved, "OnColumnRemoved"},
        {&CDSNManager::NotifyStatisticsAdded, "OnStatisticsAdded"},
        {&CDSNManager::NotifyStatisticsUpdated, "OnStatisticsUpdated"},
        {&CDSNManager::NotifyStatisticsRemoved, "OnStatisticsRemoved"},
        {&CDSNManager::NotifyPrimaryKeyAdded, "OnPrimaryKeyAdded"},
        {&CDSNManager::NotifyPrimaryKeyUpdated, "OnPrimaryKeyUpdated"},
        {&CDSNManager::NotifyPrimaryKeyRemoved, "OnPrimaryKeyRemoved"},
        {&CDSNManager::NotifyForeignKeyAdded, "OnForeignKeyAdded"},
        {&CDSNManager::NotifyForeignKeyUpdated, "OnForeignKeyUpdated"},
        {&CDSNManager::NotifyForeignKeyRemoved, "OnForeignKeyRemoved"},
        {&CDSNManager::NotifyProcedureAdded, "OnProcedureAdded"},
        {&CDSNManager::NotifyProcedureUpdated, "OnProcedureUpdated"},
        {&CDSNManager::NotifyProcedureRemoved, "OnProcedureRemoved"},
        {&CDSNManager::NotifyProcedureColumnAdded, "OnProcedureColumnAdded"},
        {&CDSNManager::NotifyProcedureColumnUpdated, "OnProcedureColumnUpdated"},
        {&CDSNManager::NotifyProcedureColumnRemoved, "OnProcedureColumnRemoved"},
    };
    for (const auto& [notify, expected] : catalog) {
        observer.events.clear();
        (m.*notify)(dsn, &table);
        EXPECT_EQ(observer.events, QStringList({QString::fromLatin1(expected) + QStringLiteral(" orders")}));
    }

    // The remaining notifications must each arrive once, in the order they are sent.
    observer.events.clear();
    m.NotifyDSNSelected(dsn);
    m.NotifyFolderSelected(QStringLiteral("Treiber"));
    m.NotifyConnected(dsn);
    m.NotifyDisconnected(dsn);
    m.NotifyDSNAdded(dsn);
    m.NotifyDSNRemoved(dsn);
    m.NotifyPluginsChanged();
    m.NotifyObjectSelected(&table);
    const QString s = dsn.GetAsString();
    EXPECT_EQ(observer.events,
              QStringList({"OnDSNSelected " + s, "OnFolderSelected Treiber", "OnConnected " + s, "OnDisconnected " + s,
                           "OnDSNAdded " + s, "OnDSNRemoved " + s, "OnPluginsChanged", "OnObjectSelected orders"}));
}

// While observers hear of the selected index, the macros must already hold its names, so the
// expansion in onAny reads orders/orders_code. Names the object lacks are emptied.
TEST_F(DSNManagerTest, SelectingAnObjectSetsTheCatalogMacrosFirst)
{
    CODBCStatistics index;
    index.SetText(CODBCStatistics::TABLE_NAME, QStringLiteral("orders"));
    index.SetText(CODBCStatistics::INDEX_NAME, QStringLiteral("orders_code"));
    index.SetText(CODBCStatistics::COLUMN_NAME, QStringLiteral("code"));
    // Preset so the check below proves that selection clears a value it does not set.
    LE::MAKROS::DeclareMakro(QStringLiteral(".ProcedureName"), QStringLiteral("left over"));

    Recorder observer;
    QString seen;
    observer.onAny = [&seen] { seen = LE::MAKROS::Makro(QStringLiteral("$(.TableName)/$(.IndexName)")); };
    manager().NotifyObjectSelected(&index);
    EXPECT_EQ(seen, QStringLiteral("orders/orders_code"));

    const std::pair<const char*, const char*> expected[] = {
        {".TableName", "orders"}, {".ColumnName", "code"},   {".IndexName", "orders_code"},
        {".ProcedureName", ""},   {".PrimaryKeyName", ""}, {".ForeignKeyName", ""},
    };
    for (const auto& [name, value] : expected) {
        QString actual;
        EXPECT_TRUE(LE::MAKROS::GetMakroValue(QString::fromLatin1(name), actual)) << name;
        EXPECT_EQ(actual, QString::fromLatin1(value)) << name;
    }
}

// Four recorders share one log, so both the order and the set of notified observers can be read
// from it.
TEST_F(DSNManagerTest, ObserversMayLeaveWhileBeingNotified)
{
    QStringList log;
    auto a = std::make_unique<Recorder>(&log, QStringLiteral("a"));
    auto b = std::make_unique<Recorder>(&log, QStringLiteral("b"));
    auto c = std::make_unique<Recorder>(&log, QStringLiteral("c"));
    auto d = std::make_unique<Recorder>(&log, QStringLiteral("d"));
    const int registered = manager().GetObserverCount();

    // a closes itself, b closes c (the next one in line), d stays.
    a->onAny = [&a] { a.reset(); };
    // c is destroyed before its turn comes, so it must not be called: the log holds only a, b and
    // d, and the observer count drops by two.
    b->onAny = [&c] { c.reset(); };
    manager().NotifyPluginsChanged();
    EXPECT_EQ(log, QStringList({"a:OnPluginsChanged", "b:OnPluginsChanged", "d:OnPluginsChanged"}));
    EXPECT_EQ(manager().GetObserverCount(), registered - 2);

    // One that arrives during a notification hears from the next one on.
    log.clear();
    std::unique_ptr<Recorder> late;
    // Creates the late recorder only once; the third round's log shows it being called after d.
    b->onAny = [&late, &log] {
        if (!late)
            late = std::make_unique<Recorder>(&log, QStringLiteral("late"));
    };
    manager().NotifyPluginsChanged();
    EXPECT_EQ(log, QStringList({"b:OnPluginsChanged", "d:OnPluginsChanged"}));
    log.clear();
    manager().NotifyPluginsChanged();
    EXPECT_EQ(log, QStringList({"b:OnPluginsChanged", "d:OnPluginsChanged", "late:OnPluginsChanged"}));

    // Registering twice keeps one entry.
    manager().AddObserver(d.get());
    log.clear();
    manager().NotifyPluginsChanged();
    EXPECT_EQ(log.count(QStringLiteral("d:OnPluginsChanged")), 1);
}

}
