// The text export as a user meets it: vtlsl runs a script with the plug-in loaded, and the file
// is compared byte for byte.
#include "support/OdbcBackends.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One database that the script tests run against: its DSN in the test environment and the pieces
// of SQL that differ between dialects.
struct Backend
{
    const char* name;
    const char* dsn;
    const char* newline; // SQL for a text of a, line feed, b
    const char* character; // SQL for the character of a code point, %1 the number
    // Decides which server must answer in SetUp and which user and password Vtlsl passes on.
    vtltest::Dbms dbms;
};

// Lets Google Test print a parameter by its name in test names and failure messages.
void PrintTo(const Backend& backend, std::ostream* os)
{
    *os << backend.name;
}

// What one vtlsl run left behind: both output streams and the exit code.
struct VtlslRun
{
    // Stays -1 unless vtlsl exits normally, so a crash or a hang never looks like exit code 0 or
    // 1.
    int status = -1;
    QString out;
    QString err;
};

// "[name] title: text." on a line of the output pane; the title is the window's.
bool WriteErrorReported(const VtlslRun& run, const QString& text)
{
    // Lines are checked one by one, so the tag and the end of the message must be on the same
    // line; the title between them is not compared.
    for (const QString& line : run.out.split(QLatin1Char('\n'))) {
        const qsizetype tag = line.indexOf(QStringLiteral("[Text Export] "));
        // The tag may appear anywhere in the line, and the text must end it with a full stop; for
        // the text "File too large", the line must end with ": File too large.".
        if (tag >= 0 && line.endsWith(QStringLiteral(": %1.").arg(text)))
            return true;
    }
    return false;
}

// The three dialects: SQLite and PostgreSQL join text with ||, while MariaDB needs CONCAT, and
// there CHAR with USING utf32 turns a code point into a character.
const Backend kBackends[] = {
    {"SQLite", vtltest::kSqliteDsn, "'a' || char(10) || 'b'", "char(%1)", vtltest::Dbms::Sqlite},
    {"PostgreSQL", vtltest::kPgDsn, "'a' || chr(10) || 'b'", "chr(%1)", vtltest::Dbms::Postgres},
    {"MariaDB", vtltest::kMyDsn, "CONCAT('a', CHAR(10 USING utf8mb4), 'b')", "CHAR(%1 USING utf32)", vtltest::Dbms::MariaDb},
};

