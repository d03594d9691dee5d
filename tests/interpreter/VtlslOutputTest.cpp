// vtlsl in a pipeline: the data formats on standard output, the protocol on standard error.
#include "support/QtPrinters.h"
#include "support/OdbcBackends.h"
#include "support/TestEnvironment.h"
#include "support/VtlslProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <iterator>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's own environment array, passed whole to posix_spawn in PeakKib, so a spawned vtlsl
// sees every variable set with qputenv before the spawn.
extern char** environ;

namespace {

// One finished vtlsl run. Standard output stays as raw bytes because tests parse it as CSV or JSON
// or compare it byte for byte, while standard error is decoded for text searches.
struct Outcome
{
    // The exit code of a normal exit, or -1 when the process crashed, so a crash can never pass as
    // exit code 0, 1 or 2.
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs vtlsl to its end with the given arguments and environment and collects its exit code and
// both channels. The default environment carries no login, which is enough for the SQLite data
// source.
Outcome Vtlsl(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(vtltest::VtlslPath(), arguments);
    // Closes standard input right away, so a run that reads its script from standard input sees
    // its end at once instead of waiting.
    process.closeWriteChannel();
    // A run that takes longer than two minutes is not waited for further; what the channels hold
    // by then is returned.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// The PostgreSQL login for vtlsl goes in through VTL_UID and VTL_PWD, not on the command line,
// where ConnectString shows a password being refused.
QProcessEnvironment PgLogin()
{
    const auto& env = vtltest::TestEnvironment::get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VTL_UID"), env.pgUser());
    environment.insert(QStringLiteral("VTL_PWD"), env.pgPassword());
    return environment;
}

// RFC 4180 with a separator of choice, strictly: a quote inside an unquoted field, text after a
// closing quote or an open quote at the end is an error. Every record ends with a line feed.
std::optional<QList<QStringList>> ParseCsv(const QByteArray& bytes, QChar separator = QLatin1Char(';'))
{
    // The parser works on decoded text, so a multi-byte UTF-8 character counts as one position and
    // is never split.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Empty output is a valid file with no records, for example the body of a run that returns no
    // rows.
    if (n == 0)
        return records;
    // Because the text must end in a line feed, every field scan below stops on a line feed before
    // it reaches the end, and text.at(i) after a field is always in range.
    if (!text.endsWith(QLatin1Char('\n')))
        return std::nullopt;
    while (i < n) {
        field.clear();
        // A quoted field: a doubled quote inside it stands for one quote, so "a;b ""c""" yields
        // a;b "c", and any other quote closes the field.
        if (text.at(i) == u'"') {
            ++i;
            for (;;) {
                // The input ran out inside quotes, which is an open quote at the end.
                if (i >= n)
                    return std::nullopt;
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            // After the closing quote only the separator or the line feed may follow, so "ab"c is
            // rejected.
            if (i < n && text.at(i) != separator && text.at(i) != u'\n')
                return std::nullopt;
        } else {
            // An unquoted field runs to the next separator or line feed and may be empty, as
            // between two separators.
            while (i < n && text.at(i) != separator && text.at(i) != u'\n') {
                // A quote inside an unquoted field, or a carriage return anywhere outside quotes,
                // makes the whole input invalid, so CRLF line ends fail the parse.
                if (text.at(i) == u'"' || text.at(i) == u'\r')
                    return std::nullopt;
                field += text.at(i++);
            }
        }
        // Each field is appended before the terminator is looked at. Trace "a;\n": field "a" stops
        // at ';', then an empty field stops at the line feed, which gives the record ["a", ""].
        record.append(field);
        // A line feed closes the record. An empty line therefore becomes a record with one empty
        // field: "a\n\nb\n" parses to [["a"], [""], ["b"]].
        if (text.at(i) == u'\n') {
            records.append(record);
            record.clear();
        }
        // Steps over the separator or line feed that ended the field.
        ++i;
    }
    return records;
}

// Ordered by id so that the first data record is id 1 and the last one equals the number of rows
// written.
const QString kThousandRows = QStringLiteral("SELECT id, name, quoted, half, leer FROM vtl_tausend ORDER BY id;");

class VtlslOutput : public ::testing::Test
{
protected:
    // A table with declared types: the SQLite driver calls an expression's column a text.
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite, so every test reads the same 1000 rows. The quoted column
        // holds both the separator and quotes, and leer is always NULL, so each row exercises CSV
        // quoting and NULL output. For i = 1, half is 1 * 0.5 = 0.5.
        const Outcome setup = Vtlsl(
            {QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-q"), QStringLiteral("-c"),
             QStringLiteral("DROP TABLE IF EXISTS vtl_tausend;\n"
                            "CREATE TABLE vtl_tausend (id INTEGER, name TEXT, quoted TEXT, half REAL, leer TEXT);\n"
                            "INSERT INTO vtl_tausend WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 1000) SELECT i, 'Zeile ' || i, 'a;b \"c\"', i * 0.5, NULL FROM n;")});
        ASSERT_EQ(setup.status, 0) << setup.out.toStdString() << setup.err.toStdString();
    }

    // Always writes to x.vtlql in the test's directory, so a second call replaces the first
    // script. That file name is what vtlsl's error messages must name.
    QString WriteScript(const QString& text)
    {
        const QString path = dir.filePath(QStringLiteral("x.vtlql"));
        EXPECT_TRUE(vtltest::WriteTextFile(path, text));
        return path;
    }
    // Created per test and removed with the fixture, together with the scripts and databases
    // written into it.
    QTemporaryDir dir;
};

// Every row, nothing but the data: neither the grid's row limit from the options or from the
// script (as the schema browser writes it) nor the protocol gets into the file.
TEST_F(VtlslOutput, CsvCarriesEveryRowAndNothingElse)
{
    // The script limits the grid to 150 rows. CSV output must ignore that limit unless --max-rows
    // overrides it.
    const QString limited = WriteScript(QStringLiteral("GRIDVIEW MAXROWS 150;\n") + kThousandRows);
    const struct
    {
        const char* what;
        QStringList source;
        QStringList extra;
        int rows;
    } cases[] = {
        {"command", {QStringLiteral("-c"), kThousandRows}, {}, 1000},
        {"script with GRIDVIEW MAXROWS 150", {limited}, {}, 1000},
        {"--max-rows wins over the script", {limited}, {QStringLiteral("--max-rows"), QStringLiteral("10")}, 10},
        {"--max-rows 0 wins over the script", {limited}, {QStringLiteral("--max-rows=0")}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Common arguments come first, then the case's extra options, then the script path or the
        // -c command.
        const Outcome run = Vtlsl(QStringList{QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"),
                                          QStringLiteral("csv")}
                              + c.extra + c.source);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const auto records = ParseCsv(run.out);
        ASSERT_TRUE(records.has_value()) << run.out.left(2000).toStdString();
        // One record more than the rows, for the header line.
        ASSERT_EQ(records->size(), c.rows + 1) << run.out.left(500).toStdString();
        EXPECT_EQ(records->first(), QStringList({"id", "name", "quoted", "half", "leer"}));
        EXPECT_EQ(records->at(1), QStringList({"1", "Zeile 1", "a;b \"c\"", "0.5", ""}));
        // Since ids start at 1 and are sorted, the last id is the row count: 10 in the --max-rows
        // 10 case, 1000 in the others.
        EXPECT_EQ(records->last().first(), QString::number(c.rows));
        // The protocol went to standard error.
        EXPECT_TRUE(run.err.contains(QStringLiteral("Starte Ausführung"))) << run.err.toStdString();
        // The note about truncated rows must appear exactly when rows were cut, which happens only
        // with --max-rows 10.
        EXPECT_EQ(run.err.contains(QStringLiteral("Nur 10 von 1000 Zeilen")), c.rows == 10) << run.err.toStdString();
    }

    // The separator is passed as the two characters backslash and t, and the parse with a real tab
    // shows that vtlsl turned them into a tab. With --no-header exactly 1000 records remain.
    const Outcome tabs = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-q"), QStringLiteral("-o"),
                            QStringLiteral("csv"), QStringLiteral("--csv-separator"), QStringLiteral("\\t"),
                            QStringLiteral("--no-header"), QStringLiteral("-c"), kThousandRows});
    ASSERT_EQ(tabs.status, 0) << tabs.err.toStdString();
    const auto records = ParseCsv(tabs.out, QLatin1Char('\t'));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1000);
    EXPECT_EQ(records->first(), QStringList({"1", "Zeile 1", "a;b \"c\"", "0.5", ""}));
}

TEST_F(VtlslOutput, JsonArraysAndJsonLines)
{
    const Outcome json = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"), QStringLiteral("json"),
                            QStringLiteral("-c"), kThousandRows});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    QJsonParseError error;
    // The -o json output must be a single valid JSON document, an array with one object per row.
    const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << json.out.left(300).toStdString();
    ASSERT_TRUE(document.isArray());
    ASSERT_EQ(document.array().size(), 1000);
    const QJsonObject first = document.array().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")), QJsonValue(1));
    EXPECT_EQ(first.value(QStringLiteral("name")), QJsonValue(QStringLiteral("Zeile 1")));
    EXPECT_EQ(first.value(QStringLiteral("quoted")), QJsonValue(QStringLiteral("a;b \"c\"")));
    // A NULL cell is kept as a JSON null under its key. The next check makes sure the key is not
    // simply left out.
    EXPECT_TRUE(first.value(QStringLiteral("leer")).isNull());
    EXPECT_TRUE(first.contains(QStringLiteral("leer")));
    // Keys in column order as written.
    EXPECT_TRUE(json.out.startsWith("[\n{\"id\":1,\"name\":\"Zeile 1\",\"quoted\":")) << json.out.left(100).toStdString();

    const Outcome lines = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"), QStringLiteral("jsonl"),
                             QStringLiteral("-c"), kThousandRows});
    ASSERT_EQ(lines.status, 0) << lines.err.toStdString();
    // Each row is one line and the output ends with a line feed, so splitting leaves an empty last
    // piece. takeLast checks it and removes it, leaving exactly the 1000 rows.
    QList<QByteArray> rows = lines.out.split('\n');
    ASSERT_EQ(rows.takeLast(), QByteArray());
    ASSERT_EQ(rows.size(), 1000);
    for (const QByteArray& row : std::as_const(rows)) {
        const QJsonDocument line = QJsonDocument::fromJson(row, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << row.toStdString();
        ASSERT_TRUE(line.isObject());
    }
    // The last line carries id 1000, so the rows are complete and in order.
    EXPECT_EQ(QJsonDocument::fromJson(rows.last()).object().value(QStringLiteral("id")), QJsonValue(1000));
}

