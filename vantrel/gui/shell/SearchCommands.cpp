/*
 * Builds the main window's search menu entries and hosts the shared find and replace dialogs. The
 * find, find-next and find-previous entries fire the matching action of the searchable part chosen
 * by Target. The replace and go-to-line entries fire actions of the editor view chosen by
 * FocusedOrFrontView. Searchable parts call back through the dialog host of CSearchSpace (ShowFor,
 * ShowReplaceFor, Forget). The constructor registers this object as that host, and the destructor
 * withdraws it.
 */
#include "shell/SearchCommands.h"

#include "shell/FindDlg.h"
#include "shell/ReplaceDlg.h"
#include "ui/MainFrame.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLView.h"
#include "workbench/SearchActions.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

CSearchCommands::CSearchCommands(CZMainFrame& frame, QMenu* menu) : QObject(&frame), m_frame(frame)
{
    setObjectName(QStringLiteral("searchCommands"));
    CSearchSpace::SetDialogHost(this);
    // Each entry pairs a menu text and key with the CSearchActions getter whose action the menu
    // entry fires.
    const struct {
        const char* name;
        QString text;
        QKeySequence key;
        QAction* (CSearchActions::*action)() const;
    } entries[] = {
        {"find", QStringLiteral("&Suchen..."), QKeySequence(Qt::CTRL | Qt::Key_F), &CSearchActions::GetFind},
        {"findNext", QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3), &CSearchActions::GetFindNext},
        {"findPrevious", QStringLiteral("&Rückwärts weitersuchen"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
         &CSearchActions::GetFindPrevious},
    };
    menu->addSeparator();
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(entry.text);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setShortcut(entry.key);
        // Actions are kept by object name for GetAction.
        m_actions.insert(action->objectName(), action);
        // A disabled command of the part (nothing to search) stays disabled from here too.
        connect(action, &QAction::triggered, this, [this, get = entry.action] {
            if (CSearchActions* target = Target())
                (target->*get)()->trigger();
        });
    }
    // Editor commands of the view in front (or holding the focus), which also has them on its keys.
    const auto addViewCommand = [this, menu](const char* name, const QString& text, const QKeySequence& key) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        m_actions.insert(action->objectName(), action);
        // `name` is captured as a pointer; every call passes a string literal, which outlives the
        // lambda.
        connect(action, &QAction::triggered, this, [this, name] {
            if (CSQLView* view = FocusedOrFrontView())
                view->FindAction(QString::fromLatin1(name))->trigger();
        });
    };
    addViewCommand("replace", QStringLiteral("&Ersetzen..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    QAction* goToLine = menu->addAction(QStringLiteral("&Gehe zu..."));
    goToLine->setObjectName(QStringLiteral("goToLine"));
    goToLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    m_actions.insert(goToLine->objectName(), goToLine);
    connect(goToLine, &QAction::triggered, this, [this] {
        if (CSQLView* view = FocusedOrFrontView())
            view->FindAction(QStringLiteral("goToLine"))->trigger();
    });
}

CSearchCommands::~CSearchCommands()
{
    // The host is cleared only while it is still this object, so a host registered later is left
    // in place.
    if (CSearchSpace::GetDialogHost() == this)
        CSearchSpace::SetDialogHost(nullptr);
}

CFindDlg* CSearchCommands::GetDialog() const
{
    return m_dialog;
}

CReplaceDlg* CSearchCommands::GetReplaceDialog() const
{
    return m_replace;
}

QAction* CSearchCommands::GetAction(const QString& name) const
{
    return m_actions.value(name);
}

CSQLView* CSearchCommands::FocusedOrFrontView() const
{
    // Walks from the focus widget up through its parents, and an editor anywhere in that chain
    // wins. For example, focus in a child widget of the view still finds the view.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<CSQLView*>(widget))
            return view;
    }
    // Otherwise the front MDI window counts only when it is a script window.
    QMdiSubWindow* front = m_frame.GetMdiArea()->currentSubWindow();
    auto* window = front ? qobject_cast<CSQLChildFrame*>(front->widget()) : nullptr;
    return window ? window->GetView() : nullptr;
}

CSearchActions* CSearchCommands::Target() const
{
    // Any searchable part with the focus comes first, so a focused result grid or schema browser
    // is searched instead of the editor.
    if (CSearchActions* focused = CSearchActions::Of(QApplication::focusWidget()))
        return focused;
    CSQLView* view = FocusedOrFrontView();
    return view ? CSearchActions::Of(view) : nullptr;
}

bool CSearchCommands::ShowFor(CSearchSpace& space)
{
    // The dialog is created once with the main frame as parent and then reused. The QPointer turns
    // null if the dialog is deleted, and the dialog is then made anew.
    if (!m_dialog)
        m_dialog = new CFindDlg(&m_frame);
    m_dialog->SetSearchSpace(&space);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    return true;
}

bool CSearchCommands::ShowReplaceFor(CSearchSpace& space)
{
    // Any other search space is refused with false, and the replace dialog stays as it is.
    auto* view = dynamic_cast<CSQLView*>(&space);
    if (!view)
        return false;
    if (!m_replace)
        m_replace = new CReplaceDlg(&m_frame);
    m_replace->SetView(view);
    m_replace->show();
    m_replace->raise();
    m_replace->activateWindow();
    return true;
}

void CSearchCommands::Forget(const CSearchSpace& space)
{
    // A space that goes away is detached from whichever dialog shows it, and that dialog is
    // hidden, so neither dialog keeps acting on it.
    if (m_replace && m_replace->Shows(space)) {
        m_replace->SetView(nullptr);
        m_replace->hide();
    }
    if (m_dialog && m_dialog->GetSearchSpace() == &space) {
        m_dialog->SetSearchSpace(nullptr);
        m_dialog->hide();
    }
}
