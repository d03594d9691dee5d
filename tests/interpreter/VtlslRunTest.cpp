// vtlsl as a user runs it: a separate process with its exit status, standard output and error.
#include "engine/AddressSanitizer.h"
#include "support/OdbcBackends.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/VtlslProcess.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Result
{
    int status = -1;
    QString out;
    QString err;
};

QString Vtlsl()
{
    return vtltest::VtlslPath();
}

Result RunVtlsl(const QStringList& arguments, const QByteArray& input = QByteArray(),
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(Vtlsl(), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

class VtlslRun : public ::testing::Test
{
protected:
    QString WriteScript(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("skript.vtlql"));
        EXPECT_TRUE(vtltest::WriteTextFile(path, text));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(VtlslRun, PrintsThePaneLinesAndTheResultTable)
{
    const QString script = WriteScript(QStringLiteral(
        "DROP TABLE IF EXISTS vtlsl_k;\nCREATE TABLE vtlsl_k (id INTEGER, name TEXT);\n"
        "INSERT INTO vtlsl_k VALUES (1, 'Müller'), (2, NULL), (3, 'Weiß');\n"
        "GRIDVIEW MAXROWS 2;\nSELECT * FROM vtlsl_k ORDER BY id;"));
    const Result result = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), script});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    const QString context = script + QStringLiteral(" > ");
    EXPECT_TRUE(result.out.contains(context + QStringLiteral("(Zeile 3): Es waren 3 Zeilen von der Datenbank-Operation betroffen.\n")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("1  | Müller\n")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("2  | NULL\n")));
    EXPECT_FALSE(result.out.contains(QStringLiteral("Weiß")));  // beyond the row limit
    EXPECT_TRUE(result.out.contains(QStringLiteral("(2 von 3 Zeilen angezeigt)\n")));
    // Only the console's copy of the connect report reaches standard error.
    EXPECT_FALSE(result.err.contains(QStringLiteral("16;"))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("vtlsl: [Benutzer-DSN]: VtlSqlite: Verbindung erfolgreich hergestellt.")))
        << result.err.toStdString();
}

TEST_F(VtlslRun, CsvAndNoneOutput)
{
    const QString script = WriteScript(QStringLiteral("SELECT 'a;b' AS x, NULL AS y, 'c\"d' AS z;"));
    const Result csv = RunVtlsl({QStringLiteral("--output"), QStringLiteral("csv"), QStringLiteral("--dsn"),
                            QStringLiteral("[Benutzer-DSN]: VtlSqlite"), script});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, QStringLiteral("x;y;z\n\"a;b\";;\"c\"\"d\"\n"));

    const Result none = RunVtlsl({QStringLiteral("--output=none"), QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), script});
    EXPECT_EQ(none.status, 0);
    EXPECT_FALSE(none.out.contains(QStringLiteral("a;b")));
    EXPECT_TRUE(none.out.contains(QStringLiteral("Es waren 1 Zeilen von der Datenbank-Operation betroffen.")));
}

TEST_F(VtlslRun, ExitStatusAndErrorsOnStandardError)
{
    const Result failed = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), QStringLiteral("-")},
                              QByteArray("SELECT * FROM gibt_es_nicht;"));
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.out.contains(QStringLiteral("Ausführung abgebrochen.")));
    EXPECT_TRUE(failed.err.contains(QStringLiteral("gibt_es_nicht")));
    // No empty table for a query that never had a result.
    EXPECT_FALSE(failed.out.contains(QStringLiteral("(0 Zeilen)"))) << failed.out.toStdString();
    // Standard input is an untitled document: no context before the lines.
    EXPECT_TRUE(failed.out.contains(QStringLiteral("\nStarte Ausführung...\n")));

    const Result stopped = RunVtlsl({QStringLiteral("-")}, QByteArray("MESSAGE Halt TYPE E;"));
    EXPECT_EQ(stopped.status, 1);
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("vtlsl: Halt\n"))) << stopped.err.toStdString();  // the console's copy

    const Result check = RunVtlsl({QStringLiteral("--check"), QStringLiteral("-")}, QByteArray("SELECT 1; MESSAGE hallo;"));
    EXPECT_EQ(check.status, 0);
    EXPECT_FALSE(check.out.contains(QStringLiteral("Starte Ausführung")));
}

