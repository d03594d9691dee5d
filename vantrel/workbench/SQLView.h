#pragma once

#include "settings/OptionGroups.h"
#include "shell/DSNObserver.h"
#include "ui/editor/ZSciView.h"
#include "workbench/SearchParams.h"

#include <QStringList>

#include <functional>

class CSQLDoc;
class QAction;
class QTimer;

// The script view: the editor specialised for VTL-SL. It runs the selection or the whole text
// (F7 checks at once, F5 runs 100 ms later), colours the script's and the data source's keywords,
// inserts dates and times, comments out, keeps bookmarks and toggles line numbers, white space and
// line ends.
class CSQLView : public CZSciView, public CSearchSpace, public CDSNObserver
{
    Q_OBJECT
public:
    // What the view asks its window for.
    struct Host
    {
        std::function<void(const QString& text, int checkOnly)> run;
        // The keywords of the window's reader (the plug-ins' included).
        std::function<QStringList()> readerKeywords;
        // The open connection's driver keywords (lower case, blank-separated); empty without one.
        std::function<QString()> driverKeywords;
        std::function<bool()> connected;
        // The table and view names of the open connection, and the column names its catalog knows.
        std::function<QStringList()> tableNames;
        std::function<QStringList()> columnNames;
        // The data source box: a data source appeared or disappeared.
        std::function<void(const CZDSN& dsn)> dsnAdded;
        std::function<void(const CZDSN& dsn)> dsnRemoved;
        // The window's data source was connected or disconnected.
        std::function<void()> connectionChanged;
        // Information through the window's reader (detail kept).
        std::function<void(const QString& text)> info;
    };

    CSQLView(CSQLDoc* document, const Host& host, const COptionsEditor& options, QWidget* parent = nullptr);
    ~CSQLView() override;

    CSQLDoc* GetSQLDocument() const;
    void OnInitialUpdate() override;

    // The selection, or the whole text when nothing is selected.
    QString GetRunText() const;
    void OnCheck();
    void OnRun();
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

    QAction* FindAction(const QString& name) const;
    // Enables the commands by the caret's line and the document; the editor calls it whenever it
    // has updated its display.
    void UpdateActions();
    // The keyword lists as last set (index: the lexer's list number).
    const QStringList& GetKeywordLists() const { return m_keywordLists; }
    const COptionsEditor& GetOptions() const { return m_options; }

    // Data source notifications.
    void OnConnected(const CZDSN& dsn) override;
    void OnDisconnected(const CZDSN& dsn) override;
    void OnDSNAdded(const CZDSN& dsn) override;
    void OnDSNRemoved(const CZDSN& dsn) override;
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

private:
    QAction* AddAction(const QString& name, const QString& text, const QKeySequence& key,
                       const std::function<void()>& slot);
    int CaretLine() const;

    Host m_host;
    COptionsEditor m_options;
    bool IsDocumentDSN(const CZDSN& dsn) const;

    QTimer* m_runTimer;
    QTimer* m_highlightTimer;
    QStringList m_keywordLists;
};
