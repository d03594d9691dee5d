/*
 * Turns schema browser commands into SQL text and sends that text on. Execute dispatches the
 * commands: the snippet and saved-query commands need no item, the procedure command needs a
 * procedure, and every other command is looked up in kRoutes for a table item. A table command
 * then runs through Emit, Generate, WithDatabase and, for most statements, ChooseColumns. The
 * statement is built while WithDatabase keeps its database hold. Only after that hold is released
 * does Emit hand the text to the Host, the clipboard or a file.
 */
#include "shell/ScriptCommands.h"

#include "catalog/CatalogReads.h"
#include "catalog/ODBCProcedureObjects.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/Schema.h"
#include "catalog/SchemaBrowserBar.h"
#include "catalog/SchemaBrowserCommands.h"
#include "catalog/ScriptGenerator.h"
#include "catalog/ZDatabase.h"
#include "config/PathName.h"
#include "config/VtlConfig.h"
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "settings/OptionsManager.h"
#include "settings/QueryManagerDlg.h"
#include "settings/SelectSqlSnippetDlg.h"
#include "workbench/SelectColumnsDlg.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

namespace {

// One row of the command table: which statement a schema command builds and where the text goes.
struct Route
{
    int command;
    CScriptCommands::Statement statement;
    CScriptCommands::Output output;
};

using S = CScriptCommands;
// Execute scans this table for a command id, and an id that is not listed makes Execute return
// false. The SELECT commands for the window and for Open go to Script and RunScript, so they get
// the whole script. INSERT, UPDATE and DELETE go to Window with the bare statement.
const Route kRoutes[] = {
    {SchemaCmd::SelectWindow, S::Select, S::Script},      {SchemaCmd::Open, S::Select, S::RunScript},
    {SchemaCmd::SelectClipboard, S::Select, S::Clipboard}, {SchemaCmd::SelectFile, S::Select, S::File},
    {SchemaCmd::InsertWindow, S::Insert, S::Window},      {SchemaCmd::InsertClipboard, S::Insert, S::Clipboard},
    {SchemaCmd::InsertFile, S::Insert, S::File},          {SchemaCmd::UpdateWindow, S::Update, S::Window},
    {SchemaCmd::UpdateClipboard, S::Update, S::Clipboard}, {SchemaCmd::UpdateFile, S::Update, S::File},
    {SchemaCmd::DeleteWindow, S::Delete, S::Window},      {SchemaCmd::DeleteClipboard, S::Delete, S::Clipboard},
    {SchemaCmd::DeleteFile, S::Delete, S::File},
};

}

CScriptCommands::CScriptCommands(COptionsManager& options, const CSqlSnippetManager& snippets, const Host& host,
                                 QWidget* parent)
    : m_options(options), m_snippets(snippets), m_host(host), m_parent(parent)
{
}

// These three commands are checked before the item's type, so InsertSnippet and SavedQueries work
// for any item, even a null one.
bool CScriptCommands::Execute(int command, const CZDSN& dsn, CZODBCObject* object)
{
    if (command == SchemaCmd::InsertSnippet) {
        InsertSnippet(dsn);
        return true;
    }
    if (command == SchemaCmd::SavedQueries) {
        ShowSavedQueries(dsn);
        return true;
    }
    if (command == SchemaCmd::Execute) {
        // An item that is not a procedure, or no usable database, returns false before any window
        // opens.
        const auto* procedure = dynamic_cast<const CODBCProcedures*>(object);
        QString text;
        if (!procedure || !WithDatabase(dsn, [&text, procedure](CZDatabase& database) {
                const QString name = procedure->GetProcedureName();
                CCatalogReads::RunAside([&] { text = CScriptGenerator(database).Call(name); });
                return true;
            }))
            return false;
        // The window opens after WithDatabase has returned, so the hold on the connection is
        // already released.
        m_host.newQuery(dsn, text, false);
        return true;
    }
    // Every remaining command needs a table item; for any other item nothing is generated.
    const auto* table = dynamic_cast<const CODBCTable*>(object);
    if (!table)
        return false;
    for (const Route& route : kRoutes) {
        if (route.command == command)
            return Emit(route.statement, route.output, dsn, table->GetTableName());
    }
    return false;
}

bool CScriptCommands::Emit(Statement statement, Output output, const CZDSN& dsn, const QString& name)
{
    // A copy, because Generate may replace the name with the table picked in the column dialog.
    QString table = name;
    QString text;
    if (!Generate(statement, dsn, table, text))
        return false;
    // Window, Clipboard and File return here; only Script and RunScript fall through to the
    // wrapping below.
    switch (output) {
    case Window:
        m_host.newQuery(dsn, text, false);
        return true;
    case Clipboard:
        QGuiApplication::clipboard()->setText(text);
        return true;
    case File:
        return SaveToFile(text);
    default:
        break;
    }
    // The bare statement is wrapped into a full script that also takes the current login name and
    // time, with options drawn from the SQL and grid settings.
    const CScriptOptions options = CScriptOptions::From(m_options.m_sql, m_options.m_grid);
    m_host.newQuery(dsn,
                    CScriptGenerator::Script(dsn, text, options, CVtlConfig::CurrentLoginName(),
                                             QDateTime::currentDateTime()),
                    output == RunScript);
    return true;
}

