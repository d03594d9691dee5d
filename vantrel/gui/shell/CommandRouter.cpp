#include "shell/CommandRouter.h"

#include "workbench/GridBar.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

#include <Qsci/qsciscintilla.h>

namespace {
const char* const kFrameCommand = "vtlFrameCommand";
// The keys an action gave up to the frame, as portable text.
const char* const kTakenKeys = "vtlTakenKeys";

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
    const QByteArray signature = QMetaObject::normalizedSignature((name + QStringLiteral("()")).toLatin1().constData());
    return object && object->metaObject()->indexOfMethod(signature.constData()) >= 0;
}
}

CCommandRouter::CCommandRouter(QWidget* frame, std::function<CSQLChildFrame*()> currentWindow)
    : QObject(frame), m_frame(frame), m_currentWindow(std::move(currentWindow))
{
    qApp->installEventFilter(this);
}

CCommandRouter::~CCommandRouter()
{
    qApp->removeEventFilter(this);
}

void CCommandRouter::MarkFrameAction(QAction* action)
{
    action->setProperty(kFrameCommand, true);
}

void CCommandRouter::StripKeys(QAction* action) const
{
    if (action->property(kFrameCommand).toBool())
        return;
    QList<QKeySequence> keys = action->shortcuts();
    QStringList taken = action->property(kTakenKeys).toStringList();
    const qsizetype before = keys.size();
    keys.removeIf([this, &taken](const QKeySequence& key) {
        if (!m_keys.contains(key))
            return false;
        taken.append(key.toString(QKeySequence::PortableText));
        return true;
    });
    if (keys.size() != before) {
        action->setProperty(kTakenKeys, taken);
        action->setShortcuts(keys);
    }
}

void CCommandRouter::AdoptWidget(QWidget* widget) const
{
    if (!widget)
        return;
    for (QAction* action : widget->findChildren<QAction*>())
        StripKeys(action);
    for (QAction* action : widget->actions())
        StripKeys(action);
}

bool CCommandRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ActionAdded || type == QEvent::ActionChanged) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && m_frame && m_frame->isAncestorOf(widget))
            StripKeys(static_cast<QActionEvent*>(event)->action());
    } else if (type == QEvent::ShortcutOverride && m_beforeFrameKey) {
        // Once per key: the event also climbs to the focus widget's parents.
        auto* widget = qobject_cast<QWidget*>(watched);
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        if (widget && widget == QApplication::focusWidget() && m_frame
            && (widget == m_frame || m_frame->isAncestorOf(widget)) && m_keys.contains(key))
            m_beforeFrameKey();
    }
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
    const QString text = key.toString(QKeySequence::PortableText);
    return FindInWindow([&text](const QAction* action) {
        return action->isEnabled() && action->property(kTakenKeys).toStringList().contains(text);
    });
}

CCommandRouter::EditTarget CCommandRouter::FindEditTarget(const QString& operation) const
{
    EditTarget target;
    QWidget* focus = FocusInFrame();
    // The tab bar, the window area and the windows' frames edit nothing themselves.
    const bool editable = focus && !qobject_cast<QTabBar*>(focus) && !qobject_cast<QMdiArea*>(focus)
                          && !qobject_cast<QMdiSubWindow*>(focus) && !qobject_cast<CSQLChildFrame*>(focus);
    if (editable) {
        for (QWidget* widget = focus; widget && widget != m_frame; widget = widget->parentWidget()) {
            if ((target.action = ActionNamed(widget, operation)))
                return target;
        }
        if (HasSlot(focus, operation))
            target.receiver = focus;
        return target;
    }
    CSQLChildFrame* window = m_currentWindow ? m_currentWindow() : nullptr;
    if (window && window->GetView())
        target.receiver = window->GetView()->GetCtrl();
    return target;
}

bool CCommandRouter::CanEdit(const QString& operation) const
{
    const EditTarget target = FindEditTarget(operation);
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
    return true;
}

bool CCommandRouter::Edit(const QString& operation) const
{
    const EditTarget target = FindEditTarget(operation);
    if (target.action) {
        target.action->trigger();
        return true;
    }
    return target.receiver && QMetaObject::invokeMethod(target.receiver, operation.toLatin1().constData());
}
