#pragma once

#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// The real drivers a data test runs against: SQLite always, psqlODBC on the throwaway server with
// and without streaming (UseDeclareFetch=1), MariaDB Connector/ODBC on its throwaway server.
namespace vtltest {

enum class Dbms { Sqlite, Postgres, MariaDb };

struct OdbcBackend
{
    const char* name;
    Dbms dbms;
    const char* dsn; // null for SQLite (a file of the test's own)

    bool isPostgres() const { return dbms == Dbms::Postgres; }
    bool isMariaDb() const { return dbms == Dbms::MariaDb; }
    bool onServer() const { return dbms != Dbms::Sqlite; }
    // An identifier quoted the way the server takes it without any session setting.
    QString quote(const QString& name) const
    {
        const QChar q = isMariaDb() ? QLatin1Char('`') : QLatin1Char('"');
        return q + name + q;
    }
    // A text column that holds megabytes (MariaDB's TEXT ends at 64 KB).
    QString longText() const { return isMariaDb() ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT"); }
};

inline void PrintTo(const OdbcBackend& backend, std::ostream* out)
{
    *out << backend.name;
}

inline const OdbcBackend kOdbcBackends[] = {
    {"SQLite", Dbms::Sqlite, nullptr},
    {"PostgreSQL", Dbms::Postgres, kPgDsn},
    {"PostgreSQLStream", Dbms::Postgres, kPgStreamDsn},
    {"MariaDB", Dbms::MariaDb, kMyDsn},
};

// One backend of each kind, for tests where streaming makes no difference.
inline const OdbcBackend kOdbcDrivers[] = {kOdbcBackends[0], kOdbcBackends[1], kOdbcBackends[3]};

inline std::string OdbcBackendName(const ::testing::TestParamInfo<OdbcBackend>& info)
{
    return info.param.name;
}

// One SQLite file per test process, created on first use.
inline QString SqliteTestDatabase()
{
    static const QString path = TestEnvironment::get().freshSqliteFile(QStringLiteral("backends.db"));
    return path;
}

inline QString BackendConnectString(const OdbcBackend& backend)
{
    switch (backend.dbms) {
    case Dbms::Sqlite:
        return TestEnvironment::sqliteConnectString(SqliteTestDatabase());
    case Dbms::Postgres:
        return TestEnvironment::get().pgConnectString(QString::fromLatin1(backend.dsn));
    case Dbms::MariaDb:
        return TestEnvironment::get().myConnectString();
    }
    return QString();
}

// The data source a test names: the backend's user DSN, the SQLite user DSN for SQLite.
inline QString BackendDsnName(const OdbcBackend& backend)
{
    return QString::fromLatin1(backend.dsn ? backend.dsn : kSqliteDsn);
}

// Skips (or fails under ./test.sh) when the backend's server is missing.
#define VTL_REQUIRE_BACKEND(backend)                                                              \
    do {                                                                                          \
        if ((backend).isPostgres())                                                               \
            VTL_REQUIRE_POSTGRES();                                                               \
        else if ((backend).isMariaDb())                                                           \
            VTL_REQUIRE_MARIADB();                                                                \
    } while (0)

// A fixture over every backend: skips (or fails under ./test.sh) when its server is missing.
class OdbcBackendTest : public ::testing::TestWithParam<OdbcBackend>
{
protected:
    void SetUp() override
    {
        VTL_REQUIRE_BACKEND(GetParam());
        m_connect = BackendConnectString(GetParam());
    }

    bool IsPostgres() const { return GetParam().isPostgres(); }
    bool IsMariaDb() const { return GetParam().isMariaDb(); }
    QString Quote(const QString& name) const { return GetParam().quote(name); }
    QString LongText() const { return GetParam().longText(); }

    void Exec(const QStringList& statements)
    {
        const QString error = execDirect(m_connect, statements);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString m_connect;
};

}
