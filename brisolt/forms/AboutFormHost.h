// brisolt::AboutFormHost: what the About form asks while it is built: texts, the core (the
// contact block and the module information blocks) and the log. brisolt::ModuleAboutFormHost
// answers it from the module.
#pragma once

#include <QString>

class CCoreModuleWrapper;
class CModule;

namespace brisolt {

class AboutFormHost {
public:
    virtual ~AboutFormHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    // The bus, for the log.
    virtual CModule& Bus() = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
};

} // namespace brisolt