// `vtlsl … | head`: once the reader has gone, the run stops instead of reading a result that no
// one receives to its end (here one that would take hours).
TEST_F(VtlslOutput, AClosedPipeStopsTheRun)
{
    // A pipe of our own: QProcess keeps reading (and dropping) a channel it was told to close.
    int fds[2] = {-1, -1};
    // Both ends are close-on-exec. dup2 in the child gives the write end a descriptor number
    // without that flag, so vtlsl holds only its standard output and no extra copy of either end.
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // The read end stays in the test and plays the part of head.
    const int reading = fds[0];
    const int writing = fds[1];
    QProcess process;
    // Runs in the child before exec and points the child's standard output at the pipe instead of
    // QProcess's channel.
    process.setChildProcessModifier([writing] { ::dup2(writing, STDOUT_FILENO); });
    process.start(vtltest::VtlslPath(),
                  {QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"), QStringLiteral("csv"),
                   QStringLiteral("-c"),
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) "
                                  "SELECT i, 'Zeile ' || i FROM n;")});
    // The write end is closed in the test too. Once the read end is closed below, no reader is
    // left, and vtlsl's next write fails.
    process.closeWriteChannel();
    ::close(writing);
    // The first rows arrive (like `head` reading its lines), then the reader goes.
    char buffer[4096];
    // Blocks until vtlsl has written its first bytes, so the reader goes away only after output
    // has started.
    const ssize_t got = ::read(reading, buffer, sizeof buffer);
    ::close(reading);
    ASSERT_GT(got, 0) << process.readAllStandardError().toStdString();
    // Without a stop on the failed write, the recursive query would run for a very long time. The
    // two-minute wait tells a stopped run from one that keeps reading.
    const bool finished = process.waitForFinished(120000);
    // Kills a run that is still going, so the assertion below does not leave vtlsl running after
    // the test.
    if (!finished)
        process.kill();
    ASSERT_TRUE(finished) << "vtlsl read on after its standard output was closed";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // Stopping on the closed pipe is a normal exit with code 1 and a message on standard error,
    // not death by signal.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("Die Ausgabe konnte nicht vollständig geschrieben werden.")));
}