TEST_F(VtlslRun, UsageErrorsExitWithTwo)
{
    const Result unknownOption = RunVtlsl({QStringLiteral("--schnell"), QStringLiteral("-")});
    EXPECT_EQ(unknownOption.status, 2);
    EXPECT_TRUE(unknownOption.err.contains(QStringLiteral("Unbekannte Option '--schnell'.")));

    const Result missingFile = RunVtlsl({dir.filePath(QStringLiteral("fehlt.vtlql"))});
    EXPECT_EQ(missingFile.status, 2);
    EXPECT_TRUE(missingFile.err.contains(QStringLiteral("kann nicht gelesen werden")));

    const Result unknownDsn = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("GibtEsNicht"), QStringLiteral("-")});
    EXPECT_EQ(unknownDsn.status, 2);
    EXPECT_TRUE(unknownDsn.err.contains(QStringLiteral("Die Datenquelle 'GibtEsNicht' ist nicht bekannt.")));

    const Result help = RunVtlsl({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Aufruf: vtlsl")));

    const Result version = RunVtlsl({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("vtlsl " VTL_VERSION "\n"));
}

TEST_F(VtlslRun, PlainNamePrefersTheUserDataSource)
{
    // VtlTwin exists as user and as system data source, each on a database of its own.
    const QString script = WriteScript(QStringLiteral("MESSAGE \"$(.ActiveDSN)\";"));
    const Result result = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("VtlTwin"), QStringLiteral("-")},
                              QByteArray("CREATE TABLE IF NOT EXISTS welcher (a INTEGER);"));
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(vtltest::TestEnvironment::get().root() + QStringLiteral("/twin-user.db")));
    EXPECT_FALSE(QFile::exists(vtltest::TestEnvironment::get().root() + QStringLiteral("/twin-system.db")));
}

// Adds a data source to the user odbc.ini once; vtlsl reads it in a process of its own, so the
// shared list of this test process stays as it is.
void AddUserDataSource(const QString& name, const QString& body)
{
    QFile ini(vtltest::TestEnvironment::get().userOdbcIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Append));
    if (!ini.readAll().contains(QStringLiteral("[%1]").arg(name).toUtf8()))
        ini.write(QStringLiteral("\n[%1]\n%2\n").arg(name, body).toUtf8());
}

void AddStreamingSqlite()
{
    // The SQLite driver hands out rows as they come only with StepAPI.
    AddUserDataSource(QStringLiteral("VtlSqliteStream"),
                      QStringLiteral("Driver=SQLite3\nDatabase=%1\nStepAPI=1")
                          .arg(vtltest::TestEnvironment::get().sqliteDatabase()));
}

QProcessEnvironment PgLogin()
{
    const auto& env = vtltest::TestEnvironment::get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VTL_UID"), env.pgUser());
    environment.insert(QStringLiteral("VTL_PWD"), env.pgPassword());
    return environment;
}

// Macros that refer to each other expand the same way in every run, whatever the process's hash
// seed: in the order of their definition.
TEST_F(VtlslRun, NestedMacrosExpandAlikeInEveryRun)
{
    // Each refers to the one defined after it.
    QString script;
    for (int i = 0; i < 9; ++i)
        script += QStringLiteral("DEFINE MAKRO m%1 \"$(m%2)\";\n").arg(i).arg(i + 1);
    script += QStringLiteral("DEFINE MAKRO m9 ende;\nMESSAGE \"[$(m0)]\";\n");
    for (int run = 0; run < 6; ++run) {
        const Result result = RunVtlsl({QStringLiteral("-")}, script.toUtf8());
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("\n[ende]\n"))) << "run " << run << ":\n" << result.out.toStdString();
    }
}

// Output that cannot be written makes the run a failure, said on standard error.
TEST_F(VtlslRun, UnwritableOutputFailsTheRun)
{
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(Vtlsl(), {QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), QStringLiteral("--output"),
                            QStringLiteral("csv"), QStringLiteral("-")});
    process.write("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) SELECT i FROM n;");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("Die Ausgabe konnte nicht vollständig geschrieben werden.")));
}

// An endless script is refused before it fills the memory.
TEST_F(VtlslRun, AScriptLargerThanTheLimitIsRefused)
{
    const Result result = RunVtlsl({QStringLiteral("/dev/zero")});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ist größer als 256 MB"))) << result.err.toStdString();
}

