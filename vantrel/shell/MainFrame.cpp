/*
 * Builds and runs the program's main window: menus and a tool bar, three dockable panes, a
 * five-pane status bar and the MDI area of script windows. Every menu command is registered in
 * m_actions under its command number. Create must run after construction. It builds the menus
 * before the panes because the pane toggles look up their menu actions, and it then starts a
 * one-second timer that refreshes the status indicators. The frame registers itself as the main
 * report and status receiver until it is destroyed. The look, the tab mode and the external tools
 * are kept in the application's settings store.
 */
#include "shell/MainFrame.h"

#include "ZDataSources.h"
#include "engine/Makros.h"
#include "engine/RecordsetObserver.h"
#include "plugins/Plugin.h"
#include "plugins/PluginKernel.h"
#include "resources/Artwork.h"
#include "settings/OptionsDlg.h"
#include "settings/PluginsDlg.h"
#include "shell/ApplicationLook.h"
#include "shell/CommandIds.h"
#include "shell/DSNManager.h"
#include "shell/ConsoleBar.h"
#include "shell/SearchCommands.h"
#include "shell/UserToolsDlg.h"
#include "shell/VantrelApp.h"
#include "ui/MakroDlg.h"
#include "ui/StatusBar.h"
#include "ui/UserTool.h"
#include "catalog/RegistryConnections.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {
// How long a status text stands before the idle update writes "Bereit." again.
constexpr int kStatusTextHold = 3000;
// Milliseconds between recounts of the data sources shown in the status bar; UpdateIndicators asks
// the driver manager at most this often.
constexpr int kDataSourceRecount = 10000;

// Sections of the settings store: kSettings holds the look, kUserTools holds the external tool
// list.
const QString kSettings = QStringLiteral("Settings");
const QString kUserTools = QStringLiteral("UserTools");

// The wait cursor for as long as the look changes; restored also on an early return.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
}

// The tool manager receives the range of command numbers it hands out to tools. The tab mode is
// read here, on when no value is stored, and Create applies it later.
CMainFrame::CMainFrame(CVantrelApp& app) : m_app(app), m_userTools(Cmd::UserToolFirst, Cmd::UserToolLast)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowIcon(Artwork::ApplicationIcon());
    m_tabs = m_app.Settings().ReadInt(QStringLiteral("Settings"), QStringLiteral("Tabs"), 1) != 0;
    resize(1100, 720);
}

// Unregisters only while this frame is still the registered receiver, so a receiver registered by
// someone else is left in place.
CMainFrame::~CMainFrame()
{
    if (GetMainReportReceiver() == this)
        SetMainReportReceiver(nullptr);
    if (GetMainStatusReceiver() == this)
        SetMainStatusReceiver(nullptr);
}

// Returns false when the console or the status bar is missing. Order matters: BuildPanes connects
// its toggles to actions made in BuildMenus, and the status text, look and indicators all need the
// status bar.
bool CMainFrame::Create()
{
    BuildMenus();
    BuildPanes();
    BuildStatusBar();
    if (!m_console || !m_statusBar)
        return false;
    // Applies the tab mode read in the constructor and checks the Registerkarten entry that
    // BuildMenus created.
    SetTabs(m_tabs);
    // The data source of the script window in front is the workbench's active one.
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* subWindow) {
        // Sub-windows that are not script windows, and the null sent when no window is active,
        // leave the active data source as it is.
        if (auto* window = subWindow ? qobject_cast<CSQLChildFrame*>(subWindow->widget()) : nullptr)
            MakeActiveDSN(window);
    });
    // Every second the indicators refresh, which also puts back the ready text once a status text
    // has stood for three seconds.
    m_idle = new QTimer(this);
    m_idle->setInterval(1000);
    connect(m_idle, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
    m_idle->start();
    // Started before the first status text so that elapsed() is valid for UpdateIndicators.
    m_lastStatusText.start();
    OnStatusText(QStringLiteral("Bereit"));
    // Applies the stored look, or the default when none is stored; SetLook normalizes the id and
    // writes it back to the store.
    SetLook(m_app.Settings().ReadInt(kSettings, QStringLiteral("ApplicationLook"), CApplicationLook::Default));
    m_statusBar->SetAt(PaneDataSources, QString());
    m_statusBar->SetAt(PaneText, QStringLiteral("Bereit"));
    m_statusBar->SetAt(PaneConnections, QString());
    // From here on, reports reach this frame's console and status messages reach its status bar.
    SetMainReportReceiver(this);
    SetMainStatusReceiver(this);
    // Filled right away instead of waiting for the first timer tick.
    UpdateIndicators();
    LoadUserTools();
    return true;
}

