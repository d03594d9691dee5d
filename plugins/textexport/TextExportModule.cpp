// The module's version; the plug-in objects themselves follow.
extern "C" __attribute__((visibility("default"))) void VTLPGetVersion(int* major, int* minor, int* patch, int* build)
{
    *major = VTL_VERSION_MAJOR;
    *minor = VTL_VERSION_MINOR;
    *patch = VTL_VERSION_PATCH;
    *build = VTL_VERSION_TWEAK;
}
