#pragma once

#include "ZDSN.h"
#include "engine/ScopedHook.h"
#include "settings/OptionsManager.h"
#include "shell/SettingsStore.h"
#include "session/WorkbenchSession.h"
#include "ui/CommandLineInfo.h"
#include "ui/WinAppEx.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCatalogReads;
class CMainFrame;
class CZConnectionInfo;
class CScriptDocument;
class CConnectionService;
class CSqlSnippetManager;
class CRegistryConnections;
class CZConnections;
class CZDesktopConnectUI;
class CZPluginKernel;
class CUpdateChecker;
class CZQtUserInterface;
class CZQtPathPicker;
class CZPathPicker;
class CZUserInterface;
class QSplashScreen;
class QTranslator;

// The Vantrel program: starts and stops its services in a fixed order and offers the small
// services the rest of the program calls (active data source, connect, disconnect, new query).
//
// Connections and plug-ins are reached only through the virtual steps marked "registry" and
// "plug-ins" below: each is one call into the connection registry or the plug-in kernel.
class CVantrelApp : public CZWinAppEx
{
    Q_OBJECT
public:
    // The arguments after the program name.
    explicit CVantrelApp(const QStringList& arguments);
    ~CVantrelApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    bool DeclareMakros() override;
    bool DeleteMakros() override;
    QString GetHomepage() const override;
    QString GetContactPage() const;

    // Application services.
    bool DeclareContextMakros(bool declare);
    bool SetActiveDSN(const CZDSN& dsn);
    CZDSN GetActiveDSN(bool parse) const;
    // "Mit Datenquelle verbinden...": the login dialog for the active data source, started from
    // its remembered login; on OK the login is remembered and the data source connected with it.
    bool ConnectWithLogin();
    // "Aktualisieren": the active connection reads its catalog anew; views and panes hear hint 0.
    void RefreshCatalog();
    CZDocument* NewQuery(const CZDSN& dsn, const QString& text, bool flag);

    // The close request of the main window: asks whether to cancel each run, then about open
    // connections, then about each modified script; false keeps it open. With runs to stop it
    // answers false, stops them and closes the main window again once they have ended.
    bool QueryCloseFrame();
    // Window placement and layout into the settings store (nothing with "noregistry").
    void SaveFrameState();
    void OnFileOpen();
    // A script file opened in a window of its own; null when it cannot be read.
    CZDocument* OpenDocumentFile(const QString& path);
    void ShowAbout();
    // From the menu (interactive) or at start; an empty feed address is told only when interactive.
    void CheckForUpdates(bool interactive);

    // Registry: the number of open connections.
    virtual int GetOpenConnectionCount() const;
    // Registry: the DBMS name of an open connection, empty when not connected.
    virtual QString GetDBMSName(const CZDSN& dsn) const;
    // The counts for the status bar (the DSN manager's lists once it exists).
    virtual void GetDataSourceCounts(int& user, int& system, int& file) const;

    CSettingsStore& Settings() { return m_settings; }
    COptionsManager& Options() { return m_session->Options(); }
    CSqlSnippetManager& Snippets() const { return *m_snippets; }
    const CZCommandLineInfo& CommandLine() const { return m_commandLine; }
    bool IsNoRegistry() const { return m_noRegistry; }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    CUpdateChecker* UpdateChecker() const { return m_updateChecker.get(); }
    const QString& GetConfigDir() const { return m_configDir; }
    // The connections, the plug-ins and the options live as long as the program object; every
    // script window of the frame uses them, so the frame goes first.
    CWorkbenchSession& Session() const { return *m_session; }
    CZConnections& Connections() const { return m_session->Connections(); }
    CConnectionService& ConnectionService() const { return m_session->ConnectionService(); }
    CZPluginKernel& PluginKernel() const { return m_session->PluginKernel(); }
    // What the script windows run against: the registry, without the login dialog.
    CRegistryConnections& ScriptConnections() const { return m_session->ScriptConnections(); }
    // Catalog reads on workers: after every connect, for "Aktualisieren" and the schema browser.
    CCatalogReads& CatalogReads() const { return *m_catalogReads; }
    // The steps of start-up and shutdown as they ran, for the log and for tests.
    const QStringList& GetStepLog() const { return m_steps; }