// Creates the entry, stores the command number in the action's data, and registers the action in
// m_actions so that later code can find it by number.
QAction* CMainFrame::AddCommand(QMenu* menu, int command, const QString& text, const QKeySequence& shortcut)
{
    auto* action = menu->addAction(text);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setData(command);
    m_actions.insert(command, action);
    return action;
}

void CMainFrame::BuildMenus()
{
    QStyle* style = QApplication::style();
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    QAction* newQuery = AddCommand(file, Cmd::FileNew, QStringLiteral("&Neue Abfrage"), QKeySequence(QStringLiteral("Ctrl+N")));
    newQuery->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    // A new query with an empty descriptor and no text.
    connect(newQuery, &QAction::triggered, this, [this] { m_app.NewQuery(CZDSN(), QString(), false); });
    QAction* open = AddCommand(file, Cmd::FileOpen, QStringLiteral("Ö&ffnen..."), QKeySequence(QStringLiteral("Ctrl+O")));
    open->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    connect(open, &QAction::triggered, this, [this] { m_app.OnFileOpen(); });
    file->addSeparator();
    QAction* quit = AddCommand(file, Cmd::AppExit, QStringLiteral("&Beenden"));
    // Goes through close(), so the application's close query and the state saving in closeEvent
    // also apply to this menu exit.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // Searching and going to a line: the entries and the find dialog belong to CSearchCommands.
    new CSearchCommands(*this, menuBar()->addMenu(QStringLiteral("&Bearbeiten")));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    AddCommand(view, Cmd::ViewSchemaBrowser, QStringLiteral("Schema-&Browser"));
    AddCommand(view, Cmd::ViewProperties, QStringLiteral("&Eigenschaftenfenster"), QKeySequence(QStringLiteral("Alt+Return")));
    AddCommand(view, Cmd::ViewConsole, QStringLiteral("Log-Fenster"), QKeySequence(QStringLiteral("Alt+2")));
    view->addSeparator();
    QAction* fullScreen = AddCommand(view, Cmd::FullScreen, QStringLiteral("Vollbild"));
    fullScreen->setCheckable(true);
    // Checking switches to full screen and unchecking restores the normal window.
    connect(fullScreen, &QAction::toggled, this, [this](bool on) { on ? showFullScreen() : showNormal(); });
    QAction* tabs = AddCommand(view, Cmd::Tabs, QStringLiteral("&Registerkarten"));
    tabs->setCheckable(true);
    tabs->setChecked(m_tabs);
    // Stores 1 or 0 under Settings/Tabs, the value the constructor reads at the next start.
    connect(tabs, &QAction::toggled, this, [this](bool on) {
        SetTabs(on);
        m_app.Settings().Write(QStringLiteral("Settings"), QStringLiteral("Tabs"), on ? 1 : 0);
    });
    BuildLookMenu(view);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("E&xtras"));
    QAction* makros = AddCommand(tools, Cmd::Makros, QStringLiteral("Makros..."), QKeySequence(QStringLiteral("Alt+F11")));
    connect(makros, &QAction::triggered, this, [this] {
        QString key;
        // The key the dialog selects is discarded once it closes.
        LE::MAKROS::SelectMakro(this, key);
    });
    tools->addSeparator();
    // One entry per directory makro, each opening the folder the makro expands to; for example
    // .ConfigDir gives the entry $(.ConfigDir) öffnen.
    const struct {
        int command;
        const char* makro;
    } folders[] = {{Cmd::OpenWorkingDir, ".WorkingDir"}, {Cmd::OpenConfigDir, ".ConfigDir"},
                   {Cmd::OpenMediaDir, ".MediaDir"}, {Cmd::OpenPluginDir, ".PluginDir"}};
    for (const auto& folder : folders) {
        const QString makro = QString::fromLatin1(folder.makro);
        QAction* action = AddCommand(tools, folder.command, QStringLiteral("$(%1) öffnen").arg(makro));
        connect(action, &QAction::triggered, this, [this, makro] { OpenDirectory(makro); });
    }
    QAction* config = AddCommand(tools, Cmd::OpenConfigFile, QStringLiteral("&vtl.config öffnen..."));
    connect(config, &QAction::triggered, this, &CMainFrame::OpenConfigFile);
    tools->addSeparator();
    m_toolsMenu = tools->addMenu(QStringLiteral("Exte&rne Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("UserToolsMenu"));
    QAction* customizeTools = tools->addAction(QStringLiteral("Externe Tools &anpassen..."));
    connect(customizeTools, &QAction::triggered, this, &CMainFrame::CustomizeUserTools);
    // The plug-in manager (32995) and the options dialog (32828).
    tools->addSeparator();
    // After the plug-in dialog reports a change, the DSN manager is notified through the callback
    // the dialog receives.
    connect(AddCommand(tools, 32995, QStringLiteral("&Plugins...")), &QAction::triggered, this, [this] {
        CPluginsDlg::Run(this, m_app.PluginKernel(), [] { DSNManager().NotifyPluginsChanged(); });
    });
    connect(AddCommand(tools, 32828, QStringLiteral("&Optionen...")), &QAction::triggered, this,
            [this] { COptionsDlg::Run(this, m_app.Options()); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    QAction* homepage = AddCommand(help, Cmd::Homepage, QStringLiteral("Homepage"));
    connect(homepage, &QAction::triggered, this, [this] { OpenPage(m_app.GetHomepage()); });
    QAction* feedback = AddCommand(help, Cmd::Feedback, QStringLiteral("Feedback..."));
    connect(feedback, &QAction::triggered, this, [this] { OpenPage(m_app.GetContactPage()); });
    QAction* update = AddCommand(help, Cmd::CheckUpdate, QStringLiteral("Suche nach Aktualisierungen..."));
    connect(update, &QAction::triggered, this, [this] { m_app.CheckForUpdates(true); });
    help->addSeparator();
    QAction* about = AddCommand(help, Cmd::AppAbout, QStringLiteral("&Info über Vantrel..."));
    connect(about, &QAction::triggered, this, [this] { m_app.ShowAbout(); });

    // The tool bar reuses the new and open actions, so shortcut, icon and handler are shared with
    // the menu.
    QToolBar* standard = addToolBar(QStringLiteral("Standard"));
    standard->setObjectName(QStringLiteral("StandardToolbar"));
    standard->addAction(newQuery);
    standard->addAction(open);
    standard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newQuery->setIconText(QStringLiteral("Neue Abfrage"));
}

void CMainFrame::BuildPanes()
{
    // Both panes get an empty QWidget as their content here.
    m_schemaBrowser = new CZDockablePane(QStringLiteral("Schema-Browser"), this);
    m_schemaBrowser->setObjectName(QStringLiteral("SchemaBrowser"));
    m_schemaBrowser->setWidget(new QWidget(m_schemaBrowser));
    m_propertyPane = new CZDockablePane(QStringLiteral("Eigenschaften"), this);
    m_propertyPane->setObjectName(QStringLiteral("Properties"));
    m_propertyPane->setWidget(new QWidget(m_propertyPane));
    m_console = new CConsoleBar(this);
    addDockWidget(Qt::LeftDockWidgetArea, m_schemaBrowser);
    // The property pane is placed under the schema browser in the left dock area.
    splitDockWidget(m_schemaBrowser, m_propertyPane, Qt::Vertical);
    addDockWidget(Qt::BottomDockWidgetArea, m_console);
    resizeDocks({m_schemaBrowser}, {250}, Qt::Horizontal);
    resizeDocks({m_console}, {125}, Qt::Vertical);
    // The options are read later in start-up, so their default decides here.
    m_console->setVisible(m_app.Options().m_console.m_autoShowGlobal);

    const struct {
        int command;
        CZDockablePane* pane;
    } toggles[] = {{Cmd::ViewSchemaBrowser, m_schemaBrowser}, {Cmd::ViewProperties, m_propertyPane},
                   {Cmd::ViewConsole, m_console}};
    // Each view toggle and its pane are kept in step both ways: checking shows and raises the
    // pane, and any change of the pane's visibility resets the check mark.
    for (const auto& toggle : toggles) {
        QAction* action = m_actions.value(toggle.command);
        // A toggle whose menu entry was not built is skipped.
        if (!action)
            continue;
        action->setCheckable(true);
        action->setChecked(toggle.pane->isVisible());
        CZDockablePane* pane = toggle.pane;
        connect(action, &QAction::triggered, pane, [pane](bool on) {
            pane->setVisible(on);
            if (on)
                pane->raise();
        });
        connect(pane, &QDockWidget::visibilityChanged, action, [action, pane] { action->setChecked(pane->isVisible()); });
    }
    // The console's severity drives the icon in the status bar.
    connect(m_console, &CConsoleBar::severityChanged, this, &CMainFrame::UpdateSeverityIcon);
}

void CMainFrame::BuildStatusBar()
{
    m_statusBar = new CZStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->AddPane(0, true);
    m_statusBar->AddPane(120, false);
    m_statusBar->AddPane(0, false);
    m_statusBar->AddPane(100, false);
    m_statusBar->AddPane(250, false);
    QFrame* progressPane = m_statusBar->GetPaneWidget(PaneProgress);
    // The progress bar lives inside the progress pane's layout and stays hidden until
    // OnStatusProgress receives a value from 0 to 100.
    m_progress = new QProgressBar(progressPane);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(14);
    m_progress->setVisible(false);
    progressPane->layout()->addWidget(m_progress);
    m_statusBar->SetPaneTip(PaneSeverity, QStringLiteral("Status"));
    QStyle* style = QApplication::style();
    // Four icons indexed by severity level 0 to 3; level 0 shows an empty icon.
    m_severityIcons[0] = m_statusBar->AddIcon(Artwork::EmptyIcon());
    m_severityIcons[1] = m_statusBar->AddIcon(style->standardIcon(QStyle::SP_MessageBoxInformation));
    m_severityIcons[2] = m_statusBar->AddIcon(style->standardIcon(QStyle::SP_MessageBoxWarning));
    m_severityIcons[3] = m_statusBar->AddIcon(style->standardIcon(QStyle::SP_MessageBoxCritical));
    UpdateSeverityIcon();
    // Double-clicking the severity pane shows or hides the console; the other panes do nothing
    // here.
    connect(m_statusBar, &CZStatusBar::paneDoubleClicked, this, [this](int pane) {
        if (pane == PaneSeverity)
            m_console->setVisible(!m_console->isVisible());
    });
}

// Indexed like m_severityIcons; entry 0 is empty because level 0 shows the tip Status instead.
QStringList CMainFrame::SeverityTips()
{
    return {QString(), QStringLiteral("Es liegen Meldungen vor."), QStringLiteral("Es liegen Warnungen vor."),
            QStringLiteral("Es liegen Fehler vor.")};
}

void CMainFrame::UpdateSeverityIcon()
{
    // Clamped so any level from the console indexes the four icons: 5 becomes 3 and -1 becomes 0.
    const int level = std::clamp(m_console ? m_console->GetSeverityLevel() : 0, 0, 3);
    m_statusBar->SetAt(PaneSeverity, QString(), m_severityIcons[level]);
    m_statusBar->SetPaneTip(PaneSeverity, level == 0 ? QStringLiteral("Status") : SeverityTips().at(level));
}

// Reports arriving while there is no console are dropped. Otherwise the console options' two
// auto-show flags go along with each report.
void CMainFrame::ReceiveReport(const CZReport& report)
{
    if (!m_console)
        return;
    const COptionsConsole& options = m_app.Options().m_console;
    m_console->AddReport(report, options.m_autoShowGlobal, options.m_autoShowMessageBox);
}

void CMainFrame::OnStatusText(const QString& text)
{
    // Restarting the clock keeps this text standing against the idle update for the hold time.
    m_lastStatusText.restart();
    if (m_statusBar)
        m_statusBar->SetAt(PaneText, text);
}

void CMainFrame::OnStatusProgress(int value)
{
    if (!m_progress)
        return;
    // Values from 0 to 100 show the bar at that value; any other value, such as -1, resets it to 0
    // and hides it.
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
    if (m_statusBar)
        m_statusBar->SetAt(PaneConnections, text);
}

void CMainFrame::OnStatusContext(const QString& text)
{
    if (m_statusBar)
        m_statusBar->SetAt(PaneDataSources, text);
}

void CMainFrame::UpdateIndicators()
{
    if (!m_statusBar)
        return;
    // Replaced only after three seconds without a new status text.
    if (m_lastStatusText.elapsed() >= kStatusTextHold)
        m_statusBar->SetAt(PaneText, QStringLiteral("Bereit."));
    m_statusBar->SetAt(PaneConnections, QStringLiteral("Verbindungen: %1").arg(m_app.GetOpenConnectionCount()));
    // Asking the driver manager reads its files: not on every idle turn.
    if (!m_dsnCountAge.isValid() || m_dsnCountAge.elapsed() >= kDataSourceRecount) {
        m_app.GetDataSourceCounts(m_dsnCounts[0], m_dsnCounts[1], m_dsnCounts[2]);
        m_dsnCountAge.start();
    }
    // User, system and file counts, in the order GetDataSourceCounts fills them.
    const int* counts = m_dsnCounts;
    m_statusBar->SetAt(PaneDataSources, QStringLiteral("%1 Benutzer-DSN / %2 System-DSN / %3 Datei-DSN")
                                            .arg(counts[0])
                                            .arg(counts[1])
                                            .arg(counts[2]));
}

// The signal blocker keeps setChecked from emitting toggled, which would call SetTabs again and
// write the setting. This matters when Create applies the stored mode.
void CMainFrame::SetTabs(bool tabs)
{
    m_tabs = tabs;
    // Closable and movable matter only in the tabbed view; setting them every time keeps them
    // ready when the mode switches.
    GetMdiArea()->setViewMode(tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    GetMdiArea()->setTabsClosable(true);
    GetMdiArea()->setTabsMovable(true);
    if (QAction* action = m_actions.value(Cmd::Tabs)) {
        const QSignalBlocker block(action);
        action->setChecked(tabs);
    }
}

// Expands $(makro) to a path. An empty expansion, a path that is not a directory, and a failed
// open all give one error report and false.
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
    // An empty address gives the same error report as a failed open.
    if (address.isEmpty() || !CZHelpProvider::OpenUrl(address)) {
        SendErrorReport(QStringLiteral("Die Seite konnte nicht geöffnet werden."));
        return false;
    }
    return true;
}

bool CMainFrame::OpenConfigFile()
{
    // The file must exist; it is opened through a file URL, as the directories are.
    const QString path = LE::MAKROS::Makro(QStringLiteral("$(.ConfigDir)/vtl.config"));
    if (!QFileInfo::exists(path) || !CZHelpProvider::OpenUrl(QUrl::fromLocalFile(path).toString())) {
        SendErrorReport(QStringLiteral("Die Datei '%1' konnte nicht geöffnet werden.").arg(path));
        return false;
    }
    return true;
}

QByteArray CMainFrame::SaveLayout() const
{
    // Only the dock and tool bar state; RestoreLayout takes the geometry as a separate array.
    return saveState();
}

// Empty arrays are skipped. The result reflects only the geometry restore; the result of
// restoreState is not checked.
bool CMainFrame::RestoreLayout(const QByteArray& geometry, const QByteArray& state)
{
    bool restored = false;
    if (!geometry.isEmpty())
        restored = restoreGeometry(geometry);
    if (!state.isEmpty())
        restoreState(state);
    return restored;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // When the application refuses, the frame stays open and nothing is saved.
    if (!m_app.QueryCloseFrame()) {
        event->ignore();
        return;
    }
    // Saved before the close is accepted, while the frame and its docks still stand.
    m_app.SaveFrameState();
    event->accept();
    // The splash window may still stand; the program ends with its main window.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying URLs are accepted; dropEvent then opens the local files among them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // URLs that are not local files are skipped, yet the drop is still accepted.
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            m_app.OpenDocumentFile(url.toLocalFile());
    }
    event->acceptProposedAction();
}

// The grid, console and editor options are copied into the window when it is created. The
// save-documents flag is read through the application on every call, so a later change of that
// option also reaches open windows.
CSQLChildFrame* CMainFrame::CreateScriptWindow(const QString& path, QString& error)
{
    const COptionsManager& options = m_app.Options();
    CSQLChildFrame::Options windowOptions;
    windowOptions.grid = options.m_grid;
    windowOptions.console = options.m_console;
    windowOptions.editor = options.m_editor;
    windowOptions.saveDocuments = [&app = m_app] { return app.Options().m_logInOut.m_saveDocuments; };
    CZPluginKernel& kernel = m_app.PluginKernel();
    // Each window gets observers of its own from every loaded plug-in, in plug-in order.
    const CSQLChildFrame::ObserverFactory observers = [&kernel] {
        QList<CZRecordsetObserver*> list;
        auto position = kernel.GetFirstPluginPosition();
        while (position) {
            QString file;
            CZPlugin* plugin = nullptr;
            kernel.GetNextPlugin(position, file, plugin);
            // A null plug-in entry, or a plug-in that creates no observer, adds nothing.
            if (CZRecordsetObserver* observer = plugin ? plugin->CreateObserver() : nullptr)
                list.append(observer);
        }
        return list;
    };
    // Held in unique_ptr until the document opens, so a failed open deletes the window; error then
    // holds the reason and the result is null.
    auto window = std::make_unique<CSQLChildFrame>(m_app.ScriptConnections(), windowOptions, observers);
    if (!path.isEmpty()) {
        if (!window->OpenDocument(path, error))
            return nullptr;
    } else {
        // Counts over the whole run, giving Abfrage1, Abfrage2 and so on; a number is not reused
        // after its window closes.
        static int untitled = 0;
        window->setWindowTitle(QStringLiteral("Abfrage%1").arg(++untitled));
        window->GetDocument()->SetTitle(window->windowTitle());
    }
    // Ownership passes to the sub-window, which deletes it when it is closed.
    CSQLChildFrame* result = window.release();
    QMdiSubWindow* subWindow = GetMdiArea()->addSubWindow(result);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    subWindow->setWindowTitle(result->windowTitle());
    // Keeps the sub-window's title, and with it the tab text, following the window's title.
    connect(result, &QWidget::windowTitleChanged, subWindow, &QWidget::setWindowTitle);
    // A data source chosen in a background window does not become the active one; activating that
    // window does.
    connect(result, &CSQLChildFrame::DSNChosen, this, [this, subWindow, result] {
        if (GetMdiArea()->activeSubWindow() == subWindow)
            MakeActiveDSN(result);
    });
    return result;
}

// ---------------------------------------------------------------------------------------------
// Visual looks

void CMainFrame::BuildLookMenu(QMenu* view)
{
    // One checkable entry per look command, in an exclusive group so only one shows checked;
    // triggering an entry applies its look.
    QMenu* looks = view->addMenu(QStringLiteral("&Anwendungsdarstellung"));
    looks->setObjectName(QStringLiteral("LookMenu"));
    m_lookGroup = new QActionGroup(this);
    m_lookGroup->setExclusive(true);
    const QList<int> ids = CApplicationLook::MenuCommands();
    for (const int id : ids) {
        QAction* action = AddCommand(looks, id, CApplicationLook::MenuText(id));
        action->setCheckable(true);
        m_lookGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { SetLook(id); });
    }
}

// Normalizes the id first, so the id that is checked and stored is the normalized one. A failed
// apply returns false and leaves m_look, the menu check and the stored setting as they were.
bool CMainFrame::SetLook(int id)
{
    id = CApplicationLook::Normalize(id);
    {
        // The scope ends the wait cursor before the menu and the store are updated, and the early
        // return restores it too.
        const WaitCursor wait;
        if (!CApplicationLook::Apply(id))
            return false;
        // A new style repolishes every widget; the frame repaints with all its children.
        update();
    }
    m_look = id;
    if (QAction* action = m_actions.value(CApplicationLook::MenuCommand(id)))
        action->setChecked(true);
    m_app.Settings().Write(kSettings, QStringLiteral("ApplicationLook"), id);
    return true;
}

// ---------------------------------------------------------------------------------------------
// External tools

void CMainFrame::AddStandardTools(CZUserToolsManager& tools)
{
    // There is no one plain-text editor on every desktop: the first one found, else the desktop
    // opens the configuration file with whatever it uses for text.
    QString editor;
    // Checked in this order; the first one found by QStandardPaths::findExecutable wins.
    for (const char* name : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma",
                             "featherpad", "leafpad"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) {
            editor = QString::fromLatin1(name);
            break;
        }
    }
    // Each default tool is filled in only when CreateNewTool returns one.
    if (CZUserTool* notepad = tools.CreateNewTool()) {
        notepad->m_name = QStringLiteral("&Notepad");
        notepad->m_command = editor.isEmpty() ? QStringLiteral("xdg-open") : editor;
        // A found editor gets no arguments. With xdg-open the configuration file is passed quoted,
        // so a path with spaces stays one argument.
        notepad->m_arguments = editor.isEmpty() ? QStringLiteral("\"$(.ConfigDir)/vtl.config\"") : QString();
        notepad->m_initialDirectory = QStringLiteral("$(.WorkingDir)");
    }
    // The desktop's file manager on the working directory.
    if (CZUserTool* explorer = tools.CreateNewTool()) {
        explorer->m_name = QStringLiteral("&Windows Explorer");
        explorer->m_command = QStringLiteral("xdg-open");
        explorer->m_arguments = QStringLiteral("\"$(.WorkingDir)\"");
        explorer->m_initialDirectory = QStringLiteral("$(.WorkingDir)");
    }
}

