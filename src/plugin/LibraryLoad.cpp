// Start-up and release of the library as the dynamic loader loads and unloads it.
//
// This object is linked after every library of the module, so its initializer runs after
// theirs (the loader runs initializers in link order): start-up finds their data ready.
#include "ModuleLifecycle.h"

namespace {

__attribute__((constructor)) void loadLibrary()
{
    module::startUp();
}

__attribute__((destructor)) void unloadLibrary()
{
    module::unload();
}

} // namespace
