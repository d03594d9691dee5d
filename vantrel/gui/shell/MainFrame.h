#pragma once

#include "catalog/SchemaBrowserBar.h"
#include "engine/ReportReceiver.h"
#include "catalog/DataSourceRules.h"
#include "shell/KeyboardMapDlg.h"
#include "shell/StatusChannel.h"
#include "ui/MainFrame.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>

class CCommandRouter;
class CConsoleBar;
class CFrameLayout;
class CFrameLook;
class CFrameRecentFiles;
class CFrameUserTools;
class CHistoryBar;
class CQueryHistory;
class CPropertyBar;
class CSQLChildFrame;
class CVantrelApp;
class CZDockablePane;
class CZStatusBar;
class QAction;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

// The main window: script windows in the middle, schema browser and properties on the left,
// the console at the bottom, five tool bars and five status panes. Every report of the program
// ends up here. Each command is one action with its menu text and keys; commands of a script
// window go to the window in front (its focused pane first), edit commands to the focused edit.
class CMainFrame : public CZMainFrame, public CZReportReceiver, public CStatusReceiver, public CSchemaBrowserHost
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
    // A double-click on a status pane sends the pane's indicator as a command.
    void OnPaneDoubleClicked(int pane);
    static int PaneIndicator(int pane);

    // A script window in the window area, with the script file when a path is given, hidden until
    // shown; null with a German message in error when the file cannot be read.
    CSQLChildFrame* CreateScriptWindow(const QString& path, QString& error);
    // Brings a script window to the front; its data source becomes the active one.
    void ActivateScriptWindow(CSQLChildFrame* window);
    // The window's data source becomes the workbench's active one (when it has one).
    void MakeActiveDSN(CSQLChildFrame* window);
    // The script window in front, or null.
    CSQLChildFrame* GetCurrentWindow() const;
    QList<CSQLChildFrame*> GetScriptWindows() const;

    CConsoleBar* GetConsole() const { return m_console; }
    CHistoryBar* GetHistoryBar() const { return m_historyBar; }
    CSchemaBrowserBar* GetSchemaBrowser() const { return m_schemaBrowser; }
    CPropertyBar* GetPropertyPane() const { return m_propertyPane; }
    CZStatusBar* GetStatusBar() const { return m_statusBar; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    QAction* GetAction(int command) const { return m_actions.value(command); }
    const QHash<int, QAction*>& GetActions() const { return m_actions; }
    // A command of the frame: its keys belong to the frame wherever the focus is.
    QAction* AddCommand(int command, const QString& text, const QKeySequence& shortcut = QKeySequence());
    void RemoveCommand(int command);
    // "&Bearbeiten": undo, redo, cut, copy, paste, select all; further entries are appended.
    QMenu* GetEditMenu() const { return m_editMenu; }

    // Enables and checks every command for the present state.
    void UpdateCommands();
    // Runs the command as its menu entry would; false when it is unknown or disabled.
    bool ExecuteCommand(int command);

    bool GetTabs() const { return m_tabs; }
    void SetTabs(bool tabs);
    void SetFullScreen(bool on);
    // Opens a folder or an address with the desktop; reports failures.
    bool OpenDirectory(const QString& makro);
    bool OpenPage(const QString& address);
    bool OpenConfigFile();
    // Our data source administrator: the user, system and file data sources.
    bool OpenOdbcAdministrator();
    // Lets the user choose the folder of the file data sources.
    bool ChooseFileDSNFolder();

    // Files of the script windows.
    bool SaveWindow(CSQLChildFrame* window, bool askForName);
    // Every changed script; false when one of them was not saved.
    bool SaveAll();
    bool CloseWindow(CSQLChildFrame* window);
    CFrameRecentFiles& RecentFiles() { return *m_recentFiles; }

    // The popup menu of a window's tab: save, close, copy its path, open its folder, run.
    QMenu* CreateTabMenu(CSQLChildFrame* window);
    // The script window shown by a tab of the window area, or null.
    CSQLChildFrame* WindowAtTab(int index) const;

    // "Tastaturbelegung": every command of the menus with its keys as the user reads them.
    QList<CKeyboardMapDlg::Row> GetKeyboardMap() const;
    void ShowKeyboardMap();
    // The tool bars, their customisation and the placement of bars and panes.
    CFrameLayout& Layout() { return *m_layout; }
    const CFrameLayout& Layout() const { return *m_layout; }
    void ShowWindowList();
    // F6 and Shift+F6: the focus goes to the next or the previous pane of the window in front.
    void MoveToPane(int step);

    // The dialogs of the menu "E&xtras" and the data source commands.
    void OnSchemaBrowserDialog();
    void OnOptions();
    void OnPlugins();
    void OnSnippets();
    void OnSavedQueries();
    void OnDataTypes();
    void OnOdbcInfo();
    void OnNewDataSource();

    // What the schema browser asks of the program.
    const CZConnections& Connections() const override;
    CCatalogReads& CatalogReads() override;
    bool Connect(const CZDSN& dsn) override;
    bool Disconnect(const CZDSN& dsn) override;
    void SetActiveDSN(const CZDSN& dsn) override;
    void NewQuery(const CZDSN& dsn, const QString& text) override;
    bool HasActiveView() const override;
    void SetDocumentDSN(const CZDSN& dsn) override;
    void ShowDataTypes(const CZDSN& dsn, const QString& typeName) override;
    void ShowConformance(const CZDSN& dsn) override;
    void NewDataSource(const QString& driver, int dsnType) override;
    void EditDataSource(const CZDSN& dsn) override;
    void DeleteDataSource(const CZDSN& dsn) override;
    // The scripts, snippets and saved queries made from catalog objects (CScriptCommands).
    void GenerateScript(int command, const CZDSN& dsn, CZODBCObject* object) override;

    static QStringList SeverityTips();

    // The visual look, and the external tools of the menu "E&xtras".
    CFrameLook& Look() { return *m_look; }
    CFrameUserTools& UserTools() { return *m_userTools; }

public slots:
    // Commands are updated once the present burst of events is over.
    void ScheduleUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    QAction* AddCommand(int command);
    void AddCommands(QMenu* menu, const QList<int>& commands);
    void On(int command, const std::function<void()>& handler, const std::function<bool()>& enabled = nullptr);
    void BuildCommands();
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    void BuildPanes();
    void FillWindowMenu();
    void SetUpTabBar();
    void UpdateTitle();
    bool HasActiveConnection() const;
    // The open database object for the information dialogs, which take their own hold.
    CZDatabase* GetDatabase(const CZDSN& dsn) const;
    // The DSN manager reads the data sources again; the tree and the status bar follow.
    void RefreshDataSources();

    CVantrelApp& m_app;
    // Selecting, connecting and deleting data sources.
    CDataSourceRules m_dataSources;
    CCommandRouter* m_router = nullptr;
    CConsoleBar* m_console = nullptr;
    CSchemaBrowserBar* m_schemaBrowser = nullptr;
    CPropertyBar* m_propertyPane = nullptr;
    // What ran in the script windows, and its pane "Verlauf".
    CQueryHistory* m_history = nullptr;
    CHistoryBar* m_historyBar = nullptr;
    CZStatusBar* m_statusBar = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_idle = nullptr;
    QTimer* m_update = nullptr;
    QElapsedTimer m_lastStatusText;
    QElapsedTimer m_dsnCountAge;
    int m_dsnCounts[3] = {0, 0, 0};
    QHash<int, QAction*> m_actions;
    QHash<int, std::function<bool()>> m_enablers;
    QMenu* m_editMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    int m_severityIcons[4] = {-1, -1, -1, -1};
    bool m_tabs = true;
    bool m_wasMaximized = false;
    // The user's data source list was handed to an editor: it is read again when the user comes back.
    bool m_dataSourcesEdited = false;
    // The parts of the frame, children of it.
    CFrameUserTools* m_userTools;
    CFrameLook* m_look;
    CFrameRecentFiles* m_recentFiles;
    CFrameLayout* m_layout;
};
