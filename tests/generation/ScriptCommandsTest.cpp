/*
 * Tests CScriptCommands, which turns a schema-browser command on a table into generated SQL and
 * sends it to a new window through the Host callbacks, to the clipboard, or to a file chosen with
 * the path picker. SetUp builds a SQLite file with two tables and opens m_database on it. It wires
 * m_host so that only m_dsn resolves to that database and every new-window request is recorded in
 * m_windows. The picker and report receiver are installed globally in SetUp and removed in
 * TearDown. Run builds a new CScriptCommands for each command, so only the options, snippets and
 * recorded outputs carry from one call to the next. Modal dialogs are answered by callbacks that
 * act once the dialog shows.
 */
#include "catalog/ODBCTableObjects.h"
#include "catalog/Schema.h"
#include "catalog/SchemaBrowserCommands.h"
#include "catalog/ZDatabase.h"
#include "config/PathName.h"
#include "engine/ReportReceiver.h"
#include "settings/OptionsManager.h"
#include "settings/SelectSqlSnippetDlg.h"
#include "settings/SqlSnippetManager.h"
#include "shell/ScriptCommands.h"
#include "support/FakeUserInterface.h"
#include "support/QtPrinters.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"
#include "workbench/SelectColumnsDlg.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

// Answers the save dialog with a path of the test's choosing.
class FixedPicker : public CZPathPicker
{
public:
    // Folder choice always declines; none of these commands is expected to ask for a folder.
    bool PickFolder(QObject*, const QString&, QString&) override { return false; }
    bool PickFile(QObject*, bool, const QString& title, const QString&, const QString&, QString& fileName, int,
                  const QString& filter) override
    {
        // Title and filter are kept joined by '|' so one comparison checks both. An empty path
        // answers as a cancelled dialog.
        titles.append(title + QLatin1Char('|') + filter);
        fileName = path;
        return !path.isEmpty();
    }
    QString path;
    QStringList titles;
};

// The browser's commands on a table of a SQLite connection, the column dialog switched off.
class ScriptCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString connect = TestEnvironment::sqliteConnectString(m_dir.filePath(QStringLiteral("lager.db")));
        // Two tables, so the column dialog can switch from lager to kunde.
        ASSERT_EQ(vtltest::execDirect(connect, {QStringLiteral("CREATE TABLE lager(artikel TEXT, menge INTEGER)"),
                                                QStringLiteral("CREATE TABLE kunde(nr INTEGER, name TEXT)")}),
                  QString());
        ASSERT_TRUE(m_database.OpenEx(connect, CDatabase::noOdbcDialog));
        // Without forced quotes the expected texts carry bare names such as lager and menge.
        m_database.SetAlwaysQuote(false);
        // Refresh before GetTables, so the schema already holds the tables just created.
        ASSERT_TRUE(m_database.GetSchema()->Refresh());
        QList<CODBCTable*> tables;
        m_database.GetSchema()->GetTables(tables, QStringLiteral("lager"));
        ASSERT_EQ(tables.size(), 1);
        m_table = tables.first();
        m_options.SetConfigFile(m_dir.filePath(QStringLiteral("vtl.config")));
        // The column dialog is off so commands do not block on a modal window; one test turns it
        // back on.
        m_options.m_schemaBrowser.m_showSelectColDlg = false;
        // Any DSN other than m_dsn resolves to no database; the test for another connection relies
        // on that.
        m_host.database = [this](const CZDSN& dsn) { return dsn == m_dsn ? &m_database : nullptr; };
        m_host.newQuery = [this](const CZDSN& dsn, const QString& text, bool run) {
            m_windows.append({dsn, text, run});
        };
        // Both are process-wide. TearDown resets them to nullptr so nothing later reaches this
        // fixture's destroyed members.
        SetPathPicker(&m_picker);
        SetMainReportReceiver(&m_console);
    }
    void TearDown() override
    {
        SetPathPicker(nullptr);
        SetMainReportReceiver(nullptr);
    }

    bool Run(int command)
    {
        return CScriptCommands(m_options, m_snippets, m_host, nullptr).Execute(command, m_dsn, m_table);
    }

    // One newQuery call: the connection, the statement text, and whether the window should run it
    // at once.
    struct Window
    {
        CZDSN dsn;
        QString text;
        bool run;
    };

    QTemporaryDir m_dir;
    CZDSN m_dsn = USER_DSN(QStringLiteral("Lager"));
    CZDatabase m_database{m_dsn};
    CODBCTable* m_table = nullptr;
    COptionsManager m_options;
    CSqlSnippetManager m_snippets;
    CScriptCommands::Host m_host;
    QList<Window> m_windows;
    FixedPicker m_picker;
    // Messages shown to the user arrive in m_ui.messages, as the file test checks.
    FakeUserInterface m_ui;
    vtltest::ReportCollector m_console;
};