// A plug-in named without a folder is found in the current folder or beside the program.
TEST_F(VtlslRun, BarePlugInNamesAreFound)
{
    const QString bin = qEnvironmentVariable("VTL_BIN_DIR");
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/VTLPTextExport.so"), dir.filePath(QStringLiteral("Export.so"))));
    for (const auto& [folder, name] : {std::pair{dir.path(), QStringLiteral("Export.so")},
                                       std::pair{QDir::tempPath(), QStringLiteral("VTLPTextExport.so")}}) {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(Vtlsl(), {QStringLiteral("--plugin"), name, QStringLiteral("--check"), QStringLiteral("-")});
        process.write("TEXTEXPORT ON;");
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << name.toStdString() << QString::fromUtf8(process.readAllStandardError()).toStdString();
        // A command of the plug-in, not a statement for the database.
        EXPECT_FALSE(out.contains(QStringLiteral("Prüfung wird übersprungen"))) << out.toStdString();
    }
}

// The login from the environment reaches the connection and nothing else: no macro shows it.
TEST_F(VtlslRun, TheEnvironmentLoginIsNoMacro)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VTL_UID"), QStringLiteral("anna"));
    environment.insert(QStringLiteral("VTL_PWD"), QStringLiteral("geheim42"));
    const Result result = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), QStringLiteral("-")},
                                   QByteArray("MESSAGE \"[$(VTL_UID)|$(VTL_PWD)]\";"), environment);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    // Unknown names stay as written.
    EXPECT_TRUE(result.out.contains(QStringLiteral("[$(VTL_UID)|$(VTL_PWD)]"))) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("geheim42")));
    EXPECT_FALSE(result.err.contains(QStringLiteral("geheim42")));
}

// Ctrl+C stops the whole run wherever it is: a statement still working in the driver (no row
// yet, or one without rows) is cancelled there, a read ends; nothing after it runs, and the exit
// status says the run failed.
// DISCONNECT asks like the desktop does; vtlsl answers No unless --yes, and writes no
// configuration for the connect either.
TEST_F(VtlslRun, DisconnectAsksAndOnlyYesDisconnects)
{
    const QByteArray script("CONNECT USER_DSN VtlSqlite;\nDISCONNECT;\nSELECT 'noch da';\n");
    const QString question = QStringLiteral("Möchten Sie die Verbindung zur Datenquelle 'VtlSqlite' nun trennen?");
    const struct
    {
        bool yes;
        const char* answer;
        bool stillConnected;
    } cases[] = {{false, " Nein", true}, {true, " Ja", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QStringList arguments{QStringLiteral("--config-dir"), dir.path(), QStringLiteral("-")};
        if (c.yes)
            arguments.prepend(QStringLiteral("--yes"));
        const Result result = RunVtlsl(arguments, script);
        EXPECT_TRUE(result.err.contains(question + QLatin1String(c.answer))) << result.err.toStdString();
        EXPECT_EQ(result.out.contains(QStringLiteral("noch da")), c.stillConnected) << result.out.toStdString();
        EXPECT_EQ(result.status, c.stillConnected ? 0 : 1) << result.out.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vtl.config"))));
    }
}

// The processor time a process has used so far (user and system), in milliseconds.
qint64 ProcessorMilliseconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // After the program's name in parentheses (which may hold blanks): state, ..., utime, stime.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);
}

// Whether a backend of this test process's database sleeps in pg_sleep.
bool PostgresSleeps()
{
    return vtltest::execDirect(vtltest::TestEnvironment::get().pgConnectString(),
                               {QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE "
                                               "datname = current_database() AND wait_event = 'PgSleep') THEN "
                                               "RAISE EXCEPTION 'noch nicht'; END IF; END $$")})
        .isEmpty();
}

// Whether a connection to this test process's MariaDB database works on a statement that begins so.
bool MariaDbWorksOn(const char* statementStart)
{
    // Fails ("more than 1 row") until then.
    return vtltest::execDirect(vtltest::TestEnvironment::get().myConnectString(),
                               {QStringLiteral("SELECT (SELECT 1 UNION ALL SELECT 2 FROM DUAL WHERE NOT EXISTS (SELECT 1 "
                                               "FROM information_schema.processlist WHERE db = DATABASE() AND "
                                               "info LIKE '%1%'))")
                                    .arg(QLatin1String(statementStart))})
        .isEmpty();
}

