// A module whose registration cannot create its plug-in object.
class CZPluginKernel;
class CZPluginObject;

extern "C" __attribute__((visibility("default"))) CZPluginObject* VTLPRegister(CZPluginKernel&)
{
    return nullptr;
}
