#pragma once

#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// The real drivers a data test runs against: SQLite always, psqlODBC on the throwaway server with
// and without streaming (UseDeclareFetch=1).
namespace vtltest {

struct OdbcBackend
{
    const char* name;
    const char* pgDsn; // null for SQLite
};

inline void PrintTo(const OdbcBackend& backend, std::ostream* out)
{
    *out << backend.name;
}

inline const OdbcBackend kOdbcBackends[] = {
    {"SQLite", nullptr},
    {"PostgreSQL", kPgDsn},
    {"PostgreSQLStream", kPgStreamDsn},
};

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
    if (!backend.pgDsn)
        return TestEnvironment::sqliteConnectString(SqliteTestDatabase());
    return TestEnvironment::get().pgConnectString(QString::fromLatin1(backend.pgDsn));
}

// A fixture over every backend: skips (or fails under ./test.sh) when PostgreSQL is missing.
class OdbcBackendTest : public ::testing::TestWithParam<OdbcBackend>
{
protected:
    void SetUp() override
    {
        if (GetParam().pgDsn)
            VTL_REQUIRE_POSTGRES();
        m_connect = BackendConnectString(GetParam());
    }

    bool IsPostgres() const { return GetParam().pgDsn != nullptr; }

    void Exec(const QStringList& statements)
    {
        const QString error = execDirect(m_connect, statements);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QString m_connect;
};

}
