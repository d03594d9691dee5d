/*
 * Exercises the application base around CZWinAppEx. Command-line parsing is checked against a
 * table of cases, path checks through the reports they send to the main report receiver, and the
 * built-in macros over declaring and deleting. The XML profile is read and written through the
 * config file that the ".ConfigDir" macro points at, and versions are read from library file
 * names. Further tests cover view updates through the document manager, the file prompt's picker
 * arguments and the help provider's address. Macros, the report receiver, the path picker and the
 * URL opener are global, so each test resets what it set.
 */
#include "support/FakeUserInterface.h"
#include "config/PathName.h"
#include "config/VtlConfig.h"
#include "engine/Makros.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"
#include "ui/CommandLineInfo.h"
#include "ui/DocManager.h"
#include "ui/HelpProvider.h"
#include "ui/WinAppEx.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One row of the table: the arguments given, the configuration directory and no-registry flag
// expected, and the file names expected to remain. `name` becomes the test's name suffix.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    QString configDir;
    bool noRegistry;
    QStringList files;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTest, SplitsDirectoryFlagsAndFiles)
{
    const CommandLineCase& c = GetParam();
    CZCommandLineInfo info;
    info.ParseCommandLine(c.arguments);
    EXPECT_EQ(info.m_configDir, c.configDir);
    EXPECT_EQ(info.m_noRegistry, c.noRegistry);
    EXPECT_EQ(info.m_fileNames, c.files);
    // The expected shell command follows from the files: none gives FileNew, any gives FileOpen.
    // For example, "CdThenFile" expects FileOpen with "script.sql".
    EXPECT_EQ(info.m_shellCommand, c.files.isEmpty() ? int(CZCommandLineInfo::FileNew) : int(CZCommandLineInfo::FileOpen));
}

// In "FlagBetween", "-cd" is followed by a flag, so no directory is taken. "dir" then becomes a
// file and the flag still counts. "AbsolutePathIsFile" shows that a leading slash alone does not
// make a flag. Each case's name is used as the test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Nothing", {}, {}, false, {}},
        CommandLineCase{"SlashCd", {"/cd", "/tmp/a"}, "/tmp/a", false, {}},
        CommandLineCase{"HyphenCd", {"-cd", "dir"}, "dir", false, {}},
        CommandLineCase{"CdThenFile", {"-cd", "dir", "script.sql"}, "dir", false, {"script.sql"}},
        // The second directory is a file: the configuration directory is already taken.
        CommandLineCase{"TwoCd", {"-cd", "A", "-cd", "B"}, "A", false, {"B"}},
        CommandLineCase{"NoRegistry", {"/noregistry", "x.vtlql"}, {}, true, {"x.vtlql"}},
        // Flags are compared case-sensitively: these are other flags.
        CommandLineCase{"CaseMatters", {"-CD", "dir", "-NoRegistry"}, {}, false, {"dir"}},
        CommandLineCase{"AbsolutePathIsFile", {"/tmp/x/script.sql"}, {}, false, {"/tmp/x/script.sql"}},
        CommandLineCase{"FlagBetween", {"-cd", "-noregistry", "dir"}, {}, true, {"dir"}}),
    [](const auto& info) { return std::string(info.param.name); });

class AppBaseTest : public ::testing::Test
{
protected:
    // Reports sent during a test land in `reports`. The receiver is removed in TearDown because
    // `reports` dies with the fixture.
    void SetUp() override { SetMainReportReceiver(&reports); }
    void TearDown() override { SetMainReportReceiver(nullptr); }
    vtltest::ReportCollector reports;
};

