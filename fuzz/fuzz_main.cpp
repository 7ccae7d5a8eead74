/*
 * Runs the targets that FUZZ_TARGET registers in a map keyed by name. Under QUILL_LIBFUZZER, the
 * FUZZ environment variable picks one target at initialization, and every fuzzer input goes to it.
 * Otherwise main replays each file under the given paths through the named target, in sorted
 * order, and then replays an empty input.
 */
#include "fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz {
std::map<std::string, TargetFn>& registry()
{
    // A function-local static is built on first use, so registrars running during other files'
    // static initialization find it ready whatever the initialization order.
    static std::map<std::string, TargetFn> targets;
    return targets;
}
} // namespace fuzz

#ifdef QUILL_LIBFUZZER

static fuzz::TargetFn g_target = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* name = std::getenv("FUZZ");
    auto it = name ? fuzz::registry().find(name) : fuzz::registry().end();
    // An unset or unknown FUZZ exits with code 2 before any input, so g_target is never null when
    // inputs arrive.
    if (it == fuzz::registry().end()) {
        std::fprintf(stderr, "Set FUZZ to one of:");
        for (const auto& t : fuzz::registry())
            std::fprintf(stderr, " %s", t.first.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    g_target = it->second;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target(data, size);
    return 0;
}

#else

// Replays every file of the given folders (or files) through one target.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET CORPUS...\n", argv[0]);
        return 2;
    }
    auto it = fuzz::registry().find(argv[1]);
    if (it == fuzz::registry().end()) {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        fs::path p(argv[i]);
        // Paths that are neither folders nor regular files are skipped silently.
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    files.push_back(e.path());
        } else if (fs::is_regular_file(p)) {
            files.push_back(p);
        }
    }
    // Sorting fixes the replay order, which directory iteration leaves unspecified.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        it->second(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // An empty input must be survivable by every target too.
    it->second(nullptr, 0);
    std::printf("%s: replayed %zu inputs\n", argv[1], files.size());
    return 0;
}

#endif
