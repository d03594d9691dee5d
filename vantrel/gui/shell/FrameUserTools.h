#pragma once

#include "ui/UserToolsManager.h"

#include <QObject>

class CMainFrame;
class CSettingsStore;
class QMenu;

// The external tools of the menu "Exte&rne Tools", one command each, kept in the settings store.
class CFrameUserTools : public QObject
{
    Q_OBJECT
public:
    CFrameUserTools(CMainFrame& frame, CSettingsStore& store);

    CZUserToolsManager& Tools() { return m_tools; }
    // "Exte&rne Tools" and "Externe Tools &anpassen..." at the end of the menu.
    void AddMenus(QMenu* menu);
    // From the settings store; an empty list gets the two standard tools.
    void Load();
    void Save() const;
    // After a change of the list.
    void Rebuild();
    // The dialog that edits the list.
    void Customize();
    // Runs the tool of that command; a tool that cannot start is reported.
    bool Invoke(int command);
    // "&Texteditor" ($VISUAL, $EDITOR, else the desktop's default) and "&Dateimanager".
    static void AddStandardTools(CZUserToolsManager& tools);

private:
    CMainFrame& m_frame;
    CSettingsStore& m_store;
    CZUserToolsManager m_tools;
    QMenu* m_menu = nullptr;
};