// Each test runs once per backend. PostgreSQL and MariaDB runs are skipped, or failed when the run
// demands them, by the macros in SetUp.
class TextExportScript : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        // The macros use GTEST_SKIP or FAIL, which return from SetUp only; Google Test then does
        // not run the test body.
        if (GetParam().dbms == vtltest::Dbms::Postgres)
            VTL_REQUIRE_POSTGRES();
        else if (GetParam().dbms == vtltest::Dbms::MariaDb)
            VTL_REQUIRE_MARIADB();
        // Every file a test writes goes into this temporary folder, which is deleted together with
        // the fixture.
        ASSERT_TRUE(m_dir.isValid());
    }

    QString File(const QString& name) const { return m_dir.filePath(name); }

    // SQL for the text of these code points; a statement cannot carry characters beyond the BMP
    // through every driver, a function of the database can.
    QString Text(std::initializer_list<char32_t> codes) const
    {
        // For {0x20AC, ' '}, SQLite gets char(8364) || char(32), and MariaDB gets CONCAT(CHAR(8364
        // USING utf32), CHAR(32 USING utf32)).
        QStringList parts;
        for (char32_t code : codes)
            parts.append(QString::fromLatin1(GetParam().character).arg(uint(code)));
        if (GetParam().dbms == vtltest::Dbms::MariaDb) // || is OR there
            return QStringLiteral("CONCAT(%1)").arg(parts.join(QStringLiteral(", ")));
        return parts.join(QStringLiteral(" || "));
    }

    // The script with FILE1 and FILE2 standing for two export files and NEWLINE for the backend's
    // text with a line break.
    // `options` come before the script; `inChild` runs in the child before vtlsl starts.
    VtlslRun Vtlsl(QString script, const QStringList& options = {}, const std::function<void()>& inChild = {})
    {
        // The placeholders are replaced as plain text, so a script must not use FILE1, FILE2 or
        // NEWLINE with any other meaning.
        script.replace(QStringLiteral("FILE1"), File(QStringLiteral("out1.csv")));
        script.replace(QStringLiteral("FILE2"), File(QStringLiteral("out2.csv")));
        script.replace(QStringLiteral("NEWLINE"), QString::fromLatin1(GetParam().newline));
        // Every run writes its script to the same file, replacing the previous one.
        const QString scriptFile = File(QStringLiteral("script.vtlql"));
        QFile file(scriptFile);
        // ASSERT macros cannot be used in a function that returns a value, so a failed open is
        // only recorded and vtlsl still runs.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        file.close();

        const auto& env = vtltest::TestEnvironment::get();
        // The child inherits this process's environment, which TestEnvironment::setUp pointed at
        // the isolated ODBC files and folders. For a server backend it also gets the user and
        // password as VTL_UID and VTL_PWD.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (GetParam().dbms == vtltest::Dbms::Postgres) {
            environment.insert(QStringLiteral("VTL_UID"), env.pgUser());
            environment.insert(QStringLiteral("VTL_PWD"), env.pgPassword());
        } else if (GetParam().dbms == vtltest::Dbms::MariaDb) {
            environment.insert(QStringLiteral("VTL_UID"), env.myUser());
            environment.insert(QStringLiteral("VTL_PWD"), env.myPassword());
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        // The modifier runs in the forked child before exec, so a limit or umask set there affects
        // vtlsl only.
        if (inChild)
            process.setChildProcessModifier(inChild);
        const QString bin = qEnvironmentVariable("VTL_BIN_DIR");
        // The config folder is the test's own, the plug-in comes from the build folder, and output
        // goes nowhere. Extra options follow these, and the script file always comes last.
        process.start(bin + QStringLiteral("/vtlsl"),
                      QStringList{QStringLiteral("--dsn"), QString::fromLatin1(GetParam().dsn), QStringLiteral("--config-dir"),
                                  File(QStringLiteral("config")), QStringLiteral("--plugin"),
                                  bin + QStringLiteral("/VTLPTextExport.so"), QStringLiteral("--output"),
                                  QStringLiteral("none")}
                          + options + QStringList{scriptFile});
        VtlslRun run;
        // A vtlsl that hangs is killed after 60 s and waited for, so it does not outlive the test,
        // and status stays -1.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "vtlsl did not finish";
            return run;
        }
        // A crash becomes -1, which never matches the codes 0 or 1 that the tests expect.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QByteArray Read(const QString& name) const
    {
        QFile file(File(name));
        // A file that is missing reads as "<missing>", and cases compare against that text like
        // any other content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

// Each case removes out1.csv first, so a file left by the previous case cannot pass for this one.
TEST_P(TextExportScript, WritesTheExpectedBytes)
{
    // The expected bytes show the format: a header of column names, rows ending in CR LF, NULL and
    // empty text both written as nothing, row numbers counted from 0 under "No.", and one byte per
    // character in ISO 8859-1 when unquoted.
    const struct
    {
        const char* what;
        const char* script;
        QByteArray expected;
    } cases[] = {
        {"row numbers and column names",
         "TEXTEXPORT ON; TEXTEXPORT ROWNUMBERS ON; TEXTEXPORT FILENAME FILE1;\n"
         "SELECT 'x' AS \"A\", 'y' AS \"B\" UNION ALL SELECT 'u', 'v';",
         "No.;A;B\r\n0;x;y\r\n1;u;v\r\n"},
        {"empty and NULL first values keep their separators",
         "TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\n"
         "SELECT NULL AS \"A\", 'b' AS \"B\", NULL AS \"C\" UNION ALL SELECT '', 'c', '' UNION ALL SELECT 'd', NULL, 'e';",
         "A;B;C\r\n;b;\r\n;c;\r\nd;;e\r\n"},
        {"tab separator, no column names",
         "TEXTEXPORT ON; TEXTEXPORT COLNAMES OFF; TEXTEXPORT SEPARATOR \\t; TEXTEXPORT FILENAME FILE1;\n"
         "SELECT 1 AS \"N\", 'x' AS \"T\";",
         "1\tx\r\n"},
        {"two-character separator",
         "TEXTEXPORT ON; TEXTEXPORT SEPARATOR ||; TEXTEXPORT ROWNUMBERS ON; TEXTEXPORT FILENAME FILE1;\n"
         "SELECT 'x' AS \"A\", 'y' AS \"B\";",
         "No.||A||B\r\n0||x||y\r\n"},
        {"one byte per character, line breaks become CR LF, nothing quoted",
         "TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\n"
         "SELECT 'Müller' AS \"Name\", NEWLINE AS \"Text\" UNION ALL SELECT 'x;\"y\"', 'ß';",
         QByteArray("Name;Text\r\nM\xFCller;a\r\nb\r\nx;\"y\";\xDF\r\n")},
        {"two queries to one file leave the second",
         "TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\n"
         "SELECT 'first' AS \"A\";\nSELECT 'second' AS \"B\";",
         "B\r\nsecond\r\n"},
        {"export off by default",
         "TEXTEXPORT FILENAME FILE1;\nSELECT 'x' AS \"A\";",
         "<missing>"},
    };
    for (const auto& c : cases) {
        QFile::remove(File(QStringLiteral("out1.csv")));
        // A second result set to the same file replaces the first one instead of being added to
        // it.
        const VtlslRun run = Vtlsl(QString::fromUtf8(c.script));
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out.toStdString() << run.err.toStdString();
        // When export is off, no file is made at all, so Read gives "<missing>".
        EXPECT_EQ(Read(QStringLiteral("out1.csv")), c.expected) << c.what << "\n" << run.out.toStdString();
    }
}

// The three messages must appear in this order: the plug-in is active, the file is opened, and
// then it is saved.
TEST_P(TextExportScript, ReportsOpeningAndSaving)
{
    const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT 'x' AS \"A\";"));
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    const QString file = File(QStringLiteral("out1.csv"));
    const qsizetype active = run.out.indexOf(QStringLiteral("[Text Export]: Plugin aktiv."));
    const qsizetype opened = run.out.indexOf(QStringLiteral("[Text Export]: Datei '%1' zum Schreiben geöffnet.").arg(file));
    const qsizetype saved = run.out.indexOf(QStringLiteral("[Text Export]: Datei '%1' wurde gespeichert.").arg(file));
    EXPECT_GE(active, 0) << run.out.toStdString();
    EXPECT_GT(opened, active) << run.out.toStdString();
    EXPECT_GT(saved, opened) << run.out.toStdString();
}

