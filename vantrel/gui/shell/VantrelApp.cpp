#include "shell/VantrelApp.h"

#include "ZDataSources.h"
#include "ZToolsVersion.h"
#include "shell/ScriptDataSources.h"
#include "ui/ScreenFit.h"
#include "config/CSVString.h"
#include "config/StartFolder.h"
#include "engine/Makros.h"
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "catalog/CatalogReads.h"
#include "catalog/ConnectionService.h"
#include "shell/DesktopConnectUI.h"
#include "workbench/RegistryConnections.h"
#include "catalog/Schema.h"
#include "catalog/SchemaBrowserBar.h"
#include "catalog/ZConnections.h"
#include "plugins/PluginKernel.h"
#include "resources/Artwork.h"
#include "settings/SqlSnippetManager.h"
#include "shell/AboutDlg.h"
#include "catalog/DSNManager.h"
#include "catalog/DataSourceRules.h"
#include "shell/FrameLayout.h"
#include "shell/FrameUserTools.h"
#include "shell/MainFrame.h"
#include "shell/ProductInfo.h"
#include "shell/ProgramMakros.h"
#include "shell/ScriptDocument.h"
#include "shell/ShellTexts.h"
#include "shell/UpdateChecker.h"
#include "ui/HelpProvider.h"
#include "ui/QtPathPicker.h"
#include "ui/QtUserInterface.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include <algorithm>
#include <QTranslator>

#include <cerrno>
#include <sys/stat.h>

namespace {
const QString kSettings = QStringLiteral("Settings");
// Where the file dialogs start on the next run.
const QString kLastFolder = QStringLiteral("LastFolder");
const QString kMakros = QStringLiteral("Makros");
constexpr int kSplashTime = 3500;
}

CVantrelApp::CVantrelApp(const QStringList& arguments)
    : m_arguments(arguments), m_snippets(std::make_unique<CSqlSnippetManager>()),
      m_session(std::make_unique<CWorkbenchSession>())
{
    ConnectionService().SetNotifier([this](const CZDSN& dsn, bool connected) { NotifyConnected(dsn, connected); });
    // A new connection's catalog is read on a worker (see NotifyConnected), not by the connect.
    Connections().SetCatalogOnConnect(false);
    m_catalogReads = std::make_unique<CCatalogReads>(Connections());
    m_session->ScriptConnections().SetCatalogWait([this](const CZDSN& dsn) { m_catalogReads->Wait(dsn); });
    // A catalog read right after the connect is no reason to refuse a disconnect: it is short, and waited for.
    ConnectionService().SetBeforeDisconnect([this](const CZDSN& dsn) { m_catalogReads->Wait(dsn); });
}

