// A shared library without the registration entry point.
extern "C" __attribute__((visibility("default"))) int VTLPSomethingElse()
{
    return 42;
}