// Every bad command makes vtlsl exit with 1 and prints the same message on standard output and
// standard error. The message quotes the command word as it was written, and after a known
// parameter it also names that parameter.
TEST_P(TextExportScript, MalformedCommandsFailTheRun)
{
    const struct
    {
        const char* command;
        const char* message;
    } cases[] = {
        {"TEXTEXPORT", "[Text Export]: Unzulässige Parameterliste für Anweisung 'TEXTEXPORT'."},
        {"textexport FILENAME a b", "[Text Export]: Unzulässige Parameterliste für Anweisung 'textexport'."},
        {"TEXTEXPORT MAYBE", "[Text Export]: 'MAYBE' Unbekannter Parameter für Anweisung 'TEXTEXPORT'."},
        {"TEXTEXPORT RowNumbers yes",
         "[Text Export]: 'yes' Unbekannter Parameter für Anweisung 'TEXTEXPORT RowNumbers'."},
        {"TEXTEXPORT COLNAMES 1", "[Text Export]: '1' Unbekannter Parameter für Anweisung 'TEXTEXPORT COLNAMES'."},
        {"TEXTEXPORT FORMAT csv", "[Text Export]: 'FORMAT csv' Unbekannter Parameter für Anweisung 'TEXTEXPORT'."},
        {"TEXTEXPORT QUOTE all", "[Text Export]: 'all' Unbekannter Parameter für Anweisung 'TEXTEXPORT QUOTE'."},
        {"TEXTEXPORT ENCODING UTF-16",
         "[Text Export]: 'UTF-16' Unbekannter Parameter für Anweisung 'TEXTEXPORT ENCODING'."},
    };
    // For example, "textexport FILENAME a b" is quoted in lower case, and for "TEXTEXPORT FORMAT
    // csv" the whole unknown rest, "FORMAT csv", is quoted.
    for (const auto& c : cases) {
        const VtlslRun run = Vtlsl(QString::fromUtf8(c.command) + QStringLiteral(";\nSELECT 'x' AS \"A\";"));
        EXPECT_EQ(run.status, 1) << c.command << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.message))) << c.command << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << "errors also go to standard error";
    }
    // Lower case and mixed case are the same command.
    const VtlslRun run = Vtlsl(QStringLiteral("textexport on; TextExport colnames off; TEXTEXPORT FileName FILE1;\n"
                                         "SELECT 'x' AS \"A\";"));
    // Only the value row is written, since the mixed-case COLNAMES off was accepted.
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("x\r\n"));
}