TEST_F(AppBaseTest, VerifyPathsReportsEachCase)
{
    CZWinAppEx app;
    QTemporaryDir dir;
    EXPECT_TRUE(app.VerifyPaths(QStringLiteral("Arbeitsverzeichnis"), dir.path()));
    EXPECT_FALSE(app.VerifyPaths(QStringLiteral("Arbeitsverzeichnis"), dir.path() + QStringLiteral("/fehlt")));
    EXPECT_FALSE(app.VerifyPaths(QStringLiteral("Arbeitsverzeichnis"), QString()));
    // Each call sends exactly one report: a system line naming an existing path, a warning for a
    // missing one and a system line when no path is given.
    ASSERT_EQ(reports.reports.size(), 3);
    EXPECT_EQ(reports.reports[0].GetKind(), CZReport::KindSystem);
    EXPECT_EQ(reports.reports[0].GetMessageText(), QStringLiteral("Arbeitsverzeichnis: '%1'.").arg(dir.path()));
    EXPECT_EQ(reports.reports[1].GetKind(), CZReport::KindWarning);
    EXPECT_EQ(reports.reports[1].GetMessageText(),
              QStringLiteral("Das angegebene Arbeitsverzeichnis '%1/fehlt' existiert nicht.").arg(dir.path()));
    EXPECT_EQ(reports.reports[2].GetKind(), CZReport::KindSystem);
    EXPECT_EQ(reports.reports[2].GetMessageText(), QStringLiteral("Kein Arbeitsverzeichnis angegeben."));
}

TEST_F(AppBaseTest, BuiltInMacrosLiveFromInitToExit)
{
    CZWinAppEx app;
    ASSERT_TRUE(app.DeclareMakros());
    QString value;
    // GetMakroValue returns 1 for a declared macro and 0 for an unknown one.
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral(".HelpURL"), value), 1);
    EXPECT_EQ(value, app.GetHomepage());
    // Makro expands "$(...)" text. A declared macro without a value reads "< not set >".
    EXPECT_EQ(LE::MAKROS::Makro(QStringLiteral("$(.ConnectString)")), QStringLiteral("< not set >"));
    // Declared twice: the second round is not all new.
    EXPECT_FALSE(app.DeclareMakros());
    EXPECT_TRUE(app.DeleteMakros());
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral(".Homepage"), value), 0);
    EXPECT_EQ(LE::MAKROS::GetMakroValue(QStringLiteral(".LastError"), value), 0);
    // The date and time macros stay.
    EXPECT_EQ(LE::MAKROS::Makro(QStringLiteral("$(.Year)")).size(), 4);
    // With the application's macros already gone, a second delete is expected to report false.
    EXPECT_FALSE(app.DeleteMakros());
}

TEST_F(AppBaseTest, XmlProfileReadsDefaultsAndWritesThrough)
{
    QTemporaryDir dir;
    // Points the profile at the temporary folder. The macro is global, so it is deleted at the end
    // of the test.
    LE::MAKROS::DeclareMakro(QStringLiteral(".ConfigDir"), dir.path());
    const QString file = dir.path() + QStringLiteral("/vtl.config");
    CZWinAppEx app;
    // With no file present, the default comes back unchanged.
    EXPECT_EQ(app.GetXmlProfileString(QStringLiteral("systems;dbms"), QStringLiteral("products"), QStringLiteral("A;B")),
              QStringLiteral("A;B"));
    EXPECT_FALSE(QFile::exists(file)) << "reading must create nothing";
    {
        // A file with a section below the root, as the program leaves it.
        CVtlConfig config(file, false);
        ASSERT_TRUE(config.Open());
        config.GetNode(QStringLiteral("options"), true);
        config.SetModified(true);
        ASSERT_TRUE(config.Close());
    }
    EXPECT_TRUE(app.WriteXmlProfileString(QStringLiteral("systems;dbms"), QStringLiteral("products"), QStringLiteral("Oracle;SQLite")));
    EXPECT_EQ(app.GetXmlProfileString(QStringLiteral("systems;dbms"), QStringLiteral("products"), QString()),
              QStringLiteral("Oracle;SQLite"));
    EXPECT_TRUE(app.WriteXmlProfileInt(QStringLiteral("systems;dbms"), QStringLiteral("count"), 42));
    EXPECT_EQ(app.GetXmlProfileInt(QStringLiteral("systems;dbms"), QStringLiteral("count"), 7), 42);
    EXPECT_EQ(app.GetXmlProfileInt(QStringLiteral("systems;dbms"), QStringLiteral("missing"), 7), 7);
    // A key that exists but holds text ("Oracle;SQLite") reads as 0, whereas a missing key gives
    // the default 7.
    EXPECT_EQ(app.GetXmlProfileInt(QStringLiteral("systems;dbms"), QStringLiteral("products"), 7), 0);
    LE::MAKROS::DeleteMakro(QStringLiteral(".ConfigDir"));
}

