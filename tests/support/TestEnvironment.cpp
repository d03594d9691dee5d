/*
 * Builds one sandbox per test process: a temporary folder as HOME with its own XDG folders and
 * ODBC ini files, and environment variables that point the driver manager and the program there.
 * setUp runs once, on the first get() or when called directly; tearDown drops any server databases
 * that this process created and removes the folder. PostgreSQL and MariaDB count as present only
 * when their port accepts a TCP connection; on the first such check the process creates a database
 * of its own, once. execDirect runs statements on a new ODBC connection and returns the first
 * error as text.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <arpa/inet.h>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtltest {

namespace {

// A null g_env means not set up; tearDown resets both, and a later get() builds a new folder.
std::unique_ptr<TestEnvironment> g_env;
std::unique_ptr<QTemporaryDir> g_dir;

// The process's own database on the server, made when a test first asks for the server.
std::once_flag g_pgOnce;
// Set only inside its call_once; a failed CREATE leaves it false for the rest of the process
// without another try.
bool g_pgReady = false;
std::once_flag g_myOnce;
bool g_myReady = false;

// A blocking TCP connect to an IPv4 literal; a host name that inet_pton cannot read, or port 0
// (the default when no port is given), counts as no server.
bool portAnswers(const QString& host, int port)
{
    if (port <= 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    const bool parsed = ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) == 1;
    const bool ok = parsed && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

void setEnv(const char* name, const QString& value)
{
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}

// An unset or empty variable both give the fallback, so a password variable set to nothing means
// no password.
QString envText(const char* name, const char* fallback = "")
{
    const char* value = std::getenv(name);
    return QString::fromLocal8Bit(value && *value ? value : fallback);
}

// Parent folders are made first; a file that cannot be written stops the process, since later
// tests would use the wrong configuration.
void writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(text.toUtf8());
}

const char* const kSqliteDriverPath = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
const char* const kPgDriverPath = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";
const char* const kPgAnsiDriverPath = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";
const char* const kMyDriverPath = "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so";

}

// Order matters: the folders exist before variables point at them, and the variables are in place
// before any ODBC connection reads the ini files.
void TestEnvironment::setUp()
{
    if (g_env)
        return;
    const QString base = envText("VTL_TEST_TMP", "/tmp");
    g_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vtl-test-XXXXXX"));
    if (!g_dir->isValid())
        std::abort();
    // Any value, even an empty one, keeps the folder after the run.
    if (std::getenv("VTL_KEEP_TEST_DIR"))
        g_dir->setAutoRemove(false);

    g_env.reset(new TestEnvironment);
    TestEnvironment& env = *g_env;
    env.m_root = g_dir->path();
    env.m_pgHost = envText("VTL_PG_HOST", "127.0.0.1");
    env.m_pgPort = envText("VTL_PG_PORT", "0").toInt();
    env.m_pgUser = envText("VTL_PG_USER", "vtl");
    env.m_pgPassword = envText("VTL_PG_PASSWORD");
    env.m_pgServerDatabase = envText("VTL_PG_DATABASE", "vtltest");
    // Test processes run side by side against one server: each works in a database of its own,
    // so that fixed table, schema and view names of one cannot meet those of another.
    env.m_pgDatabase = QStringLiteral("%1_%2_%3")
                           .arg(env.m_pgServerDatabase)
                           .arg(::getpid())
                           .arg(QRandomGenerator::system()->generate() % 1000000);
    env.m_myHost = envText("VTL_MY_HOST", "127.0.0.1");
    env.m_myPort = envText("VTL_MY_PORT", "0").toInt();
    env.m_myUser = envText("VTL_MY_USER", "vtl");
    env.m_myPassword = envText("VTL_MY_PASSWORD");
    env.m_myDatabase = QStringLiteral("%1_%2_%3")
                           .arg(envText("VTL_MY_DATABASE", "vtltest"))
                           .arg(::getpid())
                           .arg(QRandomGenerator::system()->generate() % 1000000);

    for (const QString& dir : {env.home(), env.odbcSysIniDir(), env.fileDsnDir(), env.home() + "/.config",
                               env.home() + "/.local/share", env.home() + "/.cache", env.home() + "/Documents",
                               env.root() + "/runtime"})
        QDir().mkpath(dir);
    // Owner-only permissions, as the XDG runtime folder rules require.
    QFile::setPermissions(env.root() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner);

    setEnv("HOME", env.home());
    setEnv("ODBCSYSINI", env.odbcSysIniDir());
    setEnv("ODBCINI", env.userOdbcIni());
    ::unsetenv("ODBCINSTINI");
    setEnv("XDG_CONFIG_HOME", env.home() + "/.config");
    setEnv("XDG_DATA_HOME", env.home() + "/.local/share");
    setEnv("XDG_CACHE_HOME", env.home() + "/.cache");
    // Keep a runtime folder (and so a session bus and keyring) that ./test.sh prepared for the run.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        setEnv("XDG_RUNTIME_DIR", env.root() + "/runtime");
    setEnv("LANG", QStringLiteral("C.UTF-8"));
    setEnv("LC_ALL", QStringLiteral("C.UTF-8"));
    // An empty locale name reads LC_ALL, set just above, so the C library runs in C.UTF-8.
    std::setlocale(LC_ALL, "");
    // Programs the tests start reach the same database.
    setEnv("VTL_PG_DATABASE", env.m_pgDatabase);
    setEnv("VTL_MY_DATABASE", env.m_myDatabase);

    env.writeOdbcFiles();
}

void TestEnvironment::tearDown()
{
    // Only databases this process created are dropped, and before g_env is reset, since the
    // connect strings come from it.
    if (g_env && g_pgReady) {
        // FORCE: connections that the tests kept open to the end must not keep it.
        const QString error = execDirect(g_env->serverConnectString(),
                                         {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(g_env->m_pgDatabase)});
        if (!error.isEmpty())
            std::fprintf(stderr, "cannot drop the test database %s: %s\n", qPrintable(g_env->m_pgDatabase),
                         qPrintable(error));
    }
    if (g_env && g_myReady) {
        const QString error = execDirect(g_env->myServerConnectString(),
                                         {QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(g_env->m_myDatabase)});
        if (!error.isEmpty())
            std::fprintf(stderr, "cannot drop the test database %s: %s\n", qPrintable(g_env->m_myDatabase),
                         qPrintable(error));
    }
    g_env.reset();
    g_dir.reset();
}

// The first caller sets the environment up; later callers get the same object.
const TestEnvironment& TestEnvironment::get()
{
    if (!g_env)
        setUp();
    return *g_env;
}

// Writes three ini files and one file DSN: drivers and the file-DSN folder in odbcinst.ini, system
// sources in the system odbc.ini and user sources in the user one. kSharedNameDsn appears both as
// system and user source, each on a different SQLite file.
void TestEnvironment::writeOdbcFiles() const
{
    writeFile(odbcSysIniDir() + "/odbcinst.ini",
              QStringLiteral("[ODBC]\nFileDSNPath=%1\n\n"
                             "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=%2\nUsageCount=1\n\n"
                             "[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver (Unicode version)\n"
                             "Driver=%3\nUsageCount=1\n\n"
                             "[PostgreSQL ANSI]\nDescription=PostgreSQL ODBC driver (ANSI version)\n"
                             "Driver=%4\nUsageCount=1\n\n"
                             "[%5]\nDescription=MariaDB Connector/ODBC (Unicode)\nDriver=%6\nUsageCount=1\n")
                  .arg(fileDsnDir(), QLatin1String(kSqliteDriverPath), QLatin1String(kPgDriverPath),
                       QLatin1String(kPgAnsiDriverPath), QLatin1String(kMyDriver), QLatin1String(kMyDriverPath)));

    writeFile(odbcSysIniDir() + "/odbc.ini",
              QStringLiteral("[%1]\nDescription=System SQLite\nDriver=SQLite3\nDatabase=%2\n\n"
                             "[%3]\nDescription=System twin\nDriver=SQLite3\nDatabase=%4\n")
                  .arg(QLatin1String(kSqliteSystemDsn), systemDatabase(), QLatin1String(kSharedNameDsn),
                       root() + "/twin-system.db"));

    // Ends with a newline, so the streaming source can put UseDeclareFetch and Fetch right after
    // these lines.
    const QString pg = QStringLiteral("Driver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n")
                           .arg(m_pgHost)
                           .arg(m_pgPort)
                           .arg(m_pgDatabase);
    // The MariaDB section closes the file, so its server, port and database lines are appended
    // after the formatted text.
    writeFile(userOdbcIni(),
              QStringLiteral("[%1]\nDescription=User SQLite\nDriver=SQLite3\nDatabase=%2\n\n"
                             "[%3]\nDescription=User twin\nDriver=SQLite3\nDatabase=%4\n\n"
                             "[%5]\nDescription=Throwaway PostgreSQL\n%6\n"
                             "[%7]\nDescription=Throwaway PostgreSQL, streaming\n%6UseDeclareFetch=1\nFetch=1000\n\n"
                             "[%8]\nDescription=Throwaway MariaDB\nDriver=%9\n")
                  .arg(QLatin1String(kSqliteDsn), sqliteDatabase(), QLatin1String(kSharedNameDsn),
                       root() + "/twin-user.db", QLatin1String(kPgDsn), pg, QLatin1String(kPgStreamDsn),
                       QLatin1String(kMyDsn), QLatin1String(kMyDriver))
                  + QStringLiteral("Server=%1\nPort=%2\nDatabase=%3\n").arg(m_myHost).arg(m_myPort).arg(m_myDatabase));

    writeFile(fileDsnDir() + "/" + QLatin1String(kFileDsnName),
              QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\n").arg(fileDsnDatabase()));
}

// Only the path is returned: an old file is removed and SQLite makes an empty database when it
// first connects.
QString TestEnvironment::freshSqliteFile(const QString& name) const
{
    const QString path = m_root + QStringLiteral("/db/") + name;
    QDir().mkpath(m_root + QStringLiteral("/db"));
    QFile::remove(path);
    return path;
}

QString TestEnvironment::sqliteConnectString(const QString& databasePath)
{
    return QStringLiteral("DRIVER=SQLite3;Database=%1").arg(databasePath);
}

// Only the exact value 1 counts.
bool TestEnvironment::postgresRequired() const
{
    return envText("VTL_REQUIRE_PG") == QLatin1String("1");
}

// Connects to the configured server database, not the process's own, because that one is made and
// dropped from here. Braces keep a semicolon in the driver name or password literal.
QString TestEnvironment::serverConnectString() const
{
    return QStringLiteral("DRIVER={%1};Servername=%2;Port=%3;Database=%4;UID=%5;PWD={%6}")
        .arg(QLatin1String(kPgDriver), m_pgHost)
        .arg(m_pgPort)
        .arg(m_pgServerDatabase, m_pgUser, m_pgPassword);
}

// The port is checked on every call, the CREATE only on the first call that finds the port open;
// later calls return its cached result.
bool TestEnvironment::postgresAvailable() const
{
    if (!serverAnswers())
        return false;
    std::call_once(g_pgOnce, [this] {
        const QString error =
            execDirect(serverConnectString(), {QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase)});
        g_pgReady = error.isEmpty();
        if (!g_pgReady)
            std::fprintf(stderr, "cannot make the test database %s: %s\n", qPrintable(m_pgDatabase),
                         qPrintable(error));
    });
    return g_pgReady;
}

bool TestEnvironment::serverAnswers() const
{
    return portAnswers(m_pgHost, m_pgPort);
}

bool TestEnvironment::mariadbRequired() const
{
    return envText("VTL_REQUIRE_MARIADB") == QLatin1String("1");
}

QString TestEnvironment::myServerConnectString() const
{
    return QStringLiteral("DRIVER={%1};Server=%2;Port=%3;UID=%4;PWD={%5}")
        .arg(QLatin1String(kMyDriver), m_myHost)
        .arg(m_myPort)
        .arg(m_myUser, m_myPassword);
}

// The database is made in utf8mb4 so that tests can store any Unicode text.
bool TestEnvironment::mariadbAvailable() const
{
    if (!portAnswers(m_myHost, m_myPort))
        return false;
    std::call_once(g_myOnce, [this] {
        const QString error = execDirect(myServerConnectString(),
                                         {QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_myDatabase)});
        g_myReady = error.isEmpty();
        if (!g_myReady)
            std::fprintf(stderr, "cannot make the test database %s: %s\n", qPrintable(m_myDatabase),
                         qPrintable(error));
    });
    return g_myReady;
}

// Goes through the user DSN kMyDsn, whose ini section already names server, port and the process's
// database.
QString TestEnvironment::myConnectString() const
{
    return QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(QLatin1String(kMyDsn), m_myUser, m_myPassword);
}

QString TestEnvironment::pgConnectString(const QString& dsn) const
{
    return QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(dsn, m_pgUser, m_pgPassword);
}

namespace {

// Reads only the first diagnostic record; the state has five characters plus its terminator, and
// longer messages are cut at 1024 bytes.
QString diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
        return QStringLiteral("%1: %2").arg(QString::fromLatin1(reinterpret_cast<char*>(state)),
                                            QString::fromUtf8(reinterpret_cast<char*>(text)));
    return QStringLiteral("ODBC error without diagnostics");
}

}

// Returns an empty string on success. Each statement gets its own handle; the first failing one
// stops the rest, and SQL_NO_DATA, which the standard allows for an UPDATE or DELETE that touches
// no rows, counts as success.
QString execDirect(const QString& connectString, const QStringList& statements)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QString error;
    const QByteArray connect = connectString.toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.constData(), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        error = diagnostic(SQL_HANDLE_DBC, dbc);
    } else {
        for (const QString& statement : statements) {
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
            const QByteArray sql = statement.toUtf8();
            const SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.constData(), SQL_NTS);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
                error = diagnostic(SQL_HANDLE_STMT, stmt) + QStringLiteral(" [") + statement + QLatin1Char(']');
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            if (!error.isEmpty())
                break;
        }
        // Disconnects only after a connect that succeeded; the handles are freed on both paths.
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return error;
}

// Creates the database folder/name.db by running the statements, then writes a file DSN beside it
// and returns its path. On either failure it records a non-fatal test failure and returns an empty
// string, so the test goes on.
QString sqliteFileDsn(const QString& folder, const QString& name, const QStringList& statements)
{
    const QString database = QDir(folder).filePath(name + QStringLiteral(".db"));
    const QString error = execDirect(TestEnvironment::sqliteConnectString(database), statements);
    if (!error.isEmpty()) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".dsn"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\n").arg(database).toUtf8()) < 0) {
        ADD_FAILURE() << file.errorString().toStdString();
        return QString();
    }
    return path;
}

}
