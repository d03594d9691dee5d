// The text export as a user meets it: vtlsl runs a script with the plug-in loaded, and the file
// is compared byte for byte.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Backend
{
    const char* name;
    const char* dsn;
    const char* newline; // SQL for a text of a, line feed, b
    bool postgres;
};

void PrintTo(const Backend& backend, std::ostream* os)
{
    *os << backend.name;
}

struct VtlslRun
{
    int status = -1;
    QString out;
    QString err;
};

// "[name] title: text." on a line of the output pane; the title is the window's.
bool WriteErrorReported(const VtlslRun& run, const QString& text)
{
    for (const QString& line : run.out.split(QLatin1Char('\n'))) {
        const qsizetype tag = line.indexOf(QStringLiteral("[Text Export] "));
        if (tag >= 0 && line.endsWith(QStringLiteral(": %1.").arg(text)))
            return true;
    }
    return false;
}

const Backend kBackends[] = {
    {"SQLite", vtltest::kSqliteDsn, "'a' || char(10) || 'b'", false},
    {"PostgreSQL", vtltest::kPgDsn, "'a' || chr(10) || 'b'", true},
};

class TextExportScript : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam().postgres)
            VTL_REQUIRE_POSTGRES();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString File(const QString& name) const { return m_dir.filePath(name); }

    // The script with FILE1 and FILE2 standing for two export files and NEWLINE for the backend's
    // text with a line break.
    VtlslRun Vtlsl(QString script)
    {
        script.replace(QStringLiteral("FILE1"), File(QStringLiteral("out1.csv")));
        script.replace(QStringLiteral("FILE2"), File(QStringLiteral("out2.csv")));
        script.replace(QStringLiteral("NEWLINE"), QString::fromLatin1(GetParam().newline));
        const QString scriptFile = File(QStringLiteral("script.vtlql"));
        QFile file(scriptFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        file.close();

        const auto& env = vtltest::TestEnvironment::get();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (GetParam().postgres) {
            environment.insert(QStringLiteral("VTL_UID"), env.pgUser());
            environment.insert(QStringLiteral("VTL_PWD"), env.pgPassword());
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        const QString bin = qEnvironmentVariable("VTL_BIN_DIR");
        process.start(bin + QStringLiteral("/vtlsl"),
                      {QStringLiteral("--dsn"), QString::fromLatin1(GetParam().dsn), QStringLiteral("--config-dir"),
                       File(QStringLiteral("config")), QStringLiteral("--plugin"),
                       bin + QStringLiteral("/VTLPTextExport.so"), QStringLiteral("--output"), QStringLiteral("none"),
                       scriptFile});
        VtlslRun run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "vtlsl did not finish";
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QByteArray Read(const QString& name) const
    {
        QFile file(File(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};

TEST_P(TextExportScript, WritesTheExpectedBytes)
{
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
        const VtlslRun run = Vtlsl(QString::fromUtf8(c.script));
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(Read(QStringLiteral("out1.csv")), c.expected) << c.what << "\n" << run.out.toStdString();
    }
}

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
        {"TEXTEXPORT QUOTE all", "[Text Export]: 'QUOTE all' Unbekannter Parameter für Anweisung 'TEXTEXPORT'."},
    };
    for (const auto& c : cases) {
        const VtlslRun run = Vtlsl(QString::fromUtf8(c.command) + QStringLiteral(";\nSELECT 'x' AS \"A\";"));
        EXPECT_EQ(run.status, 1) << c.command << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.message))) << c.command << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << "errors also go to standard error";
    }
    // Lower case and mixed case are the same command.
    const VtlslRun run = Vtlsl(QStringLiteral("textexport on; TextExport colnames off; TEXTEXPORT FileName FILE1;\n"
                                         "SELECT 'x' AS \"A\";"));
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("x\r\n"));
}

TEST_P(TextExportScript, CharacterBeyondLatin1StopsThatResultSetOnly)
{
    const VtlslRun run = Vtlsl(QString::fromUtf8(
        "TEXTEXPORT ON; TEXTEXPORT FILENAME FILE1;\n"
        "SELECT 'a' AS \"V\", 1 AS \"N\" UNION ALL SELECT 'b\xC4\x80', 2 UNION ALL SELECT 'c', 3;\n"
        "TEXTEXPORT FILENAME FILE2;\n"
        "SELECT 'd' AS \"V\";"));
    EXPECT_EQ(run.status, 0) << "a write error does not stop the script\n" << run.out.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("V;N\r\na;1\r\n"));
    EXPECT_EQ(Read(QStringLiteral("out2.csv")), QByteArray("V\r\nd\r\n"));
    EXPECT_TRUE(WriteErrorReported(run, QStringLiteral("Das Zeichen U+0100 kann nicht als ISO 8859-1 geschrieben werden")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(
        QStringLiteral("Datei '%1' wurde gespeichert.").arg(File(QStringLiteral("out1.csv")))));
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("Datei '%1' wurde gespeichert.").arg(File(QStringLiteral("out2.csv")))));
}

TEST_P(TextExportScript, FileErrorsAreReported)
{
    // A full disk shows when the written bytes reach the device.
    VtlslRun run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME /dev/full;\nSELECT 'x' AS \"A\";"));
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_TRUE(WriteErrorReported(run, QStringLiteral("No space left on device"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("wurde gespeichert."))) << run.out.toStdString();

    const QString missing = File(QStringLiteral("no/such/folder/out.csv"));
    run = Vtlsl(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME %1;\nSELECT 'x' AS \"A\";\n"
                               "TEXTEXPORT FILENAME FILE1;\nSELECT 'y' AS \"A\";")
                    .arg(missing));
    EXPECT_EQ(run.status, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("[Text Export]: Datei '%1' kann nicht zum Export verwendet werden.").arg(missing)))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("No such file or directory"))) << run.err.toStdString();
    EXPECT_EQ(Read(QStringLiteral("out1.csv")), QByteArray("A\r\ny\r\n")) << "the next result set tries again";
}

INSTANTIATE_TEST_SUITE_P(Drivers, TextExportScript, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

}