void CMainFrame::LoadUserTools()
{
    m_userTools.RemoveAll();
    const CSettingsStore& store = m_app.Settings();
    // The stored count is capped at the available slots; for example a stored 9 with six slots
    // reads only Tool1 to Tool6. Keys take the form Tool1/Name.
    const int count = std::min(store.ReadInt(kUserTools, QStringLiteral("Count"), 0), m_userTools.GetMaxTools());
    for (int i = 1; i <= count; ++i) {
        const QString key = QStringLiteral("Tool%1/").arg(i);
        const QString command = store.ReadString(kUserTools, key + QStringLiteral("Command"));
        // A tool without a program cannot run; it is not worth a slot.
        if (command.isEmpty())
            continue;
        // Tools take slots in order, so the entries kept close up and a skipped entry leaves no
        // gap.
        CZUserTool* tool = m_userTools.CreateNewTool();
        tool->m_name = store.ReadString(kUserTools, key + QStringLiteral("Name"));
        tool->m_command = command;
        tool->m_arguments = store.ReadString(kUserTools, key + QStringLiteral("Arguments"));
        tool->m_initialDirectory = store.ReadString(kUserTools, key + QStringLiteral("InitialDirectory"));
    }
    // An empty list, including one where every stored entry was skipped, receives the two standard
    // tools.
    if (m_userTools.IsEmpty())
        AddStandardTools(m_userTools);
    RebuildToolsMenu();
}

