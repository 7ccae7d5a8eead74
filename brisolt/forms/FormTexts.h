// brisolt::FormTexts: the texts of the small forms that need nothing else of the module (the level
// confirmations, the sheet's rename box, the message that no dealing component answered). The
// module's host (module/BrisoltHost.h) answers it; the tests' own is tests/FakeFormTexts.h.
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
