#pragma once

#include "ui/Dialog.h"

#include <QPointer>

class CSearchSpace;
class CSQLView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "Ersetzen": the modeless replace dialog of the script editor. It shares the editor's find
// parameters, so F3 goes on with what was last looked for here; "Alle ersetzen" is one undo step
// and tells in the status bar how many it replaced.
class CReplaceDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CReplaceDlg(QWidget* parent = nullptr);

    // The editor to work on; the fields show its find parameters and the focus goes to the search
    // text. "Nur in der Auswahl" starts ticked when the selection spans lines. Null: nothing.
    void SetView(CSQLView* view);
    CSQLView* GetView() const;
    // Whether the dialog works on the space (to let go of a view that is going).
    bool Shows(const CSearchSpace& space) const { return m_space == &space; }

    // "Weitersuchen": the next occurrence after the selection, as the find dialog searches.
    void OnFindNext();
    // "Ersetzen": replaces the selected occurrence, then selects the next one.
    void OnReplace();
    // "Alle ersetzen": the number replaced, also in the status bar and the dialog.
    int OnReplaceAll();

    QComboBox* GetSearchBox() const { return m_search; }
    QComboBox* GetReplaceBox() const { return m_replace; }
    QCheckBox* GetWholeWord() const { return m_wholeWord; }
    QCheckBox* GetMatchCase() const { return m_matchCase; }
    QCheckBox* GetSelectionOnly() const { return m_selectionOnly; }
    QLabel* GetResult() const { return m_result; }

    void reject() override;

private:
    // The fields into the editor's find parameters; false without a view.
    bool TakeFields();
    void Remember(QComboBox* box) const;
    void ShowResult(const QString& text);

    QPointer<CSQLView> m_view;
    // The view as a search space, compared when a space goes away.
    const CSearchSpace* m_space = nullptr;
    QComboBox* m_search;
    QComboBox* m_replace;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QCheckBox* m_selectionOnly;
    QLabel* m_result;
};