// Columns one per line under the first, FROM indented by two, unquoted because the fixture turns
// quoting off.
const QString kSelect = QStringLiteral("SELECT artikel,\n       menge\n  FROM lager");

TEST_F(ScriptCommandsTest, EachStatementGoesWhereItsCommandSays)
{
    const struct
    {
        int command;
        QString text;  // in a new window, or on the clipboard
        bool window;
        bool run;
    } cases[] = {
        {SchemaCmd::InsertWindow, QStringLiteral("INSERT INTO lager\n           ( artikel\n           , menge)\n     VALUES\n"
                                                 "           ( '<artikel, longvarchar, 65536>'\n           , <menge, integer, 9>)"),
         true, false},
        {SchemaCmd::DeleteWindow, QStringLiteral("DELETE FROM lager"), true, false},
        {SchemaCmd::UpdateClipboard, QStringLiteral("UPDATE lager\n   SET artikel = '<artikel, longvarchar, 65536>'\n      ,"
                                                    "menge = <menge, integer, 9>\n WHERE (1=0) -- Filterbedingung angeben"),
         false, false},
        {SchemaCmd::SelectClipboard, kSelect, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        m_windows.clear();
        // Cleared so a clipboard text left by an earlier case cannot pass this one.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(Run(c.command));
        if (c.window) {
            ASSERT_EQ(m_windows.size(), 1);
            EXPECT_EQ(m_windows.first().dsn, m_dsn);
            EXPECT_EQ(m_windows.first().text, c.text);
            EXPECT_EQ(m_windows.first().run, c.run);
        } else {
            EXPECT_TRUE(m_windows.isEmpty());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.text);
        }
    }
}

TEST_F(ScriptCommandsTest, SelectInANewWindowIsAWholeScriptThatOpenRuns)
{
    // With header, comments and grid commands off, the script is only the CONNECT line and the
    // statement, each followed by a blank line.
    m_options.m_sql.m_addHeader = false;
    m_options.m_sql.m_addComments = false;
    m_options.m_sql.m_addGridViewCmd = false;
    for (int command : {SchemaCmd::SelectWindow, SchemaCmd::Open})
        ASSERT_TRUE(Run(command));
    ASSERT_EQ(m_windows.size(), 2);
    // SelectWindow and Open produce the same script; only Open asks the window to run it.
    const QString script = QStringLiteral("CONNECT USER_DSN \"Lager\";\n\n") + kSelect + QStringLiteral(";\n\n");
    EXPECT_EQ(m_windows.at(0).text, script);
    EXPECT_FALSE(m_windows.at(0).run);
    EXPECT_EQ(m_windows.at(1).text, script);
    EXPECT_TRUE(m_windows.at(1).run);
}

// The statement is for the table that the column dialog shows at OK, with its alias; Cancel ends it.
TEST_F(ScriptCommandsTest, ColumnDialogChoosesTableColumnsAndAlias)
{
    m_options.m_schemaBrowser.m_showSelectColDlg = true;
    // The dialog reads the columns beside the window before it shows: acted on once it shows.
    auto watch = vtltest::WhenModal<CSelectColumnsDlg>([](CSelectColumnsDlg* dialog) {
        EXPECT_EQ(dialog->GetTable(), QStringLiteral("lager"));
        // Switching the table reloads the chosen list. Removing its first column, nr, leaves only
        // name.
        dialog->GetTableBox()->setCurrentText(QStringLiteral("kunde"));
        dialog->GetChosenList()->item(0)->setSelected(true);
        dialog->GetButton(QStringLiteral("remove"))->click();
        // The alias prefixes each column and follows AS in the FROM clause.
        dialog->findChild<QLineEdit*>(QStringLiteral("alias"))->setText(QStringLiteral("k"));
        dialog->accept();
    });
    ASSERT_TRUE(Run(SchemaCmd::SelectClipboard));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SELECT k.name\n  FROM kunde AS k"));

    // Assigning replaces the earlier watcher, so this one rejects whatever dialog the INSERT
    // command shows. A cancelled dialog makes Run return false and opens no window.
    watch = vtltest::WhenModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(Run(SchemaCmd::InsertWindow));
    EXPECT_TRUE(m_windows.isEmpty());
}

