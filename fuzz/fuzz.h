// One harness for every parser of outside input. A target is declared with
//   FUZZ_TARGET(name) { ... use data, size ... }
// in fuzz/targets/<name>.cpp, and gets a seed corpus in fuzz/corpus/<name>/.
// Built with g++ the harness replays a corpus (a CTest test per target); built with
// clang's libFuzzer (./scripts/fuzz NAME SECONDS) the target is chosen by the FUZZ variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzz {

using TargetFn = void (*)(const uint8_t* data, size_t size);

std::map<std::string, TargetFn>& registry();

struct Registrar {
    Registrar(const char* name, TargetFn fn) { registry()[name] = fn; }
};

} // namespace fuzz

#define FUZZ_TARGET(name)                                                         \
    static void fuzz_target_##name(const uint8_t* data, size_t size);            \
    static const ::fuzz::Registrar fuzz_registrar_##name(#name, fuzz_target_##name); \
    static void fuzz_target_##name(const uint8_t* data, size_t size)