// Two result sets: two CSV blocks with one empty line between, two JSON arrays. A repeated column
// name gets a suffix, so that no value is lost in an object.
TEST_F(VtlslOutput, EachResultSetIsABlockOfItsOwn)
{
    // The first SELECT has two columns named a and one named a_2. The second returns two rows, x
    // and y, in one column b.
    const QString script = QStringLiteral("SELECT id AS a, id + 1 AS a, id + 2 AS a_2 FROM vtl_tausend WHERE id = 1;\n"
                                          "SELECT 'x' AS b UNION ALL SELECT 'y';");
    // CSV keeps the column names exactly as given, including the repeated a.
    const Outcome csv = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"), QStringLiteral("csv"),
                           QStringLiteral("-c"), script});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    // Header and row of the first result set, one empty line, then header and two rows of the
    // second.
    EXPECT_EQ(csv.out, QByteArray("a;a;a_2\n1;2;3\n\nb\nx\ny\n"));

    const Outcome json = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"), QStringLiteral("json"),
                            QStringLiteral("-c"), script});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    // No value holds a closing bracket, so splitting at ']' gives the first array, the second
    // array and what follows the last bracket. Adding the bracket back makes each piece a complete
    // array.
    const QList<QByteArray> arrays = json.out.split(']');
    ASSERT_EQ(arrays.size(), 3) << json.out.toStdString();
    const QJsonDocument first = QJsonDocument::fromJson(arrays.at(0) + ']');
    const QJsonDocument second = QJsonDocument::fromJson(arrays.at(1) + ']');
    ASSERT_TRUE(first.isArray() && second.isArray()) << json.out.toStdString();
    const QJsonObject row = first.array().first().toObject();
    // Three keys from three columns. The second a cannot become a_2, which the third column
    // already has, so it becomes a_3, as the next checks show.
    EXPECT_EQ(row.keys().size(), 3);
    // The driver types only the plain column; its expressions are texts.
    EXPECT_EQ(row.value(QStringLiteral("a")), QJsonValue(1));
    EXPECT_EQ(row.value(QStringLiteral("a_3")), QJsonValue(QStringLiteral("2")));  // "a_2" is the third column's
    EXPECT_EQ(row.value(QStringLiteral("a_2")), QJsonValue(QStringLiteral("3")));
    EXPECT_EQ(second.array().size(), 2);
    // Only a line feed follows the second array.
    EXPECT_EQ(arrays.at(2), QByteArray("\n"));
}