// The second row carries a character that the error names as U+0100. Writing stops at that row, so
// row c is lost too, while the next result set, written to out2.csv, is complete.
TEST_P(TextExportScript, CharacterBeyondLatin1StopsThatResultSetOnly)
{
    const VtlslRun run = Vtlsl(QString::fromUtf8(
        "TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\n"
        "SELECT 'a' AS \"V\", 1 AS \"N\" UNION ALL SELECT 'b\xC4\x80', 2 UNION ALL SELECT 'c', 3;\n"
        "TEXTEXPORT FILENAME FILE2;\n"
        "SELECT 'd' AS \"V\";"));
    EXPECT_EQ(run.status, 1) << "a write error does not stop the script, but fails the run\n" << run.out.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("V;N\r\na;1\r\n"));
    EXPECT_EQ(Read(QStringLiteral("out2.csv")), QByteArray("V\r\nd\r\n"));
    EXPECT_TRUE(WriteErrorReported(run, QStringLiteral("Das Zeichen U+0100 kann nicht als ISO 8859-1 geschrieben werden")))
        << run.out.toStdString();
    // The file that broke off gets no "saved" message, but the next file gets one.
    EXPECT_FALSE(run.out.contains(
        QStringLiteral("Datei '%1' wurde gespeichert.").arg(File(QStringLiteral("out1.csv")))));
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("Datei '%1' wurde gespeichert.").arg(File(QStringLiteral("out2.csv")))));
}