TEST_F(VtlslRun, CtrlCStopsTheRunAtOnce)
{
    const char* const kCount =
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) SELECT count(*) FROM c";
    using vtltest::Dbms;
    const struct
    {
        const char* name;
        Dbms dbms;
        QString statement;
    } cases[] = {
        {"SQLite query without a row yet", Dbms::Sqlite, QString::fromLatin1(kCount)},
        {"SQLite statement without rows", Dbms::Sqlite,
         QStringLiteral("CREATE TEMP TABLE lang AS %1").arg(QString::fromLatin1(kCount))},
        {"SQLite read in progress", Dbms::Sqlite,
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) "
                        "SELECT i FROM n")},
        {"PostgreSQL query without a row yet", Dbms::Postgres, QStringLiteral("SELECT pg_sleep(60)")},
        {"PostgreSQL statement without rows", Dbms::Postgres,
         QStringLiteral("CREATE TEMP TABLE lang AS SELECT pg_sleep(60)::text AS a")},
        // A killed SLEEP answers 1 like a finished one; the run must still end as cancelled.
        {"MariaDB query without a row yet", Dbms::MariaDb, QStringLiteral("SELECT SLEEP(60)")},
        // The driver reads the whole result before the first row: the cancel reaches the server.
        {"MariaDB long read", Dbms::MariaDb, QStringLiteral("SELECT a.seq FROM seq_1_to_100000 a, seq_1_to_10000 b")},
    };
    AddStreamingSqlite();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& env = vtltest::TestEnvironment::get();
        if (c.dbms == Dbms::Postgres && !env.postgresAvailable()) {
            VTL_REQUIRE_POSTGRES();
            continue;
        }
        if (c.dbms == Dbms::MariaDb && !env.mariadbAvailable()) {
            VTL_REQUIRE_MARIADB();
            continue;
        }
        const QString script =
            WriteScript(c.statement + QStringLiteral(";\nCREATE TEMPORARY TABLE danach (a INTEGER);\nSELECT 1;"));
        QProcess process;
        QProcessEnvironment login = PgLogin();
        if (c.dbms == Dbms::MariaDb) {
            login.insert(QStringLiteral("VTL_UID"), env.myUser());
            login.insert(QStringLiteral("VTL_PWD"), env.myPassword());
        }
        process.setProcessEnvironment(login);
        const QString dsn = c.dbms == Dbms::Postgres ? QStringLiteral("VtlPgStream")
            : c.dbms == Dbms::MariaDb                ? QString::fromLatin1(vtltest::kMyDsn)
                                                     : QStringLiteral("VtlSqliteStream");
        process.start(Vtlsl(), {QStringLiteral("--output"), QStringLiteral("text"), QStringLiteral("--dsn"), dsn, script});
        ASSERT_TRUE(process.waitForStarted());
        const qint64 pid = process.processId();
        QByteArray out;
        // Reads on while waiting: a runner whose output is not taken would block on it.
        const auto waitFor = [&](const std::function<bool()>& done) {
            const QDeadlineTimer deadline(60000);
            while (!done() && !deadline.hasExpired() && process.state() == QProcess::Running) {
                process.waitForReadyRead(20);
                out += process.readAllStandardOutput();
            }
            return done();
        };
        ASSERT_TRUE(waitFor([&] { return out.contains("Starte Ausführung"); })) << out.toStdString();
        // The Ctrl+C comes once the driver works on the statement, not while it is being handed over:
        // SQLite's work shows as the runner's processor time (nothing else runs once the execution
        // started), the server's backend is seen sleeping.
        const qint64 processorAtStart = ProcessorMilliseconds(pid);
        ASSERT_TRUE(waitFor([&] {
            switch (c.dbms) {
            case Dbms::Postgres:
                return PostgresSleeps();
            case Dbms::MariaDb:
                return MariaDbWorksOn(c.statement.left(12).toLatin1().constData());
            case Dbms::Sqlite:
                break;
            }
            return ProcessorMilliseconds(pid) - processorAtStart >= 300;
        })) << out.toStdString();
        ASSERT_EQ(process.state(), QProcess::Running) << out.toStdString();
        ::kill(pid_t(pid), SIGINT);
        // A cancel that missed the driver would leave the statement working for a minute or more.
        ASSERT_TRUE(process.waitForFinished(30000));
        out += process.readAllStandardOutput();
        const QString text = QString::fromUtf8(out);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1) << text.toStdString();
        const QString execution = text.mid(text.indexOf(QStringLiteral("Starte Ausführung")));
        EXPECT_TRUE(execution.contains(QStringLiteral("Die Abfrage wurde vom Benutzer abgebrochen.")))
            << text.toStdString();
        EXPECT_TRUE(execution.endsWith(QStringLiteral("Ausführung abgebrochen.\n"))) << text.toStdString();
        EXPECT_FALSE(execution.contains(QStringLiteral("(Zeile 2)"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Ausführung erfolgreich beendet"))) << text.toStdString();
    }
}

// CSV tells NULL from an empty text as COPY ... CSV does; the table shows NULL as the word unless
// --null names another text. A column name longer than the driver's first answer comes whole.
TEST_F(VtlslRun, NullEmptyTextAndLongColumnNames)
{
    const QString longName = QString(300, QChar(u'ä'));
    const QString script = WriteScript(QStringLiteral("SELECT NULL, '', 'NULL', 1 AS \"%1\";").arg(longName));
    const struct
    {
        const char* what;
        QStringList options;
        QString row;
    } cases[] = {
        {"CSV", {QStringLiteral("--output"), QStringLiteral("csv")}, QStringLiteral("\n;\"\";NULL;1\n")},
        {"CSV with --null", {QStringLiteral("--output=csv"), QStringLiteral("--null"), QStringLiteral("\\N")},
         QStringLiteral("\n\\N;\"\";NULL;1\n")},
        {"text", {}, QStringLiteral("\nNULL |    | NULL   | 1\n")},
        {"text with --null", {QStringLiteral("--null"), QStringLiteral("-")}, QStringLiteral("\n-    |    | NULL   | 1\n")},
    };
    for (const auto& c : cases) {
        const Result result =
            RunVtlsl(c.options + QStringList{QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), script});
        EXPECT_EQ(result.status, 0) << c.what << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(c.row)) << c.what << "\n" << result.out.toStdString();
    }
    const Result csv = RunVtlsl({QStringLiteral("--output"), QStringLiteral("csv"), QStringLiteral("--dsn"),
                                 QStringLiteral("VtlSqlite"), script});
    EXPECT_TRUE(csv.out.startsWith(QStringLiteral("NULL;'';'NULL';%1\n").arg(longName))) << csv.out.toStdString();
}

