// Messages a test sends to the translating test modules.
#pragma once

// first: pointer to int; the module writes how often its translation service announced a new
// language (LocalizationLanguageUpdated).
constexpr int FIXTURE_LANGUAGE_UPDATES = 9101;
// first: key (8-bit text), second: pointer to QString; the module's translation of the key.
constexpr int FIXTURE_TRANSLATE = 9102;
// first: pointer to int[3]; the raw module writes changed and noFile of the last 3115 it
// received and how many it received.
constexpr int FIXTURE_LAST_LANGUAGE_RECORD = 9103;
