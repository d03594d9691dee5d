/*
 * Builds and runs the program's main window: its commands, menus, tool bars, docked panes, status
 * bar and area of script windows. Commands live in m_actions keyed by command id. Most come from
 * the FrameCommands table and are routed either to the window in front through the command router
 * or to handlers set with On, and the functions kept in m_enablers decide when they are enabled.
 * ScheduleUpdate starts a zero-interval single-shot timer, and a one-second idle timer also runs
 * UpdateCommands and UpdateIndicators. Create has to run after construction, because it makes the
 * router, the timers, the actions and the panes that later calls use.
 */
#include "shell/MainFrame.h"

#include "ZDataSources.h"
#include "catalog/ConnectionService.h"
#include "config/PathName.h"
#include "engine/Makros.h"
#include "engine/RecordsetObserver.h"
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "resources/Artwork.h"
#include "resources/CommandIcons.h"
#include "settings/OptionsDlg.h"
#include "settings/PluginsDlg.h"
#include "settings/QueryManagerDlg.h"
#include "settings/SqlSnippetDlg.h"
#include "shell/ApplicationLook.h"
#include "shell/CommandIds.h"
#include "shell/CommandRouter.h"
#include "shell/ConsoleBar.h"
#include "catalog/DSNManager.h"
#include "shell/FrameCommands.h"
#include "shell/FrameLayout.h"
#include "shell/FrameLook.h"
#include "shell/FrameRecentFiles.h"
#include "shell/FrameUserTools.h"
#include "shell/ScriptCommands.h"
#include "shell/SearchCommands.h"
#include "shell/VantrelApp.h"
#include "shell/WindowListDlg.h"
#include "ui/MakroDlg.h"
#include "ui/StatusBar.h"
#include "catalog/PropertyBar.h"
#include "shell/DataSourceAdminDlg.h"
#include "catalog/DataSourceRules.h"
#include "shell/DataSourceDlg.h"
#include "shell/DataSourceWriter.h"
#include "shell/SQLFunctionsDlg.h"
#include "shell/SQLGetInfoDlg.h"
#include "shell/SQLInfoDlg.h"
#include "ui/WaitCursor.h"
#include "workbench/RegistryConnections.h"
#include "catalog/ZConnections.h"
#include "workbench/GridBar.h"
#include "workbench/HistoryBar.h"
#include "workbench/OutputBar.h"
#include "catalog/ZDatabase.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"
#include "workbench/SQLView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {
// How long a status text stands before the idle update writes "Bereit." again.
constexpr int kStatusTextHold = 3000;
// Milliseconds between two counts of the data sources. The idle timer fires every second, so the
// counts are taken on about every tenth turn unless something invalidates their age first.
constexpr int kDataSourceRecount = 10000;

const QString kSettings = QStringLiteral("Settings");

// Writes every key of a command as the platform shows it and joins them with ", ", so two keys
// give one text such as "Ctrl+S, F12".
QString ShortcutText(const QList<QKeySequence>& keys)
{
    QStringList texts;
    for (const QKeySequence& key : keys)
        texts.append(key.toString(QKeySequence::NativeText));
    return texts.join(QStringLiteral(", "));
}
}

