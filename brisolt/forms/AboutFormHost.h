// brisolt::AboutFormHost: what the About form asks while it is built: texts, the core (the
// customisation's contact block, the loaded modules' information blocks) and the log. The module's host
// (module/BrisoltHost.h) answers it.
#pragma once

#include <QString>

#include <cstdint>

struct CustomizationContacts;
struct ModuleInfoBuffer;

namespace brisolt {

class AboutFormHost {
public:
    virtual ~AboutFormHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    // 3125 to the core: the customisation's contact block; false when the core refused it.
    virtual bool ReadCustomizationContacts(CustomizationContacts& record) = 0;
    // 3075 and 3003 to the core: how many modules it lists (itself first), and their information
    // blocks written into the request's records.
    virtual void CountLoadedModules(int32_t& count) = 0;
    virtual void ReadModuleInfos(ModuleInfoBuffer& request) = 0;
    // A line of the module's log at the level (5 error) under the source's name.
    virtual void WriteLog(int level, const QString& source, const QString& text) = 0;
};

} // namespace brisolt
