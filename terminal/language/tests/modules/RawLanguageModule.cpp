// A bare test module (no module base) that keeps the last language record it received, so a
// test can see both fields of 3115.
#include "TranslatingModule.h"

#include "common_data/CoreMessages.h"

#include <cstring>

namespace {
LanguageChangeRecord g_last {-1, -1};
int g_count = 0;
}

extern "C" __attribute__((visibility("default"))) int GetModuleInfo(void* buffer)
{
    ModuleInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.m_code, "Test.RawLanguage");
    info.m_interfaceVersion = 2;
    std::memcpy(info.m_translationContext, FIXTURE_CONTEXT, sizeof(FIXTURE_CONTEXT) - 1);
    std::memcpy(buffer, &info, sizeof(info));
    return 0;
}

extern "C" __attribute__((visibility("default"))) int Initialize(ModuleCallback, intptr_t, intptr_t)
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int ReceiveMessage(intptr_t, int id, intptr_t first, intptr_t)
{
    if (id == MSG_LANGUAGE_CHANGED && first) {
        std::memcpy(&g_last, reinterpret_cast<const void*>(first), sizeof(g_last));
        ++g_count;
    } else if (id == FIXTURE_LAST_LANGUAGE_RECORD && first) {
        auto* out = reinterpret_cast<int*>(first);
        out[0] = g_last.changed;
        out[1] = g_last.noFile;
        out[2] = g_count;
    }
    return 0;
}