// The four helpers are made here, before Create, because the menus and tool bars built there call
// into them. The recent-files helper opens a path through the application and counts a returned
// document as success.
CMainFrame::CMainFrame(CVantrelApp& app)
    : m_app(app), m_dataSources(&app.ConnectionService()),
      m_userTools(new CFrameUserTools(*this, app.Settings())),
      m_look(new CFrameLook(*this, app.Settings())),
      m_recentFiles(new CFrameRecentFiles(this, app.Settings(), [&app](const QString& path) {
          return app.OpenDocumentFile(path) != nullptr;
      })),
      m_layout(new CFrameLayout(*this, app.Settings(), [&app] { app.SaveFrameState(); }))
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowIcon(Artwork::ApplicationIcon());
    // The tab mode is only read here; SetTabs in Create applies it. A missing key reads as 1, so
    // tabs are on by default.
    m_tabs = m_app.Settings().ReadInt(QStringLiteral("Settings"), QStringLiteral("Tabs"), 1) != 0;
    // Room for the five tool bars in one row, on any screen that has it.
    QSize size(1200, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

CMainFrame::~CMainFrame()
{
    // Hiding the widgets below tells the application of focus changes; by then this is no frame.
    disconnect(qApp, nullptr, this, nullptr);
    // The kernel's release callback captures this frame, so it is cleared before the frame is
    // gone.
    m_app.PluginKernel().SetObserverRelease(nullptr);
    // The global receivers are reset only while they still point at this frame, so another
    // receiver set in the meantime stays.
    if (GetMainReportReceiver() == this)
        SetMainReportReceiver(nullptr);
    if (GetMainStatusReceiver() == this)
        SetMainStatusReceiver(nullptr);
}

bool CMainFrame::Create()
{
    // The router asks the frame for the window in front each time it resolves a window command.
    m_router = new CCommandRouter(this, [this] { return GetCurrentWindow(); });
    m_update = new QTimer(this);
    // A zero-interval single shot merges a burst of ScheduleUpdate calls into one update on the
    // next turn of the event loop.
    m_update->setSingleShot(true);
    m_update->setInterval(0);
    connect(m_update, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    connect(m_update, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
    // The order matters. Menus, tool bars and panes take their actions from m_actions, which
    // BuildCommands fills, and BuildPanes wires the view commands to the panes it makes.
    BuildCommands();
    BuildMenus();
    BuildToolbars();
    BuildPanes();
    BuildStatusBar();
    // Create fails when the console or the status bar is missing, or when the number of tool bars
    // differs from the table.
    if (!m_console || !m_statusBar || m_layout->GetToolbars().size() != FrameCommands::Toolbars().size())
        return false;
    // Every shortcut of a frame command goes to the router; script windows made later get the same
    // list as their host keys.
    QList<QKeySequence> keys;
    for (const QAction* action : std::as_const(m_actions))
        keys += action->shortcuts();
    m_router->SetFrameKeys(keys);
    // Before the router handles a frame key, the enabled states are brought up to date, since the
    // last idle update can be up to a second old.
    m_router->SetBeforeFrameKey([this] { UpdateCommands(); });
    // A plug-in removed in the manager leaves the open windows first; a window that runs a script
    // keeps it. Whatever the outcome, every window then has the observers of what is loaded.
    m_app.PluginKernel().SetObserverRelease([this](const CZPlugin* plugin) {
        // The resync is queued before the decision below, so it runs on a later turn of the event
        // loop whichever answer is returned.
        QTimer::singleShot(0, this, [this] {
            for (CSQLChildFrame* window : GetScriptWindows())
                window->SyncPlugins();
        });
        const QList<CSQLChildFrame*> windows = GetScriptWindows();
        const auto running = [](const CSQLChildFrame* window) { return window->IsRunning(); };
        // One running script refuses the release for all windows, so no window loses the plug-in
        // while another keeps it.
        if (std::any_of(windows.cbegin(), windows.cend(), running))
            return false;
        for (CSQLChildFrame* window : windows)
            window->ReleasePlugin(plugin);
        return true;
    });
    // This also sets the Tabs command's check mark, an action that exists only after
    // BuildCommands.
    SetTabs(m_tabs);
    // The data source of the script window in front is the workbench's active one.
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* subWindow) {
        if (auto* window = subWindow ? qobject_cast<CSQLChildFrame*>(subWindow->widget()) : nullptr)
            MakeActiveDSN(window);
        UpdateTitle();
        ScheduleUpdate();
    });
    // Every focus change in the program schedules an update of the commands and indicators.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::ScheduleUpdate);
    m_idle = new QTimer(this);
    // Once a second the indicators and commands are refreshed, even when no event asks for it.
    m_idle->setInterval(1000);
    connect(m_idle, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
    connect(m_idle, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    m_idle->start();
    m_lastStatusText.start();
    OnStatusText(QStringLiteral("Bereit"));
    // A missing key gives CApplicationLook::Default, and Set maps an unknown stored id to a known
    // look.
    m_look->Set(m_app.Settings().ReadInt(kSettings, QStringLiteral("ApplicationLook"), CApplicationLook::Default));
    m_statusBar->SetAt(PaneDataSources, QString());
    m_statusBar->SetAt(PaneText, QStringLiteral("Bereit"));
    m_statusBar->SetAt(PaneConnections, QString());
    // From here on, the program's reports and status texts come to this frame.
    SetMainReportReceiver(this);
    SetMainStatusReceiver(this);
    UpdateIndicators();
    // The user tools, recent files and layout load last, once their menus and tool bars exist; the
    // layout also needs the schema browser made in BuildPanes.
    m_userTools->Load();
    m_recentFiles->Load();
    m_layout->Load(m_schemaBrowser);
    UpdateCommands();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

QAction* CMainFrame::AddCommand(int command, const QString& text, const QKeySequence& shortcut)
{
    // The frame owns the action. A second call with the same id replaces the table entry, because
    // QHash::insert overwrites.
    auto* action = new QAction(text, this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setData(command);
    m_actions.insert(command, action);
    return action;
}

QAction* CMainFrame::AddCommand(int command)
{
    const FrameCommand* entry = FrameCommands::Find(command);
    // An id not found in the table makes no action.
    if (!entry)
        return nullptr;
    QAction* action = AddCommand(command, entry->text);
    QList<QKeySequence> keys;
    // Keys in the table are portable text, so they are read the same way on every platform.
    for (const QString& key : entry->keys)
        keys.append(QKeySequence(key, QKeySequence::PortableText));
    action->setShortcuts(keys);
    action->setIcon(CommandIcons::ForCommand(command));
    const QString plain = FrameCommands::PlainText(entry->text);
    // A command with keys gets "text (keys)" as its tool tip, and one without keys gets the plain
    // text alone.
    action->setToolTip(keys.isEmpty() ? plain : QStringLiteral("%1 (%2)").arg(plain, ShortcutText(keys)));
    action->setStatusTip(plain);
    return action;
}

void CMainFrame::RemoveCommand(int command)
{
    m_actions.remove(command);
}

void CMainFrame::AddCommands(QMenu* menu, const QList<int>& commands)
{
    for (const int command : commands) {
        // A 0 in the list stands for a separator, and an id without an action is left out without
        // a message.
        if (command == 0)
            menu->addSeparator();
        else if (QAction* action = m_actions.value(command))
            menu->addAction(action);
    }
}

void CMainFrame::On(int command, const std::function<void()>& handler, const std::function<bool()>& enabled)
{
    QAction* action = m_actions.value(command);
    if (!action)
        return;
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    // A command without an enabler keeps whatever state it has, because UpdateCommands only
    // touches the ids in m_enablers.
    if (enabled)
        m_enablers.insert(command, enabled);
}

void CMainFrame::BuildCommands()
{
    for (const FrameCommand& entry : FrameCommands::All()) {
        QAction* action = AddCommand(entry.id);
        const QString target = entry.target;
        // A window command is forwarded to the action of the same target name in the window in
        // front, and only while that action is enabled.
        if (entry.route == CommandRoute::Window) {
            connect(action, &QAction::triggered, this, [this, target] {
                QAction* found = m_router->FindWindowAction(target);
                if (found && found->isEnabled())
                    found->trigger();
            });
            m_enablers.insert(entry.id, [this, target, action] {
                QAction* found = m_router->FindWindowAction(target);
                // The connection is attempted on every evaluation, but Qt::UniqueConnection keeps
                // it single, so one change of the window's action schedules one update.
                if (found)
                    connect(found, &QAction::changed, this, &CMainFrame::ScheduleUpdate, Qt::UniqueConnection);
                // The menu entry carries the window's check mark (the output pane shown).
                const QSignalBlocker block(action);
                // With signals blocked, setting checkable and checked fires nothing; without a
                // window action both become false.
                action->setCheckable(found && found->isCheckable());
                action->setChecked(found && found->isChecked());
                return found && found->isEnabled();
            });
        } else if (entry.route == CommandRoute::Edit) {
            // Edit commands pass their target name to the router both to run and to decide whether
            // they are enabled.
            connect(action, &QAction::triggered, this, [this, target] { m_router->Edit(target); });
            m_enablers.insert(entry.id, [this, target] { return m_router->CanEdit(target); });
        }
    }
    // Two enablers shared by many commands: a window in front, and any window at all.
    const auto hasWindow = [this] { return GetCurrentWindow() != nullptr; };
    const auto hasWindows = [this] { return !GetMdiArea()->subWindowList().isEmpty(); };

    On(Cmd::FileNew, [this] { m_app.NewQuery(CZDSN(), QString(), false); });
    On(Cmd::FileOpen, [this] { m_app.OnFileOpen(); });
    On(Cmd::FileClose, [this] { CloseWindow(GetCurrentWindow()); }, hasWindow);
    On(Cmd::FileSave, [this] { SaveWindow(GetCurrentWindow(), false); }, hasWindow);
    On(Cmd::FileSaveAs, [this] { SaveWindow(GetCurrentWindow(), true); }, hasWindow);
    On(Cmd::FileSaveAll, [this] { SaveAll(); }, hasWindows);
    On(Cmd::AppExit, [this] { close(); });

    // FullScreen, Tabs and AutoCommit become checkable here; UpdateCommands and SetTabs keep their
    // marks in step with the real state.
    m_actions.value(Cmd::FullScreen)->setCheckable(true);
    // By the time triggered fires, the check state has already toggled, so it carries the mode
    // wanted.
    On(Cmd::FullScreen, [this] { SetFullScreen(m_actions.value(Cmd::FullScreen)->isChecked()); });
    m_actions.value(Cmd::Tabs)->setCheckable(true);
    m_actions.value(Cmd::AutoCommit)->setCheckable(true);
    On(Cmd::Tabs, [this] {
        const bool on = m_actions.value(Cmd::Tabs)->isChecked();
        SetTabs(on);
        // Written as 1 or 0, the form the constructor reads back.
        m_app.Settings().Write(kSettings, QStringLiteral("Tabs"), on ? 1 : 0);
    });

    On(Cmd::CancelRun, [this] {
        if (CSQLChildFrame* window = GetCurrentWindow())
            window->OnCancelRun();
    }, [this] { return GetCurrentWindow() && GetCurrentWindow()->IsRunning(); });

    On(Cmd::Connect, [this] { m_app.ConnectWithLogin(); });
    // Disconnect acts on the active data source, which can differ from the one of the window in
    // front.
    On(Cmd::Disconnect, [this] { m_dataSources.Disconnect(m_app.GetActiveDSN(true)); }, [this] { return HasActiveConnection(); });
    On(Cmd::RefreshCatalog, [this] { m_app.RefreshCatalog(); });
    On(Cmd::DataTypes, [this] { OnDataTypes(); }, [this] { return HasActiveConnection(); });
    On(Cmd::OdbcInfo, [this] { OnOdbcInfo(); }, [this] { return HasActiveConnection(); });
    On(Cmd::NewDataSource, [this] { OnNewDataSource(); });
    On(Cmd::OdbcAdministrator, [this] { OpenOdbcAdministrator(); });
    On(Cmd::FileDSNFolder, [this] { ChooseFileDSNFolder(); });

    On(Cmd::Options, [this] { OnOptions(); });
    On(Cmd::Plugins, [this] { OnPlugins(); });
    On(Cmd::Snippets, [this] { OnSnippets(); });
    On(Cmd::SavedQueries, [this] { OnSavedQueries(); });
    On(Cmd::Makros, [this] {
        // A script view inserts the chosen macro; elsewhere the list is only shown.
        const QKeySequence key = m_actions.value(Cmd::Makros)->shortcut();
        // The macro key is offered to the window in front first; when its view has an action for
        // that key, that action runs instead.
        if (QAction* local = m_router->FindWindowActionForKey(key)) {
            local->trigger();
            return;
        }
        QString chosen;
        LE::MAKROS::SelectMakro(this, chosen);
    });
    const struct {
        int command;
        const char* makro;
    } folders[] = {{Cmd::OpenWorkingDir, ".WorkingDir"}, {Cmd::OpenConfigDir, ".ConfigDir"},
                   {Cmd::OpenMediaDir, ".MediaDir"}, {Cmd::OpenPluginDir, ".PluginDir"}};
    for (const auto& folder : folders) {
        // Each folder command opens the directory its macro expands to; OpenConfigDir, for
        // example, expands "$(.ConfigDir)".
        const QString makro = QString::fromLatin1(folder.makro);
        On(folder.command, [this, makro] { OpenDirectory(makro); });
    }
    On(Cmd::OpenConfigFile, [this] { OpenConfigFile(); });
    On(Cmd::Customize, [this] { m_layout->Customize(); });

    On(Cmd::WindowList, [this] { ShowWindowList(); }, hasWindows);
    // Cascade and tile act only on separate windows, so they are disabled in tab mode.
    const auto arranged = [this, hasWindows] { return !m_tabs && hasWindows(); };
    On(Cmd::WindowCascade, [this] { GetMdiArea()->cascadeSubWindows(); }, arranged);
    On(Cmd::WindowTile, [this] { GetMdiArea()->tileSubWindows(); }, arranged);
    On(Cmd::NextPane, [this] { MoveToPane(1); }, hasWindow);
    On(Cmd::PreviousPane, [this] { MoveToPane(-1); }, hasWindow);

    On(Cmd::KeyboardMap, [this] { ShowKeyboardMap(); });
    On(Cmd::Homepage, [this] { OpenPage(m_app.GetHomepage()); });
    On(Cmd::Feedback, [this] { OpenPage(m_app.GetContactPage()); });
    On(Cmd::CheckUpdate, [this] { m_app.CheckForUpdates(true); });
    On(Cmd::AppAbout, [this] { m_app.ShowAbout(); });
}

void CMainFrame::BuildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    AddCommands(file, {Cmd::FileNew, Cmd::FileOpen, Cmd::FileClose, 0, Cmd::FileSave, Cmd::FileSaveAs,
                       Cmd::FileSaveAll, 0, Cmd::FilePrint, Cmd::FilePrintPreview, Cmd::FilePrintSetup, 0});
    // The recent files submenu sits between the print group and Exit.
    m_recentFiles->AddMenu(file);
    AddCommands(file, {0, Cmd::AppExit});

    m_editMenu = bar->addMenu(QStringLiteral("&Bearbeiten"));
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    AddCommands(m_editMenu, {Cmd::EditUndo, Cmd::EditRedo, 0, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, 0,
                             Cmd::EditSelectAll});
    // Searching and going to a line: the entries and the find dialog belong to CSearchCommands.
    m_editMenu->addSeparator();
    // The search helper becomes a child of the frame and adds its own entries to the edit menu.
    new CSearchCommands(*this, m_editMenu);

    QMenu* view = bar->addMenu(QStringLiteral("&Ansicht"));
    AddCommands(view, {Cmd::ViewSchemaBrowser, Cmd::ViewProperties, Cmd::ViewConsole, Cmd::ViewHistory, 0});
    QMenu* bars = view->addMenu(QStringLiteral("&Symbolleisten und Andockfenster"));
    connect(bars, &QMenu::aboutToShow, this, [this, bars] {
        // The list of the last opening goes with its entries.
        bars->clear();
        // The list from the previous opening was parented to this menu, so it is deleted before a
        // new one is made.
        qDeleteAll(bars->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
        // createPopupMenu is this frame's override, so the list ends with "Anpassen ...".
        QMenu* list = createPopupMenu();
        // With the submenu as its parent, the new list lives until the next opening deletes it.
        list->setParent(bars, Qt::Popup);
        bars->addActions(list->actions());
    });
    AddCommands(view, {0, Cmd::FullScreen, Cmd::Tabs});
    m_look->AddMenu(view);

    QMenu* sql = bar->addMenu(QStringLiteral("&SQL"));
    AddCommands(sql, {Cmd::Check, Cmd::Run, Cmd::RunStatement, Cmd::RunToEnd, Cmd::CancelRun, 0, Cmd::NextError, 0,
                      Cmd::AutoCommit, Cmd::Commit, Cmd::Rollback, 0, Cmd::Comment, 0, Cmd::BookmarkSet,
                      Cmd::BookmarkDelete, Cmd::BookmarkPrevious, Cmd::BookmarkNext, 0, Cmd::ShowLineEnds,
                      Cmd::ShowWhiteSpace, Cmd::LineNumbers, 0, Cmd::RecordFirst, Cmd::RecordPrevious, Cmd::RecordNext,
                      Cmd::RecordLast, 0, Cmd::CloseGrids, Cmd::OutputPane, 0, Cmd::WindowProperties});

    QMenu* odbc = bar->addMenu(QStringLiteral("&ODBC"));
    AddCommands(odbc, {Cmd::Connect, Cmd::Disconnect, 0, Cmd::RefreshCatalog, 0, Cmd::DataTypes, Cmd::OdbcInfo, 0,
                       Cmd::NewDataSource, Cmd::OdbcAdministrator, Cmd::FileDSNFolder});

    QMenu* tools = bar->addMenu(QStringLiteral("E&xtras"));
    AddCommands(tools, {Cmd::Options, Cmd::Plugins, Cmd::Snippets, Cmd::SavedQueries, Cmd::Makros, 0, Cmd::OpenWorkingDir,
                        Cmd::OpenConfigDir, Cmd::OpenMediaDir, Cmd::OpenPluginDir, Cmd::OpenConfigFile, 0});
    // The external tools submenu and its customise entry follow the folder commands, and Customize
    // comes after them.
    m_userTools->AddMenus(tools);
    AddCommands(tools, {Cmd::Customize});

    m_windowMenu = bar->addMenu(QStringLiteral("&Fenster"));
    m_windowMenu->setObjectName(QStringLiteral("WindowMenu"));
    AddCommands(m_windowMenu, {Cmd::WindowList, Cmd::WindowCascade, Cmd::WindowTile, 0, Cmd::NextPane,
                               Cmd::PreviousPane});
    // The list of open windows is rebuilt at each opening.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);

    QMenu* help = bar->addMenu(QStringLiteral("&Hilfe"));
    AddCommands(help, {Cmd::KeyboardMap, 0, Cmd::Homepage, Cmd::Feedback, Cmd::CheckUpdate, 0, Cmd::AppAbout});

    // A menu shows the state of the moment it opens.
    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

void CMainFrame::BuildToolbars()
{
    m_layout->BuildToolbars();
    // Icon texts are the labels that tool buttons show; these four differ from their menu texts.
    m_actions.value(Cmd::FileNew)->setIconText(QStringLiteral("Neue Abfrage"));
    m_actions.value(Cmd::Check)->setIconText(QStringLiteral("&Prüfen"));
    m_actions.value(Cmd::Run)->setIconText(QStringLiteral("A&usführen"));
    m_actions.value(Cmd::CancelRun)->setIconText(QStringLiteral("Abbrechen"));
}

QMenu* CMainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // QMainWindow gives null when there is no bar or pane to list; an empty menu then takes its
    // place, so the customise entry is still offered.
    if (!menu)
        menu = new QMenu(this);
    menu->addSeparator();
    QAction* customize = menu->addAction(QStringLiteral("Anpassen ..."));
    connect(customize, &QAction::triggered, m_layout, &CFrameLayout::Customize);
    return menu;
}

void CMainFrame::ScheduleUpdate()
{
    // While an update is pending, further calls do nothing; before Create there is no timer, and
    // nothing happens.
    if (m_update && !m_update->isActive())
        m_update->start();
}

void CMainFrame::UpdateCommands()
{
    // Each enabler is evaluated afresh; an id whose action is no longer in the table is skipped.
    for (auto it = m_enablers.cbegin(); it != m_enablers.cend(); ++it) {
        if (QAction* action = m_actions.value(it.key()))
            action->setEnabled(it.value()());
    }
    if (QAction* autoCommit = m_actions.value(Cmd::AutoCommit)) {
        // The choice of the window in front's connection.
        const QAction* choice = m_router->FindWindowAction(QStringLiteral("autoCommit"));
        const QSignalBlocker block(autoCommit);
        // Without a window action the command shows as checked, so auto-commit reads as on when no
        // window is in front.
        autoCommit->setChecked(!choice || choice->isChecked());
    }
    if (QAction* fullScreen = m_actions.value(Cmd::FullScreen)) {
        const QSignalBlocker block(fullScreen);
        // The mark follows the real window state, also after full screen was changed by something
        // other than this command.
        fullScreen->setChecked(isFullScreen());
    }
}

bool CMainFrame::ExecuteCommand(int command)
{
    // States are refreshed first, so the command is judged by the present state and not by the
    // last idle turn.
    UpdateCommands();
    QAction* action = m_actions.value(command);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool CMainFrame::HasActiveConnection() const
{
    const CZDSN dsn = m_app.GetActiveDSN(true);
    // The active data source counts only when it is valid and connected.
    return dsn.IsValid() && m_dataSources.IsConnected(dsn);
}

void CMainFrame::OnOptions()
{
    COptionsDlg::Run(this, m_app.Options());
}

void CMainFrame::OnPlugins()
{
    // After the plug-in dialog, the data source manager is told that the plug-ins changed.
    CPluginsDlg::Run(this, m_app.PluginKernel(), [] { DSNManager().NotifyPluginsChanged(); });
}

void CMainFrame::OnSnippets()
{
    CSqlSnippetDlg dialog(m_app.Snippets(), [this] { return OpenConfigFile(); }, this);
    dialog.exec();
}

void CMainFrame::OnSavedQueries()
{
    CQueryManagerDlg dialog(this, m_app.Options().GetConfigFile());
    // The product is the DBMS name of the data source's open database, or empty when there is
    // none.
    const auto product = [this](const CZDSN& dsn) {
        const CZDatabase* database = GetDatabase(dsn);
        return database ? database->GetDBMSName() : QString();
    };
    // "Einfügen" goes to the editor in front, "In neuem Fenster" to the active data source.
    if (CSQLChildFrame* window = GetCurrentWindow()) {
        dialog.SetInsertTarget({product(window->GetDocument()->GetDSN()),
                                [view = QPointer<CSQLView>(window->GetView())](const QString& text) {
                                    // The QPointer guards the view: if the window closes while the
                                    // dialog is open, inserting does nothing.
                                    if (view) {
                                        view->InsertText(text);
                                        view->GetCtrl()->setFocus();
                                    }
                                }});
    }
    const CZDSN dsn = m_app.GetActiveDSN(true);
    // Without a valid active data source the dialog gets no new-window target.
    if (dsn.IsValid())
        dialog.SetNewWindowTarget({product(dsn), [this, dsn](const QString& text) { m_app.NewQuery(dsn, text, false); }});
    dialog.exec();
}

void CMainFrame::OnDataTypes()
{
    ShowDataTypes(m_app.GetActiveDSN(true), QString());
}

void CMainFrame::OnOdbcInfo()
{
    const CZDSN dsn = m_app.GetActiveDSN(true);
    CSQLGetInfoDlg dialog(dsn, GetDatabase(dsn), this);
    dialog.exec();
}

void CMainFrame::OnNewDataSource()
{
    OpenOdbcAdministrator();
}

// ---------------------------------------------------------------------------------------------
// The schema browser's services

const CZConnections& CMainFrame::Connections() const
{
    return m_app.Connections();
}

CCatalogReads& CMainFrame::CatalogReads()
{
    return m_app.CatalogReads();
}

CZDatabase* CMainFrame::GetDatabase(const CZDSN& dsn) const
{
    // An invalid data source asks no connection and gives null.
    return dsn.IsValid() ? m_app.Connections().GetDatabase(dsn) : nullptr;
}

bool CMainFrame::Connect(const CZDSN& dsn)
{
    return m_dataSources.Connect(dsn, false);
}

bool CMainFrame::Disconnect(const CZDSN& dsn)
{
    // An invalid data source stands for the active one.
    return m_dataSources.Disconnect(dsn.IsValid() ? dsn : m_app.GetActiveDSN(true));
}

void CMainFrame::SetActiveDSN(const CZDSN& dsn)
{
    m_app.SetActiveDSN(dsn);
    // Enabled states depend on the active data source, so an update follows.
    ScheduleUpdate();
}

void CMainFrame::NewQuery(const CZDSN& dsn, const QString& text)
{
    m_app.NewQuery(dsn, text, false);
}

bool CMainFrame::HasActiveView() const
{
    return GetCurrentWindow() != nullptr;
}

void CMainFrame::SetDocumentDSN(const CZDSN& dsn)
{
    QMdiSubWindow* active = GetMdiArea()->activeSubWindow();
    // Only the active sub-window counts here, not the topmost window that GetCurrentWindow falls
    // back to.
    if (auto* window = active ? qobject_cast<CSQLChildFrame*>(active->widget()) : nullptr)
        window->GetDocument()->SetDSN(dsn, true);
}

void CMainFrame::ShowDataTypes(const CZDSN& dsn, const QString& typeName)
{
    CSQLInfoDlg dialog(dsn, GetDatabase(dsn), typeName, this);
    dialog.exec();
}

void CMainFrame::ShowConformance(const CZDSN& dsn)
{
    CSQLFunctionsDlg dialog(dsn, GetDatabase(dsn), this);
    dialog.exec();
}

void CMainFrame::NewDataSource(const QString& driver, int dsnType)
{
    CDataSourceEntry dataSource;
    dataSource.type = dsnType;
    dataSource.driver = driver;
    // The dialog starts from the driver's default attributes and from no existing data source.
    dataSource.attributes = DataSourceWriter::DefaultAttributes(driver);
    CDataSourceDlg dialog(dataSource, CZDSN(), QStringList(), this);
    if (dialog.exec() == QDialog::Accepted)
        RefreshDataSources();
}

void CMainFrame::RefreshDataSources()
{
    DSNManager().Refresh();
    // Invalidating the age makes the next UpdateIndicators count again instead of waiting out the
    // interval.
    m_dsnCountAge.invalidate();
    ScheduleUpdate();
}

void CMainFrame::EditDataSource(const CZDSN& dsn)
{
    // When the release fails, nothing is edited.
    if (!m_dataSources.Release(dsn))
        return;
    if (dsn.IsFileDSN() || dsn.IsMyFileDSN()) {
        // A file data source is plain text: the desktop's editor opens it, and the list is read
        // again when the user comes back.
        if (!CZHelpProvider::OpenUrl(QUrl::fromLocalFile(dsn.GetDSN()).toString()))
            SendErrorReport(QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden.").arg(dsn.GetDSN()));
        else
            m_dataSourcesEdited = true;
        return;
    }
    CDataSourceEntry dataSource;
    // Read answers with an error text that is empty on success.
    if (const QString error = DataSourceWriter::Read(dsn, dataSource); !error.isEmpty()) {
        SendErrorReport(error);
        return;
    }
    CDataSourceDlg dialog(dataSource, dsn, QStringList(), this);
    if (dialog.exec() == QDialog::Accepted)
        RefreshDataSources();
}

void CMainFrame::DeleteDataSource(const CZDSN& dsn)
{
    const CDataSourceRules::Outcome outcome = m_dataSources.Delete(dsn);
    // Failed goes to the report receivers with the data source as its source, Deleted refreshes
    // the list, and any other outcome does nothing.
    if (outcome.status == CDataSourceRules::Outcome::Failed) {
        CZReport report;
        report.SetSource(dsn.GetAsString());
        report.SetError(outcome.error);
        SendReportTo(report, nullptr);
    } else if (outcome.status == CDataSourceRules::Outcome::Deleted) {
        RefreshDataSources();
    }
}

void CMainFrame::GenerateScript(int command, const CZDSN& dsn, CZODBCObject* object)
{
    CScriptCommands::Host host;
    host.database = [this](const CZDSN& source) { return GetDatabase(source); };
    host.newQuery = [this](const CZDSN& source, const QString& text, bool run) { m_app.NewQuery(source, text, run); };
    // A temporary command object runs the script command with the frame's services and ends when
    // Execute returns.
    CScriptCommands(m_app.Options(), m_app.Snippets(), host, this).Execute(command, dsn, object);
}

// ---------------------------------------------------------------------------------------------
// Panes and status bar

void CMainFrame::BuildPanes()
{
    m_schemaBrowser = new CSchemaBrowserBar(*this, this);
    m_propertyPane = new CPropertyBar(m_app.Connections(), this);
    m_console = new CConsoleBar(this);
    m_history = new CQueryHistory(CQueryHistory::DefaultPath(), this);
    QString historyError;
    // A history that cannot be read gives a warning and does not stop start-up.
    if (!m_history->Load(historyError))
        SendWarningReport(historyError);
    m_historyBar = new CHistoryBar(*m_history, [this](const CHistoryEntry& entry, bool run) {
        // Into the script window in front, or a new one that gets the entry's data source.
        CSQLChildFrame* window = run ? nullptr : GetCurrentWindow();
        if (!window) {
            m_app.NewQuery(CZDSN(entry.dataSource), entry.statement, run);
            return;
        }
        window->GetView()->InsertText(entry.statement);
        window->GetView()->GetCtrl()->setFocus();
    }, this);
    connect(m_schemaBrowser, &CSchemaBrowserBar::customizeRequested, m_layout, &CFrameLayout::CustomizeSchemaBrowser);
    addDockWidget(Qt::LeftDockWidgetArea, m_schemaBrowser);
    // The property pane sits under the schema browser in the left area.
    splitDockWidget(m_schemaBrowser, m_propertyPane, Qt::Vertical);
    addDockWidget(Qt::BottomDockWidgetArea, m_console);
    // Starting sizes in pixels: the left column 250 wide, the browser 420 and the properties 220
    // high, the console 125 high.
    resizeDocks({m_schemaBrowser}, {250}, Qt::Horizontal);
    resizeDocks({m_schemaBrowser, m_propertyPane}, {420, 220}, Qt::Vertical);
    resizeDocks({m_console}, {125}, Qt::Vertical);
    // History shares the console's place as a tab; it is hidden and the console raised, so the
    // console shows first.
    tabifyDockWidget(m_console, m_historyBar);
    m_historyBar->hide();
    m_console->raise();
    // The options are read later in start-up, so their default decides here.
    m_console->setVisible(m_app.Options().m_console.m_autoShowGlobal);

    const struct {
        int command;
        CZDockablePane* pane;
    } toggles[] = {{Cmd::ViewSchemaBrowser, m_schemaBrowser}, {Cmd::ViewProperties, m_propertyPane},
                   {Cmd::ViewConsole, m_console}, {Cmd::ViewHistory, m_historyBar}};
    for (const auto& toggle : toggles) {
        QAction* action = m_actions.value(toggle.command);
        if (!action)
            continue;
        action->setCheckable(true);
        // Each mark starts from the pane's real state and then follows visibilityChanged.
        action->setChecked(!toggle.pane->isHidden());
        CZDockablePane* pane = toggle.pane;
        connect(action, &QAction::triggered, pane, [pane](bool on) {
            pane->setVisible(on);
            if (on)
                pane->raise();
        });
        connect(pane, &QDockWidget::visibilityChanged, action, [action, pane] { action->setChecked(!pane->isHidden()); });
    }
    connect(m_console, &CConsoleBar::severityChanged, this, &CMainFrame::UpdateSeverityIcon);
}

void CMainFrame::BuildStatusBar()
{
    m_statusBar = new CZStatusBar(this);
    setStatusBar(m_statusBar);
    // Five panes, the first stretching and the others with the widths given; the Pane constants
    // used below pick them by index.
    m_statusBar->AddPane(0, true);
    m_statusBar->AddPane(120, false);
    m_statusBar->AddPane(0, false);
    m_statusBar->AddPane(100, false);
    m_statusBar->AddPane(250, false);
    QFrame* progressPane = m_statusBar->GetPaneWidget(PaneProgress);
    m_progress = new QProgressBar(progressPane);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(14);
    m_progress->setVisible(false);
    progressPane->layout()->addWidget(m_progress);
    m_statusBar->SetPaneTip(PaneSeverity, QStringLiteral("Status"));
    QStyle* style = QApplication::style();
    // One icon per severity level from 0 to 3; the console's level indexes this array.
    m_severityIcons[0] = m_statusBar->AddIcon(Artwork::EmptyIcon());
    m_severityIcons[1] = m_statusBar->AddIcon(style->standardIcon(QStyle::SP_MessageBoxInformation));
    m_severityIcons[2] = m_statusBar->AddIcon(style->standardIcon(QStyle::SP_MessageBoxWarning));
    m_severityIcons[3] = m_statusBar->AddIcon(style->standardIcon(QStyle::SP_MessageBoxCritical));
    UpdateSeverityIcon();
    connect(m_statusBar, &CZStatusBar::paneDoubleClicked, this, &CMainFrame::OnPaneDoubleClicked);
}

int CMainFrame::PaneIndicator(int pane)
{
    static const int indicators[] = {101, 102, Cmd::StatusConsole, Cmd::StatusConnections, Cmd::StatusDataSources};
    // Panes outside 0 to 4 give 0, which no case in OnPaneDoubleClicked matches.
    return pane >= 0 && pane < 5 ? indicators[pane] : 0;
}

void CMainFrame::OnPaneDoubleClicked(int pane)
{
    switch (PaneIndicator(pane)) {
    case Cmd::StatusConsole:
        // A double-click shows a hidden console and hides a shown one.
        m_console->setVisible(m_console->isHidden());
        break;
    case Cmd::StatusDataSources:
        ExecuteCommand(Cmd::OdbcAdministrator);
        break;
    default:
        // The other indicators have no command of their own.
        break;
    }
}

QStringList CMainFrame::SeverityTips()
{
    // Index 0 has no tip; UpdateSeverityIcon shows "Status" for it.
    return {QString(), QStringLiteral("Es liegen Meldungen vor."), QStringLiteral("Es liegen Warnungen vor."),
            QStringLiteral("Es liegen Fehler vor.")};
}

void CMainFrame::UpdateSeverityIcon()
{
    // The level is clamped to 0..3 so every value picks an icon; without a console it is 0.
    const int level = std::clamp(m_console ? m_console->GetSeverityLevel() : 0, 0, 3);
    m_statusBar->SetAt(PaneSeverity, QString(), m_severityIcons[level]);
    m_statusBar->SetPaneTip(PaneSeverity, level == 0 ? QStringLiteral("Status") : SeverityTips().at(level));
}

void CMainFrame::ReceiveReport(const CZReport& report)
{
    if (!m_console)
        return;
    const COptionsConsole& options = m_app.Options().m_console;
    // The console options are passed along with each report, so a change of the options counts
    // from the next report on.
    m_console->AddReport(report, options.m_autoShowGlobal, options.m_autoShowMessageBox);
}

void CMainFrame::OnStatusText(const QString& text)
{
    // Restarting the clock holds this text for kStatusTextHold before UpdateIndicators writes
    // "Bereit." again.
    m_lastStatusText.restart();
    if (m_statusBar)
        m_statusBar->SetAt(PaneText, text);
}

void CMainFrame::OnStatusProgress(int value)
{
    if (!m_progress)
        return;
    // 0 to 100 shows the bar; any other value, such as -1, resets it to 0 and hides it.
    if (value >= 0 && value <= 100) {
        m_progress->setVisible(true);
        m_progress->setValue(value);
    } else {
        m_progress->setValue(0);
        m_progress->setVisible(false);
    }
}

void CMainFrame::OnStatusInfo(const QString& text)
{
    // UpdateIndicators rewrites this pane on each turn, so this text lasts until the next update.
    if (m_statusBar)
        m_statusBar->SetAt(PaneConnections, text);
}

void CMainFrame::OnStatusContext(const QString& text)
{
    // This pane is shared with the data source counts, which the next UpdateIndicators writes over
    // it.
    if (m_statusBar)
        m_statusBar->SetAt(PaneDataSources, text);
}

void CMainFrame::UpdateIndicators()
{
    if (!m_statusBar)
        return;
    // Three seconds after the last status text, the idle update puts "Bereit." back.
    if (m_lastStatusText.elapsed() >= kStatusTextHold)
        m_statusBar->SetAt(PaneText, QStringLiteral("Bereit."));
    m_statusBar->SetAt(PaneConnections, QStringLiteral("Verbindungen: %1").arg(m_app.GetOpenConnectionCount()));
    // Asking the driver manager reads its files: not on every idle turn.
    if (!m_dsnCountAge.isValid() || m_dsnCountAge.elapsed() >= kDataSourceRecount) {
        // The three counts fill the text below in order: the first as user, the second as system,
        // the third as file data sources.
        m_app.GetDataSourceCounts(m_dsnCounts[0], m_dsnCounts[1], m_dsnCounts[2]);
        m_dsnCountAge.start();
    }
    const int* counts = m_dsnCounts;
    m_statusBar->SetAt(PaneDataSources, QStringLiteral("%1 Benutzer-DSN / %2 System-DSN / %3 Datei-DSN")
                                            .arg(counts[0])
                                            .arg(counts[1])
                                            .arg(counts[2]));
}

// ---------------------------------------------------------------------------------------------
// The window area

void CMainFrame::SetTabs(bool tabs)
{
    m_tabs = tabs;
    QMdiArea* area = GetMdiArea();
    area->setViewMode(tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (tabs) {
        area->setTabsClosable(true);
        area->setTabsMovable(true);
        SetUpTabBar();
    } else {
        // Classic windows side by side, each with room for its tool and status bar.
        for (QMdiSubWindow* window : area->subWindowList())
            window->showNormal();
        // Back from tabs, every window is restored and cascaded, so none stays maximised over the
        // others.
        area->cascadeSubWindows();
    }
    if (QAction* action = m_actions.value(Cmd::Tabs)) {
        const QSignalBlocker block(action);
        // The mark is set with signals blocked, so the Tabs handler does not run SetTabs again and
        // rewrite the setting.
        action->setChecked(tabs);
    }
    ScheduleUpdate();
}

void CMainFrame::SetUpTabBar()
{
    // The window area makes a new tab bar each time it turns to tabs.
    QTabBar* bar = GetMdiArea()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    // A bar that already has a custom menu policy was set up before, so it keeps a single
    // connection.
    if (!bar || bar->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    bar->setObjectName(QStringLiteral("WindowTabs"));
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QTabBar::customContextMenuRequested, this, [this, bar](const QPoint& position) {
        // Outside any tab, tabAt gives -1 and WindowAtTab gives null, so no menu opens.
        CSQLChildFrame* window = WindowAtTab(bar->tabAt(position));
        if (!window)
            return;
        QMenu* menu = CreateTabMenu(window);
        // The menu deletes itself once it is closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(bar->mapToGlobal(position));
    });
}

CSQLChildFrame* CMainFrame::WindowAtTab(int index) const
{
    // The tabs follow the order in which the windows were made, also after moving a tab.
    const QList<QMdiSubWindow*> windows = GetMdiArea()->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* window = index >= 0 && index < windows.size() ? windows.at(index) : nullptr;
    return window ? qobject_cast<CSQLChildFrame*>(window->widget()) : nullptr;
}

QMenu* CMainFrame::CreateTabMenu(CSQLChildFrame* window)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TabMenu"));
    // Every entry holds a QPointer, so after the window closes the entries do nothing.
    QPointer<CSQLChildFrame> target(window);
    const bool hasPath = !window->GetDocument()->GetPathName().isEmpty();
    QAction* save = menu->addAction(QStringLiteral("Speichern"));
    connect(save, &QAction::triggered, this, [this, target] {
        if (target)
            SaveWindow(target, false);
    });
    QAction* close = menu->addAction(QStringLiteral("&Schließen"));
    connect(close, &QAction::triggered, this, [this, target] {
        if (target)
            CloseWindow(target);
    });
    // The view's own commands, for the window of this tab rather than the one in front.
    const struct {
        const char* text;
        const char* action;
        bool needsPath;
    } viewCommands[] = {{"Vollständigen Pfad kopieren", "copyPath", true},
                        {"Enthaltenen Ordner öffnen", "openFolder", true},
                        {"Ausführen", "run", false}};
    for (const auto& command : viewCommands) {
        QAction* entry = menu->addAction(QString::fromUtf8(command.text));
        // Copying the path and opening the folder need a file on disk; Ausführen does not.
        entry->setEnabled(!command.needsPath || hasPath);
        const QString name = QString::fromLatin1(command.action);
        connect(entry, &QAction::triggered, this, [target, name] {
            // The action is looked up by name in this tab's view, so it acts on that window and
            // not on the one in front.
            if (QAction* action = target ? target->GetView()->FindAction(name) : nullptr)
                action->trigger();
        });
    }
    return menu;
}

CSQLChildFrame* CMainFrame::GetCurrentWindow() const
{
    QMdiSubWindow* current = GetMdiArea()->currentSubWindow();
    // Before the main window was ever active the area has none: the window on top is in front.
    if (!current && !GetMdiArea()->subWindowList(QMdiArea::StackingOrder).isEmpty())
        current = GetMdiArea()->subWindowList(QMdiArea::StackingOrder).last();
    return current ? qobject_cast<CSQLChildFrame*>(current->widget()) : nullptr;
}

QList<CSQLChildFrame*> CMainFrame::GetScriptWindows() const
{
    QList<CSQLChildFrame*> windows;
    for (QMdiSubWindow* subWindow : GetMdiArea()->subWindowList()) {
        if (auto* window = qobject_cast<CSQLChildFrame*>(subWindow->widget()))
            windows.append(window);
    }
    return windows;
}

void CMainFrame::ActivateScriptWindow(CSQLChildFrame* window)
{
    // A script window sits directly inside its sub-window; with any other parent nothing is
    // activated.
    auto* subWindow = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!subWindow)
        return;
    GetMdiArea()->setActiveSubWindow(subWindow);
    // Typing goes to the script at once, wherever the focus was (the schema tree, a dialog's
    // parent); in a main window that is not active yet it waits there for the activation.
    window->GetView()->GetCtrl()->setFocus(Qt::OtherFocusReason);
    // A hidden main window activates nothing; the window's data source counts all the same.
    MakeActiveDSN(window);
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    CSQLChildFrame* window = GetCurrentWindow();
    if (!window) {
        setWindowTitle(QStringLiteral("Vantrel"));
        return;
    }
    const bool modified = window->GetDocument()->IsModified();
    // A changed document titled Abfrage2 gives the caption "Vantrel - Abfrage2*".
    setWindowTitle(QStringLiteral("Vantrel - %1%2").arg(window->GetDocument()->GetTitle(),
                                                        modified ? QStringLiteral("*") : QString()));
}

void CMainFrame::MoveToPane(int step)
{
    CSQLChildFrame* window = GetCurrentWindow();
    if (!window)
        return;
    // The cycle holds the editor and at most one more pane: the visible grid, otherwise the output
    // bar when it is shown.
    QList<QWidget*> panes{window->GetView()};
    if (CGridBar* grid = window->GetVisibleGrid())
        panes.append(grid);
    else if (!window->GetOutputBar()->isHidden())
        panes.append(window->GetOutputBar());
    int index = 0;
    QWidget* focus = QApplication::focusWidget();
    // The pane that holds the focus sets the start; with the focus elsewhere, the cycle starts
    // from the editor.
    for (int i = 0; i < panes.size(); ++i) {
        if (focus && (panes.at(i) == focus || panes.at(i)->isAncestorOf(focus)))
            index = i;
    }
    // Adding the size keeps the remainder from going negative: with two panes, index 0 and step
    // -1, (0 - 1 + 2) % 2 = 1.
    const int next = int((index + step + panes.size()) % panes.size());
    panes.at(next)->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::FillWindowMenu()
{
    // Entries from the last opening carry the property and are deleted; the fixed commands stay.
    for (QAction* action : m_windowMenu->actions()) {
        if (action->property("windowEntry").toBool())
            delete action;
    }
    const QList<CSQLChildFrame*> windows = GetScriptWindows();
    if (!windows.isEmpty()) {
        QAction* separator = m_windowMenu->addSeparator();
        separator->setProperty("windowEntry", true);
    }
    CSQLChildFrame* current = GetCurrentWindow();
    for (int i = 0; i < windows.size(); ++i) {
        CSQLChildFrame* window = windows.at(i);
        QString title = window->GetDocument()->GetTitle();
        // An ampersand in a title is doubled so it shows as text; the number in front gets the
        // mnemonic, and the first window reads "&1 Abfrage1".
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        entry->setProperty("windowEntry", true);
        entry->setCheckable(true);
        entry->setChecked(window == current);
        QPointer<CSQLChildFrame> target(window);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                ActivateScriptWindow(target);
        });
    }
}

void CMainFrame::ShowWindowList()
{
    CWindowListDlg dialog(GetMdiArea(), [this](QMdiSubWindow* subWindow) {
        auto* window = qobject_cast<CSQLChildFrame*>(subWindow->widget());
        // Saving from the list goes through SaveWindow; a sub-window without a script window
        // counts as not saved.
        return window && SaveWindow(window, false);
    }, this);
    dialog.exec();
}

void CMainFrame::SetFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    if (on) {
        // The maximised state is remembered, so leaving full screen returns to it.
        m_wasMaximized = isMaximized();
        showFullScreen();
    } else if (m_wasMaximized) {
        showMaximized();
    } else {
        showNormal();
    }
    ScheduleUpdate();
}

CSQLChildFrame* CMainFrame::CreateScriptWindow(const QString& path, QString& error)
{
    CSQLChildFrame::Options windowOptions;
    windowOptions.model = &m_app.Options();
    // The option is read on each call, so a later change of the options reaches windows already
    // open.
    windowOptions.saveDocuments = [&app = m_app] { return app.Options().m_logInOut.m_saveDocuments; };
    windowOptions.snippets = &m_app.Snippets();
    windowOptions.history = m_history;
    windowOptions.hostKeys = CHostKeys(m_router->GetFrameKeys());
    // Each window gets observers of its own from every loaded plug-in, in plug-in order.
    auto window = std::make_unique<CSQLChildFrame>(m_app.ScriptConnections(), windowOptions, &m_app.PluginKernel());
    if (!path.isEmpty()) {
        // A file that cannot be opened makes no window: the unique pointer deletes it and error
        // holds the reason.
        if (!window->OpenDocument(path, error))
            return nullptr;
        m_recentFiles->Add(path);
    } else {
        // One counter for the whole run: untitled windows become Abfrage1, Abfrage2 and so on, and
        // numbers are not reused.
        static int untitled = 0;
        window->setWindowTitle(QStringLiteral("Abfrage%1").arg(++untitled));
        window->GetDocument()->SetTitle(window->windowTitle());
    }
    // From here the window area owns the window, and WA_DeleteOnClose deletes the sub-window when
    // it closes.
    CSQLChildFrame* result = window.release();
    QMdiSubWindow* subWindow = GetMdiArea()->addSubWindow(result);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    // "[*]" becomes "*" on the tab and in the window's caption while the script has changes.
    const auto showTitle = [subWindow](const QString& title) { subWindow->setWindowTitle(title + QStringLiteral("[*]")); };
    showTitle(result->windowTitle());
    connect(result, &QWidget::windowTitleChanged, subWindow, showTitle);
    CSQLDoc* document = result->GetDocument();
    // Saving under a new name gives the window its new title and puts the path in the recent list.
    connect(document, &CSQLDoc::PathChanged, result, [this, result, document] {
        result->setWindowTitle(document->GetTitle());
        m_recentFiles->Add(document->GetPathName());
        UpdateTitle();
    });
    connect(result->GetView()->GetCtrl(), &QsciScintilla::modificationChanged, subWindow, [this, subWindow](bool modified) {
        subWindow->setWindowModified(modified);
        UpdateTitle();
        ScheduleUpdate();
    });
    connect(result->GetView()->GetCtrl(), &QsciScintilla::selectionChanged, this, &CMainFrame::ScheduleUpdate);
    connect(result, &CSQLChildFrame::runningChanged, this, &CMainFrame::ScheduleUpdate);
    // The keys were in the closing window: they go on to the editor of the one that comes to the
    // front, not to whatever widget Qt picks when the focused one disappears.
    connect(result, &CSQLChildFrame::closing, this, [this, result] {
        // Only a window that held the focus hands it on.
        if (!result->isAncestorOf(QApplication::focusWidget()))
            return;
        QTimer::singleShot(0, this, [this, result] {
            // The closed window may not have left the area yet: the one used before it follows.
            CSQLChildFrame* next = GetCurrentWindow();
            // When the closing window is still in front, the loop keeps the last visible other
            // window in the activation history list.
            if (next == result) {
                next = nullptr;
                for (QMdiSubWindow* subWindow : GetMdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder)) {
                    auto* window = qobject_cast<CSQLChildFrame*>(subWindow->widget());
                    if (window && window != result && subWindow->isVisible())
                        next = window;
                }
            }
            if (next)
                ActivateScriptWindow(next);
        });
    });
    // The data source of the window in front is the active one, also after CONNECT changed it.
    connect(document, &CSQLDoc::DSNChanged, this, [this, result] {
        if (GetCurrentWindow() == result)
            MakeActiveDSN(result);
    });
    if (!m_tabs)
        subWindow->resize(GetMdiArea()->size() * 0.8);
    return result;
}

void CMainFrame::MakeActiveDSN(CSQLChildFrame* window)
{
    const CZDSN dsn = window->GetDocument()->GetDSN();
    // An invalid data source leaves the active one unchanged.
    if (dsn.IsValid())
        m_app.SetActiveDSN(dsn);
}

// ---------------------------------------------------------------------------------------------
// Files

bool CMainFrame::SaveWindow(CSQLChildFrame* window, bool askForName)
{
    if (!window)
        return false;
    CSQLDoc* document = window->GetDocument();
    const bool saved = askForName ? document->DoFileSaveAs() : document->DoFileSave();
    // Only a successful save puts the path in the recent list.
    if (saved)
        m_recentFiles->Add(document->GetPathName());
    UpdateTitle();
    ScheduleUpdate();
    return saved;
}

bool CMainFrame::SaveAll()
{
    bool all = true;
    for (CSQLChildFrame* window : GetScriptWindows()) {
        if (window->GetDocument()->IsModified())
            all = SaveWindow(window, false) && all;
    }
    return all;
}

bool CMainFrame::CloseWindow(CSQLChildFrame* window)
{
    auto* subWindow = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    // Closing goes through the sub-window, so a refused close gives false.
    return subWindow && subWindow->close();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted; dropEvent then opens the local files among them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            m_app.OpenDocumentFile(url.toLocalFile());
    }
    // Remote URLs are skipped, but the drop is still accepted.
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------------------
// Dialogs of the frame

QList<CKeyboardMapDlg::Row> CMainFrame::GetKeyboardMap() const
{
    QList<CKeyboardMapDlg::Row> rows;
    QSet<const QAction*> listed;
    const std::function<void(const QMenu*, const QString&)> walk = [&](const QMenu* menu, const QString& category) {
        for (const QAction* action : menu->actions()) {
            if (action->menu()) {
                // The commands of a submenu are listed under the category of their top menu.
                walk(action->menu(), category);
                continue;
            }
            const int command = action->data().toInt();
            // Actions whose data does not lead back to them in the frame's table, such as the
            // window list entries, are skipped, and a command found in two menus is listed under
            // the first.
            if (action->isSeparator() || m_actions.value(command) != action || listed.contains(action))
                continue;
            listed.insert(action);
            rows.append({category, FrameCommands::PlainText(action->text()), ShortcutText(action->shortcuts())});
        }
    };
    for (const QAction* top : menuBar()->actions()) {
        if (top->menu())
            walk(top->menu(), FrameCommands::PlainText(top->menu()->title()));
    }
    // Commands that only a tool bar offers.
    for (const QToolBar* toolbar : m_layout->GetToolbars()) {
        for (const QAction* action : toolbar->actions()) {
            if (action->isSeparator() || listed.contains(action))
                continue;
            listed.insert(action);
            // The tool bar's title serves as the category for these commands.
            rows.append({toolbar->windowTitle(), FrameCommands::PlainText(action->text()), ShortcutText(action->shortcuts())});
        }
    }
    return rows;
}

void CMainFrame::ShowKeyboardMap()
{
    CKeyboardMapDlg dialog(GetKeyboardMap(), this);
    dialog.exec();
}

bool CMainFrame::OpenOdbcAdministrator()
{
    CDataSourceAdminDlg dialog(this);
    dialog.SetConnectionService(&m_app.ConnectionService());
    dialog.exec();
    // The administrator may have changed the data sources, so the next indicator update counts
    // again.
    m_dsnCountAge.invalidate();
    ScheduleUpdate();
    return true;
}

bool CMainFrame::ChooseFileDSNFolder()
{
    QString current;
    KELV::ODBC::GetFileDSNPath(current);
    CZPathName folder(current);
    // Cancelling the choice or failing to store the folder ends without a report.
    if (!folder.SelectPath(this, QStringLiteral("Wählen Sie den Speicherort für Datei-DSN aus:")))
        return false;
    if (!KELV::ODBC::SetFileDSNPath(folder.GetPathName()))
        return false;
    SendSystemReport(QStringLiteral("Der Pfad für Datei-DSN wurde auf '%1' festgelegt.").arg(folder.GetPathName()));
    DSNManager().Refresh();
    m_dsnCountAge.invalidate();
    return true;
}

void CMainFrame::changeEvent(QEvent* event)
{
    // Back from editing the data source list: the program reads it again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_dataSourcesEdited) {
        m_dataSourcesEdited = false;
        DSNManager().Refresh();
        m_dsnCountAge.invalidate();
    }
    if (event->type() == QEvent::WindowStateChange)
        ScheduleUpdate();
    CZMainFrame::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Folders, pages, layout

bool CMainFrame::OpenDirectory(const QString& makro)
{
    const QString path = LE::MAKROS::Makro(QStringLiteral("$(%1)").arg(makro));
    if (path.isEmpty() || !QFileInfo(path).isDir() || !CZHelpProvider::OpenUrl(QUrl::fromLocalFile(path).toString())) {
        SendErrorReport(QStringLiteral("Das Verzeichnis konnte nicht geöffnet werden."));
        return false;
    }
    return true;
}

bool CMainFrame::OpenPage(const QString& address)
{
    if (address.isEmpty() || !CZHelpProvider::OpenUrl(address)) {
        SendErrorReport(QStringLiteral("Die Seite konnte nicht geöffnet werden."));
        return false;
    }
    return true;
}

bool CMainFrame::OpenConfigFile()
{
    const QString path = LE::MAKROS::Makro(QStringLiteral("$(.ConfigDir)/vtl.config"));
    if (!QFileInfo::exists(path) || !CZHelpProvider::OpenUrl(QUrl::fromLocalFile(path).toString())) {
        SendErrorReport(QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden.").arg(path));
        return false;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // When the application refuses, the event is ignored and the window stays open.
    if (!m_app.QueryCloseFrame()) {
        event->ignore();
        return;
    }
    // The state is saved before the window closes, while its bars and panes are still in place.
    m_app.SaveFrameState();
    event->accept();
    // The splash window may still stand; the program ends with its main window.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
