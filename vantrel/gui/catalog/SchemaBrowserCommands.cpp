/*
 * Gives each schema-browser command its menu text, decides from a CSchemaCommandState whether a
 * command is enabled or checked, and lists the command ids of each node kind's context menu. All
 * builds the command table once, and Text looks ids up in it. IsEnabled answers some commands from
 * the caret item's kind and connection, user queries from their count, and falls back on Text for
 * the rest. A command listed with a null text has no menu entry, so IsEnabled's fallback passes it
 * only when it names the id itself.
 */
#include "catalog/SchemaBrowserCommands.h"

#include "catalog/SchemaTree.h"

namespace SchemaBrowserCommands {

const QList<CSchemaCommand>& All()
{
    // The lambda runs once, on the first call; every later call gets the same static list, and the
    // returned reference stays valid for the rest of the program.
    static const QList<CSchemaCommand> commands = [] {
        QList<CSchemaCommand> list = {
            {SchemaCmd::Connect, QStringLiteral("Verbinden ...")},
            {SchemaCmd::Disconnect, QStringLiteral("&Trennen ...")},
            {SchemaCmd::NewQuery, QStringLiteral("Neue Abfrage")},
            {SchemaCmd::SetInActiveEditor, QStringLiteral("Im aktiven Abfrage-Editor-Fenster setzen")},
            {SchemaCmd::DataTypes, QStringLiteral("Datentypen...")},
            {SchemaCmd::Conformance, QStringLiteral("Interface Conformance Level...")},
            {SchemaCmd::Delete, QStringLiteral("Löschen...")},
            {SchemaCmd::Edit, QStringLiteral("Bearbeiten...")},
            {SchemaCmd::Refresh, QStringLiteral("&Aktualisieren")},
            {SchemaCmd::Open, QStringLiteral("&Öffnen")},
            {SchemaCmd::PlainSelect, QString()},
            {SchemaCmd::SelectWindow, QStringLiteral("&Neues Abfrage-Editor-Fenster")},
            {SchemaCmd::InsertWindow, QStringLiteral("Neues Abfrage-Editor-Fenster")},
            {SchemaCmd::UpdateWindow, QStringLiteral("Neues Abfrage-Editor-Fenster")},
            {SchemaCmd::DeleteWindow, QStringLiteral("Neues Abfrage-Editor-Fenster")},
            {SchemaCmd::SelectClipboard, QStringLiteral("&Zwischenablage")},
            {SchemaCmd::InsertClipboard, QStringLiteral("&Zwischenablage")},
            {SchemaCmd::UpdateClipboard, QStringLiteral("&Zwischenablage")},
            {SchemaCmd::DeleteClipboard, QStringLiteral("&Zwischenablage")},
            {SchemaCmd::SelectFile, QStringLiteral("&Datei...")},
            {SchemaCmd::InsertFile, QStringLiteral("&Datei...")},
            {SchemaCmd::UpdateFile, QStringLiteral("&Datei...")},
            {SchemaCmd::DeleteFile, QStringLiteral("&Datei...")},
            {SchemaCmd::InsertSnippet, QStringLiteral("SQL-Snippet einfügen...")},
            {SchemaCmd::Execute, QStringLiteral("&Ausführen")},
            {SchemaCmd::NewUserDSN, QStringLiteral("Neue &Benutzer-Datenquelle einrichten...")},
            {SchemaCmd::NewSystemDSN, QStringLiteral("Neue &System-Datenquelle einrichten...")},
            {SchemaCmd::NewFileDSN, QStringLiteral("Neue &Datei-Datenquelle einrichten...")},
            {SchemaCmd::SavedQueries, QString()},
            {SchemaCmd::SortedInsert, QString()},
            {SchemaCmd::PreferredDSN, QString()},
            {SchemaCmd::Find, QStringLiteral("&Suchen...")},
            {SchemaCmd::FindNext, QStringLiteral("&Weitersuchen")},
        };
        // One entry per id from UserQueryFirst to UserQueryLast, numbered from 1: with the
        // header's values that is ten entries, 32804 "Abfrage 1" to 32813 "Abfrage 10".
        for (int id = SchemaCmd::UserQueryFirst; id <= SchemaCmd::UserQueryLast; ++id)
            list.append({id, QStringLiteral("Abfrage %1").arg(id - SchemaCmd::UserQueryFirst + 1)});
        return list;
    }();
    return commands;
}

QString Text(int id)
{
    // Linear search of the table. An unknown id and an id listed with QString() both yield a null
    // string, which IsEnabled tests with isNull.
    for (const CSchemaCommand& command : All())
        if (command.id == id)
            return command.text;
    return QString();
}

bool IsEnabled(int id, const CSchemaCommandState& state)
{
    const bool dsn = state.kind == CSchemaTree::DataSource;
    switch (id) {
    case SchemaCmd::Connect:
        return dsn && !state.connected;
    case SchemaCmd::Disconnect:
    case SchemaCmd::NewQuery:
        return dsn && state.connected;
    case SchemaCmd::SetInActiveEditor:
        return state.activeView;
    case SchemaCmd::DataTypes:
    case SchemaCmd::Conformance:
        // DataTypes and Conformance are enabled on a connected data source and on any column item,
        // whatever its connection.
        return (dsn && state.connected) || state.kind == CSchemaTree::Column;
    case SchemaCmd::Refresh:
        // Refresh relies on the numeric order of the node kinds: kinds below DataSource and the
        // driver nodes never refresh, and every other kind needs a connection.
        return state.kind >= CSchemaTree::DataSource && state.kind != CSchemaTree::Driver && state.connected;
    case SchemaCmd::SortedInsert:
        return true;
    default:
        if (id >= SchemaCmd::UserQueryFirst && id <= SchemaCmd::UserQueryLast)
            return id - SchemaCmd::UserQueryFirst < state.userQueries;
        // Each remaining command with a menu text is enabled. PlainSelect and SavedQueries have no
        // text and are named here, so other null-text ids and unknown ids come out false.
        return !Text(id).isNull() || id == SchemaCmd::PlainSelect || id == SchemaCmd::SavedQueries;
    }
}

bool IsChecked(int id, const CSchemaCommandState& state)
{
    if (id == SchemaCmd::SortedInsert)
        return state.sorted;
    if (id == SchemaCmd::PreferredDSN)
        return state.preferred;
    return false;
}

bool IsScriptGeneration(int id)
{
    // The window ids are consecutive and tested as a range. The clipboard and file ids interleave
    // (SelectFile 32936 lies between SelectClipboard 32934 and InsertClipboard 32938), so a range
    // would take in ids between them; they are tested one by one.
    return id == SchemaCmd::Open || (id >= SchemaCmd::SelectWindow && id <= SchemaCmd::DeleteWindow)
        || id == SchemaCmd::SelectClipboard || id == SchemaCmd::InsertClipboard || id == SchemaCmd::UpdateClipboard
        || id == SchemaCmd::DeleteClipboard || id == SchemaCmd::SelectFile || id == SchemaCmd::InsertFile
        || id == SchemaCmd::UpdateFile || id == SchemaCmd::DeleteFile || id == SchemaCmd::InsertSnippet
        || id == SchemaCmd::Execute || id == SchemaCmd::SavedQueries;
}

QList<int> ContextMenu(int kind)
{
    switch (kind) {
    case CSchemaTree::DataSource:
        return {SchemaCmd::Connect, SchemaCmd::Disconnect, 0, SchemaCmd::NewQuery, SchemaCmd::SetInActiveEditor, 0,
                SchemaCmd::DataTypes, SchemaCmd::Conformance, 0, SchemaCmd::Delete, SchemaCmd::Edit, 0,
                SchemaCmd::Refresh};
    case CSchemaTree::Table:
        return {SchemaCmd::Open, 0, -1, 0, SchemaCmd::InsertSnippet};
    case CSchemaTree::Column:
        return {SchemaCmd::DataTypes};
    case CSchemaTree::Procedure:
        return {SchemaCmd::Execute};
    case CSchemaTree::Driver:
        return {SchemaCmd::NewUserDSN, SchemaCmd::NewSystemDSN, SchemaCmd::NewFileDSN};
    default:
        return {};
    }
}

QString ContextMenuName(int kind)
{
    // Covers the same kinds as ContextMenu; kinds without a menu get a null string.
    switch (kind) {
    case CSchemaTree::DataSource:
        return QStringLiteral("Schema-Browser (DSN)");
    case CSchemaTree::Table:
        return QStringLiteral("Schema-Browser (Table)");
    case CSchemaTree::Column:
        return QStringLiteral("Schema-Browser (Field)");
    case CSchemaTree::Procedure:
        return QStringLiteral("Schema-Browser (Procedure)");
    case CSchemaTree::Driver:
        return QStringLiteral("ODBC-Treiber");
    default:
        return QString();
    }
}

}
