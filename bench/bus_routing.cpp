// Cost of the bus: one routed send to a module component and one broadcast to four modules,
// beside a plain indirect call of the same module entry. The routed send must stay within 5x of
// the indirect call.
#include "terminal/core/Core.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

struct Bus {
    Bus()
    {
        for (int i = 0; i < 4; ++i)
            core.Modules().LoadModule(QStringLiteral(QUILL_TEST_MODULE_DIR "/libFixtureA.so"), nullptr);
        core.InitializeModules(coreModuleCallback);
        core.RegisterModuleComponents(0, nullptr);
        intptr_t handles[1] {};
        ComponentQuery query {};
        std::strcpy(query.id.interfaceName, "TESTCOMP");
        query.count = 1;
        query.handles = handles;
        core.ProcessMessage(core.Handle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query), 0);
        component = handles[0];
        entry = core.Modules().At(0)->ReceiveEntry();
    }
    CCore core;
    intptr_t component = 0;
    ReceiveMessageFn entry = nullptr;
};

Bus& bus()
{
    static Bus instance;
    return instance;
}

constexpr int kMessage = 5600; // reaches the module's own dispatcher, which does nothing with it

void BM_IndirectCall(benchmark::State& state)
{
    ReceiveMessageFn volatile entry = bus().entry;
    for (auto _ : state)
        benchmark::DoNotOptimize(entry(0, kMessage, 1, 2));
}
BENCHMARK(BM_IndirectCall);

void BM_RoutedSend(benchmark::State& state)
{
    const intptr_t target = bus().component;
    for (auto _ : state)
        benchmark::DoNotOptimize(coreModuleCallback(target, kMessage, 1, 2));
}
BENCHMARK(BM_RoutedSend);

void BM_BroadcastToFourModules(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bus().core.Modules().Broadcast(kMessage, 1, 2));
}
BENCHMARK(BM_BroadcastToFourModules);

// Prints the ratio after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.benchmark_name() == "BM_IndirectCall")
                indirect = run.GetAdjustedCPUTime();
            if (run.benchmark_name() == "BM_RoutedSend")
                routed = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double indirect = 0;
    double routed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.indirect > 0 && reporter.routed > 0) {
        const double ratio = reporter.routed / reporter.indirect;
        std::printf("routed send / indirect call: %.2fx (limit 5x) %s\n", ratio, ratio <= 5.0 ? "OK" : "OVER");
        return ratio <= 5.0 ? 0 : 1;
    }
    return 0;
}