    // Settings store: the section of the program's own values and the key of the update feed.
    static QString SettingsSection() { return QStringLiteral("Settings"); }
    static QString MakrosSection() { return QStringLiteral("Makros"); }
    static QStringList ContextMakros();
    static QString ScriptDocString();

    // Where the settings store lives; empty: the user's usual place. For tests and portable use.
    void SetSettingsFile(const QString& file) { m_settingsFile = file; }
    // Without a splash window (tests).
    void SetShowSplash(bool show) { m_showSplash = show; }

protected:
    void Step(const QString& name);

    // Start-up steps, in their order.
    virtual void OpenSettingsStore();
    virtual void ParseCommandLine();
    virtual void InitToolkit();
    virtual bool CreateDocTemplate();
    virtual bool CreateMainFrame();
    virtual void ShowSplash();
    virtual void LoadEditorComponent();
    virtual void LoadOptions();
    // Registry: read the remembered connections.
    virtual void LoadConnections();
    virtual void LoadSnippets();
    // Plug-ins: load the modules of the "plugins" section.
    virtual void LoadPlugins();
    virtual bool ProcessShellCommand();
    virtual void RestoreWindowPlacement();
    virtual void ReloadViewOptions();
    virtual void StartUpdateChecker();

    // Shutdown steps, in their order.
    // Registry: write the remembered connections.
    virtual void SaveConnections();
    virtual void SaveOptions();
    // Plug-ins: unload every module.
    virtual void UnloadPlugins();
    virtual void StopUpdateChecker();

    // The login dialog over the main window; false when the user cancelled.
    virtual bool EditLogin(CZConnectionInfo& entry);
    // After each connect and disconnect of the connection service: the DSN manager tells its
    // observers.
    virtual void NotifyConnected(const CZDSN& dsn, bool connected);
    // Snippets: how many the snippet manager holds.
    virtual int GetSnippetCount() const;

    // The directory after "cd", or the stored one, or the default; created when missing.
    QString ResolveConfigDir();

private:
    CZDocument* OpenScript(const QString& path, bool visible);
    // Qt's own dialogs and key names in German, whatever the system's language.
    void InstallTranslations();
    void CloseScriptWindows();

    QStringList m_arguments;
    CZCommandLineInfo m_commandLine;
    CSettingsStore m_settings;
    QString m_settingsFile;
    std::unique_ptr<CSqlSnippetManager> m_snippets;
    QString m_configDir;
    bool m_noRegistry = false;
    bool m_showSplash = true;
    bool m_optionsLoaded = false;
    bool m_connectionsLoaded = false;
    bool m_pluginsLoaded = false;
    bool m_contextDeclared = false;
    bool m_makrosDeclared = false;
    // Every question of the program's end was answered; it waits for the stopped runs.
    bool m_quitAgreed = false;
    // Installed until the session has gone: its end may still have something to tell.
    std::unique_ptr<CZQtUserInterface> m_userInterface;
    std::optional<CZScopedHook<CZUserInterface>> m_userInterfaceHook;
    std::unique_ptr<CZQtPathPicker> m_pathPicker;
    std::optional<CZScopedHook<CZPathPicker>> m_pathPickerHook;
    std::unique_ptr<CWorkbenchSession> m_session;
    // Catalog reads after a connect and for "Aktualisieren", on workers; they end before the session.
    std::unique_ptr<CCatalogReads> m_catalogReads;
    // Shows its dialogs over the frame; the session owns it.
    CZDesktopConnectUI* m_connectUI = nullptr;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CUpdateChecker> m_updateChecker;
    QPointer<QSplashScreen> m_splash;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_steps;
};
