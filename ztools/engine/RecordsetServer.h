#pragma once

#include "plugins/PluginServer.h"

// The plug-in kernel's list in which plug-in modules register their plug-in objects, which create
// the observers of every script window. The kernel deletes the entries when it unloads modules.
class CZRecordsetServer : public CZPluginServer
{
public:
    CZPluginObject* GetObserver(int index) const { return GetAt(index); }
};
