#pragma once

#include <QString>

class QObject;

// What the find dialog asks for, and the rule by which a text matches it.
class CSearchParams
{
public:
    bool Matches(const QString& text) const;

    QObject* m_owner = nullptr;  // gets the focus back when the dialog closes
    QString m_searchText;
    bool m_wholeWord = false;
    bool m_matchCase = false;
    bool m_searchUp = false;
    bool m_firstSearch = true;
    bool m_cancelled = false;
    int m_total = -1;
    int m_position = -1;
};

class CSearchSpace;

// The program's one find dialog as the searchable parts see it; the main window installs it.
class CSearchDialogHost
{
public:
    virtual ~CSearchDialogHost() = default;
    // Shows the dialog for the space; false when it cannot be shown.
    virtual bool ShowFor(CSearchSpace& space) = 0;
    // The space is going: a dialog that shows it hides and forgets it.
    virtual void Forget(const CSearchSpace& space) = 0;
    // The replace dialog for a space that holds editable text; false when there is none.
    virtual bool ShowReplaceFor(CSearchSpace&) { return false; }
};

// A searchable part of a window (result grid, schema browser, script view). Each space keeps its
// own parameters, so every window remembers its own last search.
class CSearchSpace
{
public:
    // Null: nothing can show a find dialog (Start answers false).
    static void SetDialogHost(CSearchDialogHost* host);
    static CSearchDialogHost* GetDialogHost();

    CSearchSpace() = default;
    virtual ~CSearchSpace();
    CSearchSpace(const CSearchSpace&) = delete;
    CSearchSpace& operator=(const CSearchSpace&) = delete;

    virtual bool Start(QObject* owner);
    // Searches the space's own content; true when a match was found and selected.
    virtual bool Search();
    virtual bool SearchNext();
    // Find next once in the other direction.
    bool SearchPrevious();
    virtual bool CheckCancel();
    virtual void OnSearchBegin();
    virtual void OnSearchCancelled();
    virtual void OnSearchFound();
    virtual void OnSearchNotFound();
    virtual void OnSearchStep();

    CSearchParams& GetParams() { return m_params; }
    const CSearchParams& GetParams() const { return m_params; }

protected:
    CSearchParams m_params;
};
