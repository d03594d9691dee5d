/*
 * Adds the application look submenu to the view menu and switches between looks. AddMenu makes one
 * checkable command per look from CApplicationLook's list, puts them in an exclusive group and
 * lets each one call Set with its id. Set applies the look under a wait cursor, checks its menu
 * entry, reloads the command icons for a dark or light palette and writes the id to the settings
 * store. AddMenu has to run before Set, or Set finds no action to check.
 */
#include "shell/FrameLook.h"

#include "resources/CommandIcons.h"
#include "shell/ApplicationLook.h"
#include "shell/MainFrame.h"
#include "shell/SettingsStore.h"
#include "ui/LookColours.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

CFrameLook::CFrameLook(CMainFrame& frame, CSettingsStore& store) : QObject(&frame), m_frame(frame), m_store(store) {}

void CFrameLook::AddMenu(QMenu* view)
{
    QMenu* looks = view->addMenu(QStringLiteral("&Anwendungsdarstellung"));
    looks->setObjectName(QStringLiteral("LookMenu"));
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    const QList<int> ids = CApplicationLook::MenuCommands();
    for (const int id : ids) {
        QAction* action = m_frame.AddCommand(id, CApplicationLook::MenuText(id));
        looks->addAction(action);
        action->setCheckable(true);
        m_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { Set(id); });
    }
}

bool CFrameLook::Set(int id)
{
    // Any id is first mapped to a known look, so the id kept in m_look, checked in the menu and
    // written to the store is the one actually applied.
    id = CApplicationLook::Normalize(id);
    {
        const CZWaitCursor wait;
        if (!CApplicationLook::Apply(id))
            return false;
        // A new style repolishes every widget; the frame repaints with all its children.
        m_frame.update();
    }
    // The id is kept only after a successful Apply; a failed one leaves m_look and the stored
    // setting as they were.
    m_look = id;
    if (QAction* action = m_frame.GetAction(CApplicationLook::MenuCommand(id)))
        action->setChecked(true);
    // The pictures' outlines follow the look.
    const bool dark = LookColours::IsDark(QApplication::palette());
    const QHash<int, QAction*>& actions = m_frame.GetActions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        const QIcon icon = CommandIcons::ForCommand(it.key(), dark);
        // Commands without a picture of their own keep whatever icon they had.
        if (!icon.isNull())
            it.value()->setIcon(icon);
    }
    m_store.Write(QStringLiteral("Settings"), QStringLiteral("ApplicationLook"), id);
    return true;
}
