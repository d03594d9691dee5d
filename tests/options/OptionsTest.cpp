/*
 * Tests for COptionsManager, which reads and writes the option groups of vtl.config. Each test
 * points the manager at a file in its own temporary directory and writes XML into it. It then
 * calls LoadAll or SaveAll, or one group's Load or Save, and checks the fields or the text written
 * back. The fixture's write replaces the whole file, text reads it back, and element cuts one
 * group's tag out of it. The cases are: start values with no file, read defaults for empty
 * elements, out-of-range numbers (clamped and warned about once), font parsing, a general group
 * kept in place, and unknown content of a hand-written file surviving a save. A last test covers
 * the ODBC keyword list.
 */
#include "config/VtlConfig.h"
#include "settings/OdbcKeywords.h"
#include "settings/OptionsManager.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Options : public ::testing::Test
{
protected:
    // Each test gets a fresh, empty directory. The config file is only named here, not created, so
    // a load sees no file until write is called.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("vtl.config"));
        m_manager.SetConfigFile(m_file);
    }

    // Truncate makes each call replace the whole file. The QFile closes when it leaves scope, so
    // the data is on disk before the manager opens it.
    void write(const QByteArray& data)
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // Gives an empty string when the file cannot be opened, so checks against a missing file
    // compare with "".
    QString text() const
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The group element of the file as one line, e.g. <grid AutoShow="1" ... />.
    QString element(const char* name) const
    {
        // The name must be followed by a space, "/" or ">", so "<grid/>", "<grid .../>" and an
        // opening "<grid ...>" with children all match, but a longer name such as "<gridx" does
        // not. captured(0) is empty when there is no match.
        const QRegularExpression re(QStringLiteral("<%1( [^>]*)?/?>").arg(QLatin1String(name)));
        return re.match(text()).captured(0);
    }

    QTemporaryDir m_dir;
    QString m_file;
    COptionsManager m_manager;
};

// With no file, LoadAll must leave every start value as constructed and must not create the file.
TEST_F(Options, StartValuesHoldWithoutAFileAndNothingIsWritten)
{
    m_manager.LoadAll();
    EXPECT_FALSE(QFile::exists(m_file));
    const COptionsManager& m = m_manager;
    EXPECT_EQ(m.m_general.m_workingDir, QString());
    EXPECT_EQ(m.m_logInOut.m_openDB, 0);
    EXPECT_TRUE(m.m_logInOut.m_loadCursorLib);
    EXPECT_EQ(m.m_logInOut.m_loginTimeout, 15);
    EXPECT_EQ(m.m_logInOut.m_saveDocuments, 0);
    EXPECT_EQ(m.m_logInOut.m_quitConnections, 0);
    EXPECT_EQ(m.m_grid.m_maxRows, 150);
    EXPECT_EQ(m.m_grid.m_colorBkg1, 16763080UL);
    EXPECT_EQ(m.m_grid.m_colorBkg2, 16750230UL);
    EXPECT_EQ(m.m_grid.m_colorNull, 9868950UL);
    EXPECT_EQ(m.m_editor.m_font.faceName, QStringLiteral("Consolas"));
    EXPECT_FALSE(m.m_sql.m_addDisconnectCmd);
    EXPECT_FALSE(m.m_console.m_autoShowGlobal);
    EXPECT_TRUE(m.m_schemaBrowser.m_showSelectColDlg);
}

// A present but empty element switches its fields to read defaults, which can differ from start
// values. MaxRows, for example, starts at 150 but reads as 200 from "<grid/>".
TEST_F(Options, ElementWithoutItsAttributesGivesTheReadDefaults)
{
    // Every group whose read default differs from its start value, present but empty.
    write("<vtl.config><options><grid/><exit/><sql/><console/></options></vtl.config>");
    m_manager.LoadAll();
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 200);
    EXPECT_EQ(m_manager.m_logInOut.m_saveDocuments, 1);
    EXPECT_EQ(m_manager.m_logInOut.m_quitConnections, 1);
    EXPECT_EQ(m_manager.m_logInOut.m_loginTimeout, 15);  // "init" is missing: start values
    EXPECT_TRUE(m_manager.m_sql.m_addDisconnectCmd);
    EXPECT_TRUE(m_manager.m_console.m_autoShowGlobal);

    // A second manager is needed because m_manager already holds the read defaults. With
    // "<options/>" and no grid element, maxRows stays at its start value of 150.
    COptionsManager withoutGrid;
    withoutGrid.SetConfigFile(m_file);
    write("<vtl.config><options/></vtl.config>");
    withoutGrid.LoadAll();
    EXPECT_EQ(withoutGrid.m_grid.m_maxRows, 150);
}

