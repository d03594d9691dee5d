#include "shell/AppScriptConnections.h"

#include "shell/VantrelApp.h"
#include "ZDSN.h"

CAppScriptConnections::CAppScriptConnections(CVantrelApp& app, CZConnections& registry)
    : CRegistryConnections(registry), m_app(app)
{
}

bool CAppScriptConnections::Connect(const CZDSN& dsn)
{
    // The program's connect refuses a data source that is already connected; for a script that
    // is simply the wanted state.
    if (m_app.IsConnected(dsn))
        return true;
    return m_app.Connect(dsn, true);
}

bool CAppScriptConnections::Disconnect(const CZDSN& dsn)
{
    // The program's disconnect takes an empty descriptor for the active data source; a script
    // names its own.
    return dsn.IsValid() && m_app.Disconnect(dsn);
}

bool CAppScriptConnections::OfferLogin(const CZDSN& dsn)
{
    if (!dsn.IsValid() || m_app.Options().m_logInOut.m_openDB != 0)
        return false;
    return m_app.Connect(dsn, false) || m_app.IsConnected(dsn);
}
