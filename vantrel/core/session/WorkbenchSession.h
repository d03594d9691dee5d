#pragma once

#include "ZDSN.h"
#include "ZDataSources.h"
#include "engine/ScopedHook.h"
#include "odbc/Database.h"

#include <QString>

#include <memory>
#include <optional>

class CConnectionService;
class CDSNManager;
class COptionsManager;
class CRegistryConnections;
class CZConnectUI;
class CZConnections;
class CZPluginKernel;

// What tells the programs' sessions apart. The defaults are the desktop's.
struct CWorkbenchSessionOptions
{
    // The login script connects use before the remembered one (vtlsl: VTL_UID/VTL_PWD). The
    // caller clears its copy of the password once the session is built.
    QString user;
    QString password;
    // Connects and connection tests write the remembered products and logins.
    bool persistent = true;
    // Connect options follow the program's options, taken anew before each connect. Without,
    // the registry keeps its defaults and reads no catalog cache: a script run shows no tree.
    bool followOptions = true;
};

// The GUI-free objects of one program run, wired once for the desktop and vtlsl alike: the
// options, the connection registry, the connection service over it, the script connections over
// that, the plug-in kernel, and the connect dialogs a desktop lends. Members go in the reverse
// order they were built; the hooks into process-wide places go first. Script windows and runs
// use the connections and the kernel, so they must be gone before the session.
class CWorkbenchSession
{
public:
    explicit CWorkbenchSession(const CWorkbenchSessionOptions& options = CWorkbenchSessionOptions());
    ~CWorkbenchSession();
    CWorkbenchSession(const CWorkbenchSession&) = delete;
    CWorkbenchSession& operator=(const CWorkbenchSession&) = delete;

    COptionsManager& Options() const { return *m_options; }
    CZConnections& Connections() const { return *m_connections; }
    CConnectionService& ConnectionService() const { return *m_connectionService; }
    // What script windows and vtlsl runs connect through: the registry, never the login dialog.
    CRegistryConnections& ScriptConnections() const { return *m_scriptConnections; }
    CZPluginKernel& PluginKernel() const { return *m_pluginKernel; }
    // The hub that hears of connects and disconnects; it asks the registry which are open.
    CDSNManager& DSNs() const;

    // Reads the remembered logins, with the program's connect options when the session follows them.
    void LoadConnections();

    // The data source the program's commands act on. $(.ActiveDSN) and $(.DBMS) show it to
    // scripts; the name of its database system only while it is connected. True when the macro
    // holds it.
    bool SetActiveDSN(const CZDSN& dsn);
    const CZDSN& GetActiveDSN() const { return m_activeDSN; }

    // The dialogs of connecting (login, a driver's missing values, the data source chooser), kept
    // and hooked in until the session goes. `Dialogs` implements the three interfaces.
    template <typename Dialogs>
    void SetConnectDialogs(std::unique_ptr<Dialogs> dialogs)
    {
        Dialogs& used = *dialogs;
        InstallConnectDialogs(used, used, used, std::shared_ptr<void>(std::move(dialogs)));
    }

private:
    void InstallConnectDialogs(CZConnectUI& login, CDatabase::DriverPrompt& prompt,
                               KELV::ODBC::CZDSNChooser& chooser, std::shared_ptr<void> owner);

    bool m_followOptions;
    std::unique_ptr<COptionsManager> m_options;
    // Outlives the registry and the hooks that point at it.
    std::shared_ptr<void> m_connectDialogs;
    std::unique_ptr<CZConnections> m_connections;
    std::unique_ptr<CConnectionService> m_connectionService;
    std::unique_ptr<CRegistryConnections> m_scriptConnections;
    std::unique_ptr<CZPluginKernel> m_pluginKernel;
    CZDSN m_activeDSN;
    std::optional<CZScopedHook<CDatabase::DriverPrompt>> m_driverPromptHook;
    std::optional<CZScopedHook<KELV::ODBC::CZDSNChooser>> m_chooserHook;
};
