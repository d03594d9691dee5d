// A module whose registration fails with a C++ exception after it has added its plug-in object.
// The object's class lives in the module, so deleting it after the module is gone would crash.
#include "plugins/PluginKernel.h"
#include "plugins/PluginObject.h"

#include <stdexcept>

namespace {

class CHalfRegistered : public CZPluginObject
{
public:
    CHalfRegistered() : CZPluginObject(QStringLiteral("Halb registriert")) {}
    bool CanBeRemoved() const override { return true; }
};

}

extern "C" __attribute__((visibility("default"))) CZPluginObject* VTLPRegister(CZPluginKernel& kernel)
{
    kernel.GetRecordsetServer().AddPlugin(new CHalfRegistered);
    throw std::runtime_error("registration failed");
}
