#pragma once

#include "ZDSN.h"

#include <QString>
#include <QStringList>

#include <functional>

class COptionsManager;
class CSqlSnippetManager;
class CZDatabase;
class CZODBCObject;
class QWidget;

// The schema browser's commands that write SQL from its items: SELECT, INSERT, UPDATE and DELETE
// of a table into a new script window, the clipboard or a file, the CALL of a procedure, a snippet
// or the saved queries for a data source.
class CScriptCommands
{
public:
    struct Host
    {
        // The open database object of a data source, or null.
        std::function<CZDatabase*(const CZDSN& dsn)> database;
        // A new script window for the data source with the text; `run` runs it at once.
        std::function<void(const CZDSN& dsn, const QString& text, bool run)> newQuery;
    };

    enum Statement { Select, Insert, Update, Delete };
    // Script: the SELECT inside a whole VTL-SL script; RunScript runs that script at once.
    enum Output { Window, Script, RunScript, Clipboard, File };

    CScriptCommands(COptionsManager& options, const CSqlSnippetManager& snippets, const Host& host, QWidget* parent);

    // False for a command this class does not serve, or when nothing was generated.
    bool Execute(int command, const CZDSN& dsn, CZODBCObject* object);

    // The statement for a table of the data source, with the column dialog first when the option
    // says so. False (nothing generated) without an open database object or when the dialog is cancelled.
    bool Generate(Statement statement, const CZDSN& dsn, QString& table, QString& text);
    // Asks for a file and writes the text there; false when cancelled or the file cannot be written.
    bool SaveToFile(const QString& text);

private:
    // Runs `use` on the open database object of the data source while no script can use it; false
    // without one, or (with a warning) while a running script holds it.
    bool WithDatabase(const CZDSN& dsn, const std::function<bool(CZDatabase&)>& use);
    bool Emit(Statement statement, Output output, const CZDSN& dsn, const QString& table);
    // The chosen columns of the table and an alias; false when the user cancels.
    bool ChooseColumns(CZDatabase& database, QString& table, QStringList& columns, QString& alias);
    void InsertSnippet(const CZDSN& dsn);
    void ShowSavedQueries(const CZDSN& dsn);

    COptionsManager& m_options;
    const CSqlSnippetManager& m_snippets;
    Host m_host;
    QWidget* m_parent;
};
