#pragma once

#include "engine/ReportReceiver.h"
#include "shell/StatusChannel.h"
#include "ui/MainFrame.h"
#include "ui/UserToolsManager.h"

#include <QElapsedTimer>
#include <QHash>

class CConsoleBar;
class CSQLChildFrame;
class CVantrelApp;
class CZDockablePane;
class CZStatusBar;
class QAction;
class QActionGroup;
class QMenu;
class QProgressBar;
class QTimer;

// The main window: script windows in the middle, schema browser and properties on the left,
// the console at the bottom, five status panes. Every report of the program ends up here.
class CMainFrame : public CZMainFrame, public CZReportReceiver, public CStatusReceiver
{
    Q_OBJECT
public:
    enum Pane : int { PaneText = 0, PaneProgress = 1, PaneSeverity = 2, PaneConnections = 3, PaneDataSources = 4 };

    explicit CMainFrame(CVantrelApp& app);
    ~CMainFrame() override;

    // Builds bars and panes; false when one of them cannot be made.
    bool Create();

    void ReceiveReport(const CZReport& report) override;
    void OnStatusText(const QString& text) override;
    void OnStatusProgress(int value) override;
    void OnStatusInfo(const QString& text) override;
    void OnStatusContext(const QString& text) override;

    // What the idle update writes: "Bereit.", the connection count, the data source counts.
    void UpdateIndicators();
    void UpdateSeverityIcon();

    // A script window in the window area, with the script file when a path is given, hidden until
    // shown; null with a German message in error when the file cannot be read.
    CSQLChildFrame* CreateScriptWindow(const QString& path, QString& error);
    // The window's data source becomes the workbench's active one (when it has one).
    void MakeActiveDSN(CSQLChildFrame* window);

    CConsoleBar* GetConsole() const { return m_console; }
    CZDockablePane* GetSchemaBrowser() const { return m_schemaBrowser; }
    CZDockablePane* GetPropertyPane() const { return m_propertyPane; }
    CZStatusBar* GetStatusBar() const { return m_statusBar; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QAction* GetAction(int command) const { return m_actions.value(command); }

    bool GetTabs() const { return m_tabs; }
    void SetTabs(bool tabs);
    // Opens a folder or an address with the desktop; reports failures.
    bool OpenDirectory(const QString& makro);
    bool OpenPage(const QString& address);
    bool OpenConfigFile();

    // The state of bars and panes, and the placement, for the settings store.
    QByteArray SaveLayout() const;
    bool RestoreLayout(const QByteArray& geometry, const QByteArray& state);

    static QStringList SeverityTips();

    // The visual look now in use: one of the commands 205 to 219.
    int GetLook() const { return m_look; }
    // Applies a look under a wait cursor and keeps its id in the settings store; an unknown id
    // takes the default look. False when the look cannot be made (nothing changes then).
    bool SetLook(int id);

    // The external tools of the menu "Exte&rne Tools", one per command 32936 to 32941.
    CZUserToolsManager& UserTools() { return m_userTools; }
    // From the settings store; an empty list gets the two standard tools.
    void LoadUserTools();
    void SaveUserTools();
    // After a change of the list.
    void RebuildToolsMenu();
    // The dialog that edits the list.
    void CustomizeUserTools();
    // Runs the tool of that command; a tool that cannot start is reported.
    bool InvokeUserTool(int command);
    // "&Notepad" and "&Windows Explorer", as far as this desktop has them.
    static void AddStandardTools(CZUserToolsManager& tools);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int command, const QString& text, const QKeySequence& shortcut = QKeySequence());
    void BuildMenus();
    void BuildStatusBar();
    void BuildPanes();
    void BuildLookMenu(QMenu* view);

    CVantrelApp& m_app;
    CConsoleBar* m_console = nullptr;
    CZDockablePane* m_schemaBrowser = nullptr;
    CZDockablePane* m_propertyPane = nullptr;
    CZStatusBar* m_statusBar = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_idle = nullptr;
    QElapsedTimer m_lastStatusText;
    QElapsedTimer m_dsnCountAge;
    int m_dsnCounts[3] = {0, 0, 0};
    QHash<int, QAction*> m_actions;
    int m_severityIcons[4] = {-1, -1, -1, -1};
    bool m_tabs = true;
    int m_look = 0;
    QActionGroup* m_lookGroup = nullptr;
    QMenu* m_toolsMenu = nullptr;
    CZUserToolsManager m_userTools;
};
