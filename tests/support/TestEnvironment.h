#pragma once

#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The isolated world every test process runs in: a temporary folder with its own odbcinst.ini,
// system and user odbc.ini, file-DSN folder, HOME and XDG folders. It is set up by the test main
// before the first ODBC call, so no test can reach the real /etc/odbc*.ini, ~/.odbc.ini,
// ~/.config or keyring.
namespace vtltest {

// Data sources the environment provides.
inline constexpr const char* kSqliteDsn = "VtlSqlite";          // user DSN on sqliteDatabase()
inline constexpr const char* kSqliteSystemDsn = "VtlSqliteSys"; // system DSN on systemDatabase()
inline constexpr const char* kSharedNameDsn = "VtlTwin";        // user and system DSN of one name
inline constexpr const char* kPgDsn = "VtlPg";                  // user DSN on the throwaway server
inline constexpr const char* kPgStreamDsn = "VtlPgStream";      // the same, streaming (UseDeclareFetch=1)
inline constexpr const char* kMyDsn = "VtlMy";                  // user DSN on the throwaway MariaDB
inline constexpr const char* kFileDsnName = "VtlFile.dsn";      // file DSN in fileDsnDir()
inline constexpr const char* kSqliteDriver = "SQLite3";
inline constexpr const char* kPgDriver = "PostgreSQL Unicode";
inline constexpr const char* kMyDriver = "MariaDB Unicode";

class TestEnvironment
{
public:
    // Creates the folder and sets ODBCSYSINI, ODBCINI, HOME, XDG_*, LANG. Call once, first thing.
    static void setUp();
    static void tearDown();
    static const TestEnvironment& get();

    QString root() const { return m_root; }
    QString home() const { return m_root + QStringLiteral("/home"); }
    QString odbcSysIniDir() const { return m_root + QStringLiteral("/etc"); }
    QString userOdbcIni() const { return home() + QStringLiteral("/.odbc.ini"); }
    QString fileDsnDir() const { return m_root + QStringLiteral("/filedsn"); }
    QString configDir() const { return home() + QStringLiteral("/.config/VTL"); }
    QString sqliteDatabase() const { return m_root + QStringLiteral("/user.db"); }
    QString systemDatabase() const { return m_root + QStringLiteral("/system.db"); }
    QString fileDsnDatabase() const { return m_root + QStringLiteral("/file.db"); }

    // A path for a new, empty SQLite database file of the test's own.
    QString freshSqliteFile(const QString& name) const;
    static QString sqliteConnectString(const QString& databasePath);

    // Whether the server answers; the first call makes the process's own database on it.
    bool postgresAvailable() const;
    bool postgresRequired() const;
    QString pgHost() const { return m_pgHost; }
    int pgPort() const { return m_pgPort; }
    QString pgUser() const { return m_pgUser; }
    QString pgPassword() const { return m_pgPassword; }
    // The process's own database (see postgresAvailable).
    QString pgDatabase() const { return m_pgDatabase; }
    // "DSN=VtlPg;UID=...;PWD=..."
    QString pgConnectString(const QString& dsn = QString::fromLatin1(kPgDsn)) const;

    // The same for the throwaway MariaDB server.
    bool mariadbAvailable() const;
    bool mariadbRequired() const;
    QString myUser() const { return m_myUser; }
    QString myPassword() const { return m_myPassword; }
    QString myDatabase() const { return m_myDatabase; }
    int myPort() const { return m_myPort; }
    // "DSN=VtlMy;UID=...;PWD=..."
    QString myConnectString() const;

private:
    void writeOdbcFiles() const;
    bool serverAnswers() const;
    QString serverConnectString() const;
    QString myServerConnectString() const;

    QString m_root;
    QString m_pgHost;
    int m_pgPort = 0;
    QString m_pgUser;
    QString m_pgPassword;
    QString m_pgDatabase;
    QString m_pgServerDatabase;
    QString m_myHost;
    int m_myPort = 0;
    QString m_myUser;
    QString m_myPassword;
    QString m_myDatabase;
};

// Runs statements on a fresh connection with the plain ODBC API, for setting up fixtures.
// Returns an empty text on success, else the first diagnostic.
QString execDirect(const QString& connectString, const QStringList& statements);

// A file data source `name`.dsn in `folder` on a new SQLite database `name`.db that `statements`
// set up. Returns the path of the .dsn file, or an empty text after reporting a failure.
QString sqliteFileDsn(const QString& folder, const QString& name, const QStringList& statements);

}

// Skips the test when the throwaway PostgreSQL is not running, or fails it when the run
// demands PostgreSQL (VTL_REQUIRE_PG=1, as ./test.sh sets it).
#define VTL_REQUIRE_POSTGRES()                                                                    \
    do {                                                                                          \
        const auto& vtlEnv_ = ::vtltest::TestEnvironment::get();                                 \
        if (!vtlEnv_.postgresAvailable()) {                                                       \
            if (vtlEnv_.postgresRequired())                                                       \
                FAIL() << "PostgreSQL is required (VTL_REQUIRE_PG=1) but does not answer";        \
            else                                                                                  \
                GTEST_SKIP() << "PostgreSQL is not running (start the tests with ./test.sh)";     \
        }                                                                                         \
    } while (0)

// The same for the throwaway MariaDB server (VTL_REQUIRE_MARIADB=1).
#define VTL_REQUIRE_MARIADB()                                                                     \
    do {                                                                                          \
        const auto& vtlEnv_ = ::vtltest::TestEnvironment::get();                                 \
        if (!vtlEnv_.mariadbAvailable()) {                                                        \
            if (vtlEnv_.mariadbRequired())                                                        \
                FAIL() << "MariaDB is required (VTL_REQUIRE_MARIADB=1) but does not answer";      \
            else                                                                                  \
                GTEST_SKIP() << "MariaDB is not running (start the tests with ./test.sh)";        \
        }                                                                                         \
    } while (0)
