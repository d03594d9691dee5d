#pragma once

#include "catalog/DSNObserver.h"
#include "settings/OptionGroups.h"
#include "settings/OptionsManager.h"
#include "ui/editor/ZSciView.h"
#include "workbench/CodeCompletion.h"
#include "workbench/HostKeys.h"
#include "workbench/ScriptPart.h"
#include "workbench/SearchParams.h"

#include <QStringList>

#include <functional>

class CSQLDoc;
class CSqlSnippetManager;
class CZSQL;
class QAction;
class QMenu;
class QTimer;

// The script view: the editor specialised for VTL-SL. It runs the selection or the whole text
// (F7 checks at once, F5 runs 100 ms later), colours the script's and the data source's keywords,
// completes macros, tables, columns and keywords, shows a macro's value under the mouse, inserts
// dates and times, keywords, tables and columns, comments out, searches, goes to a line, keeps
// bookmarks and toggles line numbers, white space and line ends. Its commands are also on its
// context menu.
class CSQLView : public CZSciView, public CSearchSpace, public CDSNObserver
{
    Q_OBJECT
public:
    // What the view asks its window for.
    struct Host
    {
        std::function<void(const CScriptPart& part, int checkOnly)> run;
        // The window's splitter, whose delimiter the next run starts with.
        const CZSQL* splitter = nullptr;
        // The keywords of the window's reader (the plug-ins' included).
        std::function<QStringList()> readerKeywords;
        // The open connection's driver keywords (lower case, blank-separated); empty without one.
        std::function<QString()> driverKeywords;
        std::function<bool()> connected;
        // The table and view names of the open connection, and the column names its catalog knows.
        std::function<QStringList()> tableNames;
        std::function<QStringList()> columnNames;
        // Whether a running script uses the open connection, so that its catalog cannot be read now.
        std::function<bool()> catalogBusy;
        // The columns of one table of the open connection; read again with `reread`.
        std::function<QStringList(const QString& table, bool reread)> tableColumns;
        // The columns of a table of that schema of the open connection.
        std::function<QStringList(const QString& schema, const QString& table)> schemaTableColumns;
        // Reads the open connection's table list again.
        std::function<void()> rereadTables;
        // A name as an identifier of the open connection, and that connection's identifier quote.
        std::function<QString(const QString& name)> quoteIdentifier;
        std::function<QString()> identifierQuote;
        // The data source box: a data source appeared or disappeared.
        std::function<void(const CZDSN& dsn)> dsnAdded;
        std::function<void(const CZDSN& dsn)> dsnRemoved;
        // The window's data source was connected or disconnected.
        std::function<void()> connectionChanged;
        // A plug-in was added, removed or switched in the plug-in manager.
        std::function<void()> pluginsChanged;
        // Information through the window's reader (detail kept).
        std::function<void(const QString& text)> info;
        // The database system's name of the open connection; empty without one.
        std::function<QString()> dbmsName;
        const CSqlSnippetManager* snippets = nullptr;
        // The keys of the window the view is made in, left to it.
        CHostKeys hostKeys;
    };

    // The options are the window's live model; the view follows its changes (font, line numbers,
    // highlighting) and changes it itself (the line-number toggle, the column dialog).
    CSQLView(CSQLDoc* document, const Host& host, COptionsManager& options, QWidget* parent = nullptr);
    ~CSQLView() override;

    CSQLDoc* GetSQLDocument() const;
    void OnInitialUpdate() override;

    // The selection, or the whole text when nothing is selected.
    QString GetRunText() const;
    // The same with where it stands in the text.
    CScriptPart GetRunPart() const;
    void OnCheck();
    void OnRun();
    // Runs the statement at the caret (Ctrl+Enter), or (toEnd) it and all after it (Ctrl+Shift+Enter).
    void OnRunStatement(bool toEnd);
    // A statement that failed, from and to character positions of the text: a marker on its lines
    // and an indicator under its text, until ClearErrors (the next run).
    void MarkError(qsizetype begin, qsizetype end);
    void ClearErrors();
    bool HasErrors() const { return m_hasErrors; }
    // Moves the caret to the next marked statement after it, from the top again behind the last;
    // false (with an error beep) when there is none.
    bool OnNextError();
    bool IsRunPending() const;

