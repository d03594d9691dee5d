#pragma once

#include "ui/Dialog.h"

class QPushButton;

// A dialog that folds away its lower part. The marker widget holds everything that stays
// visible when folded; the toggle button switches.
class CExpandingDialog : public CZDialog
{
    Q_OBJECT
public:
    CExpandingDialog(QWidget* parent, const QString& foldedText, const QString& unfoldedText, bool keepToggleEnabled);

    // Call once the controls are in place: the marker's part stays, the rest folds away.
    void SetParts(QWidget* marker, QWidget* extra, QPushButton* toggle);
    void Expand(bool expand);
    bool IsExpanded() const { return m_expanded; }

protected:
    // False refuses the change.
    virtual bool OnExpanding(bool expand) { Q_UNUSED(expand); return true; }
    virtual void OnExpanded(bool expand) { Q_UNUSED(expand); }

private:
    QWidget* m_marker = nullptr;
    QWidget* m_extra = nullptr;
    QPushButton* m_toggle = nullptr;
    QString m_foldedText;
    QString m_unfoldedText;
    bool m_keepToggleEnabled;
    bool m_expanded = true;
};