// Loading the empty grid element takes the read defaults, and Save writes all seven grid keys in
// this fixed order, MaxRows 200 included.
TEST_F(Options, SavingWritesEveryKeyOfTheGroup)
{
    write("<vtl.config><options><grid/></options></vtl.config>");
    m_manager.m_grid.Load();
    m_manager.m_grid.Save();
    EXPECT_EQ(element("grid"),
              QStringLiteral("<grid AutoShow=\"1\" EnableColors=\"1\" ColorBKG1=\"16763080\" ColorBKG2=\"16750230\" "
                             "ColorNULL=\"9868950\" AutoSize=\"0\" MaxRows=\"200\" />"));
    // SaveAll writes the groups that were absent from the file from their start values. That is
    // why exit has SaveDocuments 0 and not the read default 1.
    m_manager.SaveAll();
    EXPECT_EQ(element("init"), QStringLiteral("<init OpenDB=\"0\" LoadCursorLib=\"1\" LoginTimeout=\"15\" />"));
    EXPECT_EQ(element("exit"), QStringLiteral("<exit SaveDocuments=\"0\" QuitConnections=\"0\" />"));
    // The font is written as fourteen semicolon-separated fields ending in the face name.
    EXPECT_EQ(element("editor"), QStringLiteral("<editor LineNumbers=\"1\" CodeCompletion=\"1\" SyntaxHighlighting=\"1\" "
                                                "Font=\"-13;0;0;0;400;0;0;0;1;0;0;0;0;Consolas\" />"));
    EXPECT_EQ(element("sql"), QStringLiteral("<sql Quotes=\"1\" AddComments=\"1\" AddHeader=\"1\" AddConnectCmd=\"1\" "
                                             "AddDisconnectCmd=\"0\" AddGridViewCmd=\"1\" />"));
    EXPECT_EQ(element("console"),
              QStringLiteral("<console AutoShowLocal=\"1\" AutoShowGlobal=\"0\" AutoShowMessageBox=\"1\" />"));
    EXPECT_EQ(element("browser"), QStringLiteral("<browser ShowSelectColDlg=\"1\" />"));
}

// The general group keeps its values in "option" elements keyed by the name attribute, mixed with
// other elements and with names the program does not use.
TEST_F(Options, GeneralGroupUpdatesOptionElementsInPlaceAndAppendsMissingOnes)
{
    write("<vtl.config><options><option name=\"workingdir\">/alt</option><grid/>"
          "<option name=\"PluginDir\">/plugins</option><option name=\"Fremd\">x</option></options></vtl.config>");
    COptionsGeneral& general = m_manager.m_general;
    // The lowercase "workingdir" element is read into m_workingDir.
    general.Load();
    EXPECT_EQ(general.m_workingDir, QStringLiteral("/alt"));
    EXPECT_EQ(general.m_pluginDir, QStringLiteral("/plugins"));
    general.m_workingDir = QStringLiteral("/neu");
    general.m_mediaDir = QStringLiteral("/medien");
    general.Save();
    const QString saved = text();
    // Each indexOf is -1 if the element is missing. The file is printed on failure.
    const qsizetype working = saved.indexOf(QStringLiteral("<option name=\"workingdir\">/neu</option>"));
    const qsizetype plugins = saved.indexOf(QStringLiteral("<option name=\"PluginDir\">/plugins</option>"));
    const qsizetype foreign = saved.indexOf(QStringLiteral("<option name=\"Fremd\">x</option>"));
    const qsizetype media = saved.indexOf(QStringLiteral("<option name=\"MediaDir\">/medien</option>"));
    EXPECT_GE(working, 0) << saved.toStdString();
    // The chain checks that the updated elements stay where they were, "Fremd" is kept untouched,
    // and MediaDir, which had no element, is appended after all of them.
    EXPECT_LT(working, plugins);
    EXPECT_LT(plugins, foreign);
    EXPECT_LT(foreign, media);
    // Exactly four option elements: updating in place created no second workingdir or PluginDir
    // element.
    EXPECT_EQ(saved.count(QStringLiteral("<option ")), 4);
}