TEST_P(TextExportScript, FileErrorsAreReported)
{
    // A file that may not grow further fails like a full disk when the written bytes reach it.
    const QString bigValue = QStringLiteral("'%1'").arg(QString(4000, QLatin1Char('x')));
    VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT %1 AS \"A\";").arg(bigValue),
                         {}, [] {
                             // A file size limit of 1024 bytes applies in the child only, and the
                             // 4000-byte value goes past it. Ignoring SIGXFSZ makes the write fail
                             // with EFBIG, reported as "File too large", instead of killing vtlsl.
                             const rlimit limit{1024, 1024};
                             ::setrlimit(RLIMIT_FSIZE, &limit);
                             std::signal(SIGXFSZ, SIG_IGN);
                         });
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(WriteErrorReported(run, QStringLiteral("File too large"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("wurde gespeichert."))) << run.out.toStdString();

    // A path inside a folder that does not exist cannot be opened. The plug-in's message goes to
    // standard output, and the system's reason to standard error.
    const QString missing = File(QStringLiteral("no/such/folder/out.csv"));
    run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME %1;\nSELECT 'x' AS \"A\";\n"
                               "TEXTEXPORT FILENAME FILE1;\nSELECT 'y' AS \"A\";")
                    .arg(missing));
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("[Text Export]: Datei '%1' kann nicht zum Export verwendet werden.").arg(missing)))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("No such file or directory"))) << run.err.toStdString();
    // The failed target does not stop the script: the second result set is exported to FILE1.
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("A\r\ny\r\n")) << "the next result set tries again";
}

// With quoting on, what a CSV reader reads back is the values as they were.
TEST_P(TextExportScript, QuotedValuesReadBackAsOneFieldEach)
{
    // Python's csv module serves as a separate reader for the written file; without python3 the
    // test is skipped.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT QUOTE ON; TEXTEXPORT FILENAME FILE1;\n"
                                              "SELECT 'a;b\"c' AS \"A;1\", NEWLINE AS \"B\", 'plain' AS \"C\", NULL AS \"D\";"));
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    // Only values that need it are quoted: those holding the separator, a double quote or a line
    // break, with inner quotes doubled. A quoted line break stays a single LF rather than CR LF,
    // and NULL stays empty.
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("\"A;1\";B;C;D\r\n\"a;b\"\"c\";\"a\nb\";plain;\r\n"));

    QProcess reader;
    // newline='' lets the reader see quoted line breaks as they are in the file, and latin-1
    // matches the default encoding.
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import csv, json, sys\n"
                                         "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
                                         "    print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                          File(QStringLiteral("out1.csv"))});
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
              QStringLiteral(R"([["A;1", "B", "C", "D"], ["a;b\"c", "a\nb", "plain", ""]])"))
        << reader.readAllStandardError().toStdString();
}

// Each case writes or removes config/vtl.config before its run, so the default encoding comes
// either from that file or from no file at all.
TEST_P(TextExportScript, EncodingChoosesTheBytes)
{
    // None of the three non-space characters fits ISO 8859-1, so the Latin-1 cases stop after the
    // header and name the first one, U+20AC.
    const QString value = Text({0x20AC, ' ', 0x142, ' ', 0x1F600});
    const QByteArray utf8 = QByteArray("V\r\n") + QString::fromUtf8("€ ł 😀").toUtf8() + "\r\n";
    const struct
    {
        const char* what;
        const char* config;   // the configuration's text export section, or nothing
        const char* commands;
        QByteArray expected;
        const char* error;    // the write error reported, or nothing
    } cases[] = {
        {"UTF-8 by command", nullptr, "TEXTEXPORT ENCODING utf8;", utf8, nullptr},
        {"ISO 8859-1 by default", nullptr, "", "V\r\n",
         "Das Zeichen U+20AC kann nicht als ISO 8859-1 geschrieben werden"},
        {"UTF-8 as the configured default", "<textexport encoding=\"UTF-8\"/>", "", utf8, nullptr},
        {"the command overrides the configured default", "<textexport encoding=\"UTF-8\"/>",
         "TEXTEXPORT ENCODING LATIN1;", "V\r\n", "Das Zeichen U+20AC kann nicht als ISO 8859-1 geschrieben werden"},
    };
    // vtlsl gets this folder as --config-dir, so the vtl.config inside it is the configuration
    // vtlsl reads.
    ASSERT_TRUE(QDir().mkpath(File(QStringLiteral("config"))));
    for (const auto& c : cases) {
        QFile config(File(QStringLiteral("config/vtl.config")));
        if (c.config) {
            ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The section sits inside a vtl.config root element, the same shape the plug-in test
            // finds written by the plug-in itself.
            config.write(QByteArray("<?xml version=\"1.0\"?>\n<vtl.config>") + c.config + "</vtl.config>\n");
            config.close();
        } else {
            config.remove();
        }
        QFile::remove(File(QStringLiteral("out1.csv")));
        const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1; %1\nSELECT %2 AS \"V\";")
                                       .arg(QString::fromLatin1(c.commands), value));
        // A write error makes the exit code 1 while the header already written stays in the file.
        EXPECT_EQ(run.status, c.error ? 1 : 0) << c.what << "\n" << run.out.toStdString();
        EXPECT_EQ(Read(QStringLiteral("out1.csv")), c.expected) << c.what << "\n" << run.out.toStdString();
        if (c.error) {
            EXPECT_TRUE(WriteErrorReported(run, QString::fromUtf8(c.error))) << c.what << "\n" << run.out.toStdString();
        }
    }
}

