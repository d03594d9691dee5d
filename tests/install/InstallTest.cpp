// The installed tree as a user or a package gets it: cmake --install into a staging folder
// (DESTDIR), then the installed programs run from there without the build tree.
#include "support/TestEnvironment.h"
#include "vtlsl/VtlslOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Outcome of one child process; status stays -1 after a timeout or crash, so an assertion on 0
// fails.
struct ProcessRun
{
    int status = -1;
    QString out;
    QString err;
};

// The environment of a server: no display, no platform plug-in chosen, no library path that could
// hide a wrong run path.
QProcessEnvironment HeadlessEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these variables, rather than setting them, makes a program that needs a display or
    // depends on LD_LIBRARY_PATH fail here as it would on a server.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LD_LIBRARY_PATH"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Runs a program to completion and collects both output streams. Every call uses the headless
// environment except the install, which passes the full system environment with DESTDIR added.
ProcessRun Execute(const QString& program, const QStringList& arguments, const QString& folder = QString(),
            const QProcessEnvironment& environment = HeadlessEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ProcessRun run;
    // Two minutes at most; a hung child is killed and reaped so it does not outlive the test, and
    // the run keeps status -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return run;
    }
    // A crash yields -1 rather than an exit code that could read as success.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read only after exit; QProcess still buffers everything the child wrote.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A placeholder instead of an empty array, so a missing file shows in failure messages and
    // cannot be mistaken for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class Installed : public ::testing::Test
{
protected:
    // Installs once for the whole suite into a temporary staging folder; DESTDIR puts the /usr
    // prefix below it, so the install touches nothing outside that folder.
    static void SetUpTestSuite()
    {
        s_stage = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_stage->isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), s_stage->path());
        // The result is stored, not asserted, so SetUp can fail every test and print the cmake
        // output with it.
        s_install = Execute(QStringLiteral(VTL_CMAKE_COMMAND),
                            {QStringLiteral("--install"), QStringLiteral(VTL_BUILD_DIR), QStringLiteral("--prefix"),
                             QStringLiteral("/usr")},
                            QString(), environment);
    }
    // Deletes the staged tree after the last test of the suite.
    static void TearDownTestSuite() { s_stage.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(s_install.status, 0) << s_install.out.toStdString() << s_install.err.toStdString();
        ASSERT_TRUE(m_work.isValid());
    }

    // Every installed path is the staging folder plus the prefix given to the install.
    static QString Prefix() { return s_stage->path() + QStringLiteral("/usr"); }
    static QString Vtlsl() { return Prefix() + QStringLiteral("/bin/vtlsl"); }
    static QString PluginFolder() { return Prefix() + QStringLiteral("/lib/" VTL_PLUGIN_SUBDIR); }

    static std::unique_ptr<QTemporaryDir> s_stage;
    static ProcessRun s_install;
    // A fresh working folder for each test, used as the current folder of the programs it runs.
    QTemporaryDir m_work;
};

std::unique_ptr<QTemporaryDir> Installed::s_stage;
ProcessRun Installed::s_install;

TEST_F(Installed, FilesLieInTheirStandardPlaces)
{
    for (const char* file :
         {"bin/vantrel", "bin/vtlsl", "lib/libztools.so.1", "lib/libztoolsui.so.1", "lib/libzodbc.so.1", "lib/" VTL_PLUGIN_SUBDIR "/VTLPTextExport.so",
          "lib/" VTL_PLUGIN_SUBDIR "/VTLPTextExportUi.so",
          "share/vantrel/demo.vtlql", "share/vantrel/demo-database.sql", "share/applications/vantrel.desktop",
          "share/mime/packages/vantrel.xml", "share/icons/hicolor/scalable/apps/vantrel.svg",
          "share/man/man1/vtlsl.1"})
        EXPECT_TRUE(QFile::exists(Prefix() + QLatin1Char('/') + QLatin1String(file))) << file;
}

