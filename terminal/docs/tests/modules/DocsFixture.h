// Shared by the document-service tests and their test modules.
#pragma once

#include <cstdint>

// first: a DocsFixtureHook; the module then hands every message it receives to the hook and
// answers with the hook's result.
constexpr int DOCS_FIXTURE_SET_HOOK = 9101;

using DocsFixtureHook = int (*)(const char* module, int id, intptr_t first, intptr_t second);
