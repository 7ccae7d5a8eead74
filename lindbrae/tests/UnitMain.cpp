// The module object of the static-library tests: built once, services created, no bus.
#include "TestSupport.h"

CLindbraeModule& testModule()
{
    static CLindbraeModule* module = [] {
        ensureApplication();
        auto* m = new CLindbraeModule;
        m->FillModuleInfo();
        m->CreateServices(true);
        return m;
    }();
    return *module;
}

CModule* getModuleInstance()
{
    return &testModule();
}
