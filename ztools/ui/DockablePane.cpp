/*
 * Base for dock panes that take part in the application's update broadcast. OnUpdate sends the
 * selection hint to OnSelectionUpdate and every other hint to OnOtherUpdate; both are empty here.
 * OnInitialUpdate runs once, on the first show.
 */
#include "ui/DockablePane.h"

#include <QApplication>

CZDockablePane::CZDockablePane(const QString& title, QWidget* parent) : QDockWidget(title, parent)
{
}

bool CZDockablePane::IsActive() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (focus == this || isAncestorOf(focus))
        return true;
    // m_second is a QPointer, so a destroyed second window reads as null and the check gives
    // false.
    return m_second && (focus == m_second || m_second->isAncestorOf(focus));
}

void CZDockablePane::OnUpdate(CZView* sender, qintptr hint, QObject* hintObject)
{
    if (hint == HINT_SELECTION)
        OnSelectionUpdate(sender, hintObject);
    else
        OnOtherUpdate(sender, hint, hintObject);
}

bool CZDockablePane::IsCommandAvailable(int, bool&) const
{
    return false;
}

void CZDockablePane::OnSelectionUpdate(CZView*, QObject*)
{
}

void CZDockablePane::OnOtherUpdate(CZView*, qintptr, QObject*)
{
}

void CZDockablePane::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // The flag keeps later hide/show cycles from running the initial update again.
    if (!m_initialised) {
        m_initialised = true;
        OnInitialUpdate();
    }
}