TEST_F(Installed, ProgramsAndPluginLoadTheInstalledLibraries)
{
    // A run path into the build tree would work here too and break on every other machine.
    const struct
    {
        const char* file;
        QStringList libraries;
    } cases[] = {
        {"bin/vtlsl", {QStringLiteral("libztools.so.1"), QStringLiteral("libzodbc.so.1")}},
        {"bin/vantrel", {QStringLiteral("libztools.so.1"), QStringLiteral("libztoolsui.so.1"), QStringLiteral("libzodbc.so.1")}},
        {"lib/" VTL_PLUGIN_SUBDIR "/VTLPTextExport.so", {QStringLiteral("libztools.so.1")}},
        {"lib/" VTL_PLUGIN_SUBDIR "/VTLPTextExportUi.so", {QStringLiteral("libztools.so.1"), QStringLiteral("libztoolsui.so.1")}},
    };
    // For each binary, ldd must resolve every dependency, none inside the build tree, and each
    // listed library to the copy under the prefix.
    for (const auto& [file, libraries] : cases) {
        const ProcessRun ldd = Execute(QStringLiteral("ldd"), {Prefix() + QLatin1Char('/') + QLatin1String(file)});
        ASSERT_EQ(ldd.status, 0) << file;
        EXPECT_FALSE(ldd.out.contains(QStringLiteral("not found"))) << file << "\n" << ldd.out.toStdString();
        EXPECT_FALSE(ldd.out.contains(QStringLiteral(VTL_BUILD_DIR))) << file << "\n" << ldd.out.toStdString();
        for (const QString& library : libraries) {
            // Matches a line such as "libztools.so.1 => /some/path/libztools.so.1 (...)" and
            // captures the resolved path; escape keeps the dots literal.
            const QRegularExpression resolved(QStringLiteral("^\\s*%1 => (\\S+) ").arg(QRegularExpression::escape(library)),
                                              QRegularExpression::MultilineOption);
            const QRegularExpressionMatch match = resolved.match(ldd.out);
            ASSERT_TRUE(match.hasMatch()) << file << " " << library.toStdString() << "\n" << ldd.out.toStdString();
            // Canonical paths resolve symlinks first, so a link in lib that points to another
            // installed file still counts as the installed copy.
            EXPECT_EQ(QFileInfo(match.captured(1)).canonicalFilePath(),
                      QFileInfo(Prefix() + QStringLiteral("/lib/") + library).canonicalFilePath())
                << file << " " << library.toStdString();
        }
    }
}

// A server without any X or widget library runs vtlsl and its text export.
TEST_F(Installed, VtlslAndTheTextExportNeedNoWidgetLibrary)
{
    // Substring checks against the ldd output, which lists indirect dependencies too, so a widget
    // library pulled in by another one is caught as well.
    for (const QString& file : {Vtlsl(), PluginFolder() + QStringLiteral("/VTLPTextExport.so")}) {
        const ProcessRun ldd = Execute(QStringLiteral("ldd"), {file});
        ASSERT_EQ(ldd.status, 0) << file.toStdString();
        for (const char* library :
             {"libQt6Widgets", "libQt6Gui", "libqscintilla2", "libQt6PrintSupport", "libX11", "libztoolsui"})
            EXPECT_FALSE(ldd.out.contains(QLatin1String(library))) << file.toStdString() << ": " << library << "\n"
                                                                   << ldd.out.toStdString();
    }
}

TEST_F(Installed, VtlslRunsWithoutDisplay)
{
    const ProcessRun help = Execute(Vtlsl(), {QStringLiteral("--help")}, m_work.path());
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    // The help text must equal the usage string compiled into this test, so the installed program
    // and these sources agree.
    EXPECT_EQ(help.out, VtlslOptions::Usage());

    // Both programs name the one version of the build, the desktop one also without a display.
    const struct {
        QString program;
        QString expected;
    } versions[] = {{Vtlsl(), QStringLiteral("vtlsl " VTL_VERSION "\n")},
                    {Prefix() + QStringLiteral("/bin/vantrel"), QStringLiteral("Vantrel " VTL_VERSION "\n")}};
    for (const auto& version : versions) {
        const ProcessRun run = Execute(version.program, {QStringLiteral("--version")}, m_work.path());
        EXPECT_EQ(run.status, 0) << version.program.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, version.expected);
    }

    const ProcessRun wrong = Execute(Vtlsl(), {QStringLiteral("--gibtsnicht")}, m_work.path());
    // An unknown option must end with status 2, set apart from 0 for success.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Unbekannte Option '--gibtsnicht'."))) << wrong.err.toStdString();
}

