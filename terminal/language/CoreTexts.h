// The core's own texts (context "CoreTranslate"): the configuration dialogs' words and the
// month names of the date formatting service, with their English defaults.
#pragma once

#include "terminal/language/Translator.h"

#include <QString>

#include <vector>

namespace Core {

inline constexpr const char* CORE_TRANSLATE_CONTEXT = "CoreTranslate";

// The 55 texts in registration order.
const std::vector<TranslationEntry>& coreTexts();
void registerCoreTexts(CTranslator& translator);

// The translator that core lookups read (the language service sets it; null: none).
void setCoreTranslator(CTranslator* translator);
CTranslator* coreTranslator();

// The text of a key in "CoreTranslate": the key itself (local 8-bit) when the translator has
// nothing for it. Without any translator the English default is used.
QString translateCoreText(const char* key);

} // namespace Core