// A plug-in's error does not stop the run, but the data did not arrive where the script sent it:
// the run fails.
TEST_F(VtlslRun, PlugInErrorsFailTheRun)
{
    const QString bin = qEnvironmentVariable("VTL_BIN_DIR");
    const struct
    {
        const char* what;
        QString file;
        QString report;
    } cases[] = {
        {"a device as target", QStringLiteral("/dev/full"), QStringLiteral("Das Exportziel ist eine Gerätedatei")},
        {"missing folder", dir.filePath(QStringLiteral("fehlt/export.csv")),
         QStringLiteral("kann nicht zum Export verwendet werden")},
    };
    for (const auto& c : cases) {
        const Result result = RunVtlsl({QStringLiteral("--plugin"), bin + QStringLiteral("/VTLPTextExport.so"),
                                        QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), QStringLiteral("-")},
                                       QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME \"%1\";\nSELECT 'x' AS a;\n"
                                                      "MESSAGE weiter;")
                                           .arg(c.file)
                                           .toUtf8());
        EXPECT_EQ(result.status, 1) << c.what << "\n" << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.report)) << c.what << "\n" << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("vtlsl: Während der Ausführung meldeten Plugins 1 Fehler.")))
            << c.what << "\n" << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("\nweiter\n"))) << "the run goes on after it";
    }
}