// The text export that comes with the program, named the ways a user names it, exports a SQLite
// query; vtlsl runs in a folder of its own, so neither the current folder nor the build tree has it.
TEST_F(Installed, VtlslFindsTheInstalledTextExport)
{
    const QString exported = m_work.filePath(QStringLiteral("out.csv"));
    const QString script = m_work.filePath(QStringLiteral("export.vtlql"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two rows, one holding a non-ASCII character, so the encoding of the export shows in its
        // bytes.
        file.write(QStringLiteral("TEXTEXPORT ON; TEXTEXPORT FILENAME %1;\n"
                                  "SELECT 'x' AS \"A\", 'ü' AS \"B\" UNION ALL SELECT 'u', 'v';\n")
                       .arg(exported)
                       .toUtf8());
    }
    const QString configDir = m_work.filePath(QStringLiteral("config"));
    const struct
    {
        const char* how;
        QStringList pluginOptions;
        QByteArray configuredPlugins; // the "plugins" section of vtl.config
    } cases[] = {
        {"bare name", {QStringLiteral("--plugin"), QStringLiteral("VTLPTextExport.so")}, ""},
        {"plug-in folder macro", {QStringLiteral("--plugin=$(.PluginDir)/VTLPTextExport.so")}, ""},
        {"configured", {}, "<plugin file=\"$(.PluginDir)/VTLPTextExport.so\" activated=\"1\"/>\n"},
    };
    for (const auto& c : cases) {
        // Removes the previous case's output, so an export that did nothing cannot pass on old
        // content.
        QFile::remove(exported);
        ASSERT_TRUE(QDir().mkpath(configDir));
        {
            QFile config(configDir + QStringLiteral("/vtl.config"));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Rewritten for each case, so only the configured case lists the plug-in.
            config.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<plugins>\n" + c.configuredPlugins
                         + "</plugins>\n</vtl.config>\n");
        }
        // The current folder is m_work, which holds no plug-in, so only the lookup in the
        // installed folder can succeed.
        const ProcessRun run = Execute(Vtlsl(),
                                QStringList{QStringLiteral("--dsn"), QString::fromLatin1(vtltest::kSqliteDsn),
                                            QStringLiteral("--config-dir"), configDir, QStringLiteral("--output"),
                                            QStringLiteral("none")}
                                    + c.pluginOptions + QStringList{script},
                                m_work.path());
        EXPECT_EQ(run.status, 0) << c.how << "\n" << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("[Text Export]: Plugin aktiv."))) << c.how << "\n" << run.out.toStdString();
        // Semicolon-separated fields, CRLF line ends, a header of the column aliases, and the
        // non-ASCII character as the single byte shown rather than a UTF-8 pair.
        EXPECT_EQ(ReadFile(exported), QByteArray("A;B\r\nx;\xFC\r\nu;v\r\n")) << c.how;
    }
}

TEST_F(Installed, DesktopEntryIsValidAndOpensScripts)
{
    const QString entry = Prefix() + QStringLiteral("/share/applications/vantrel.desktop");
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Skipped rather than failed when the validator is not installed.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    const ProcessRun validate = Execute(validator, {entry});
    EXPECT_EQ(validate.status, 0) << validate.out.toStdString() << validate.err.toStdString();
    // Both streams must be empty: hints that still exit with 0 count as failures too.
    EXPECT_TRUE(validate.out.isEmpty() && validate.err.isEmpty()) << "no hints either: " << validate.out.toStdString();

    const QString text = QString::fromUtf8(ReadFile(entry));
    // Each line must stand alone in the entry; ^ and $ with the multiline option match at line
    // bounds, and escape makes the whole line literal.
    for (const char* line : {"Exec=vantrel %F", "Icon=vantrel", "MimeType=text/x-vtlql;application/sql;"})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(QLatin1String(line))),
                                                     QRegularExpression::MultilineOption)))
            << line;
}