TEST_P(TextExportScript, CharacterOutsideTheBmpIsNamedWhole)
{
    // The character beyond the BMP is named by its full code point, U+1F600, not by a UTF-16 half.
    // The "x" before it in the same value is not written either; only the header is.
    const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT %1 AS \"V\";")
                                   .arg(Text({'x', 0x1F600})));
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    EXPECT_TRUE(WriteErrorReported(run, QStringLiteral("Das Zeichen U+1F600 kann nicht als ISO 8859-1 geschrieben werden")))
        << run.out.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("V\r\n"));
}

// A file that another program holds locked is refused before anything is written to it.
TEST_P(TextExportScript, LockedTargetKeepsItsContent)
{
    const QString target = File(QStringLiteral("out1.csv"));
    const struct
    {
        const char* kind;
        bool (*lock)(int fd);
    } locks[] = {
        {"flock", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
        {"fcntl", [](int fd) {
             // A zeroed flock with l_len 0 covers the file from offset 0 to its end, however far
             // the file grows.
             struct flock whole {};
             whole.l_type = F_WRLCK;
             whole.l_whence = SEEK_SET;
             return ::fcntl(fd, F_SETLK, &whole) == 0;
         }},
    };
    // Both kinds of lock are tried, flock and a POSIX record lock, because on Linux they are
    // separate mechanisms and neither one sees the other.
    for (const auto& lock : locks) {
        QFile::remove(target);
        QFile keep(target);
        ASSERT_TRUE(keep.open(QIODevice::ReadWrite));
        keep.write("keep me");
        keep.flush();
        // This test process holds the lock through the whole vtlsl run, and closing the file
        // releases it.
        ASSERT_TRUE(lock.lock(keep.handle())) << lock.kind;

        const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT 'x' AS \"A\";\n"
                                                  "TEXTEXPORT FILENAME FILE2;\nSELECT 'y' AS \"A\";"));
        keep.close();
        // "keep me" shows that vtlsl refused the file without truncating it first.
        EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("keep me")) << lock.kind;
        EXPECT_EQ(run.status, 1) << lock.kind << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(
            QStringLiteral("[Text Export]: Datei '%1' kann nicht zum Export verwendet werden.").arg(target)))
            << lock.kind << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Die Datei wird von einem anderen Programm benutzt (gesperrt)")))
            << lock.kind << "\n" << run.err.toStdString();
        EXPECT_EQ(Read(QStringLiteral("out2.csv")), QByteArray("A\r\ny\r\n")) << "the next result set is written";
    }
}

