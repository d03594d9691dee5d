/*
 * Builds and wires one session's GUI-free objects: the connection service over the registry, the
 * script connections over that service, and the DSN manager's handlers pointing back at the
 * registry. Whether connect options follow the options manager is fixed at construction. It
 * decides both where the service takes its options and what LoadConnections hands the registry.
 * Connect dialogs are installed later and stay hooked in until the session ends.
 */
#include "session/WorkbenchSession.h"

#include "catalog/ConnectionService.h"
#include "workbench/RegistryConnections.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"
#include "plugins/PluginKernel.h"
#include "settings/OptionsManager.h"
#include "catalog/DSNManager.h"
#include "shell/ProgramMakros.h"

CWorkbenchSession::CWorkbenchSession(const CWorkbenchSessionOptions& options)
    : m_followOptions(options.followOptions), m_options(std::make_unique<COptionsManager>()), m_connections(std::make_unique<CZConnections>()),
      m_connectionService(std::make_unique<CConnectionService>(*m_connections)),
      m_scriptConnections(std::make_unique<CRegistryConnections>(*m_connectionService, options.user, options.password)),
      m_pluginKernel(std::make_unique<CZPluginKernel>())
{
    m_connectionService->SetPersistent(options.persistent);
    if (m_followOptions) {
        // The lambda captures this, so each call reads the options manager as it is at that
        // moment.
        m_connectionService->SetOptionsSource([this] { return CZConnectOptions::FromOptions(*m_options); });
    } else {
        CZConnectOptions connectOptions = m_connections->GetOptions();
        // Only the catalog flag is changed; the registry's other defaults stay as they are.
        connectOptions.keepCatalog = false;
        m_connections->SetOptions(connectOptions);
    }
    // The handlers capture a raw pointer to the registry, which is valid only until the destructor
    // replaces them with nullptr.
    CZConnections* registry = m_connections.get();
    DSNs().SetConnectionHandlers([registry](const CZDSN& dsn) { return registry->IsConnected(dsn); },
                                 [registry](const CZDSN& dsn) { registry->Disconnect(dsn); });
}

CWorkbenchSession::~CWorkbenchSession()
{
    // The DSN manager outlives every session; it must not ask a registry that is gone.
    DSNs().SetConnectionHandlers(nullptr, nullptr);
}

CDSNManager& CWorkbenchSession::DSNs() const
{
    return DSNManager();
}

void CWorkbenchSession::LoadConnections()
{
    if (m_followOptions)
        m_connections->SetOptions(CZConnectOptions::FromOptions(*m_options));
    m_connections->LoadConnections();
}

bool CWorkbenchSession::SetActiveDSN(const CZDSN& dsn)
{
    // Kept as $(.ActiveDSN) names it: one without a type of its own (a bare connect string) or
    // without a name is none.
    m_activeDSN = CZDSN();
    // The member was reset just before, so an empty string leaves the active DSN empty rather than
    // keeping the previous one.
    const QString shown = dsn.GetAsString();
    if (!shown.isEmpty())
        m_activeDSN.Create(shown);
    // The database is asked only when the DSN is connected; otherwise an empty DBMS name goes to
    // the macros.
    const CZDatabase* database = m_connections->IsConnected(dsn) ? m_connections->GetDatabase(dsn) : nullptr;
    return CProgramMakros::SetActiveDSN(dsn, database ? database->GetDBMSName() : QString());
}

void CWorkbenchSession::InstallConnectDialogs(CZConnectUI& login, CDatabase::DriverPrompt& prompt,
                                              KELV::ODBC::CZDSNChooser& chooser, std::shared_ptr<void> owner)
{
    // The old hooks end before the new ones are emplaced with the same setters, and before the new
    // owner replaces the old one.
    m_chooserHook.reset();
    m_driverPromptHook.reset();
    m_connections->SetConnectUI(&login);
    // Keeps the dialog object alive. The member is declared before the registry, so it is
    // destroyed after the registry and the hooks that point at it.
    m_connectDialogs = std::move(owner);
    // The driver manager here has neither a connect dialog nor a data source chooser.
    m_driverPromptHook.emplace(&CDatabase::SetDriverPrompt, &CDatabase::GetDriverPrompt, &prompt);
    m_chooserHook.emplace(&KELV::ODBC::SetDSNChooser, &KELV::ODBC::GetDSNChooser, &chooser);
}
