/*
 * A dialog that shows or hides one extra widget and switches the toggle button's caption between
 * the folded and unfolded texts. SetParts wires the parts and folds the dialog. Expand lets
 * subclasses veto a change in OnExpanding and react to it in OnExpanded.
 */
#include "ui/ExpandingDialog.h"

#include <QPushButton>

CExpandingDialog::CExpandingDialog(QWidget* parent, const QString& foldedText, const QString& unfoldedText,
                                   bool keepToggleEnabled)
    : CZDialog(parent), m_foldedText(foldedText), m_unfoldedText(unfoldedText), m_keepToggleEnabled(keepToggleEnabled)
{
}

void CExpandingDialog::SetParts(QWidget* marker, QWidget* extra, QPushButton* toggle)
{
    m_marker = marker;
    m_extra = extra;
    m_toggle = toggle;
    if (m_toggle)
        connect(m_toggle, &QPushButton::clicked, this, [this] {
            Expand(!m_expanded);
            focusNextChild();
        });
    // Setting the state to expanded first lets the following Expand(false) pass the no-change
    // check and really hide the extra part.
    m_expanded = true;
    // Dialogs open folded.
    Expand(false);
}

void CExpandingDialog::Expand(bool expand)
{
    if (!m_extra || expand == m_expanded || !OnExpanding(expand))
        return;
    m_expanded = expand;
    m_extra->setVisible(expand);
    m_extra->setEnabled(expand);
    if (m_toggle) {
        m_toggle->setText(expand ? m_unfoldedText : m_foldedText);
        // While unfolded, the toggle is disabled unless keepToggleEnabled was given.
        m_toggle->setEnabled(!expand || m_keepToggleEnabled);
    }
    adjustSize();
    OnExpanded(expand);
}