// The shared MIME database built from the installed definition gives scripts their type.
TEST_F(Installed, ScriptFilesGetTheirMimeType)
{
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty())
        GTEST_SKIP() << "update-mime-database is not installed (shared-mime-info)";
    // A private MIME tree in the working folder, so the database is built there and not in the
    // system folders.
    const QString mime = m_work.filePath(QStringLiteral("mime"));
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(Prefix() + QStringLiteral("/share/mime/packages/vantrel.xml"),
                            mime + QStringLiteral("/packages/vantrel.xml")));
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_work.path());
    const ProcessRun update = Execute(updater, {mime}, QString(), environment);
    ASSERT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_TRUE(update.err.isEmpty()) << update.err.toStdString();
    // Lines in globs2 read weight:type:pattern, so the substring skips the weight.
    EXPECT_TRUE(ReadFile(mime + QStringLiteral("/globs2")).contains(":text/x-vtlql:*.vtlql"));
}

// Each size of the hicolor theme holds a PNG of exactly that size.
TEST_F(Installed, IconsHaveTheirSizes)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QByteArray png = ReadFile(Prefix() + QStringLiteral("/share/icons/hicolor/%1x%1/apps/vantrel.png").arg(size));
        // 24 bytes are the least that hold the signature and the width and height read below.
        ASSERT_GE(png.size(), 24) << size;
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << size;
        // Reads a big-endian 32-bit value, as PNG stores it; each byte is cast to quint8 first so
        // a byte above 127 is not sign-extended.
        const auto word = [&png](int at) {
            return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16)
                | (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
        };
        // Width sits at offset 16, after 8 signature bytes and the 4-byte length and 4-byte type
        // of the first chunk; height follows at 20. The 256 icon must hold 0x00000100 there.
        EXPECT_EQ(word(16), quint32(size)) << "width";
        EXPECT_EQ(word(20), quint32(size)) << "height";
    }
    const QByteArray svg = ReadFile(Prefix() + QStringLiteral("/share/icons/hicolor/scalable/apps/vantrel.svg"));
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(80).toStdString();
}

// The manual page renders and names every option that vtlsl --help names.
TEST_F(Installed, ManualPageCoversEveryOption)
{
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty())
        GTEST_SKIP() << "man is not installed (man-db)";
    QProcessEnvironment environment = HeadlessEnvironment();
    // A wide page and a UTF-8 locale keep option names on one line, so the substring checks below
    // can find them.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // --warnings sends groff warnings to stderr; -l reads the given file instead of searching the
    // manual path.
    const ProcessRun page = Execute(man, {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                   Prefix() + QStringLiteral("/share/man/man1/vtlsl.1")},
                             QString(), environment);
    ASSERT_EQ(page.status, 0) << page.err.toStdString();
    EXPECT_TRUE(page.err.isEmpty()) << "groff warnings:\n" << page.err.toStdString();

    // Each long option in the usage text, such as --dsn or --config-dir; the pattern stops at "="
    // or a space.
    const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    const QString usage = VtlslOptions::Usage();
    QStringList options;
    for (auto it = option.globalMatch(usage); it.hasNext();)
        options.append(it.next().captured());
    // At least seven, so a usage text that stops matching the pattern cannot leave the loop below
    // checking nothing.
    ASSERT_GE(options.size(), 7) << usage.toStdString();
    for (const QString& name : std::as_const(options))
        EXPECT_TRUE(page.out.contains(name)) << name.toStdString();
    // Environment names and sections the page must carry besides the options.
    for (const char* text : {"VTL_UID", "VTL_PWD", "EXIT-STATUS", "BEISPIELE"})
        EXPECT_TRUE(page.out.contains(QLatin1String(text))) << text;
}

}