bool CScriptCommands::WithDatabase(const CZDSN& dsn, const std::function<bool(CZDatabase&)>& use)
{
    // The generators read the catalog, so both an open database object and its schema are
    // required.
    CZDatabase* database = m_host.database(dsn);
    if (!database || !database->GetSchema())
        return false;
    // A running script has the connection to itself; the catalog is read once it is done.
    const CDatabaseHold hold(database, this);
    // The hold could not be taken: the user gets the busy text of this data source and `use` never
    // runs.
    if (!hold) {
        SendWarningReport(CSchemaBrowserBar::BusyText(dsn));
        return false;
    }
    // The hold lives until `use` returns, so every catalog read made by `use` happens under it.
    return use(*database);
}

bool CScriptCommands::Generate(Statement statement, const CZDSN& dsn, QString& table, QString& text)
{
    return WithDatabase(dsn, [&](CZDatabase& database) {
        const CScriptGenerator generator(database);
        // DELETE needs no columns, so it skips the column dialog.
        if (statement == Delete) {
            text = generator.Delete(table);
            return true;
        }
        QStringList columns;
        QString alias;
        // A cancelled dialog makes WithDatabase, and so Generate, return false with the text left
        // unchanged.
        if (!ChooseColumns(database, table, columns, alias))
            return false;
        // The placeholders ask the catalog for the columns' types.
        CCatalogReads::RunAside([&] {
            // Update is the default case, since Delete has already returned above.
            switch (statement) {
            case Select:
                text = generator.Select(table, columns, alias);
                break;
            case Insert:
                text = generator.Insert(table, columns);
                break;
            default:
                text = generator.Update(table, columns);
                break;
            }
        });
        return true;
    });
}

bool CScriptCommands::ChooseColumns(CZDatabase& database, QString& table, QStringList& columns, QString& alias)
{
    CZSchema& schema = *database.GetSchema();
    // With the dialog turned off, all columns of the given table are taken and the alias stays
    // empty.
    if (!m_options.m_schemaBrowser.m_showSelectColDlg) {
        CCatalogReads::RunAside([&] { schema.GetColumnNames(columns, table); });
        return true;
    }
    // The dialog reads the catalog through these callbacks. They hold the schema by reference,
    // which stays valid because exec runs inside the hold of WithDatabase.
    CSelectColumnsDlg::Catalog catalog;
    catalog.tables = [&schema] {
        QStringList names;
        schema.GetTableNames(names);
        return names;
    };
    // `reread` is passed on, so the dialog can ask for fresh column names.
    catalog.columns = [&schema](const QString& name, bool reread) {
        QStringList names;
        CCatalogReads::RunAside([&] { schema.GetColumnNames(names, name, QString(), reread); });
        return names;
    };
    catalog.rereadTables = [&schema] { CCatalogReads::RunAside([&] { schema.RefreshTables(); }); };
    CSelectColumnsDlg dialog(catalog, table, &m_options.m_schemaBrowser, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The user may switch tables in the dialog, so the table name is also written back to the
    // caller.
    table = dialog.GetTable();
    columns = dialog.GetColumns();
    alias = dialog.GetAlias();
    return true;
}

bool CScriptCommands::SaveToFile(const QString& text)
{
    // Without a path picker, or when the user cancels, nothing is written and the result is false.
    CZPathPicker* picker = GetPathPicker();
    QString path;
    // Flag 2: the user is asked before a file is overwritten.
    if (!picker
        || !picker->PickFile(m_parent, false, QStringLiteral("Speichern unter"), QStringLiteral("sql"), QString(), path,
                             0x2, QStringLiteral("SQL Skript (*.sql)|*.sql|Alle Dateien (*.*)|*.*||")))
        return false;
    QString error;
    // A failed write shows the error as a message and returns false. A successful write sends an
    // info report whose context is the path.
    if (!CScriptGenerator::SaveToFile(path, text, error)) {
        CZUserInterface::Current().Message(
            QStringLiteral("Die Datei '%1' konnte nicht gespeichert werden: %2").arg(path, error), CZReport::KindError);
        return false;
    }
    CZReport report;
    report.SetInfo(QStringLiteral("Die Datei '%1' wurde erfogreich gespeichert.").arg(path));
    report.SetContext(path);
    SendReportTo(report, nullptr);
    return true;
}

void CScriptCommands::InsertSnippet(const CZDSN& dsn)
{
    // The snippet dialog needs the DBMS name, so without an open database nothing is shown.
    const CZDatabase* database = m_host.database(dsn);
    if (!database)
        return;
    CSelectSqlSnippetDlg dialog(m_snippets, database->GetDBMSName(), m_parent);
    // An accepted but empty text opens no window.
    if (dialog.exec() == QDialog::Accepted && !dialog.GetText().isEmpty())
        m_host.newQuery(dsn, dialog.GetText(), false);
}

void CScriptCommands::ShowSavedQueries(const CZDSN& dsn)
{
    CQueryManagerDlg dialog(m_parent, m_options.GetConfigFile());
    const CZDatabase* database = m_host.database(dsn);
    // This works without an open database: the preset falls back to the default product, and the
    // target's DBMS name is empty.
    dialog.SetPreset(database ? database->GetDBMSName() : CQuery::DefaultProduct());
    // The callback captures the data source by value, so a query chosen in the dialog opens a
    // window for that same source.
    dialog.SetNewWindowTarget({database ? database->GetDBMSName() : QString(),
                               [this, dsn](const QString& text) { m_host.newQuery(dsn, text, false); }});
    dialog.exec();
}
