// Shared by the test modules and the tests: the message a test sends to hand a module its recorder.
#pragma once

#include <cstdint>

// first: a Recorder function; the module then reports every message it receives.
constexpr int FIXTURE_SET_RECORDER = 9001;
// first: pointer to int; the module writes the number of components it registered.
constexpr int FIXTURE_REGISTER_AGAIN = 9002;

using FixtureRecorder = void (*)(const char* module, intptr_t handle, int id, intptr_t first, intptr_t second);