    void InsertText(const QString& text);
    // The date and time dialog; its literal is inserted when there is one.
    void OnSelectDateTime();
    static QString DateText(const QDateTime& now);
    static QString TimeText(const QDateTime& now);
    static QString TimestampText(const QDateTime& now);
    void OnComment();
    void OnBookmarkSet();
    void OnBookmarkDelete();
    // False (with an error beep) when there is no bookmark in that direction.
    bool OnBookmarkPrevious();
    bool OnBookmarkNext();
    void OnToggleLineEnds();
    void OnToggleWhiteSpace();
    void OnToggleLineNumbers();
    void OnCopyPath();
    void OnOpenFolder();
    bool Search() override;
    // The replace dialog of the main window for this editor.
    void OnReplace();

    // Code completion by the rules of CCodeCompletion; false when there is nothing to offer.
    bool ShowCompletion(bool onRequest);
    // What the completion list showed last.
    const CCodeCompletion::List& GetLastCompletion() const { return m_lastCompletion; }
    // The call tip for the mouse resting at a position: the value of a macro near it, or empty.
    QString CallTipAt(int position) const;
    // The macro list; the chosen key is inserted.
    void OnInsertMakro();
    // A word of the editor options' ODBC keywords, or of the open connection's driver keywords.
    void OnInsertOdbcKeyword();
    void OnInsertDriverKeyword();
    // The tables and views of the open connection as a completion list.
    void OnInsertTable();
    // The column selection for the table named by $(.TableName); the chosen columns, each as an
    // identifier of the connection and after the table (or its alias), joined with ",".
    void OnInsertColumns();
    static QString ColumnListText(const QString& prefix, const QStringList& columns,
                                  const std::function<QString(const QString&)>& quote);
    // The snippet chosen for the open connection's database system, at the caret.
    void OnInsertSnippet();
    // Asks for a line number and moves the caret there.
    void OnGoToLine();
    // Lines count from 1; out of range they are clamped to the text.
    void GoToLine(int line);
    QMenu* GetContextMenu() const { return m_contextMenu; }

    QAction* FindAction(const QString& name) const;
    // Enables the commands by the caret's line and the document; the editor calls it whenever it
    // has updated its display.
    void UpdateActions();
    // The keyword lists as last set (index: the lexer's list number).
    const QStringList& GetKeywordLists() const { return m_keywordLists; }
    const COptionsEditor& GetOptions() const { return m_options.m_editor; }

    // Data source notifications.
    void OnConnected(const CZDSN& dsn) override;
    void OnDisconnected(const CZDSN& dsn) override;
    void OnDSNAdded(const CZDSN& dsn) override;
    void OnDSNRemoved(const CZDSN& dsn) override;
    void OnPluginsChanged() override;
    void OnTableAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnTableUpdated(const CZDSN& dsn, CZODBCObject* object) override;
    void OnTableRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    void OnColumnAdded(const CZDSN& dsn, CZODBCObject* object) override;
    void OnColumnUpdated(const CZDSN& dsn, CZODBCObject* object) override;
    void OnColumnRemoved(const CZDSN& dsn, CZODBCObject* object) override;
    // The keyword colouring once the present burst of catalog news is over: a catalog read
    // announces every object, and the colouring asks the catalog anew each time.
    void ScheduleSyntaxHighlighter();
    bool IsSyntaxHighlighterPending() const;
    void UpdateSyntaxHighlighter() override;

protected:
    void OnCharacterAdded(int character) override;
    void OnDwellStart(int position, int x, int y) override;

private:
    QAction* AddAction(const QString& name, const QString& text, const QKeySequence& key,
                       const std::function<void()>& slot);
    QAction* AddAction(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                       const std::function<void()>& slot);
    void BuildContextMenu();
    int CaretLine() const;
    // Character position of the text for a position of the control (bytes of UTF-8), and back.
    qsizetype CharacterAt(long bytePosition) const;
    long BytePositionOf(qsizetype characterPosition) const;
    bool IsConnected() const;
    // Shows the list at the caret; false when it is empty or the caret is on no screen.
    bool ShowList(const CCodeCompletion::List& list);
    bool IsOnScreen(long position) const;
    // A string list dialog over the words; the chosen one is inserted.
    void InsertWordFrom(const QStringList& words, const QString& caption);

    // The editor options as they stand: font, line numbers, highlighting.
    void ApplyOptions();

    Host m_host;
    COptionsManager& m_options;
    bool IsDocumentDSN(const CZDSN& dsn) const;

    QTimer* m_runTimer;
    QTimer* m_highlightTimer;
    QStringList m_keywordLists;
    CCodeCompletion::List m_lastCompletion;
    QMenu* m_contextMenu = nullptr;
    bool m_hasErrors = false;
};
