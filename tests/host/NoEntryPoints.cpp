// A shared library that is not the plug-in: it has none of the entry points.
extern "C" __attribute__((visibility("default"))) int kadroNotAPlugin()
{
    return 42;
}
