// The shared GUI code (forms, font model) reaches its module through getModuleInstance, which
// the plug-in defines; in these tests it answers the fixture's module.
#include "TestApp.h"

#include "common_data/Module.h"

CModule*& testModuleInstance()
{
    static CModule* module = nullptr;
    return module;
}

CModule* getModuleInstance()
{
    return testModuleInstance();
}
