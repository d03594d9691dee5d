#pragma once

#include "catalog/RegistryConnections.h"

class CVantrelApp;

// The script windows' view of the registry inside the desktop program: CONNECT and DISCONNECT of
// a script take the program's own connect and disconnect, so they remember the product, save the
// registry and ask before disconnecting exactly like the menu commands do.
class CAppScriptConnections : public CRegistryConnections
{
public:
    CAppScriptConnections(CVantrelApp& app, CZConnections& registry);

    bool Connect(const CZDSN& dsn) override;
    bool Disconnect(const CZDSN& dsn) override;
    // With the login option "Standard" the login dialog, as the schema browser's connect shows it.
    bool OfferLogin(const CZDSN& dsn) override;

private:
    CVantrelApp& m_app;
};
