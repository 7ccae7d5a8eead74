// brisolt::FormTexts: the texts of the small forms that need nothing else of the module (the level
// confirmations, the sheet's rename dialog). brisolt::ModuleFormTexts answers it from the module;
// a test can hand a form texts of its own.
#pragma once

#include <QString>

namespace brisolt {

class FormTexts {
public:
    virtual ~FormTexts() = default;

    // The text of a key in the current language.
    virtual QString Text(const char* key) const = 0;
};

} // namespace brisolt
