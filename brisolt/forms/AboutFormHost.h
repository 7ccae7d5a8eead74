// brisolt::AboutFormHost: what the About form asks while it is built: texts, the core (the
// contact block and the module information blocks) and the log. The module's host
// (module/BrisoltHost.h) answers it.
#pragma once

#include <QString>

class CCoreModuleWrapper;

namespace brisolt {

class AboutFormHost {
public:
    virtual ~AboutFormHost() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
    virtual CCoreModuleWrapper* GetCoreWrapper() = 0;
    // A line of the module's log at the level (5 error) under the source's name.
    virtual void Log(int level, const QString& source, const QString& text) = 0;
};

} // namespace brisolt
