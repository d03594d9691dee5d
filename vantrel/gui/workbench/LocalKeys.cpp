/*
 * Routes a window part's own shortcut keys to its actions before Qt's shortcut map can see them.
 * The filter sits on the part's focus widget. On ShortcutOverride it accepts any key that matches
 * an enabled registered action, so Qt delivers that key as a KeyPress, which the filter turns into
 * a trigger of the action. Actions are held by QPointer, so deleted ones are skipped.
 */
#include "workbench/LocalKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

CLocalKeys::CLocalKeys(QWidget* focusWidget) : QObject(focusWidget)
{
    focusWidget->installEventFilter(this);
}

void CLocalKeys::AddActionsOf(const QWidget* owner)
{
    for (QAction* action : owner->actions()) {
        // Actions without a shortcut could never match in ActionFor, so they are not stored.
        if (!action->shortcuts().isEmpty())
            Add(action);
    }
}

void CLocalKeys::Add(QAction* action)
{
    if (!m_actions.contains(action))
        m_actions.append(action);
}

QAction* CLocalKeys::ActionFor(const QKeyEvent& event) const
{
    const int key = event.key();
    // A bare modifier press or an unknown key never matches, so a lone Ctrl is left to Qt.
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_Meta)
        return nullptr;
    // The keypad flag is dropped so that Ctrl with keypad 5 matches a shortcut stored as Ctrl+5.
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(key)));
    for (const QPointer<QAction>& action : m_actions) {
        if (action && action->isEnabled() && action->shortcuts().contains(pressed))
            return action;
    }
    return nullptr;
}

bool CLocalKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepted here, the key comes back as a key press instead of going to the shortcut map.
        if (ActionFor(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (QAction* action = ActionFor(*static_cast<QKeyEvent*>(event))) {
            action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
