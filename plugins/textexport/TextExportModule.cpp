// The module's entry points: the registration of the plug-in object and the module version.
#include "TextExportPlugin.h"
#include "plugins/PluginKernel.h"

#include <new>

extern "C" __attribute__((visibility("default"))) CZPluginObject* VTLPRegister(CZPluginKernel& kernel)
{
    CTextExportPlugin* object = new (std::nothrow) CTextExportPlugin;
    if (object)
        kernel.GetRecordsetServer().AddPlugin(object); // the kernel's list owns it from here
    return object;
}

extern "C" __attribute__((visibility("default"))) void VTLPGetVersion(int* major, int* minor, int* patch, int* build)
{
    *major = VTL_VERSION_MAJOR;
    *minor = VTL_VERSION_MINOR;
    *patch = VTL_VERSION_PATCH;
    *build = VTL_VERSION_TWEAK;
}
