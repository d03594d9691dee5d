#pragma once

#include "shell/ToolbarLayout.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class CMainFrame;
class CSchemaBrowserBar;
class CSettingsStore;
class QToolBar;

// The frame's layout: its five tool bars with the buttons the user hides, the schema browser's
// tool bar, and the placement of bars and panes as the settings store keeps it.
class CFrameLayout : public QObject
{
    Q_OBJECT
public:
    // saveFrameState writes the placement of the whole window after a customisation.
    CFrameLayout(CMainFrame& frame, CSettingsStore& store, std::function<void()> saveFrameState);

    // The tool bars in one row, in the order of the table; their buttons come with Load.
    void BuildToolbars();
    // The hidden buttons from the settings store, for the frame's bars and the browser's.
    void Load(CSchemaBrowserBar* browser);
    // The tool bar's buttons without the hidden ones, in their order.
    void Apply();
    // "Anpassen...": false (with the error report) when the dialog cannot be opened.
    bool Customize();
    // "Anpassen ..." of the schema browser's tool bar.
    bool CustomizeSchemaBrowser();

    QToolBar* GetToolbar(const QString& objectName) const;
    QList<QToolBar*> GetToolbars() const { return m_toolbars; }
    CToolbarLayout& ToolbarLayout() { return m_layout; }

    // The state of bars and panes, and the placement, for the settings store.
    QByteArray Save() const;
    bool Restore(const QByteArray& geometry, const QByteArray& state);

private:
    CMainFrame& m_frame;
    CSettingsStore& m_store;
    std::function<void()> m_saveFrameState;
    CSchemaBrowserBar* m_browser = nullptr;
    QList<QToolBar*> m_toolbars;
    CToolbarLayout m_layout;
};
