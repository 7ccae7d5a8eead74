// The texts of the shared controls that every deliverable compiles in (the box of a link the
// desktop could not open, the names a screen reader reads of shared views and menus), in a
// translation context of their own, "CTranslateCommon". The core hands their English defaults
// to its translator with its own texts; a language file of that zone translates them.
//
//   box->setWindowTitle(Common::commonText("cm0001"));   // "Link not opened" or its translation
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace Common {

inline constexpr const char* COMMON_TRANSLATE_CONTEXT = "CTranslateCommon";

// (text identifier, English default), in the order they are registered.
const std::vector<std::pair<const char*, const char*>>& commonDefaultTexts();

// The current language's text of the identifier; the English default while no translator knows
// it (a program without the core's translator, a test); the identifier for an unknown one.
QString commonText(const char* key);

} // namespace Common