// The MariaDB login for vtlsl, passed in the same variables as the PostgreSQL one.
QProcessEnvironment MyLogin()
{
    const auto& env = vtltest::TestEnvironment::get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VTL_UID"), env.myUser());
    environment.insert(QStringLiteral("VTL_PWD"), env.myPassword());
    return environment;
}

// The database's own client prints a query's cells (CSV for sqlite3 and psql, the batch format for
// mariadb); NULL comes back as `null`.
std::optional<QList<QStringList>> ClientCells(vtltest::Dbms dbms, const QString& query)
{
    const auto& env = vtltest::TestEnvironment::get();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString program;
    QStringList arguments;
    // Each client is asked for headerless, machine-readable output: sqlite3 and psql as CSV with
    // NULL written as \N, mariadb in tab-separated batch form. Passwords go in through environment
    // variables.
    switch (dbms) {
    case vtltest::Dbms::Sqlite:
        program = QStringLiteral("sqlite3");
        arguments = {QStringLiteral("-csv"), QStringLiteral("-nullvalue"), QStringLiteral("\\N"), env.sqliteDatabase(), query};
        break;
    case vtltest::Dbms::Postgres:
        program = QStringLiteral("psql");
        environment.insert(QStringLiteral("PGPASSWORD"), env.pgPassword());
        // -X skips the user's psql start-up file and -t leaves out the header row, so only data
        // records come back.
        arguments = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("--csv"), QStringLiteral("-t"),
                     QStringLiteral("-P"), QStringLiteral("null=\\N"), QStringLiteral("-h"), env.pgHost(),
                     QStringLiteral("-p"), QString::number(env.pgPort()), QStringLiteral("-U"), env.pgUser(),
                     QStringLiteral("-d"), env.pgDatabase(), QStringLiteral("-c"), query};
        break;
    case vtltest::Dbms::MariaDb:
        program = QStringLiteral("mariadb");
        environment.insert(QStringLiteral("MYSQL_PWD"), env.myPassword());
        // --no-defaults ignores option files and --skip-column-names drops the header. The
        // character set is utf8mb4 so that characters beyond the BMP come through.
        arguments = {QStringLiteral("--no-defaults"), QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                     QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-P"), QString::number(env.myPort()),
                     QStringLiteral("-u"), env.myUser(), QStringLiteral("--default-character-set=utf8mb4"),
                     env.myDatabase(), QStringLiteral("-e"), query};
        break;
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A client that fails to start, runs past a minute or exits with an error gives no cells at
    // all.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    const QByteArray out = process.readAllStandardOutput();
    QList<QStringList> rows;
    // Batch output is split into lines and then at tabs. SkipEmptyParts drops the empty piece
    // after the final line feed, and the client's NULL becomes null.
    if (dbms == vtltest::Dbms::MariaDb) {
        for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QStringList cells = line.split(QLatin1Char('\t'));
            for (QString& cell : cells)
                if (cell == QLatin1String("NULL"))
                    cell = QStringLiteral("null");
            rows.append(cells);
        }
        return rows;
    }
    // The CSV clients go through the same strict parser as vtlsl's output, with a comma as
    // separator.
    const auto records = ParseCsv(out, QLatin1Char(','));
    if (!records)
        return std::nullopt;
    // Each record is copied so its \N cells can be replaced by null before it is added.
    for (QStringList cells : *records) {
        for (QString& cell : cells)
            if (cell == QLatin1String("\\N"))
                cell = QStringLiteral("null");
        rows.append(cells);
    }
    return rows;
}

