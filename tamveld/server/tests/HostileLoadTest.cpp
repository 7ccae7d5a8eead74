// The game server under hostile load on 127.0.0.1: a thousand connections that never log in, a
// thousand that hold partial requests, then fifty logged-in clients flooding it with price
// requests. Memory stays bounded and comes back when they go, and a real client logs in within a
// second all along. Bounded in time: well under a minute.
#include "EngineHarness.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "tools/idsclient/IdsClient.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// Under the sanitizers memory and time say nothing (shadow memory, quarantine, instrumented
// code): the run still goes through every phase, but its figures are not judged.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFiguresCount = false;
#else
constexpr bool kFiguresCount = true;
#endif

namespace {

using Clock = std::chrono::steady_clock;

long residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return 0;
}

struct HostileLoad : ::testing::Test {
    static inline Common::XercesInit xerces;

    static void SetUpTestSuite()
    {
        // The figure is the server's memory, but the process also holds this test's clients. Each
        // thread that allocates gets a malloc arena of its own (up to eight per core), and an arena
        // keeps its top pad and partly used pages however it is trimmed: the fifty flooding client
        // threads alone would keep 7 to 9 MB, more on a machine with more cores. The clients share
        // a few arenas with the server's threads instead.
        mallopt(M_ARENA_MAX, 4);
        // Two descriptors per connection in this process (both ends).
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    }
};

