// Shared by the data-store tests and their test modules.
#pragma once

#include <cstdint>

// first: a DataFixtureHook; the module then hands every message it receives to the hook and
// answers with the hook's result.
constexpr int DATA_FIXTURE_SET_HOOK = 9201;

using DataFixtureHook = int (*)(const char* module, int id, intptr_t first, intptr_t second);