TEST_F(ScriptCommandsTest, FileIsWrittenOrTheUserLearnsWhyNot)
{
    m_picker.path = m_dir.filePath(QStringLiteral("select.sql"));
    ASSERT_TRUE(Run(SchemaCmd::SelectFile));
    // One save dialog was shown. The filter string uses '|' pairs of label and pattern ending in
    // "||".
    EXPECT_EQ(m_picker.titles, QStringList{"Speichern unter|SQL Skript (*.sql)|*.sql|Alle Dateien (*.*)|*.*||"});
    QFile file(m_picker.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file gets CR LF line ends where the generated text has bare LF.
    EXPECT_EQ(file.readAll(), QByteArray("SELECT artikel,\r\n       menge\r\n  FROM lager"));
    // The path is the report's context as well.
    EXPECT_EQ(m_console.texts(),
              QStringList{QStringLiteral("%1 > Die Datei '%1' wurde erfogreich gespeichert.").arg(m_picker.path)});

    // A folder that does not exist: the message names the file and the reason; nothing is reported as saved.
    m_console.reports.clear();
    // The missing folder makes saving fail. The message starts with the file and goes on with a
    // reason, hence the length check.
    m_picker.path = m_dir.filePath(QStringLiteral("fehlt/delete.sql"));
    EXPECT_FALSE(Run(SchemaCmd::DeleteFile));
    ASSERT_EQ(m_ui.messages.size(), 1);
    EXPECT_TRUE(m_ui.messages.first().startsWith(
        QStringLiteral("Die Datei '%1' konnte nicht gespeichert werden: ").arg(m_picker.path)));
    EXPECT_GT(m_ui.messages.first().size(), QStringLiteral("Die Datei '%1' konnte nicht gespeichert werden: ").arg(m_picker.path).size());
    EXPECT_TRUE(m_console.texts().isEmpty());

    // Cancelled: nothing at all.
    m_ui.messages.clear();
    // An empty path makes the picker answer as cancelled: no file, no message.
    m_picker.path.clear();
    EXPECT_FALSE(Run(SchemaCmd::InsertFile));
    EXPECT_TRUE(m_ui.messages.isEmpty());
}

TEST_F(ScriptCommandsTest, NothingWithoutAnOpenConnectionOrWhileAScriptUsesIt)
{
    const CZDSN other = USER_DSN(QStringLiteral("Anderswo"));
    // m_host.database returns null for this DSN, so the command fails without any console report.
    EXPECT_FALSE(CScriptCommands(m_options, m_snippets, m_host, nullptr).Execute(SchemaCmd::SelectWindow, other, m_table));
    int holder = 0;
    // While another holder has the database, the command refuses; that is the single report
    // checked below.
    ASSERT_TRUE(m_database.TryHold(&holder));
    EXPECT_FALSE(Run(SchemaCmd::InsertWindow));
    m_database.Release(&holder);
    EXPECT_TRUE(m_windows.isEmpty());
    ASSERT_EQ(m_console.texts().size(), 1);
    EXPECT_TRUE(m_console.texts().first().contains(QStringLiteral("laufenden Skript")));
}

TEST_F(ScriptCommandsTest, SnippetOfTheDatabaseSystemInANewWindow)
{
    const QString config = m_dir.filePath(QStringLiteral("snippets.config"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<vtl.config><snippets><sqlsnippet name=\"Zählen\"><sql>SELECT 0</sql>"
               "<sql dbms=\"SQLite\">SELECT count(*) FROM lager</sql></sqlsnippet></snippets></vtl.config>");
    file.close();
    m_snippets.SetConfigFile(config);
    ASSERT_TRUE(m_snippets.Load());
    // singleShot with zero delay fires once the modal dialog's event loop runs. The ASSERT inside
    // returns from the lambda only.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSelectSqlSnippetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    });
    ASSERT_TRUE(Run(SchemaCmd::InsertSnippet));
    ASSERT_EQ(m_windows.size(), 1);
    EXPECT_EQ(m_windows.first().text, QStringLiteral("SELECT count(*) FROM lager"));
}

}