// What vtlsl's JSON says of a cell, in the client's words: null, or the text of the value.
QString JsonCell(const QJsonValue& value)
{
    // Brings a JSON cell into the client's wording so the two can be compared as text: a JSON 2
    // becomes "2", true becomes "1", and strings such as decimals or dates stay as written.
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // 'g' with 17 digits prints an integer-valued double without decimals, so the row number 3
    // prints as "3".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

// The same table on every backend: texts beyond ASCII and beyond the BMP, NULL against '', a
// decimal wider than a double, binary data and a date come out as the database holds them, and as
// the database's own client shows them.
TEST_F(VtlslOutput, ValuesComeOutExactlyOnEveryBackend)
{
    // SQLite keeps a decimal as a double (15 digits), the servers as the exact number.
    const struct
    {
        const char* dsn;
        vtltest::Dbms dbms;
        const char* blobType;
        const char* blob;
        // Concatenated in SQL so each backend builds the emoji itself from its code point.
        const char* text; // 'Grüße 漢字 ' and U+1F600
        // Written into the table and expected back exactly as this text. SQLite's value has 15
        // significant digits, the servers' value has 38.
        const char* decimal;
        // The negative decimal at the column's scale; on the servers it comes back padded to ten
        // decimals.
        const char* negative;
    } backends[] = {
        {"VtlSqlite", vtltest::Dbms::Sqlite, "BLOB", "X'00FF10'", "'Grüße 漢字 ' || char(128512)", "12345.0123456789", "-0.5"},
        {"VtlPg", vtltest::Dbms::Postgres, "BYTEA", "'\\x00ff10'::bytea", "'Grüße 漢字 ' || chr(128512)",
         "1234567890123456789012345678.0123456789", "-0.5000000000"},
        {"VtlMy", vtltest::Dbms::MariaDb, "LONGBLOB", "X'00FF10'", "CONCAT('Grüße 漢字 ', CHAR(0xF09F9880 USING utf8mb4))",
         "1234567890123456789012345678.0123456789", "-0.5000000000"},
    };
    for (const auto& b : backends) {
        SCOPED_TRACE(b.dsn);
        const auto& env = vtltest::TestEnvironment::get();
        // Backends without a running server are skipped; continue moves on to the remaining
        // backends.
        if (b.dbms == vtltest::Dbms::Postgres && !env.postgresAvailable()) {
            VTL_REQUIRE_POSTGRES();
            continue;
        }
        if (b.dbms == vtltest::Dbms::MariaDb && !env.mariadbAvailable()) {
            VTL_REQUIRE_MARIADB();
            continue;
        }
        // Row 1 is NULL in every column but nr. Row 2 holds an empty text, the wide decimal, three
        // bytes and a leap day. Row 3 holds the non-ASCII text and the negative decimal. The five
        // arguments fill %1 to %5 in this order.
        const QString setup =
            QStringLiteral("DROP TABLE IF EXISTS vtl_werte;\n"
                           "CREATE TABLE vtl_werte (nr INTEGER, t VARCHAR(40), d DECIMAL(38,10), b %1, tag DATE);\n"
                           "INSERT INTO vtl_werte VALUES (1, NULL, NULL, NULL, NULL);\n"
                           "INSERT INTO vtl_werte VALUES (2, '', '%2', %3, '2024-02-29');\n"
                           "INSERT INTO vtl_werte VALUES (3, %4, '%5', NULL, NULL);\n")
                .arg(QLatin1String(b.blobType), QLatin1String(b.decimal), QLatin1String(b.blob), QString::fromUtf8(b.text),
                     QLatin1String(b.negative));
        const QString decimal = QString::fromLatin1(b.decimal);
        const QString query = QStringLiteral("SELECT nr, t, d, b, tag FROM vtl_werte ORDER BY nr;");
        // SQLite ignores the login, so the PostgreSQL credentials serve both SQLite and
        // PostgreSQL.
        const QProcessEnvironment environment = b.dbms == vtltest::Dbms::MariaDb ? MyLogin() : PgLogin();
        const Outcome made = Vtlsl({QStringLiteral("-d"), QString::fromLatin1(b.dsn), QStringLiteral("-q"), QStringLiteral("-c"), setup},
                                   environment);
        ASSERT_EQ(made.status, 0) << made.err.toStdString();
        // The expected text, with U+1F600 added as a surrogate pair through fromUcs4.
        const QString text = QStringLiteral("Grüße 漢字 ") + QString::fromUcs4(U"\U0001F600");

        const Outcome json = Vtlsl({QStringLiteral("-d"), QString::fromLatin1(b.dsn), QStringLiteral("-q"), QStringLiteral("-o"),
                                QStringLiteral("json"), QStringLiteral("-c"), query},
                               environment);
        ASSERT_EQ(json.status, 0) << json.err.toStdString();
        // With -q a successful run writes nothing to standard error.
        EXPECT_TRUE(json.err.isEmpty()) << json.err.toStdString();
        QJsonParseError error;
        const QJsonArray rows = QJsonDocument::fromJson(json.out, &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
        ASSERT_EQ(rows.size(), 3) << json.out.toStdString();
        for (const char* column : {"t", "d", "b", "tag"})
            EXPECT_TRUE(rows.at(0).toObject().value(QLatin1String(column)).isNull()) << column;
        const QJsonObject second = rows.at(1).toObject();
        EXPECT_EQ(second.value(QStringLiteral("nr")), QJsonValue(2));
        EXPECT_EQ(second.value(QStringLiteral("t")), QJsonValue(QString(""))) << json.out.toStdString();
        // The decimal comes out as a JSON string with the exact text as written, not as a JSON
        // number that a reader would round to a double.
        EXPECT_EQ(second.value(QStringLiteral("d")), QJsonValue(decimal)) << json.out.toStdString();
        // Binary data comes out as lowercase hex digits: the bytes 00, FF and 10 become "00ff10".
        EXPECT_EQ(second.value(QStringLiteral("b")), QJsonValue(QStringLiteral("00ff10"))) << json.out.toStdString();
        EXPECT_EQ(second.value(QStringLiteral("tag")), QJsonValue(QStringLiteral("2024-02-29"))) << json.out.toStdString();
        const QJsonObject third = rows.at(2).toObject();
        EXPECT_EQ(third.value(QStringLiteral("t")), QJsonValue(text)) << json.out.toStdString();
        EXPECT_EQ(third.value(QStringLiteral("d")), QJsonValue(QString::fromLatin1(b.negative))) << json.out.toStdString();

        // Cell by cell as the client shows them; binary data each client prints in a way of its own.
        const auto client = ClientCells(b.dbms, QStringLiteral("SELECT nr, t, d, tag FROM vtl_werte ORDER BY nr"));
        ASSERT_TRUE(client.has_value());
        ASSERT_EQ(client->size(), rows.size());
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const QJsonObject object = rows.at(row).toObject();
            QStringList ours;
            for (const char* column : {"nr", "t", "d", "tag"})
                ours.append(JsonCell(object.value(QLatin1String(column))));
            // For row 1 both sides must read "1", "null", "null", "null".
            EXPECT_EQ(ours, client->at(row)) << "row " << row;
        }

        const Outcome csv = Vtlsl({QStringLiteral("-d"), QString::fromLatin1(b.dsn), QStringLiteral("-q"), QStringLiteral("-o"),
                               QStringLiteral("csv"), QStringLiteral("-c"), query},
                              environment);
        ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
        const auto records = ParseCsv(csv.out);
        ASSERT_TRUE(records.has_value()) << csv.out.toStdString();
        // Header plus three rows.
        ASSERT_EQ(records->size(), 4);
        // Record 1 is the row with nr 1, so every column after nr is an empty field.
        EXPECT_EQ(records->at(1), QStringList({"1", "", "", "", ""}));
        // Record 3 is the row with nr 3; its t is the text beyond the BMP.
        EXPECT_EQ(records->at(3).at(1), text);
        // Record 2 is the row with nr 2; its d is the decimal exactly as inserted.
        EXPECT_EQ(records->at(2).at(2), decimal);
        // On the raw bytes: a NULL gives nothing between the separators, while the empty text of
        // row 2 is written as a quoted empty field.
        EXPECT_TRUE(csv.out.contains("\n1;;;;\n2;\"\";")) << "NULL is an empty field, '' is \"\"";
    }
}

// MariaDB's types of its own: the full unsigned range, TINYINT(1) as the number it is, BIT(1) as a
// digit (the driver hands out the raw byte), BIT(8) and BLOB as hex, zero dates as written, TEXT
// and utf8mb4 beyond the BMP. Compared cell by cell with what mariadb --batch shows; where the
// client prints raw bytes it is asked for the number or the hex digits.
TEST_F(VtlslOutput, MariaDbTypesComeOutAsTheClientShowsThem)
{
    // All of this needs a running MariaDB server.
    VTL_REQUIRE_MARIADB();
    const struct
    {
        const char* column;
        const char* type;
        const char* value;  // the first row's; the second row is NULL throughout
        const char* client; // the client's view of the column
        const char* json;   // the first row's cell in vtlsl's JSON
    } cases[] = {
        {"ub", "BIGINT UNSIGNED", "18446744073709551615", "ub", "18446744073709551615"},
        {"ui", "INT UNSIGNED", "4294967295", "ui", "4294967295"},
        {"us", "SMALLINT UNSIGNED", "65535", "us", "65535"},
        {"ut", "TINYINT UNSIGNED", "255", "ut", "255"},
        {"st", "TINYINT", "-128", "st", "-128"},
        {"t1", "TINYINT(1)", "1", "t1", "1"},
        {"t1z", "TINYINT(1)", "0", "t1z", "0"},
        {"b1", "BIT(1)", "b'1'", "b1 + 0", "true"},
        {"b1z", "BIT(1)", "b'0'", "b1z + 0", "false"},
        {"b8", "BIT(8)", "b'10100101'", "HEX(b8)", "\"a5\""},
        {"zd", "DATE", "'0000-00-00'", "zd", "\"0000-00-00\""},
        {"zt", "DATETIME", "'0000-00-00 00:00:00'", "zt", "\"0000-00-00T00:00:00\""},
        {"tx", "TEXT", "'Grüße aus der Straße'", "tx", "\"Grüße aus der Straße\""},
        {"bl", "BLOB", "X'00FF10'", "HEX(bl)", "\"00ff10\""},
        {"emo", "VARCHAR(10) CHARACTER SET utf8mb4", "CONCAT('a', CHAR(0xF09F9880 USING utf8mb4), 'b')", "emo",
         "\"a\xF0\x9F\x98\x80" "b\""},
    };
    // Five parallel lists, one entry per case in the same order, so column i of the CSV and column
    // i of the client's output refer to the same case.
    QStringList columns, definitions, values, nulls, client;
    for (const auto& c : cases) {
        columns.append(QLatin1String(c.column));
        definitions.append(QStringLiteral("%1 %2").arg(QLatin1String(c.column), QLatin1String(c.type)));
        values.append(QString::fromUtf8(c.value));
        nulls.append(QStringLiteral("NULL"));
        client.append(QLatin1String(c.client));
    }
    // Zero dates only where the session's mode lets them in.
    const QString setup = QStringLiteral("SET SESSION sql_mode = '';\n"
                                         "DROP TABLE IF EXISTS vtl_arten;\n"
                                         "CREATE TABLE vtl_arten (nr INT, %1);\n"
                                         "INSERT INTO vtl_arten VALUES (1, %2);\n"
                                         "INSERT INTO vtl_arten VALUES (2, %3);\n")
                              .arg(definitions.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                                   nulls.join(QStringLiteral(", ")));
    // The setup runs in one session, so the relaxed sql_mode is still in force for the inserts of
    // zero dates.
    const Outcome made = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlMy"), QStringLiteral("-q"), QStringLiteral("-c"), setup},
                               MyLogin());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // vtlsl reads the plain columns. The client reads the case's client expression, for example b1
    // + 0 or HEX(b8), where it would otherwise print raw bytes.
    const QString query = QStringLiteral("SELECT %1 FROM vtl_arten ORDER BY nr;").arg(columns.join(QStringLiteral(", ")));

    const Outcome csv = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlMy"), QStringLiteral("-q"), QStringLiteral("-o"),
                               QStringLiteral("csv"), QStringLiteral("--no-header"), QStringLiteral("-c"), query},
                              MyLogin());
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    const auto records = ParseCsv(csv.out);
    ASSERT_TRUE(records.has_value()) << csv.out.toStdString();
    const auto shown =
        ClientCells(vtltest::Dbms::MariaDb, QStringLiteral("SELECT %1 FROM vtl_arten ORDER BY nr").arg(client.join(QStringLiteral(", "))));
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(records->size(), 2) << csv.out.toStdString();
    ASSERT_EQ(shown->size(), 2);
    // QList::value returns an empty string for a missing index, so a row with too few cells fails
    // the comparison instead of reading out of range.
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].column);
        EXPECT_EQ(records->at(0).value(i), shown->at(0).value(i));
        // NULL is an empty field in CSV, `NULL` in the client's batch format.
        EXPECT_EQ(records->at(1).value(i), QString());
        // The second row is NULL throughout, which the client's NULL, changed to null by
        // ClientCells, confirms.
        EXPECT_EQ(shown->at(1).value(i), QStringLiteral("null"));
    }

    const Outcome json = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlMy"), QStringLiteral("-q"), QStringLiteral("-o"),
                                QStringLiteral("jsonl"), QStringLiteral("-c"), query},
                               MyLogin());
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    // Two rows, each on its own line, plus the empty piece after the final line feed.
    const QList<QByteArray> lines = json.out.split('\n');
    ASSERT_EQ(lines.size(), 3) << json.out.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Compared as written: a JSON reader would round the largest unsigned values.
        EXPECT_TRUE(lines.at(0).contains(QByteArray("\"") + c.column + "\":" + c.json)) << lines.at(0).toStdString();
        EXPECT_TRUE(lines.at(1).contains(QByteArray("\"") + c.column + "\":null")) << lines.at(1).toStdString();
    }
}

