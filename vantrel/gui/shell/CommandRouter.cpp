/*
 * Routes main-window commands to the script window in front and to the focused widget. Actions are
 * looked up by name or by key: first along the focus chain inside the window, then in its view,
 * its visible grid and the window itself. Edit operations go to a named action on the focus chain
 * up to the frame; otherwise they go to a slot of that name on the focused widget, or to the
 * view's editor. An application-wide event filter, held for the router's lifetime, calls the
 * before-key hook when a ShortcutOverride arrives for one of the frame's keys.
 */
#include "shell/CommandRouter.h"

#include "workbench/GridBar.h"
#include "workbench/HostKeys.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <Qsci/qsciscintilla.h>

namespace {
// Returns the first of the widget's own actions that passes the test, in actions() order; a null
// widget gives null.
QAction* ActionWhere(const QWidget* widget, const std::function<bool(const QAction*)>& wanted)
{
    if (!widget)
        return nullptr;
    for (QAction* action : widget->actions()) {
        if (wanted(action))
            return action;
    }
    return nullptr;
}

QAction* ActionNamed(const QWidget* widget, const QString& name)
{
    return ActionWhere(widget, [&name](const QAction* action) { return action->objectName() == name; });
}

bool HasSlot(const QObject* object, const QString& name)
{
    // Appending "()" means only a parameterless method counts, e.g. "copy" is looked up as
    // "copy()".
    const QByteArray signature = QMetaObject::normalizedSignature((name + QStringLiteral("()")).toLatin1().constData());
    return object && object->metaObject()->indexOfMethod(signature.constData()) >= 0;
}
}

CCommandRouter::CCommandRouter(QWidget* frame, std::function<CSQLChildFrame*()> currentWindow)
    : QObject(frame), m_frame(frame), m_currentWindow(std::move(currentWindow))
{
    // The filter is installed on qApp because ShortcutOverride is sent to the focus widget, which
    // can be any descendant of the frame.
    qApp->installEventFilter(this);
}

CCommandRouter::~CCommandRouter()
{
    // Removing the filter here keeps the application from calling into a destroyed router.
    qApp->removeEventFilter(this);
}

bool CCommandRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride && m_beforeFrameKey) {
        // Once per key: the event also climbs to the focus widget's parents.
        auto* widget = qobject_cast<QWidget*>(watched);
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        // Requiring that watched is the focus widget limits the hook to one call per key, even
        // though the filter sees the event again at each parent.
        if (widget && widget == QApplication::focusWidget() && m_frame
            && (widget == m_frame || m_frame->isAncestorOf(widget)) && m_keys.contains(key))
            m_beforeFrameKey();
    }
    // The event is never consumed, so Qt goes on to handle the shortcut as usual.
    return QObject::eventFilter(watched, event);
}

QWidget* CCommandRouter::FocusInFrame() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && m_frame && m_frame->isAncestorOf(focus) ? focus : nullptr;
}

QAction* CCommandRouter::FindInWindow(const std::function<bool(const QAction*)>& wanted) const
{
    CSQLChildFrame* window = m_currentWindow ? m_currentWindow() : nullptr;
    if (!window)
        return nullptr;
    // What holds the focus inside the window answers first: a focused grid navigates itself.
    QWidget* focus = FocusInFrame();
    if (focus && window->isAncestorOf(focus)) {
        // Walks up from the focus to the window, excluding the window itself, so the innermost
        // widget's action wins.
        for (QWidget* widget = focus; widget && widget != window; widget = widget->parentWidget()) {
            if (QAction* action = ActionWhere(widget, wanted))
                return action;
        }
    }
    if (QAction* action = ActionWhere(window->GetView(), wanted))
        return action;
    if (QAction* action = ActionWhere(window->GetVisibleGrid(), wanted))
        return action;
    return ActionWhere(window, wanted);
}

QAction* CCommandRouter::FindWindowAction(const QString& name) const
{
    return FindInWindow([&name](const QAction* action) { return action->objectName() == name; });
}

QAction* CCommandRouter::FindWindowActionForKey(const QKeySequence& key) const
{
    // Disabled actions fail the test, so the search moves past them, e.g. a focused grid's
    // disabled action lets a matching action of the view answer.
    return FindInWindow(
        [&key](const QAction* action) { return action->isEnabled() && CHostKeys::LeftToHost(action, key); });
}

CCommandRouter::EditTarget CCommandRouter::FindEditTarget(const QString& operation) const
{
    EditTarget target;
    QWidget* focus = FocusInFrame();
    // The tab bar, the window area and the windows' frames edit nothing themselves.
    const bool editable = focus && !qobject_cast<QTabBar*>(focus) && !qobject_cast<QMdiArea*>(focus)
                          && !qobject_cast<QMdiSubWindow*>(focus) && !qobject_cast<CSQLChildFrame*>(focus);
    if (editable) {
        // Stops below the frame, so the main window's own actions are never taken as edit targets.
        for (QWidget* widget = focus; widget && widget != m_frame; widget = widget->parentWidget()) {
            if ((target.action = ActionNamed(widget, operation)))
                return target;
        }
        // Without a matching action, the focus widget receives the operation only if it has such a
        // slot; otherwise the target stays empty and the view's editor is not tried.
        if (HasSlot(focus, operation))
            target.receiver = focus;
        return target;
    }
    CSQLChildFrame* window = m_currentWindow ? m_currentWindow() : nullptr;
    // When the focus is outside the frame or on window chrome, the front view's editor becomes the
    // receiver, without a slot check.
    if (window && window->GetView())
        target.receiver = window->GetView()->GetCtrl();
    return target;
}

bool CCommandRouter::CanEdit(const QString& operation) const
{
    const EditTarget target = FindEditTarget(operation);
    // An action decides through its own enabled state.
    if (target.action)
        return target.action->isEnabled();
    if (!target.receiver)
        return false;
    if (const auto* editor = qobject_cast<const QsciScintilla*>(target.receiver)) {
        if (operation == QLatin1String("undo"))
            return editor->isUndoAvailable();
        if (operation == QLatin1String("redo"))
            return editor->isRedoAvailable();
        if (operation == QLatin1String("copy"))
            return editor->hasSelectedText();
        if (operation == QLatin1String("cut"))
            return editor->hasSelectedText() && !editor->isReadOnly();
        if (operation == QLatin1String("paste"))
            return !editor->isReadOnly();
    }
    // Any receiver that is not a QsciScintilla, and any operation not listed above, is taken as
    // possible.
    return true;
}

bool CCommandRouter::Edit(const QString& operation) const
{
    const EditTarget target = FindEditTarget(operation);
    if (target.action) {
        target.action->trigger();
        return true;
    }
    // invokeMethod by name fails when the receiver has no such method, so Edit returns false then.
    return target.receiver && QMetaObject::invokeMethod(target.receiver, operation.toLatin1().constData());
}