TEST_F(Options, FontIsTakenOnlyWhenItHasFourteenFields)
{
    CFontDescription font;
    const QString good = QStringLiteral("-16;0;0;0;700;1;0;0;0;3;2;1;49;DejaVu Sans Mono");
    // Each case pairs a font text with whether FromString must accept it. The 32-character face
    // name has fourteen fields and is still refused.
    struct Case {
        QString text;
        bool taken;
    } cases[] = {
        {good, true},
        {QStringLiteral("-16;0;0;0;700;1;0;0;0;3;2;1;DejaVu"), false},
        {good + QStringLiteral(";x"), false},
        {QStringLiteral("-16;0;0;0;700;1;0;0;0;3;2;1;49;") + QString(32, QLatin1Char('F')), false},
        {QString(), false},
    };
    // A refused text leaves target at its constructed value, so ToString differs from the input.
    // An accepted one is reproduced exactly, which proves a lossless round trip.
    for (const Case& c : cases) {
        CFontDescription target;
        EXPECT_EQ(target.FromString(c.text), c.taken) << c.text.toStdString();
        EXPECT_EQ(target.ToString() == c.text, c.taken) << c.text.toStdString();
    }

    // The fifth field carries the weight: 700 here.
    write(("<vtl.config><options><editor Font=\"" + good.toUtf8() + "\"/></options></vtl.config>"));
    m_manager.m_editor.Load();
    EXPECT_EQ(m_manager.m_editor.m_font.weight, 700);
    EXPECT_EQ(m_manager.m_editor.m_font.faceName, QStringLiteral("DejaVu Sans Mono"));
    // "12;Arial" has only two fields, so the font keeps its earlier value. LineNumbers in the same
    // element is still read, so a bad font does not stop the rest of the element.
    write("<vtl.config><options><editor Font=\"12;Arial\" LineNumbers=\"0\"/></options></vtl.config>");
    m_manager.m_editor.Load();
    EXPECT_EQ(m_manager.m_editor.m_font.faceName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_FALSE(m_manager.m_editor.m_lineNumbers);
}

// Values are clamped to the nearer bound: 7 in 0 to 2 becomes 2, -4 in 0 to 60 becomes 0, and 9 in
// 0 to 3 becomes 3.
TEST_F(Options, NumbersOutsideTheirRangeAreToldOnceAndBroughtIntoIt)
{
    write("<vtl.config><options><init OpenDB=\"7\" LoginTimeout=\"-4\" LoadCursorLib=\"ja\"/>"
          "<grid MaxRows=\"abc\" AutoSize=\"9\" ColorNULL=\"255x\"/></options></vtl.config>");
    // The collector receives reports while it is the main receiver. It is unset before the test
    // ends so no later report reaches a destroyed local.
    vtltest::ReportCollector console;
    SetMainReportReceiver(&console);
    m_manager.LoadAll();
    // The second load proves each out-of-range value is told only once, not once per load.
    m_manager.LoadAll();
    SetMainReportReceiver(nullptr);
    // A text without digits reads as 0, which is in range: nothing to tell.
    EXPECT_EQ(console.texts(),
              QStringList({"vtl.config: Der Wert '7' der Option 'OpenDB' (Element 'init') liegt außerhalb von 0 bis 2; "
                           "es gilt 2.",
                           "vtl.config: Der Wert '-4' der Option 'LoginTimeout' (Element 'init') liegt außerhalb von 0 "
                           "bis 60; es gilt 0.",
                           "vtl.config: Der Wert '9' der Option 'AutoSize' (Element 'grid') liegt außerhalb von 0 bis 3; "
                           "es gilt 3."}));
    EXPECT_EQ(console.reports.first().GetKind(), CZReport::KindWarning);
    EXPECT_EQ(m_manager.m_logInOut.m_openDB, 2);
    EXPECT_EQ(m_manager.m_logInOut.m_loginTimeout, 0);
    // "ja" is not a flag value the reader takes, and the field stays true.
    EXPECT_TRUE(m_manager.m_logInOut.m_loadCursorLib);
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 0);
    EXPECT_EQ(m_manager.m_grid.m_autoSize, 3);
    // "255x" yields its leading digits, 255, and no report is made.
    EXPECT_EQ(m_manager.m_grid.m_colorNull, 255UL);
}