// A script runs with what the desktop gives it: the built-in macros (date and time, directories from
// the settings store, the data source's database system), the plug-ins of the configuration with
// $(.PluginDir) in their path, the grid's row limit, and EXTENDED CHECK that knows the SQL words.
TEST_F(VtlslRun, RunsWithTheDesktopsMacrosAndOptions)
{
    const QString bin = qEnvironmentVariable("VTL_BIN_DIR");
    const QString xdg = dir.filePath(QStringLiteral("xdg"));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString media = dir.filePath(QStringLiteral("medien"));
    ASSERT_TRUE(QDir().mkpath(xdg + QStringLiteral("/Kelvaro")) && QDir().mkpath(config));
    {
        QFile store(xdg + QStringLiteral("/Kelvaro/Vantrel.ini"));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(QStringLiteral("[Makros]\nPluginDir=%1\nMediaDir=%2\n").arg(bin, media).toUtf8());
        QFile file(config + QStringLiteral("/vtl.config"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n"
                   "<options><grid MaxRows=\"2\"/></options>\n"
                   "<plugins><plugin file=\"$(.PluginDir)/VTLPTextExport.so\" activated=\"1\"/></plugins>\n"
                   "</vtl.config>\n");
    }
    const QByteArray configBefore = [&] {
        QFile file(config + QStringLiteral("/vtl.config"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString year = QString::number(QDate::currentDate().year());
    const struct
    {
        const char* dsn;
        const char* dbms;
        bool postgres;
    } cases[] = {{"VtlSqlite", "SQLite", false}, {"VtlPg", "PostgreSQL", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dsn);
        if (c.postgres && !vtltest::TestEnvironment::get().postgresAvailable()) {
            VTL_REQUIRE_POSTGRES();
            continue;
        }
        const QString exported = dir.filePath(QStringLiteral("export-%1-%2.csv").arg(QLatin1String(c.dsn), year));
        QProcessEnvironment environment = PgLogin();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg);
        const Result result = RunVtlsl(
            {QStringLiteral("--config-dir"), config, QStringLiteral("--dsn"), QString::fromLatin1(c.dsn), QStringLiteral("-")},
            QStringLiteral("MESSAGE \"DBMS=$(.DBMS) Medien=$(.MediaDir) Fehler=[$(.LastError)]\";\n"
                           "EXTENDED CHECK ON;\n"
                           "CREATE TEMP TABLE vtl_zahlen (n INTEGER);\n"
                           "INSERT INTO vtl_zahlen VALUES (1), (2), (3);\n"
                           "TEXTEXPORT ON; TEXTEXPORT FILENAME \"%1/export-%2-$(.Year).csv\";\n"
                           "SELECT n FROM vtl_zahlen ORDER BY n;")
                .arg(dir.path(), QLatin1String(c.dsn))
                .toUtf8(),
            environment);
        EXPECT_EQ(result.status, 0) << result.out.toStdString() << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("\nDBMS=%1 Medien=%2 Fehler=[< not set >]\n")
                                            .arg(QLatin1String(c.dbms), media)))
            << result.out.toStdString();
        EXPECT_FALSE(result.out.contains(QStringLiteral("Unbekannte Anweisung"))) << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("wird auf maximal 2 Zeilen begrenzt.")));
        EXPECT_TRUE(result.out.contains(QStringLiteral("(2 von 3 Zeilen angezeigt)\n"))) << result.out.toStdString();
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << exported.toStdString() << "\n" << result.out.toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("n\r\n1\r\n2\r\n3\r\n")) << "the export takes every row";
    }
    QFile file(config + QStringLiteral("/vtl.config"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), configBefore) << "vtlsl never writes the configuration";
}

// Grid view and output pane switched off in the options: no table and no pane lines, as in the
// desktop, but the error that failed the run still reaches standard error.
TEST_F(VtlslRun, OutputOptionsFromTheConfiguration)
{
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    QFile file(config + QStringLiteral("/vtl.config"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config><options>"
               "<grid AutoShow=\"0\"/><console AutoShowLocal=\"0\"/></options></vtl.config>\n");
    file.close();
    const Result result = RunVtlsl({QStringLiteral("--config-dir"), config, QStringLiteral("--dsn"),
                                    QStringLiteral("VtlSqlite"), QStringLiteral("-")},
                                   QByteArray("SELECT 42 AS antwort;\nCONNECT USER_DSN GibtEsNicht;"));
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.out.contains(QStringLiteral("antwort"))) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("Starte Ausführung"))) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("vtlsl: Zeile 2: Es konnte keine Verbindung zur Datenquelle 'GibtEsNicht' aufgebaut werden.")))
        << result.err.toStdString();
}