CVantrelApp::~CVantrelApp()
{
    // The frame goes first, with the plug-ins' observers in its script windows; the members then
    // go in reverse order, the session last, which disconnects.
    CSQLDoc::SetDSNMemory({});
    m_frame.reset();
    m_catalogReads.reset();
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

void CVantrelApp::Step(const QString& name)
{
    m_steps.append(name);
}

QStringList CVantrelApp::ContextMakros()
{
    return CProgramMakros::ContextMakros();
}

QString CVantrelApp::ScriptDocString()
{
    return QStringLiteral("Vantrel\nAbfrage\nVTL\nSQL-Dateien (*.vtlql; *.sql)\n.vtlql;.sql\nVTLQL.Document\nVTLQL.Document");
}

QString CVantrelApp::GetHomepage() const
{
    return CProgramMakros::Homepage(m_settings);
}

QString CVantrelApp::GetContactPage() const
{
    return m_settings.ReadString(kSettings, QStringLiteral("ContactPage"), DefaultHomepage() + QStringLiteral("/kontakt"));
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool CVantrelApp::InitInstance()
{
    Step(QStringLiteral("InitInstance"));
    OpenSettingsStore();
    ParseCommandLine();
    if (!CZWinAppEx::InitInstance())
        return false;
    InitToolkit();
    if (!CreateDocTemplate())
        return false;
    if (!CreateMainFrame())
        return false;
    LoadEditorComponent();
    LoadOptions();
    LoadConnections();
    LoadSnippets();
    const int snippets = GetSnippetCount();
    CZReport report;
    report.SetInfo(ShellTexts::CountPhrase(snippets, QStringLiteral("SQL-Snippet"), QStringLiteral("SQL-Snippets"),
                                           QStringLiteral("gefunden")));
    SendReportTo(report, nullptr);
    DeclareContextMakros(true);
    LoadPlugins();
    if (!ProcessShellCommand())
        return false;
    RestoreWindowPlacement();
    ReloadViewOptions();
    StartUpdateChecker();
    Step(QStringLiteral("Running"));
    return true;
}

void CVantrelApp::OpenSettingsStore()
{
    Step(QStringLiteral("OpenSettingsStore"));
    QApplication::setOrganizationName(QStringLiteral("Kelvaro"));
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    // Opened only once the command line has said whether it may be used.
}

void CVantrelApp::ParseCommandLine()
{
    Step(QStringLiteral("ParseCommandLine"));
    m_commandLine.ParseCommandLine(m_arguments);
    // Without a file nothing is opened: no empty document at start.
    if (m_commandLine.m_shellCommand == CZCommandLineInfo::FileNew)
        m_commandLine.m_shellCommand = CZCommandLineInfo::FileNothing;
    m_noRegistry = m_commandLine.m_noRegistry;
    m_configDir = m_commandLine.m_configDir;
    if (m_noRegistry)
        m_settings.Close();
    else
        m_settings.Open(m_settingsFile);
    CZStartFolder::Restore(m_settings.ReadString(kSettings, kLastFolder));
}

bool CVantrelApp::DeclareMakros()
{
    Step(QStringLiteral("DeclareMakros"));
    CZWinAppEx::DeclareMakros();
    m_configDir = ResolveConfigDir();
    const CProgramMakros::Directories directories = CProgramMakros::ReadDirectories(m_settings, m_configDir, m_configDir);
    const int declared = CProgramMakros::DeclareDirectories(directories);
    COptionsGeneral& general = Options().m_general;
    general.m_workingDir = directories.working;
    general.m_mediaDir = directories.media;
    general.m_pluginDir = directories.plugin;
    VerifyPaths(QStringLiteral("Konfigurationsverzeichnis"), directories.config);
    VerifyPaths(QStringLiteral("Arbeitsverzeichnis"), directories.working);
    VerifyPaths(QStringLiteral("Medienverzeichnis"), directories.media);
    VerifyPaths(QStringLiteral("Pluginverzeichnis"), directories.plugin);
    m_makrosDeclared = true;
    return declared == 4;
}

QString CVantrelApp::ResolveConfigDir()
{
    // With "noregistry" the store is closed and answers nothing.
    const QString path = CProgramMakros::ConfigDirCandidate(m_configDir, m_settings);
    if (QFileInfo(path).isDir())
        return path;
    if (!QDir().mkpath(path)) {
        // mkpath hides the reason; ask the system once more for it.
        const int code = ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? 0 : errno;
        if (code == 0)
            return path;
        SendErrorReport(QStringLiteral("Der Pfad '%1' konnte nicht angelegt werden (Fehler-Code: %2).").arg(path).arg(code));
        return QCoreApplication::applicationDirPath();
    }
    return path;
}

void CVantrelApp::InstallTranslations()
{
    // The product speaks German: Qt's file, print and message dialogs and the key names too.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalog : {"qtbase_de", "qscintilla_de"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(catalog), folder) && QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
    }
}

void CVantrelApp::InitToolkit()
{
    Step(QStringLiteral("InitToolkit"));
    InstallTranslations();
    m_userInterface = std::make_unique<CZQtUserInterface>();
    m_userInterfaceHook.emplace(
        &CZUserInterface::SetCurrent, []() -> CZUserInterface* { return &CZUserInterface::Current(); },
        m_userInterface.get());
    // Dialogs stay on a small screen, also at twice the scale.
    CZScreenFit::Install();
    m_pathPicker = std::make_unique<CZQtPathPicker>();
    m_pathPickerHook.emplace(&SetPathPicker, &GetPathPicker, m_pathPicker.get());
    QApplication::setWindowIcon(Artwork::ApplicationIcon());
}

bool CVantrelApp::CreateDocTemplate()
{
    Step(QStringLiteral("CreateDocTemplate"));
    AddDocTemplate(std::make_unique<CZMultiDocTemplate>(
        ScriptDocString(), [this](CZMultiDocTemplate& docTemplate, const QString& path, bool visible) -> CZDocument* {
            if (!m_frame)
                return nullptr;
            QString error;
            CSQLChildFrame* window = m_frame->CreateScriptWindow(path, error);
            if (!window) {
                SendErrorReport(error);
                return nullptr;
            }
            QWidget* subWindow = window->parentWidget();
            auto document = std::make_unique<CScriptDocument>(&docTemplate, window);
            // The record lives as long as its window.
            document->setParent(subWindow);
            // As tabs the window fills the area; the tab bar already carries its title.
            if (visible && m_frame->GetTabs())
                subWindow->showMaximized();
            else if (visible)
                subWindow->show();
            // A new window comes to the front, also before the main window shows: its data
            // source is then the active one ($(.ActiveDSN) of the window opened at start).
            if (visible)
                m_frame->ActivateScriptWindow(window);
            return document.release();
        }));
    // A script without a file that is to be saved on closing asks for its name here.
    CSQLDoc::SetSavePrompt([this](QString& path) {
        const auto& templates = GetDocManager().GetTemplates();
        return GetDocManager().DoPromptFileName(path, QStringLiteral("Speichern unter"), false,
                                                templates.empty() ? nullptr : templates.front().get(),
                                                m_frame.get());
    });
    // A script reopens on the data source it was saved with.
    CSQLDoc::SetDSNMemory({[this](const QString& path, const CZDSN& dsn) { CScriptDataSources(m_settings).Remember(path, dsn); },
                           [this](const QString& path) { return CScriptDataSources(m_settings).Recall(path); }});
    return !GetDocManager().GetTemplates().empty();
}

bool CVantrelApp::CreateMainFrame()
{
    Step(QStringLiteral("CreateMainFrame"));
    m_frame = std::make_unique<CMainFrame>(*this);
    ShowSplash();
    if (!m_frame->Create()) {
        m_frame.reset();
        return false;
    }
    SetMainWnd(m_frame.get());
    m_frame->setAcceptDrops(true);
    return true;
}

void CVantrelApp::ShowSplash()
{
    if (!m_showSplash)
        return;
    Step(QStringLiteral("ShowSplash"));
    auto* splash = new QSplashScreen(Artwork::SplashPicture(), Qt::WindowStaysOnTopHint);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->showMessage(QStringLiteral("Vantrel, Version %1").arg(ProductInfo::shortVersion()), Qt::AlignHCenter | Qt::AlignBottom, Qt::black);
    splash->showMessage(GetVersion().trimmed(), Qt::AlignHCenter | Qt::AlignBottom, Qt::black);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    m_splash = splash;
    // Fading needs a window system that does translucent windows.
    const bool fade = QGuiApplication::platformName() != QLatin1String("offscreen")
                      && QGuiApplication::platformName() != QLatin1String("minimal");
    if (fade) {
        splash->setWindowOpacity(0.0);
        auto* fadeIn = new QPropertyAnimation(splash, "windowOpacity", splash);
        fadeIn->setDuration(500);
        fadeIn->setStartValue(0.0);
        fadeIn->setEndValue(1.0);
        fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    }
    splash->show();
    QTimer::singleShot(kSplashTime, splash, [splash, fade] {
        if (!fade) {
            splash->close();
            return;
        }
        auto* fadeOut = new QPropertyAnimation(splash, "windowOpacity", splash);
        fadeOut->setDuration(200);
        fadeOut->setStartValue(splash->windowOpacity());
        fadeOut->setEndValue(0.0);
        QObject::connect(fadeOut, &QPropertyAnimation::finished, splash, &QWidget::close);
        fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void CVantrelApp::LoadEditorComponent()
{
    // The editing component is linked into the program; there is nothing to load at run time.
    Step(QStringLiteral("LoadEditorComponent"));
}

void CVantrelApp::LoadOptions()
{
    Step(QStringLiteral("LoadOptions"));
    // The directories come from the settings store and the command line, not from the file.
    const COptionsGeneral directories = Options().m_general;
    Options().LoadAll();
    Options().m_general.m_workingDir = directories.m_workingDir;
    Options().m_general.m_mediaDir = directories.m_mediaDir;
    Options().m_general.m_pluginDir = directories.m_pluginDir;
    m_optionsLoaded = true;
}

void CVantrelApp::LoadConnections()
{
    Step(QStringLiteral("LoadConnections"));
    if (m_frame) {
        auto dialogs = std::make_unique<CZDesktopConnectUI>(m_frame.get());
        m_connectUI = dialogs.get();
        m_session->SetConnectDialogs(std::move(dialogs));
    }
    m_session->LoadConnections();
    m_connectionsLoaded = true;
}

void CVantrelApp::CloseScriptWindows()
{
    if (!m_frame)
        return;
    // Each script window holds observers of the plug-ins and uses the registry: it goes now, not
    // with a deferred delete after the plug-ins are unloaded.
    const QList<QMdiSubWindow*> windows = m_frame->GetMdiArea()->subWindowList();
    for (QMdiSubWindow* window : windows)
        delete window;
}

void CVantrelApp::LoadSnippets()
{
    Step(QStringLiteral("LoadSnippets"));
    m_snippets->SetConfigFile(Options().GetConfigFile());
    m_snippets->Load();
    for (const QString& problem : m_snippets->GetProblems())
        SendWarningReport(problem);
}

int CVantrelApp::GetSnippetCount() const
{
    return m_snippets->GetCount();
}

bool CVantrelApp::DeclareContextMakros(bool declare)
{
    int done = 0;
    if (declare) {
        Step(QStringLiteral("DeclareContextMakros"));
        done = CProgramMakros::DeclareContextMakros(m_settings);
        m_contextDeclared = true;
    } else {
        Step(QStringLiteral("DeleteContextMakros"));
        done = CProgramMakros::DeleteContextMakros();
        m_contextDeclared = false;
    }
    return done == 9;
}

void CVantrelApp::LoadPlugins()
{
    Step(QStringLiteral("LoadPlugins"));
    PluginKernel().Load();
    m_pluginsLoaded = true;
    m_session->DSNs().NotifyPluginsChanged();
}

bool CVantrelApp::ProcessShellCommand()
{
    Step(QStringLiteral("ProcessShellCommand"));
    if (m_commandLine.m_shellCommand != CZCommandLineInfo::FileOpen)
        return true;
    for (const QString& file : m_commandLine.m_fileNames) {
        if (!OpenScript(QFileInfo(file).absoluteFilePath(), true))
            return false;
    }
    return true;
}

void CVantrelApp::RestoreWindowPlacement()
{
    Step(QStringLiteral("RestoreWindowPlacement"));
    bool restored = false;
    if (!m_noRegistry) {
        restored = m_frame->Layout().Restore(m_settings.Read(kSettings, QStringLiteral("WindowPlacement")).toByteArray(),
                                             m_settings.Read(kSettings, QStringLiteral("WindowState")).toByteArray());
    }
    m_frame->show();
    Q_UNUSED(restored);
    if (m_splash)
        m_splash->raise();
}

void CVantrelApp::ReloadViewOptions()
{
    Step(QStringLiteral("ReloadViewOptions"));
    Options().m_grid.Load();
    Options().m_editor.Load();
}

void CVantrelApp::StartUpdateChecker()
{
    Step(QStringLiteral("StartUpdateChecker"));
    m_updateChecker = std::make_unique<CUpdateChecker>(ProductInfo::version());
    m_updateChecker->SetFeedUrl(m_settings.ReadString(kSettings, QStringLiteral("UpdateFeed")));
    connect(m_updateChecker.get(), &CUpdateChecker::finished, this,
            [this](int result, const QString&, const QString& page, const QString& message, bool interactive) {
                if (result == CUpdateChecker::NewerVersion) {
                    const QString question = page.isEmpty()
                                                 ? message
                                                 : message + QStringLiteral("\nMöchten Sie die Seite der neuen Version im Browser öffnen?");
                    if (page.isEmpty()) {
                        CZUserInterface::Current().Message(message, CZReport::KindInformation);
                    } else if (CZUserInterface::Current().Question(question) == CZUserInterface::AnswerYes
                               && m_frame) {
                        m_frame->OpenPage(page);
                    }
                    return;
                }
                if (!interactive) {
                    // A quiet check at start only leaves a trace in the console.
                    if (result == CUpdateChecker::Failed)
                        SendWarningReport(message);
                    return;
                }
                CZUserInterface::Current().Message(
                    message, result == CUpdateChecker::Failed ? CZReport::KindWarning : CZReport::KindInformation);
            });
    if (!m_updateChecker->GetFeedUrl().trimmed().isEmpty())
        m_updateChecker->Check(false);
}

void CVantrelApp::CheckForUpdates(bool interactive)
{
    if (m_updateChecker)
        m_updateChecker->Check(interactive);
}

// ---------------------------------------------------------------------------------------------
// Shutdown

bool CVantrelApp::QueryCloseFrame()
{
    QList<CSQLChildFrame*> windows;
    if (m_frame) {
        for (QMdiSubWindow* subWindow : m_frame->GetMdiArea()->subWindowList()) {
            if (auto* window = qobject_cast<CSQLChildFrame*>(subWindow->widget()))
                windows.append(window);
        }
    }
    const auto running = [&windows] {
        return std::any_of(windows.cbegin(), windows.cend(), [](const CSQLChildFrame* w) { return w->IsRunning(); });
    };
    // Everything was agreed already; the program waits for the stopped runs to end.
    if (m_quitAgreed && running())
        return false;
    if (!m_quitAgreed) {
        // One question per decision, in this order: cancel each run, disconnect, then each modified
        // script. Nothing is done before the last answer, so a No anywhere leaves all as it was.
        for (CSQLChildFrame* window : std::as_const(windows)) {
            if (!window->AgreeToStopRun())
                return false;
        }
        const int open = GetOpenConnectionCount();
        if (open > 0 && Options().m_logInOut.m_quitConnections == 0) {
            if (CZUserInterface::Current().Question(ShellTexts::ExitQuestion(open)) != CZUserInterface::AnswerYes)
                return false;
        }
        Step(QStringLiteral("CloseFrame"));
        for (CSQLChildFrame* window : std::as_const(windows)) {
            if (!window->AgreeToCloseDocument()) {
                for (CSQLChildFrame* asked : std::as_const(windows))
                    asked->CancelClose();
                return false;
            }
        }
        if (running()) {
            // The program ends once the last stopped run has ended, without asking again.
            m_quitAgreed = true;
            for (CSQLChildFrame* window : std::as_const(windows)) {
                if (!window->IsRunning())
                    continue;
                QObject::connect(window, &CSQLChildFrame::runningChanged, m_frame.get(),
                                 [frame = m_frame.get()](bool nowRunning) {
                                     if (!nowRunning)
                                         QTimer::singleShot(0, frame, [frame] { frame->close(); });
                                 },
                                 Qt::SingleShotConnection);
                window->StopRunAndClose();
            }
            return false;
        }
    }
    m_quitAgreed = false;
    if (m_frame) {
        m_frame->GetMdiArea()->closeAllSubWindows();
        if (!m_frame->GetMdiArea()->subWindowList().isEmpty())
            return false;
    }
    return true;
}

void CVantrelApp::SaveFrameState()
{
    if (m_noRegistry || !m_frame)
        return;
    Step(QStringLiteral("SaveFrameState"));
    m_settings.Write(kSettings, QStringLiteral("WindowPlacement"), m_frame->saveGeometry());
    m_settings.Write(kSettings, QStringLiteral("WindowState"), m_frame->Layout().Save());
    m_frame->UserTools().Save();
    m_settings.Sync();
}

int CVantrelApp::ExitInstance()
{
    Step(QStringLiteral("ExitInstance"));
    if (m_contextDeclared)
        DeclareContextMakros(false);
    CloseScriptWindows();
    // What was never loaded is not written back: a failed start must not wipe the user's file.
    if (m_connectionsLoaded)
        SaveConnections();
    if (m_optionsLoaded)
        SaveOptions();
    if (m_pluginsLoaded)
        UnloadPlugins();
    StopUpdateChecker();
    CSQLDoc::SetDSNMemory({});
    if (m_frame) {
        SetMainWnd(nullptr);
        m_frame.reset();
    }
    if (m_makrosDeclared)
        CZWinAppEx::ExitInstance();
    if (!m_noRegistry && !CZStartFolder::Last().isEmpty())
        m_settings.Write(kSettings, kLastFolder, CZStartFolder::Last());
    m_settings.Sync();
    Step(QStringLiteral("Ended"));
    return 0;
}

void CVantrelApp::SaveConnections()
{
    Step(QStringLiteral("SaveConnections"));
    ConnectionService().Save();
}

void CVantrelApp::SaveOptions()
{
    Step(QStringLiteral("SaveOptions"));
    Options().SaveAll();
}

void CVantrelApp::UnloadPlugins()
{
    Step(QStringLiteral("UnloadPlugins"));
    // The list is not written here: only the plug-in manager saves it. A module that could not be
    // loaded in this session keeps its entry for the next.
    PluginKernel().UnloadPlugins();
    m_pluginsLoaded = false;
}

void CVantrelApp::StopUpdateChecker()
{
    Step(QStringLiteral("StopUpdateChecker"));
    if (m_updateChecker)
        m_updateChecker->Cancel();
    m_updateChecker.reset();
}

bool CVantrelApp::DeleteMakros()
{
    Step(QStringLiteral("DeleteMakros"));
    CZWinAppEx::DeleteMakros();
    using namespace LE::MAKROS;
    if (!m_noRegistry) {
        QString configDir;
        GetMakroValue(QStringLiteral(".ConfigDir"), configDir);
        m_settings.Write(kMakros, QStringLiteral("ConfigDir"), configDir);
    }
    const int deleted = CProgramMakros::DeleteDirectories();
    m_makrosDeclared = false;
    return deleted == 4;
}

// ---------------------------------------------------------------------------------------------
// Services

bool CVantrelApp::SetActiveDSN(const CZDSN& dsn)
{
    if (m_frame)
        m_frame->OnStatusContext(dsn.GetDSN());
    return m_session->SetActiveDSN(dsn);
}

CZDSN CVantrelApp::GetActiveDSN(bool parse) const
{
    return parse ? m_session->GetActiveDSN() : CZDSN();
}

bool CVantrelApp::ConnectWithLogin()
{
    const CZDSN dsn = GetActiveDSN(true);
    ConnectionService().RefreshOptions();
    CZConnectionInfo entry = Connections().RememberedLogin(dsn);
    if (!EditLogin(entry)) {
        entry.ClearPassword();
        return false;
    }
    // Remembered like a login of the registry's own dialog; the keyring gets a password to
    // remember when the registry is saved after the connect.
    if (entry.m_dsn.IsValid())
        Connections().SetConnectionInfo(entry);
    const bool connected = ConnectionService().Connect(entry, true);
    entry.ClearPassword();
    return connected;
}

bool CVantrelApp::EditLogin(CZConnectionInfo& entry)
{
    if (m_connectUI)
        return m_connectUI->EditLogin(entry);
    CZDesktopConnectUI ui(m_frame.get());
    return ui.EditLogin(entry);
}

void CVantrelApp::RefreshCatalog()
{
    // A refresh announces what went and what came; emptying the cache first would leave the
    // windows that show its objects holding deleted ones.
    const CZDSN dsn = GetActiveDSN(true);
    const auto updateViews = [this] { UpdateAllViews(nullptr, 0, nullptr); };
    // A running script owns the connection until it ends; reading the catalog beside it would
    // use the same handle from two threads.
    switch (m_catalogReads->Refresh(dsn, updateViews)) {
    case CCatalogReads::Busy: {
        CZReport report;
        report.SetWarning(CSchemaBrowserBar::BusyText(dsn));
        report.SetSource(dsn.GetAsString());
        report.SetDialog(true);
        SendReportTo(report, nullptr);
        return;
    }
    case CCatalogReads::Started:
        return;
    case CCatalogReads::Nothing:
        break;
    }
    updateViews();
}

CZDocument* CVantrelApp::OpenScript(const QString& path, bool visible)
{
    CZMultiDocTemplate* docTemplate = GetDocManager().FindTemplate(path);
    return docTemplate ? docTemplate->OpenDocumentFile(path, visible) : nullptr;
}

CZDocument* CVantrelApp::NewQuery(const CZDSN& dsn, const QString& text, bool run)
{
    CZDocument* document = OpenScript(QString(), true);
    auto* script = qobject_cast<CScriptDocument*>(document);
    if (!script)
        return document;
    if (dsn.IsValid())
        script->SetDSN(dsn);
    if (!text.isEmpty())
        script->SetText(text, run);
    return document;
}

CZDocument* CVantrelApp::OpenDocumentFile(const QString& path)
{
    return OpenScript(QFileInfo(path).absoluteFilePath(), true);
}

void CVantrelApp::OnFileOpen()
{
    QString file;
    if (GetDocManager().DoPromptFileName(file, QStringLiteral("Öffnen"), true, nullptr, m_frame.get()))
        OpenScript(file, true);
}

void CVantrelApp::ShowAbout()
{
    CAboutDlg dialog(GetHomepage(), m_frame.get());
    dialog.exec();
}

int CVantrelApp::GetOpenConnectionCount() const
{
    return Connections().GetCount();
}

QString CVantrelApp::GetDBMSName(const CZDSN& dsn) const
{
    const CZDatabase* database = Connections().GetDatabase(dsn);
    return database ? database->GetDBMSName() : QString();
}

void CVantrelApp::GetDataSourceCounts(int& user, int& system, int& file) const
{
    user = system = file = 0;
    QList<CZDSN> sources;
    KELV::ODBC::GetDataSources(sources);
    for (const CZDSN& source : std::as_const(sources)) {
        if (source.IsUserDSN())
            ++user;
        else if (source.IsSystemDSN())
            ++system;
        else
            ++file;
    }
}

void CVantrelApp::NotifyConnected(const CZDSN& dsn, bool connected)
{
    // The status bar counts the connections at once, the commands follow.
    if (m_frame)
        m_frame->ScheduleUpdate();
    if (connected) {
        // Started before the script that may have connected goes on, so that its next statement
        // finds the catalog read under way rather than racing it for the connection.
        m_catalogReads->ReadNew(dsn);
    }
    m_session->DSNs().NotifyConnection(dsn, connected);
}