// Every group gets a non-default value, a foreign section is added beside options, and a fresh
// manager must read everything back unchanged.
TEST_F(Options, RoundTripWithAConnectionSectionWrittenBeside)
{
    COptionsManager& m = m_manager;
    m.m_general.m_workingDir = QStringLiteral("/home/ich/sql");
    m.m_logInOut.m_openDB = 2;
    m.m_logInOut.m_loginTimeout = 60;
    m.m_logInOut.m_saveDocuments = 2;
    m.m_grid.m_autoShow = false;
    m.m_grid.m_colorBkg1 = 0xFFFFFF;
    // INT_MAX for MaxRows survives the trip unclamped.
    m.m_grid.m_maxRows = 2147483647;
    m.m_editor.m_font.FromString(QStringLiteral("-20;0;0;0;400;0;0;0;0;0;0;0;0;Noto Mono"));
    m.m_sql.m_quotes = false;
    m.m_console.m_autoShowMessageBox = false;
    m.m_schemaBrowser.m_showSelectColDlg = false;
    // This first SaveAll creates the file, so the connections section is written into an existing
    // document.
    m.SaveAll();

    // The shape a remembered login takes, written the way its owner will write it.
    {
        CVtlConfig config(m_file, false);
        ASSERT_TRUE(config.Open());
        // Passing true lets GetNode create the connections element when it is absent.
        CXml connections = config.GetNode(QStringLiteral("connections"), true);
        CXml dsn = connections.AppendChild(QStringLiteral("dsn"));
        dsn.SetAttribute(QStringLiteral("name"), QStringLiteral("[Benutzer-DSN]: VtlSqlite"));
        dsn.SetAttribute(QStringLiteral("uid"), QStringLiteral("müller"));
        dsn.SetAttributeFlag(QStringLiteral("savepwd"), true);
        dsn.SetText(QStringLiteral("DBMS=SQLite;Version=3.40"));
        // The document is marked changed before Close. The later read of the dsn shows that Close
        // wrote it.
        config.SetModified(true);
        ASSERT_TRUE(config.Close());
    }
    // Saving options again must rewrite them without dropping or reordering the connections
    // section.
    m.SaveAll();

    COptionsManager loaded;
    loaded.SetConfigFile(m_file);
    loaded.LoadAll();
    EXPECT_EQ(loaded.m_general.m_workingDir, QStringLiteral("/home/ich/sql"));
    EXPECT_EQ(loaded.m_logInOut.m_openDB, 2);
    EXPECT_EQ(loaded.m_logInOut.m_loginTimeout, 60);
    EXPECT_EQ(loaded.m_logInOut.m_saveDocuments, 2);
    EXPECT_FALSE(loaded.m_grid.m_autoShow);
    EXPECT_EQ(loaded.m_grid.m_colorBkg1, 0xFFFFFFUL);
    EXPECT_EQ(loaded.m_grid.m_maxRows, 2147483647);
    EXPECT_EQ(loaded.m_editor.m_font, m.m_editor.m_font);
    EXPECT_FALSE(loaded.m_sql.m_quotes);
    EXPECT_FALSE(loaded.m_console.m_autoShowMessageBox);
    EXPECT_FALSE(loaded.m_schemaBrowser.m_showSelectColDlg);

    CVtlConfig config(m_file, true);
    ASSERT_TRUE(config.Open());
    const CXml dsn = config.GetChildren(QStringLiteral("connections")).GetItem(0);
    // The attribute order of the dsn element is kept through the options save.
    EXPECT_EQ(dsn.GetAttributeNames(), (QList<QString>{"name", "uid", "savepwd"}));
    EXPECT_EQ(dsn.GetAttribute(QStringLiteral("uid")), QStringLiteral("müller"));
    // The default given is false, so a true result shows the stored flag was read.
    EXPECT_TRUE(dsn.GetAttributeFlag(QStringLiteral("savepwd"), false));
    EXPECT_EQ(dsn.GetText(), QStringLiteral("DBMS=SQLite;Version=3.40"));
    // The options section keeps its place before connections instead of being moved to the end.
    EXPECT_LT(text().indexOf(QStringLiteral("<options>")), text().indexOf(QStringLiteral("<connections>")));
}