// -q leaves standard error empty for a run that succeeds; an error still comes, readable, with
// the script's file name and line, never as a record with a type code.
TEST_F(VtlslOutput, QuietRunsAndReadableMessages)
{
    // A successful quiet run: only the CSV goes to standard output and standard error stays empty.
    const Outcome quiet = Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-q"), QStringLiteral("-o"),
                             QStringLiteral("csv"), QStringLiteral("-c"), QStringLiteral("SELECT 1 AS a;")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, QByteArray("a\n1\n"));
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();

    const QString script = WriteScript(QStringLiteral("SELECT 1 AS a;\nMESSAGE hallo;\nSELECT * FROM gibt_es_nicht;\n"));
    for (const QString& output : {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")}) {
        SCOPED_TRACE(output.toStdString());
        for (const bool beQuiet : {false, true}) {
            QStringList arguments{QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-o"), output, script};
            if (beQuiet)
                arguments.prepend(QStringLiteral("-q"));
            const Outcome failed = Vtlsl(arguments);
            EXPECT_EQ(failed.status, 1);
            // The error names the script by its file name alone, with the line number and the
            // missing table.
            EXPECT_TRUE(failed.err.contains(QStringLiteral("vtlsl: x.vtlql, Zeile 3: ")) && failed.err.contains("gibt_es_nicht"))
                << failed.err.toStdString();
            EXPECT_FALSE(failed.err.contains(QStringLiteral("16;")) || failed.err.contains(QStringLiteral("64;")))
                << failed.err.toStdString();
            // The connect note appears only without -q; the error is reported either way.
            EXPECT_EQ(failed.err.contains(QStringLiteral("vtlsl: [Benutzer-DSN]: VtlSqlite: Verbindung erfolgreich hergestellt.")),
                      !beQuiet)
                << failed.err.toStdString();
            // In the data formats standard output carries nothing of the protocol. The text format
            // is not checked here.
            if (output != QLatin1String("text")) {
                EXPECT_FALSE(failed.out.contains("Ausführung")) << failed.out.toStdString();
            }
        }
    }
}

// Peak resident memory of a vtlsl run in KiB, its output thrown away; -1 when it failed.
long PeakKib(const QStringList& arguments)
{
    // posix_spawn and wait4 are used instead of QProcess, so the resource usage that comes back
    // belongs to this one child.
    const QByteArray program = (vtltest::VtlslPath()).toLocal8Bit();
    QByteArrayList words{program};
    for (const QString& argument : arguments)
        words.append(argument.toUtf8());
    // argv points into the buffers of words, which must stay alive until the spawn. The array ends
    // in a null pointer as exec requires.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output channels go to /dev/null, so a full pipe can never hold up the run and the
    // output is thrown away.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Passing environ hands down the current environment, including any VTL_UID and VTL_PWD set
    // with qputenv before the call.
    const int spawned = posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // A child that was killed by a signal or exited non-zero counts as a failure, since its peak
    // would not describe a finished run.
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // On Linux ru_maxrss is given in kilobytes.
    return usage.ru_maxrss;
}

// Memory stays flat however many rows come, on the data sources as users have them: SQLite without
// StepAPI (as the program writes a new one), PostgreSQL with the driver's defaults. Both drivers
// would read the whole result first; vtlsl asks them to stream.
TEST_F(VtlslOutput, MemoryDoesNotFollowTheRowCount)
{
    // 300000 rows written to SQLite, enough for both row counts measured below.
    const QString setup = QStringLiteral(
        "DROP TABLE IF EXISTS vtl_viele;\n"
        "CREATE TABLE vtl_viele (id INTEGER, a TEXT, b TEXT, c REAL, d TEXT);\n"
        "INSERT INTO vtl_viele WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
        "SELECT i, 'Kunde ' || i || ' Müller aus der Straße', 'München ' || (i % 997), i * 1.25, "
        "'2024-01-01 00:00:00' FROM n;");
    ASSERT_EQ(Vtlsl({QStringLiteral("-d"), QStringLiteral("VtlSqlite"), QStringLiteral("-q"), QStringLiteral("-c"), setup}).status, 0);
    const struct
    {
        const char* dsn;
        bool postgres;
        const char* query;
    } backends[] = {
        {"VtlSqlite", false, "SELECT * FROM vtl_viele LIMIT %1;"},
        {"VtlPg", true,
         "SELECT i, 'Kunde ' || i || ' Müller aus der Straße' AS a, 'München ' || (i % 997) AS b, i * 1.25 AS c, "
         "now() AS d FROM generate_series(1, %1) i;"},
    };
    for (const auto& b : backends) {
        SCOPED_TRACE(b.dsn);
        if (b.postgres && !vtltest::TestEnvironment::get().postgresAvailable()) {
            VTL_REQUIRE_POSTGRES();
            continue;
        }
        if (b.postgres) {
            const auto& env = vtltest::TestEnvironment::get();
            // PeakKib takes no environment parameter, so the login has to be set in the test
            // process's own environment.
            qputenv("VTL_UID", env.pgUser().toUtf8());
            qputenv("VTL_PWD", env.pgPassword().toUtf8());
        }
        // The format does not matter here: the driver's buffer would (bench/run-vtlsl.sh measures each).
        const auto peak = [&](int rows) {
            return PeakKib({QStringLiteral("-d"), QString::fromLatin1(b.dsn), QStringLiteral("-o"), QStringLiteral("csv"),
                            QStringLiteral("-c"), QString::fromUtf8(b.query).arg(rows)});
        };
        // Ten times the rows may raise the peak by at most half: a small run of 40000 KiB lets the
        // large one reach 60000 KiB.
        const long small = peak(30000);
        const long large = peak(300000);
        ASSERT_GT(small, 0);
        ASSERT_GT(large, 0);
        EXPECT_LE(double(large), 1.5 * double(small)) << small << " KiB against " << large << " KiB";
        // Clears the login so that later runs in this process do not inherit it.
        qunsetenv("VTL_UID");
        qunsetenv("VTL_PWD");
    }
}

// A connect string instead of a data source name; the password never on the command line.
TEST_F(VtlslOutput, ConnectString)
{
    // The database file does not exist yet. The SQLite driver creates it on connect, which the
    // existence check afterwards confirms.
    const QString database = dir.filePath(QStringLiteral("direkt.db"));
    const Outcome run = Vtlsl({QStringLiteral("--connect"), QStringLiteral("DRIVER=SQLite3;DATABASE=%1").arg(database),
                           QStringLiteral("-o"), QStringLiteral("csv"), QStringLiteral("-q"), QStringLiteral("-c"),
                           QStringLiteral("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('da'); SELECT x FROM t;")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("x\nda\n"));
    EXPECT_TRUE(QFile::exists(database));

    // A PWD in the connect string is refused with exit code 2. The message points to VTL_PWD and
    // does not repeat the password.
    const Outcome password = Vtlsl({QStringLiteral("--connect"), QStringLiteral("DRIVER=SQLite3;DATABASE=%1;PWD=geheim").arg(database),
                                QStringLiteral("-c"), QStringLiteral("SELECT 1;")});
    EXPECT_EQ(password.status, 2);
    EXPECT_TRUE(password.err.contains(QStringLiteral("VTL_PWD"))) << password.err.toStdString();
    EXPECT_FALSE(password.err.contains(QStringLiteral("geheim")));
}

}
