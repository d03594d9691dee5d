#pragma once

#include "workbench/SearchParams.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class CFindDlg;
class CReplaceDlg;
class CSearchActions;
class CSQLView;
class CZMainFrame;
class QAction;
class QMenu;

// The main window's side of searching: the one modeless find dialog, and the menu entries
// "&Suchen...", "&Weitersuchen", "&Rückwärts weitersuchen", "&Ersetzen..." and "&Gehe zu...", and the
// one modeless replace dialog of the editors. They act on the
// searchable part that holds the focus (editor, result grid, schema browser) or, when the focus
// is elsewhere, on the editor of the script window in front.
class CSearchCommands : public QObject, public CSearchDialogHost
{
    Q_OBJECT
public:
    // Becomes the program's find dialog host; the entries go to the end of `menu`.
    CSearchCommands(CZMainFrame& frame, QMenu* menu);
    ~CSearchCommands() override;

    // Creates the dialog on first use, hands it the space and shows it.
    bool ShowFor(CSearchSpace& space) override;
    void Forget(const CSearchSpace& space) override;
    // Only a script editor has text to replace.
    bool ShowReplaceFor(CSearchSpace& space) override;

    // Null before the first search.
    CFindDlg* GetDialog() const;
    // Null before the first replace.
    CReplaceDlg* GetReplaceDialog() const;
    // "find", "findNext", "findPrevious", "replace", "goToLine".
    QAction* GetAction(const QString& name) const;

private:
    CSQLView* FocusedOrFrontView() const;
    CSearchActions* Target() const;

    CZMainFrame& m_frame;
    QPointer<CFindDlg> m_dialog;
    QPointer<CReplaceDlg> m_replace;
    QHash<QString, QAction*> m_actions;
};
