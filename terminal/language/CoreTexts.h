// The core's own texts (context "CoreTranslate"): the configuration dialogs' words and the
// month names of the date formatting service, with their English defaults; the texts of the
// core's own boxes beyond them; and the shared controls' texts (context "CTranslateCommon"),
// which the core registers for every deliverable.
#pragma once

#include "terminal/language/Translator.h"

#include <QString>

#include <vector>

namespace Core {

inline constexpr const char* CORE_TRANSLATE_CONTEXT = "CoreTranslate";

// The 53 texts in registration order.
const std::vector<TranslationEntry>& coreTexts();
// The texts of the core's own boxes (the configuration dialog's refusals, the missing main
// window), in "CoreTranslate" after the 53.
const std::vector<TranslationEntry>& coreMessageTexts();
// The shared controls' texts in "CTranslateCommon".
const std::vector<TranslationEntry>& commonTexts();
// Registers the 53, the core's box texts and the shared controls' texts, in that order.
void registerCoreTexts(CTranslator& translator);

// The translator that core lookups read (the language service sets it; null: none).
void setCoreTranslator(CTranslator* translator);
CTranslator* coreTranslator();

// The text of a key in "CoreTranslate": the key itself (local 8-bit) when the translator has
// nothing for it. Without any translator the English default is used.
QString translateCoreText(const char* key);

} // namespace Core
