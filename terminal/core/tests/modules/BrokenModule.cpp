// Test modules with a missing export: FIXTURE_NO_INFO, FIXTURE_NO_INITIALIZE, FIXTURE_NO_RECEIVE;
// FIXTURE_UNDERSCORE exports only the names with a leading underscore.
#include "common_data/ModuleInterface.h"

#include <cstring>

// Makes each entry point an unmangled C symbol with default visibility, so it appears in the
// library's dynamic table.
#define EXPORT extern "C" __attribute__((visibility("default")))

#ifdef FIXTURE_UNDERSCORE
// With FIXTURE_UNDERSCORE every entry point gets a leading underscore, so none of the plain names
// is exported.
#define NAME(x) _##x
#else
#define NAME(x) x
#endif

[[maybe_unused]] static ModuleInfo makeInfo()
{
    ModuleInfo info;
    // Zeroing first leaves every field not set below at 0.
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.m_code, "Test.Broken");
    info.m_interfaceVersion = MODULE_INTERFACE_VERSION;
    return info;
}

#ifndef FIXTURE_NO_INFO
EXPORT int NAME(GetModuleInfo)(void* info)
{
    const ModuleInfo block = makeInfo();
    // A null block is passed over, and the call still answers 0.
    if (info)
        std::memcpy(info, &block, sizeof(block));
    return 0;
}
#endif

#ifndef FIXTURE_NO_INITIALIZE
EXPORT int NAME(Initialize)(ModuleCallback, intptr_t, intptr_t)
{
    return 0;
}
#endif

#ifndef FIXTURE_NO_RECEIVE
EXPORT int NAME(ReceiveMessage)(intptr_t, int, intptr_t, intptr_t)
{
    return 42;
}
#endif
