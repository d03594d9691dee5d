/*
 * Builds the main window's command table once and serves it by id, together with the tool bar
 * layouts and a plain form of menu texts. Three helpers fix each command's route and target name:
 * Frame leaves the target empty, Window and Edit carry the object or slot name the route looks up.
 * All() keeps the table in a function-local static, so Find hands out pointers that stay valid
 * while the program runs. Tool bars refer to commands only by id, with 0 as a separator, so a
 * button's text and keys come from the table.
 */
#include "shell/FrameCommands.h"

#include "shell/CommandIds.h"

namespace FrameCommands {

namespace {

// A frame command is dispatched by its id, so its target stays an empty string.
FrameCommand Frame(int id, const char* text, const QStringList& keys = {})
{
    return {id, QString::fromUtf8(text), keys, CommandRoute::Frame, QString()};
}

// The menu text is read as UTF-8 because it carries umlauts; the action name is plain ASCII and
// read as Latin-1.
FrameCommand Window(int id, const char* text, const char* action, const QStringList& keys = {})
{
    return {id, QString::fromUtf8(text), keys, CommandRoute::Window, QString::fromLatin1(action)};
}

// The operation is the single name used both for the action and for the slot looked up along the
// focus widget's chain.
FrameCommand Edit(int id, const char* text, const char* operation, const QStringList& keys = {})
{
    return {id, QString::fromUtf8(text), keys, CommandRoute::Edit, QString::fromLatin1(operation)};
}

// The order of this list is the order All() returns and Find searches, so with a duplicated id
// Find would only ever reach the first entry.
QList<FrameCommand> MakeTable()
{
    using namespace Cmd;
    return {
        // Files
        Frame(FileNew, "&Neue Abfrage", {QStringLiteral("Ctrl+N")}),
        Frame(FileOpen, "Ö&ffnen...", {QStringLiteral("Ctrl+O")}),
        Frame(FileClose, "S&chließen"),
        Frame(FileSave, "&Speichern", {QStringLiteral("Ctrl+S")}),
        Frame(FileSaveAs, "Speichern &unter..."),
        Frame(FileSaveAll, "&Alle speichern"),
        Window(FilePrint, "&Drucken...", "print", {QStringLiteral("Ctrl+P")}),
        Window(FilePrintPreview, "Seitenansic&ht", "printPreview"),
        Window(FilePrintSetup, "Dru&ckeinrichtung...", "pageSetup"),
        Frame(AppExit, "&Beenden"),
        // Editing
        Edit(EditUndo, "&Rückgängig", "undo", {QStringLiteral("Ctrl+Z"), QStringLiteral("Alt+Backspace")}),
        Edit(EditRedo, "&Wiederholen", "redo"),
        Edit(EditCut, "&Ausschneiden", "cut", {QStringLiteral("Ctrl+X"), QStringLiteral("Shift+Del")}),
        Edit(EditCopy, "&Kopieren", "copy", {QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+Ins")}),
        Edit(EditPaste, "&Einfügen", "paste", {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Ins")}),
        Edit(EditSelectAll, "Alles &markieren", "selectAll"),
        // Searching belongs to the views and grids; the tool bar button reaches theirs.
        Window(EditFind, "&Suchen...", "find"),
        // Panes and window
        Frame(ViewSchemaBrowser, "Schema-&Browser"),
        Frame(ViewProperties, "&Eigenschaftenfenster", {QStringLiteral("Alt+Return")}),
        Frame(ViewConsole, "Log-Fenster", {QStringLiteral("Alt+2")}),
        Frame(ViewHistory, "&Verlauf"),
        Frame(FullScreen, "Vollbild"),
        Frame(Tabs, "&Registerkarten"),
        // Script window
        Window(Check, "&Prüfen", "check", {QStringLiteral("F7")}),
        Window(Run, "A&usführen", "run", {QStringLiteral("F5")}),
        Frame(CancelRun, "A&bbrechen"),
        Window(RunStatement, "Anweisung an der Einfügemarke ausführen", "runStatement",
               {QStringLiteral("Ctrl+Return"), QStringLiteral("Ctrl+Enter")}),
        Window(RunToEnd, "Ab der Einfügemarke ausführen", "runToEnd",
               {QStringLiteral("Ctrl+Shift+Return"), QStringLiteral("Ctrl+Shift+Enter")}),
        Window(NextError, "Nächster &Fehler", "nextError", {QStringLiteral("F4")}),
        Window(AutoCommit, "Automatisch bestätigen", "autoCommit"),
        Window(Commit, "Bestätigen", "commit"),
        Window(Rollback, "Zurücksetzen", "rollback"),
        Window(RecordFirst, "Erster Datensatz", "first", {QStringLiteral("Ctrl+Home")}),
        Window(RecordPrevious, "Vorheriger Datensatz", "previous", {QStringLiteral("Ctrl+Up")}),
        Window(RecordNext, "Nächster Datensatz", "next", {QStringLiteral("Ctrl+Down")}),
        Window(RecordLast, "Letzter Datensatz", "last", {QStringLiteral("Ctrl+End")}),
        Window(Comment, "Aus&wahl kommentieren", "comment"),
        Window(BookmarkSet, "Lesezeichen einfügen", "bookmarkSet", {QStringLiteral("Ctrl+F2")}),
        Window(BookmarkDelete, "Lesezeichen &löschen", "bookmarkDelete", {QStringLiteral("Ctrl+Shift+F2")}),
        Window(BookmarkPrevious, "V&orheriges Lesezeichen", "bookmarkPrevious", {QStringLiteral("Shift+F2")}),
        Window(BookmarkNext, "N&ächstes Lesezeichen", "bookmarkNext", {QStringLiteral("F2")}),
        Window(ShowLineEnds, "&Zeilenumbrüche anzeigen", "lineEnds"),
        Window(ShowWhiteSpace, "&Leerstelle anzeigen", "whiteSpace"),
        Window(LineNumbers, "Zeilennummern", "lineNumbers"),
        Window(CloseGrids, "Ergebnis-Fenster schließen", "closeGrids"),
        Window(OutputPane, "Ausgabefenster", "outputPane"),
        Window(WindowProperties, "Eigenschaften", "properties"),
        // Data sources
        Frame(Connect, "Mit Datenquelle verbinden..."),
        Frame(Disconnect, "Verbindung trennen..."),
        Frame(RefreshCatalog, "Aktualisieren"),
        Frame(DataTypes, "&Datentypen..."),
        Frame(OdbcInfo, "ODBC-&Informationen..."),
        Frame(NewDataSource, "&Neue Datenquelle (DSN) anlegen..."),
        Frame(OdbcAdministrator, "&ODBC-Datenquellen-Administrator..."),
        Frame(FileDSNFolder, "Speicherort für Datei-DSN..."),
        // Settings, folders, tools
        Frame(Options, "&Optionen..."),
        Frame(Plugins, "&Plugins..."),
        Frame(Snippets, "SQL-Snippets verwalten..."),
        Frame(SavedQueries, "Gespeicherte Abfragen..."),
        Frame(Makros, "Makros...", {QStringLiteral("Alt+F11")}),
        Frame(OpenWorkingDir, "$(.WorkingDir) öffnen"),
        Frame(OpenConfigDir, "$(.ConfigDir) öffnen"),
        Frame(OpenMediaDir, "$(.MediaDir) öffnen"),
        Frame(OpenPluginDir, "$(.PluginDir) öffnen"),
        Frame(OpenConfigFile, "&vtl.config öffnen..."),
        Frame(Customize, "&Anpassen..."),
        // Windows
        Frame(WindowList, "&Fenster..."),
        Frame(WindowCascade, "Ü&berlappend"),
        Frame(WindowTile, "&Nebeneinander"),
        Frame(NextPane, "Nächster Bereich", {QStringLiteral("F6")}),
        Frame(PreviousPane, "Vorheriger Bereich", {QStringLiteral("Shift+F6")}),
        // Help
        Frame(KeyboardMap, "Tastaturbelegung"),
        Frame(Homepage, "Homepage"),
        Frame(Feedback, "Feedback..."),
        Frame(CheckUpdate, "Suche nach Aktualisierungen..."),
        Frame(AppAbout, "&Info über Vantrel..."),
    };
}

}

// The static is built on the first call (thread-safe initialisation in C++11) and never changed
// afterwards.
const QList<FrameCommand>& All()
{
    static const QList<FrameCommand> table = MakeTable();
    return table;
}

// A linear search over the table; the returned pointer points into the static list, not at a copy.
const FrameCommand* Find(int id)
{
    for (const FrameCommand& command : All()) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

// objectName and title are kept apart: the title is the German text shown, the object name stays
// fixed; buttons are ids that Find resolves, with 0 entries splitting groups.
const QList<Toolbar>& Toolbars()
{
    using namespace Cmd;
    static const QList<Toolbar> toolbars = {
        {QStringLiteral("StandardToolbar"), QStringLiteral("Standard"),
         {Connect, Disconnect, 0, FileNew, FileOpen, FileSave, 0, EditCut, EditCopy, EditPaste, 0, EditFind, 0,
          FilePrint, 0, AppAbout}},
        {QStringLiteral("ViewToolbar"), QStringLiteral("Ansicht"), {ViewSchemaBrowser, ViewProperties, ViewConsole}},
        {QStringLiteral("OdbcToolbar"), QStringLiteral("ODBC"), {OdbcAdministrator, DataTypes}},
        {QStringLiteral("SqlToolbar"), QStringLiteral("SQL"),
         {Check, Run, CancelRun, 0, RecordFirst, RecordPrevious, RecordNext, RecordLast}},
        {QStringLiteral("EditorToolbar"), QStringLiteral("Text-Editor"),
         {Comment, 0, BookmarkSet, BookmarkPrevious, BookmarkNext, BookmarkDelete, 0, ShowLineEnds, ShowWhiteSpace}},
    };
    return toolbars;
}

// "Speichern &unter..." becomes "Speichern unter", and "A&&B" becomes "A&B".
QString PlainText(const QString& text)
{
    QString plain = text;
    // "&&" stands for a real ampersand.
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // Only three dots count; trimmed() afterwards drops any blank left before them.
    if (plain.endsWith(QStringLiteral("...")))
        plain.chop(3);
    return plain.trimmed();
}

}
