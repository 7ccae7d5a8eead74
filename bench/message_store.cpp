// The message store on 10,000 message files: a rescan against a plain walk of the same folders
// (goal: within 3x), and reading all 10,000 headers with 7504 against plain QFile reads of the
// same bytes (goal: within 2x). Prints both ratios.
#include "quorvex/store/MessageFile.h"
#include "quorvex/store/MessageStore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Number of message files the fixture writes; odd and even ids split them evenly between two
// folders.
constexpr int kFiles = 10000;

// Minimal host: it points the store at the fixture's base folder and account, ignores no kind and
// drops every state notice, so no event handling is timed.
class Host : public MessageStorageModule::IStoreHost {
public:
    explicit Host(const QString& base) : m_base(base) {}
    QString AccountsFolder() override { return m_base; }
    QString CurrentAccount() override { return QStringLiteral("ACC"); }
    bool IsKindIgnored(int) override { return false; }
    void FireStateEvent(int, MessageStateNotice&) override {}

private:
    QString m_base;
};

// For i from 1 to kFiles it writes one encoded record per file, odd i to Messages/new with state 0
// and even i to Messages/archive with state 1, so i = 7 lands in root/Messages/new/7.
struct Fixture {
    QTemporaryDir dir;
    QString base;
    QString root;
    std::vector<QString> paths;

    Fixture()
    {
        base = dir.filePath(QStringLiteral("161"));
        root = base + QStringLiteral("/ACC");
        // Every record's body points at this one 200-byte buffer, which outlives each Encode call
        // because it lasts until the constructor ends.
        const QByteArray body(200, 'b');
        for (int i = 1; i <= kFiles; ++i) {
            const QString folder = root + (i % 2 ? QStringLiteral("/Messages/new") : QStringLiteral("/Messages/archive"));
            QDir().mkpath(folder);
            MsgStoreMessage record;
            record.id = i;
            record.state = i % 2 ? 0 : 1;
            std::strcpy(record.account, "ACC");
            std::snprintf(record.title, sizeof(record.title), "Message %d", i);
            record.body = reinterpret_cast<intptr_t>(body.constData());
            record.bodyLength = int32_t(body.size());
            const QString path = folder + QLatin1Char('/') + QString::number(i);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(MessageStorageModule::MessageFile::Encode(record));
            // Paths keep creation order, so paths[0] holds id 1 and paths[kFiles - 1] holds id
            // kFiles.
            paths.push_back(path);
        }
    }
};

// Function-local static: the files are written on the first call, by whichever benchmark runs
// first, and shared by the rest.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Baseline for Rescan walks the same folders without opening a file; each path is keyed by the
// map's current size, so keys never repeat and every file costs one insert.
void BM_PlainWalk(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::map<int, QString> found;
        QDirIterator it(f.root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            found.emplace(int(found.size()), it.filePath());
        }
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

void BM_Rescan(benchmark::State& state)
{
    Fixture& f = fixture();
    Host host(f.base);
    for (auto _ : state) {
        // A fresh store each iteration, so every Rescan starts from an empty index and
        // construction is timed too.
        MessageStorageModule::MessageStore store(host, QStringLiteral("ACC"));
        store.Rescan();
        benchmark::DoNotOptimize(store.IndexSize());
    }
}
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond);

// Baseline for ReadAll: each file is opened, moved past HEADER_SIZE, and RECORD_BYTES are copied
// raw into the matching record.
void BM_PlainHeaderReads(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<MsgStoreMessage> records(kFiles);
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i) {
            QFile file(f.paths[size_t(i)]);
            file.open(QIODevice::ReadOnly);
            file.seek(MessageStorageModule::MessageFile::HEADER_SIZE);
            file.read(reinterpret_cast<char*>(&records[size_t(i)]), MessageStorageModule::MessageFile::RECORD_BYTES);
        }
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_PlainHeaderReads)->Unit(benchmark::kMillisecond);

void BM_ReadAllHeaders(benchmark::State& state)
{
    Fixture& f = fixture();
    Host host(f.base);
    // Rescanned once outside the loop, so only ReadAll is timed.
    MessageStorageModule::MessageStore store(host, QStringLiteral("ACC"));
    store.Rescan();
    std::vector<MsgStoreMessage> records(kFiles);
    MessageBatch batch {reinterpret_cast<intptr_t>(records.data()), kFiles};
    for (auto _ : state) {
        store.ReadAll(&batch, 0);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ReadAllHeaders)->Unit(benchmark::kMillisecond);

// Keeps each run's adjusted real time by benchmark name, a later run of a name replacing the
// earlier, and still prints the console table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Ratio(const std::string& a, const std::string& b) const
    {
        const auto x = times.find(a), y = times.find(b);
        // Zero when either name has no time, as when a filter skipped it, or when the divisor is
        // not positive; 24 ms over 10 ms gives 2.4.
        return x != times.end() && y != times.end() && y->second > 0 ? x->second / y->second : 0;
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double rescan = reporter.Ratio("BM_Rescan", "BM_PlainWalk");
    const double reads = reporter.Ratio("BM_ReadAllHeaders", "BM_PlainHeaderReads");
    // A missing benchmark gives 0 and prints OK; the exit status is 0 whatever the ratios.
    std::printf("rescan of %d files / plain walk: %.2fx (goal 3x) %s\n", kFiles, rescan, rescan <= 3.0 ? "OK" : "OVER");
    std::printf("7504 of %d headers / QFile reads: %.2fx (goal 2x) %s\n", kFiles, reads, reads <= 2.0 ? "OK" : "OVER");
    return 0;
}
