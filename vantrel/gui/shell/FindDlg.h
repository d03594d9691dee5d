#pragma once

#include "ui/Dialog.h"

class CSearchSpace;
class QCheckBox;
class QComboBox;

// "Suchen": the program's one modeless find dialog. It searches the space it was handed last with
// that space's own parameters and stays open between searches; Escape or "Abbrechen" hide it and
// give the focus back to the window that opened it.
class CFindDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CFindDlg(QWidget* parent = nullptr);

    // The caption names the space's window, the fields show its parameters, the focus goes to the
    // search text. Null: the dialog searches nothing.
    void SetSearchSpace(CSearchSpace* space);
    CSearchSpace* GetSearchSpace() const { return m_space; }
    // The caption's name for the window that owns a search: its document's title for a view,
    // otherwise its window text.
    static QString OwnerName(const QObject* owner);

    // "OK": one search with the fields' settings; the dialog stays open. `reverse` searches once
    // in the other direction (Shift+F3).
    void OnSearch(bool reverse = false);
    // F3 (Shift+F3): the focus goes to the owner window, then the same as OK.
    void OnSearchFromOwner(bool reverse);

    QComboBox* GetTextBox() const { return m_text; }
    QCheckBox* GetWholeWord() const { return m_wholeWord; }
    QCheckBox* GetMatchCase() const { return m_matchCase; }
    QCheckBox* GetSearchUp() const { return m_searchUp; }

    void reject() override;

private:
    void FocusOwner() const;

    CSearchSpace* m_space = nullptr;
    QComboBox* m_text;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QCheckBox* m_searchUp;
};