// Only a result set replaces the export: a statement that fails or delivers no rows, and a check
// run, leave the file of the last export as it was, and nothing claims a file was saved that was not.
TEST_P(TextExportScript, OnlyAResultSetReplacesTheExport)
{
    const QByteArray first("A\r\nx\r\n");
    const QString saved = QStringLiteral("[Text Export]: Datei '%1' wurde gespeichert.").arg(File(QStringLiteral("out1.csv")));
    const struct
    {
        const char* what;
        const char* script;
        int status;
    } cases[] = {
        {"a statement that fails", "SELECT * FROM nix;", 1},
        {"statements without a result set", "CREATE TEMPORARY TABLE ohne (a INTEGER);\nINSERT INTO ohne VALUES (1);", 0},
    };
    for (const auto& c : cases) {
        QFile::remove(File(QStringLiteral("out1.csv")));
        // Every script first exports "x" to FILE1, and the statement added after it must leave
        // that file alone.
        const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT 'x' AS \"A\";\n")
                                   + QString::fromUtf8(c.script));
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out.toStdString();
        EXPECT_EQ(Read(QStringLiteral("out1.csv")), first) << c.what << "\n" << run.out.toStdString();
        // There is exactly one "opened" message and one "saved" message: the later statement
        // neither opens the file nor claims to save it.
        EXPECT_EQ(run.out.count(saved), 1) << c.what << "\n" << run.out.toStdString();
        EXPECT_EQ(run.out.count(QStringLiteral("zum Schreiben geöffnet")), 1) << c.what << "\n" << run.out.toStdString();
    }

    // A check run reads nothing: the file of the last run stays.
    const VtlslRun check = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT 'y' AS \"B\";"),
                                 {QStringLiteral("--check")});
    // With --check, the script runs without reading any results, so the earlier file stays as it
    // was.
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), first) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(QStringLiteral("wurde gespeichert"))) << check.out.toStdString();
}

// A pipe as the target would block the open until somebody reads it; a device keeps nothing to
// read back. Both are refused at once, and the next result set goes to its file.
TEST_P(TextExportScript, TargetsOtherThanRegularFilesAreRefused)
{
    const QString fifo = File(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = File(QStringLiteral("link-to-pipe"));
    // A symbolic link to the FIFO is judged by what it points to, so it is refused like the FIFO
    // itself.
    ASSERT_TRUE(QFile::link(fifo, link));
    const struct
    {
        QString target;
        const char* kind;
    } cases[] = {
        {fifo, "eine benannte Pipe (FIFO)"},
        {link, "eine benannte Pipe (FIFO)"},
        {QStringLiteral("/dev/full"), "eine Gerätedatei"},
        {m_dir.path(), "ein Verzeichnis"},
    };
    for (const auto& c : cases) {
        // out2.csv is removed so that only this run's second result set can make it.
        QFile::remove(File(QStringLiteral("out2.csv")));
        const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME \"%1\";\nSELECT 'x' AS \"A\";\n"
                                                  "TEXTEXPORT FILENAME FILE2;\nSELECT 'y' AS \"A\";")
                                       .arg(c.target));
        EXPECT_EQ(run.status, 1) << c.kind << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(
            QStringLiteral("[Text Export]: Datei '%1' kann nicht zum Export verwendet werden.").arg(c.target)))
            << c.kind << "\n" << run.out.toStdString();
        // Standard error names the kind of target: /dev/full is a device, and the temporary folder
        // is a directory.
        EXPECT_TRUE(run.err.contains(QStringLiteral("Das Exportziel ist %1").arg(QString::fromUtf8(c.kind))))
            << c.kind << "\n" << run.err.toStdString();
        EXPECT_EQ(Read(QStringLiteral("out2.csv")), QByteArray("A\r\ny\r\n")) << c.kind;
    }
}

TEST_P(TextExportScript, NewFilesFollowTheUmask)
{
    QFile::remove(File(QStringLiteral("out1.csv")));
    const VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\nSELECT 'x' AS \"A\";"), {},
                               [] { ::umask(022); });
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(File(QStringLiteral("out1.csv"))).constData(), &info), 0);
    // The child's umask 022 must show in the mode: group and others lose write permission, which
    // leaves 0644.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A result set that does not arrive whole (a cancel, a read that fails on the way) leaves a file
