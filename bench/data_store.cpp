// Propagation of one new-data message from a base item to N derived items, each with one
// subscriber: the time per derived item for N = 100, 1,000 and 10,000, and the ratio of the
// 10,000 figure to the 100 figure (the target is at most 2).
//
// The work per derived item does not grow with N; what does is the cost of reaching 10,000
// items' memory (about 16 MB). Items sit in 2 MB blocks and a pass fetches the next items early,
// which keeps the ratio near 1.9 on an 8-core Xeon under load.
#include "common_data/DataStoreMessages.h"
#include "common_data/SharedHelpers.h"
#include "terminal/data/FxCoreData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr intptr_t kOwner = 0x100;
constexpr intptr_t kSubscriber = 0x200;
constexpr intptr_t kCore = 0x300;

int32_t g_calculations = 0;
int64_t g_deliveries = 0;

int32_t calculate(int32_t, int32_t)
{
    ++g_calculations;
    return 0;
}

// A bus with one owner and one subscriber answered in place: every message costs a call.
class BenchHost : public DataStoreHost {
public:
    int Send(intptr_t target, int id, intptr_t first, intptr_t second) override
    {
        if (target == kSubscriber) {
            if (id == MSG_ITEM_NEW_DATA)
                ++g_deliveries;
            return 0;
        }
        if (target != kOwner)
            return 0;
        switch (id) {
        case MSG_ITEM_ASK_CREATE_MODE:
            *reinterpret_cast<int32_t*>(first) = 1;
            return 0;
        case MSG_ITEM_ASK_BASE_ITEM: {
            auto* request = reinterpret_cast<ItemRequest*>(first);
            request->user = ++m_nextUser;
            request->calculate = reinterpret_cast<intptr_t>(&calculate);
            entries.emplace_back();
            std::memset(static_cast<void*>(&entries.back()), 0, sizeof(OwnerInputEntry));
            entries.back().item = 1;
            m_inputs[request->user] = &entries.back();
            return 0;
        }
        case MSG_ITEM_GET_INPUT_COUNT:
            *reinterpret_cast<int32_t*>(second) = 1;
            return 0;
        case MSG_ITEM_GET_INPUTS: {
            auto* list = reinterpret_cast<InputListRecord*>(second);
            reinterpret_cast<OwnerInputEntry**>(list->entries)[0] = m_inputs[int32_t(first)];
            return 0;
        }
        default:
            return 0;
        }
    }
    intptr_t CoreHandle() const override { return kCore; }
    ModuleCallback Callback() const override { return nullptr; }
    bool Stopping() const override { return false; }
    bool SavingFlag() const override { return false; }

    std::deque<OwnerInputEntry> entries;

private:
    int32_t m_nextUser = 0;
    std::map<int32_t, OwnerInputEntry*> m_inputs;
};

struct Graph {
    std::unique_ptr<CFxCoreData> store;
    intptr_t base = 0;
};

Graph makeGraph(int derivedCount)
{
    Graph graph;
    graph.store = std::make_unique<CFxCoreData>(std::make_unique<BenchHost>());
    // Made in restore mode, so that no merged state is asked for while the graph grows.
    SavingStateRecord restore {1, 0};
    graph.store->Dispatch(MSG_SAVING_STATE, reinterpret_cast<intptr_t>(&restore), 0);
    auto record = std::make_unique<CreateItemRecord>();
    for (int i = 0; i < derivedCount; ++i) {
        std::memset(static_cast<void*>(record.get()), 0, sizeof(CreateItemRecord));
        record->owner = kOwner;
        copyQStringToUtf16Bounded(record->descriptor.name, 255, QStringLiteral("EURUSD"));
        copyCString(record->descriptor.priceType, sizeof record->descriptor.priceType, "Middle");
        record->descriptor.period = 'I';
        record->descriptor.first = 5;
        graph.store->Dispatch(MSG_ITEM_CREATE, reinterpret_cast<intptr_t>(record.get()), 0);
        SubscriberIdentity subscriber {kSubscriber, i + 1};
        graph.store->Dispatch(MSG_ITEM_SUBSCRIBE, record->item, reinterpret_cast<intptr_t>(&subscriber));
    }
    SavingStateRecord done {0, 1};
    graph.store->Dispatch(MSG_SAVING_STATE, reinterpret_cast<intptr_t>(&done), 0);
    for (intptr_t handle : graph.store->Handles())
        if (graph.store->Find(handle)->Kind() == ITEM_KIND_BASE)
            graph.base = handle;
    return graph;
}

std::map<int64_t, double> g_perItem; // derived count -> nanoseconds per derived item

void BM_PropagateNewData(benchmark::State& state)
{
    const int count = int(state.range(0));
    Graph graph = makeGraph(count);
    ChangeRecord change {0, 0, 0};
    g_deliveries = 0;
    for (auto _ : state)
        graph.store->Dispatch(MSG_ITEM_NEW_DATA, graph.base, reinterpret_cast<intptr_t>(&change));
    if (g_deliveries != int64_t(count) * int64_t(state.iterations()))
        state.SkipWithError("a subscriber missed its data");
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["ns_per_item"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PropagateNewData)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the per-item figures and the ratio after the runs.
class PerItemReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const auto slash = run.benchmark_name().rfind('/');
            const int64_t count = std::stoll(run.benchmark_name().substr(slash + 1));
            const double seconds = run.real_accumulated_time; // over every iteration
            g_perItem[count] = seconds * 1e9 / (double(run.iterations) * double(count));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    PerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [count, ns] : g_perItem)
        std::printf("derived items %6lld: %8.1f ns per item\n", static_cast<long long>(count), ns);
    if (g_perItem.count(100) && g_perItem.count(10000) && g_perItem[100] > 0)
        std::printf("ratio 10,000 / 100: %.2f (target at most 2)\n", g_perItem[10000] / g_perItem[100]);
    benchmark::Shutdown();
    return 0;
}