TEST_F(AppBaseTest, VersionComesFromTheLibraryFile)
{
    EXPECT_EQ(CZWinAppEx::GetVersion(), QStringLiteral("1.0.0.0 "));
    EXPECT_TRUE(QFile::exists(CZWinAppEx::GetInstallationPath() + QStringLiteral("/libztools.so")));
    QTemporaryDir dir;
    QFile plain(dir.path() + QStringLiteral("/program"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(CZWinAppEx::GetVersion(plain.fileName()), QStringLiteral("n/a"));
    // A file with no version suffix and a file that does not exist both give "n/a".
    EXPECT_EQ(CZWinAppEx::GetVersion(dir.path() + QStringLiteral("/missing.so.1.2")), QStringLiteral("n/a"));
    QFile versioned(dir.path() + QStringLiteral("/libx.so.2.0.1.15"));
    ASSERT_TRUE(versioned.open(QIODevice::WriteOnly));
    versioned.close();
    // "libx.so" is a link. Its version is read from the name of the file it points to,
    // "libx.so.2.0.1.15".
    ASSERT_TRUE(QFile::link(versioned.fileName(), dir.path() + QStringLiteral("/libx.so")));
    EXPECT_EQ(CZWinAppEx::GetVersion(dir.path() + QStringLiteral("/libx.so")), QStringLiteral("2.0.1.15 "));
}

class CountingView : public CZView
{
public:
    // Records each hint so the test can see which views were updated and how often.
    void OnUpdate(CZView*, qintptr hint, QObject*) override { hints.append(int(hint)); }
    QList<int> hints;
};

TEST_F(AppBaseTest, UpdateAllViewsSkipsTheSender)
{
    CZWinAppEx app;
    CountingView first;
    CountingView second;
    // The factory parents the document to the app and attaches both views, so the document
    // manager's open document holds first and second.
    app.AddDocTemplate(std::make_unique<CZMultiDocTemplate>(
        QStringLiteral("T\nDoc\nD\nF (*.x)\n.x\nid\nname"),
        [&](CZMultiDocTemplate& t, const QString&, bool) {
            auto* document = new CZDocument(&t);
            document->setParent(&app);
            document->AddView(&first);
            document->AddView(&second);
            return document;
        }));
    ASSERT_NE(app.GetDocManager().OpenDocumentFile(QStringLiteral("a.x")), nullptr);
    // `first` is the sender, so only `second` receives hint 11200, and it receives it once.
    app.UpdateAllViews(&first, 11200, nullptr);
    EXPECT_TRUE(first.hints.isEmpty());
    EXPECT_EQ(second.hints, QList<int>{11200});
}

class RecordingPicker : public CZPathPicker
{
public:
    bool PickFolder(QObject*, const QString&, QString&) override { return false; }
    // Records what the document manager passes and answers with "chosen.sql" in the start folder,
    // always succeeding.
    bool PickFile(QObject*, bool open, const QString&, const QString& extension, const QString& start, QString& fileName,
                  int, const QString& filterText) override
    {
        wasOpen = open;
        defaultExtension = extension;
        folder = start;
        filter = filterText;
        fileName = start + QStringLiteral("/chosen.sql");
        return true;
    }
    bool wasOpen = false;
    QString defaultExtension, folder, filter;
};

// The document manager names no folder for a new file (the picker starts where the user last
// was, else in the working folder) and the file's own folder for one that has a place.
TEST_F(AppBaseTest, OpenDialogOffersBothScriptExtensionsAndTheFilesFolder)
{
    CZDocManager manager;
    manager.AddDocTemplate(std::make_unique<CZMultiDocTemplate>(
        QStringLiteral("Vantrel\nAbfrage\nVTL\nSQL-Dateien (*.vtlql; *.sql)\n.vtlql;.sql\nVTLQL.Document\nVTLQL.Document"),
        nullptr));
    RecordingPicker picker;
    SetPathPicker(&picker);
    QString file;
    EXPECT_TRUE(manager.DoPromptFileName(file, QStringLiteral("Öffnen"), true, nullptr));
    EXPECT_TRUE(picker.wasOpen);
    // The picker filter is the template's filter, then its extensions without spaces, then an
    // "Alle Dateien" pair, each part separated by "|" and ended by "||".
    EXPECT_EQ(picker.filter, QStringLiteral("SQL-Dateien (*.vtlql; *.sql)|*.vtlql;*.sql|Alle Dateien (*.*)|*.*||"));
    // The default extension is the first one listed, without its dot.
    EXPECT_EQ(picker.defaultExtension, QStringLiteral("vtlql"));
    EXPECT_EQ(picker.folder, QString());
    file = QStringLiteral("/srv/skripte/alt.sql");
    EXPECT_TRUE(manager.DoPromptFileName(file, QStringLiteral("Speichern unter"), false, nullptr));
    // For "/srv/skripte/alt.sql" the start folder is "/srv/skripte".
    EXPECT_EQ(picker.folder, QStringLiteral("/srv/skripte"));
    SetPathPicker(nullptr);
    // "x.SQL" finds the ".sql" template, so extensions are matched regardless of case.
    EXPECT_EQ(manager.FindTemplate(QStringLiteral("x.SQL")), manager.GetTemplates().front().get());
}

class TitledWindow : public CZHelpProvider
{
public:
    QString GetHelpTitle() const override { return title; }
    QString title;
};

TEST_F(AppBaseTest, HelpOpensTheAddressWithTheTitle)
{
    CZWinAppEx app;
    app.DeclareMakros();
    LE::MAKROS::SetMakroValue(CZHelpProvider::MAKRO_HELP_URL, QStringLiteral("https://hilfe.example/wiki"));
    QStringList opened;
    bool succeed = true;
    // Replaces opening the address, so nothing is launched. `succeed` decides what the opener
    // reports.
    CZHelpProvider::SetUrlOpener([&](const QString& url) {
        opened.append(url);
        return succeed;
    });
    FakeUserInterface ui;
    TitledWindow window;
    window.title = QStringLiteral("Datum und Uhrzeit auswählen");
    EXPECT_TRUE(window.CallHelpProvider(nullptr));
    // The address is the help URL plus "?title=" and the window title, unencoded.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://hilfe.example/wiki?title=Datum und Uhrzeit auswählen")});
    QString id;
    LE::MAKROS::GetMakroValue(CZHelpProvider::MAKRO_HELP_ID, id);
    EXPECT_EQ(id, window.title);
    EXPECT_TRUE(ui.messages.isEmpty());

    succeed = false;
    EXPECT_FALSE(window.CallHelpProvider(nullptr));
    window.title.clear();
    // An empty title fails without calling the opener, so `opened` keeps two entries. Both
    // failures show HelpFailedText.
    EXPECT_FALSE(window.CallHelpProvider(nullptr));
    EXPECT_EQ(opened.size(), 2) << "no address is opened without a title";
    EXPECT_EQ(ui.messages, QStringList({CZHelpProvider::HelpFailedText(), CZHelpProvider::HelpFailedText()}));
    CZHelpProvider::SetUrlOpener(nullptr);
    app.DeleteMakros();
}

}