// with the rows so far: it is said to be incomplete, never saved.
TEST(TextExportIncomplete, CancelledOrFailedReadIsReportedAsIncomplete)
{
    // This is a plain test rather than a per-backend one; it runs on SQLite only, through its own
    // streaming DSN.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The SQLite driver hands out rows as they come only with StepAPI.
        QFile ini(vtltest::TestEnvironment::get().userOdbcIni());
        // The DSN section is appended to the isolated user odbc.ini only when it is not there yet.
        ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Append));
        if (!ini.readAll().contains("[VtlExportStream]"))
            ini.write(QStringLiteral("\n[VtlExportStream]\nDriver=SQLite3\nDatabase=%1\nStepAPI=1\n")
                          .arg(vtltest::TestEnvironment::get().sqliteDatabase())
                          .toUtf8());
    }
    const QString file = dir.filePath(QStringLiteral("out.csv"));
    const QString bin = qEnvironmentVariable("VTL_BIN_DIR");
    // Writes the script and starts vtlsl without waiting for it to finish, so the caller can watch
    // it or send it a signal.
    const auto start = [&](QProcess& process, const QString& query) {
        const QString script = dir.filePath(QStringLiteral("script.vtlql"));
        QFile text(script);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME \"%1\";\n%2;\n").arg(file, query).toUtf8());
        text.close();
        process.start(bin + QStringLiteral("/vtlsl"),
                      {QStringLiteral("--dsn"), QStringLiteral("VtlExportStream"), QStringLiteral("--config-dir"),
                       dir.filePath(QStringLiteral("config")), QStringLiteral("--plugin"),
                       bin + QStringLiteral("/VTLPTextExport.so"), QStringLiteral("--output"), QStringLiteral("none"),
                       script});
        ASSERT_TRUE(process.waitForStarted());
    };
    const QString incomplete = QStringLiteral("[Text Export]: Datei '%1' ist unvollständig: ").arg(file);

    {
        QProcess process;
        // A recursive query of up to 100000000 rows runs long enough to be interrupted while rows
        // are still being written.
        start(process, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000) "
                                      "SELECT i FROM n"));
        // Rows are being written once the file is open and holds some.
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        // Waits up to 60 s until the output says the file is open and the file holds at least
        // 1000000 bytes, so the interrupt falls in the middle of the writing.
        while ((!out.contains("zum Schreiben geöffnet") || QFileInfo(file).size() < 1000000) && waited.elapsed() < 60000) {
            process.waitForReadyRead(50);
            out += process.readAllStandardOutput();
        }
        ASSERT_EQ(process.state(), QProcess::Running) << out.toStdString();
        ::kill(pid_t(process.processId()), SIGINT);
        // SIGINT cancels the query, and vtlsl must exit with 1 and call the file incomplete, never
        // saved.
        ASSERT_TRUE(process.waitForFinished(60000));
        out += process.readAllStandardOutput();
        const QString text = QString::fromUtf8(out);
        EXPECT_EQ(process.exitCode(), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(incomplete + QStringLiteral("Die Abfrage wurde abgebrochen."))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("wurde gespeichert"))) << text.toStdString();
        // The rows written before the cancel stay in the file.
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
    {
        // The sixth row cannot be computed: the driver fails while rows are being read.
        QProcess process;
        // -9223372036854775807 - 1 is the smallest 64-bit integer, and its absolute value does not
        // fit. SQLite's abs raises an error at the sixth row, after five rows have been delivered.
        start(process, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                                      "SELECT CASE WHEN i < 6 THEN i ELSE abs(-9223372036854775807 - 1) END AS \"V\" FROM n"));
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(incomplete + QStringLiteral("Das Ergebnis konnte nicht vollständig gelesen werden.")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("wurde gespeichert"))) << text.toStdString();
    }
}

// Each test name ends in the backend's name, such as WritesTheExpectedBytes/SQLite.
INSTANTIATE_TEST_SUITE_P(Drivers, TextExportScript, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}
