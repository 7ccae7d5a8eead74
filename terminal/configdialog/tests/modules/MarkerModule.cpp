// A module whose library constructor leaves a marker file (path in QUILL_CONFIG_MARKER): it shows
// whether a file was ever loaded. Its information block carries version 3.1.4, build 9.
#include "common_data/ModuleInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

__attribute__((constructor)) static void leaveMarker()
{
    if (const char* path = std::getenv("QUILL_CONFIG_MARKER")) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fputs("loaded\n", file);
            std::fclose(file);
        }
    }
}

EXPORT int GetModuleInfo(void* info)
{
    ModuleInfo block;
    std::memset(&block, 0, sizeof(block));
    std::strcpy(block.m_code, "Test.Marker");
    std::strcpy(block.m_description, "Marker module");
    block.m_versionMajor = 3;
    block.m_versionMinor = 1;
    block.m_versionRevision = 4;
    block.m_interfaceVersion = MODULE_INTERFACE_VERSION;
    block.m_build = 9;
    if (info)
        std::memcpy(info, &block, sizeof(block));
    return 0;
}

EXPORT int Initialize(ModuleCallback, intptr_t, intptr_t)
{
    return 0;
}

EXPORT int ReceiveMessage(intptr_t, int, intptr_t, intptr_t)
{
    return 0;
}
