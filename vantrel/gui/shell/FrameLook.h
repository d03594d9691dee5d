#pragma once

#include <QObject>

class CMainFrame;
class CSettingsStore;
class QActionGroup;
class QMenu;

// The visual look of the program: the menu "&Anwendungsdarstellung" with one command per look,
// the look applied and kept in the settings store.
class CFrameLook : public QObject
{
    Q_OBJECT
public:
    CFrameLook(CMainFrame& frame, CSettingsStore& store);

    void AddMenu(QMenu* view);
    // The look now in use: one of the commands 205 to 219.
    int Get() const { return m_look; }
    // Applies a look under a wait cursor and keeps its id in the settings store; an unknown id
    // takes the default look. False when the look cannot be made (nothing changes then).
    bool Set(int id);

private:
    CMainFrame& m_frame;
    CSettingsStore& m_store;
    QActionGroup* m_group = nullptr;
    int m_look = 0;
};