// Tools are numbered from 1 in list order, which is the form LoadUserTools reads back.
void CMainFrame::SaveUserTools()
{
    CSettingsStore& store = m_app.Settings();
    // Rewritten as a whole: fewer tools than last time must not leave the old ones behind.
    store.Remove(kUserTools);
    store.Write(kUserTools, QStringLiteral("Count"), m_userTools.GetCount());
    for (int i = 0; i < m_userTools.GetCount(); ++i) {
        const CZUserTool* tool = m_userTools.GetTool(i);
        const QString key = QStringLiteral("Tool%1/").arg(i + 1);
        store.Write(kUserTools, key + QStringLiteral("Name"), tool->m_name);
        store.Write(kUserTools, key + QStringLiteral("Command"), tool->m_command);
        store.Write(kUserTools, key + QStringLiteral("Arguments"), tool->m_arguments);
        store.Write(kUserTools, key + QStringLiteral("InitialDirectory"), tool->m_initialDirectory);
    }
}

// Every tool command is removed from m_actions before the menu is cleared, because clear() deletes
// the menu's actions and the lookup would otherwise keep pointers to them.
void CMainFrame::RebuildToolsMenu()
{
    if (!m_toolsMenu)
        return;
    for (int command = Cmd::UserToolFirst; command <= Cmd::UserToolLast; ++command)
        m_actions.remove(command);
    m_toolsMenu->clear();
    for (int i = 0; i < m_userTools.GetCount(); ++i) {
        // Each entry invokes its tool by the command number the manager assigned to that tool.
        const int command = m_userTools.GetCommand(i);
        QAction* action = AddCommand(m_toolsMenu, command, m_userTools.GetTool(i)->m_name);
        connect(action, &QAction::triggered, this, [this, command] { InvokeUserTool(command); });
    }
    // With no tools the submenu is disabled rather than shown empty.
    m_toolsMenu->setEnabled(!m_userTools.IsEmpty());
}

void CMainFrame::CustomizeUserTools()
{
    // After OK the menu is rebuilt from the edited list.
    CUserToolsDlg dialog(m_userTools, this);
    if (dialog.exec() == QDialog::Accepted)
        RebuildToolsMenu();
}

// An unknown command returns false with no message. A failed start reports the tool's name without
// its accelerator mark, so &Notepad becomes Notepad.
bool CMainFrame::InvokeUserTool(int command)
{
    const CZUserTool* tool = m_userTools.FindTool(command);
    if (!tool)
        return false;
    if (m_userTools.InvokeTool(command))
        return true;
    QString name = tool->m_name;
    name.remove(QLatin1Char('&'));
    SendErrorReport(QStringLiteral("Das externe Tool '%1' (%2) konnte nicht gestartet werden.").arg(name, tool->m_command));
    return false;
}

// An invalid data source leaves the active one unchanged.
void CMainFrame::MakeActiveDSN(CSQLChildFrame* window)
{
    const CZDSN dsn = window->GetDocument()->GetDSN();
    if (dsn.IsValid())
        m_app.SetActiveDSN(dsn);
}