// --max-rows sets the row limit of this run over the configuration's and the script's GRIDVIEW
// MAXROWS; without it the table keeps the grid's limits.
TEST_F(VtlslRun, MaxRowsFromTheCommandLine)
{
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    QFile file(config + QStringLiteral("/vtl.config"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config><options>"
               "<grid MaxRows=\"2\"/></options></vtl.config>\n");
    file.close();
    const QByteArray script("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                            "SELECT i FROM n;\nGRIDVIEW MAXROWS 1;\n"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                            "SELECT i * 10 AS z FROM n;");
    const struct {
        QStringList arguments;
        int firstRows;
        int secondRows;
    } cases[] = {{{}, 2, 1}, {{QStringLiteral("--max-rows"), QStringLiteral("0")}, 5, 5},
                 {{QStringLiteral("--max-rows=3")}, 3, 3}};
    for (const auto& c : cases) {
        const Result result = RunVtlsl(QStringList{QStringLiteral("--config-dir"), config, QStringLiteral("--dsn"),
                                                   QStringLiteral("VtlSqlite"), QStringLiteral("--output"),
                                                   QStringLiteral("text")}
                                           + c.arguments + QStringList{QStringLiteral("-")},
                                       script);
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        QStringList first;
        QStringList second;
        for (const QString& line : result.out.split(QLatin1Char('\n'))) {
            bool number = false;
            const int value = line.trimmed().toInt(&number);
            if (number)
                (value >= 10 ? second : first).append(line);
        }
        EXPECT_EQ(first.size(), c.firstRows) << c.arguments.join(' ').toStdString() << "\n" << result.out.toStdString();
        EXPECT_EQ(second.size(), c.secondRows) << result.out.toStdString();
    }
}

// Running out of memory ends the run with an error, not the program with std::terminate.
TEST_F(VtlslRun, OutOfMemoryEndsTheRunWithAnError)
{
#ifdef VTL_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer cannot start under a limit of the address space";
#endif
    // Macros of 60 Mi characters each (below the size limit of an expansion), kept by the macro
    // table: 40 of them are 4.8 GB of text, beyond the address space allowed here.
    QString text = QStringLiteral("DEFINE MAKRO gross \"%1\";\nDEFINE MAKRO m0 \"%2\";\n")
                       .arg(QString(1 << 20, QLatin1Char('x')), QStringLiteral("$(gross)").repeated(60));
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("DEFINE MAKRO m%1 \"$(m0)\";\n").arg(i);
    const QString script = WriteScript(text + QStringLiteral("MESSAGE danach;"));
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    process.start(Vtlsl(), {script});
    // Some 15 statements of 60 Mi characters each come before the memory is full.
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Nicht genügend Arbeitsspeicher. Die Ausführung wurde abgebrochen.")))
        << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("danach")));
}

TEST_F(VtlslRun, PostgresThroughTheEnvironmentLogin)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = vtltest::TestEnvironment::get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VTL_UID"), env.pgUser());
    environment.insert(QStringLiteral("VTL_PWD"), env.pgPassword());
    const Result result = RunVtlsl({QStringLiteral("--output"), QStringLiteral("csv"), QStringLiteral("--dsn"),
                               QStringLiteral("VtlPgStream"), QStringLiteral("-")},
                              QByteArray("SELECT 'Grüße' AS gruss, 42 AS zahl;"), environment);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("gruss;zahl\nGrüße;42\n"))) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(env.pgPassword()));
    EXPECT_FALSE(result.err.contains(env.pgPassword()));

    const Result wrong = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("VtlPg"), QStringLiteral("-")},
                             QByteArray("SELECT 1;"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Es konnte keine Verbindung zur Datenquelle 'VtlPg' aufgebaut werden")));
}

}

namespace {

// With auto-commit off, ROLLBACK takes back, COMMIT keeps, and what is left open when the run
// ends is rolled back with the connection.
TEST_F(VtlslRun, AutoCommitOffKeepsOnlyWhatWasCommitted)
{
    const QString script = WriteScript(QStringLiteral(
        "DROP TABLE IF EXISTS vtlsl_tx;\nCREATE TABLE vtlsl_tx (v INTEGER);\nAUTOCOMMIT OFF;\n"
        "INSERT INTO vtlsl_tx VALUES (1);\nROLLBACK;\nINSERT INTO vtlsl_tx VALUES (2);\nCOMMIT;\n"
        "INSERT INTO vtlsl_tx VALUES (3);"));
    const Result run = RunVtlsl({QStringLiteral("--dsn"), QStringLiteral("VtlSqlite"), script});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Die Transaktion wurde zurückgesetzt."))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Die Transaktion wurde bestätigt."))) << run.out.toStdString();

    const Result kept = RunVtlsl({QStringLiteral("-o"), QStringLiteral("csv"), QStringLiteral("--dsn"),
                                  QStringLiteral("VtlSqlite"), QStringLiteral("-c"),
                                  QStringLiteral("SELECT v FROM vtlsl_tx ORDER BY v;")});
    EXPECT_EQ(kept.status, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.out, QStringLiteral("v\n2\n"));
}

}