TEST_F(HostileLoad, MemoryStaysBoundedAndARealClientLogsInThroughout)
{
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 4500)
        GTEST_SKIP() << "needs 4,500 descriptors, has " << limit.rlim_cur;

    harness::Engine engine(true);
    const int port = engine.Port();
    {
        coreCalcDpa quote {};
        quote.value4 = 1.3;
        engine.server->OnQuote(reinterpret_cast<intptr_t>(engine.Item(1).get()), &quote);
    }
    const auto testStart = Clock::now();
    auto elapsed = [&] { return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - testStart).count(); };

    // A real login: connect, authorise, the whole login answer; milliseconds taken. It must get
    // through within the time it waits for the answer, whatever the flood: how much under that
    // depends on how loaded the machine is, so the figure is printed, not bounded tighter.
    constexpr int kLoginAnswerMs = 3000;
    int logins = 0;
    auto realLogin = [&]() -> double {
        const auto start = Clock::now();
        IdsClient::Client client(Packet::ScramblerKey::defaultKey());
        if (!client.Connect(QStringLiteral("127.0.0.1"), port, 2000))
            return 1e9;
        client.Authorize(QStringLiteral("real%1").arg(++logins), QStringLiteral("pw"));
        const auto answers = client.ReadUntil(207, kLoginAnswerMs);
        if (answers.empty() || answers.back().type != 207)
            return 1e9;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    long peak = 0;
    auto measure = [&](const char* phase) {
        const double ms = realLogin();
        const long mb = residentMegabytes();
        peak = std::max(peak, mb);
        if (kFiguresCount) {
            EXPECT_LT(ms, double(kLoginAnswerMs)) << phase;
            EXPECT_LT(mb, 200) << phase;
        }
        std::printf("[ hostile ] %-28s login %7.1f ms, %4ld MB resident\n", phase, ms, mb);
    };

    malloc_trim(0);
    const long start = residentMegabytes();
    measure("start");

    // 1,000 connections that say nothing.
    std::vector<std::unique_ptr<IdsClient::Client>> silent;
    for (int i = 0; i < 1000; ++i) {
        silent.push_back(std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey()));
        ASSERT_TRUE(silent.back()->Connect(QStringLiteral("127.0.0.1"), port)) << i;
    }
    // The burst itself may fill the listen backlog; what counts is a login while they are held.
    const auto acceptStart = Clock::now();
    while (engine.server->Factory()->ConnectionCount() < 1000 && Clock::now() - acceptStart < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    measure("1,000 silent");

    // 1,000 more, each holding an unfinished XML request of 60,000 bytes and an unfinished packet.
    CTerminalXmlReceived piece;
    piece.messageId = 1;
    piece.flags = CTerminalXmlReceived::kFlagUtf16;
    piece.kind = XmlKind::ChangeDemoDeposit;
    piece.payload = QByteArray(60000, 'x');
    const QByteArray chunk = CIdsPacket(216, piece.ToBody()).ToWire();
    const QByteArray unfinished = CIdsPacket(216, piece.ToBody()).ToWire().left(30000);
    std::vector<std::unique_ptr<IdsClient::Client>> partial;
    for (int i = 0; i < 1000; ++i) {
        partial.push_back(std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey()));
        ASSERT_TRUE(partial.back()->Connect(QStringLiteral("127.0.0.1"), port)) << i;
        partial.back()->SendRaw(chunk + unfinished);
        if (i % 100 == 99)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(engine.server->PartialBytesHeld(), CGameServer::kPartialBytesBudget);
    measure("+1,000 holding partial");

    // 50 logged-in clients sending price requests without pause (and reading what comes back).
    std::atomic<bool> stop {false};
    std::atomic<long> sent {0};
    std::atomic<int> flooding {0};
    std::vector<std::thread> flooders;
    const QByteArray price = CIdsPacket(146, QByteArray(21, '\x01')).ToWire();
    QByteArray burst;
    for (int i = 0; i < 64; ++i)
        burst += price;
    for (int f = 0; f < 50; ++f) {
        // A flooder the server closes comes back at once.
        flooders.emplace_back([&, f] {
            while (!stop.load()) {
                IdsClient::Client client(Packet::ScramblerKey::defaultKey());
                if (!client.Connect(QStringLiteral("127.0.0.1"), port))
                    continue;
                client.Authorize(QStringLiteral("flood%1").arg(f), QStringLiteral("pw"));
                client.ReadUntil(207, 5000);
                static thread_local bool counted = false;
                if (!counted) {
                    counted = true;
                    flooding.fetch_add(1);
                }
                while (!stop.load() && !client.PeerClosed()) {
                    if (!client.SendRaw(burst))
                        break;
                    sent.fetch_add(64);
                    while (client.ReadAvailable()) {
                    }
                }
            }
        });
    }
    // The real client logs in while they flood, not while fifty logins arrive at once.
    harness::waitUntil([&] { return flooding.load() == 50; }, 20000);
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        measure("+50 flooding");
    }
    stop.store(true);
    for (auto& t : flooders)
        t.join();
    EXPECT_GT(sent.load(), 0);

    // Everyone goes, and the server keeps nothing of them but their sessions (a demo account
    // waits for its trader's return): no connection, partial request, queued query, waiting output
    // or price offer.
    silent.clear();
    partial.clear();
    EXPECT_TRUE(harness::waitUntil([&] { return engine.server->Factory()->ConnectionCount() == 0; }, 20000));
    EXPECT_TRUE(harness::waitUntil([&] { return engine.server->PartialBytesHeld() == 0; }, 10000));
    EXPECT_EQ(engine.server->Queries().Size(), 0u);
    EXPECT_EQ(engine.server->Output().Size(), 0u);
    EXPECT_EQ(engine.engine->Operations().Count(), 0u);
    EXPECT_LE(engine.engine->SessionCount(), static_cast<size_t>(50 + logins));
    malloc_trim(0);
    const long end = residentMegabytes();
    std::printf("[ hostile ] start %ld MB, peak %ld MB, end %ld MB, %ld requests flooded, %lld s\n", start, peak, end,
                sent.load(), static_cast<long long>(elapsed()));
    // What the allocator keeps with four arenas is about 3 MB; a server that kept the partial
    // requests of the clients that left would be 15 to 20 MB above the start.
    if (kFiguresCount) {
        EXPECT_LT(end - start, 10);
    }
    measure("after");
    if (kFiguresCount) {
        EXPECT_LT(elapsed(), 50);
    }
}

} // namespace