// A file with a byte order mark, a root attribute, a comment, an unknown sibling section, unknown
// attributes and children inside a group, and an unknown group.
TEST_F(Options, HandWrittenFileKeepsWhatTheProgramDoesNotKnow)
{
    write("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
          "<vtl.config modifiedby=\"hand\" created=\"01.01.2020 00:00:00\">\n"
          "  <!-- von Hand -->\n"
          "  <zukunft version=\"9\"><etwas a=\"1\"/></zukunft>\n"
          "  <options>\n"
          "    <grid MaxRows=\"25\" Neu=\"x\" AutoShow=\"0\">\n"
          "      <spalte/>\n"
          "    </grid>\n"
          "    <unbekannt wert=\"1\"/>\n"
          "    <console AutoShowGlobal=\"0\"/>\n"
          "  </options>\n"
          "</vtl.config>\n");
    // Attributes missing from a present element take read defaults: EnableColors and AutoShowLocal
    // come out true.
    m_manager.LoadAll();
    EXPECT_EQ(m_manager.m_grid.m_maxRows, 25);
    EXPECT_FALSE(m_manager.m_grid.m_autoShow);
    EXPECT_TRUE(m_manager.m_grid.m_enableColors);
    EXPECT_FALSE(m_manager.m_console.m_autoShowGlobal);
    EXPECT_TRUE(m_manager.m_console.m_autoShowLocal);

    // Saving only the console group rewrites the whole file, so every unknown part listed below
    // must survive it.
    m_manager.m_console.Save();
    const QString saved = text();
    for (const char* kept : {"<!-- von Hand -->", "<zukunft version=\"9\">", "<etwas a=\"1\" />",
                             "<unbekannt wert=\"1\" />", "<spalte />", "created=\"01.01.2020 00:00:00\""})
        EXPECT_TRUE(saved.contains(QString::fromUtf8(kept))) << kept << "\n" << saved.toStdString();
    // The root keeps its attribute order; the new stamp goes to the end.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<vtl\\.config modifiedby=\"[^\"]+\" created=\"01\\.01\\.2020 "
                                                  "00:00:00\" modified=\"[^\"]+\">"))
                    .match(saved)
                    .hasMatch())
        << saved.toStdString();
    // The declaration is written back with the encoding attribute.
    EXPECT_TRUE(saved.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
}

// The list has 235 entries with no duplicates. It runs from ABSOLUTE to ZONE and includes a
// hyphenated entry. Every entry is upper case.
TEST(OdbcKeywordList, HoldsTheReservedWordsOnce)
{
    const QStringList& words = OdbcKeywords();
    EXPECT_EQ(words.size(), 235);
    // A set of the same size as the list shows that no word occurs twice.
    EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 235);
    EXPECT_EQ(words.first(), QStringLiteral("ABSOLUTE"));
    EXPECT_EQ(words.last(), QStringLiteral("ZONE"));
    for (const char* word : {"END-EXEC", "SQLCA", "TIMEZONE_MINUTE", "PASCAL", "SELECT"})
        EXPECT_TRUE(words.contains(QLatin1String(word))) << word;
    for (const QString& word : words)
        EXPECT_EQ(word, word.toUpper());
    // A default-constructed COptionsEditor holds exactly this list.
    EXPECT_EQ(COptionsEditor().m_keywords, words);
}

}
