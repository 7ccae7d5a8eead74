// Game-mode trading speed over loopback, beside a plain loopback echo of the same byte sizes in
// the same run:
//   - a trade round trip (146, 174, 146, 176 and their answers): median and 99th percentile over
//     1,000 trips, and their ratios to the echo's (aims: 10x and 30x at most);
//   - pipelined price requests answered per second on one connection (aim: 20,000 at least);
//   - one quote reaching 1,000 open positions of 1,000 sessions, beside one position (aim: < 1 ms);
//   - the process's CPU time while ten logged-in clients stay idle for 10 s (aim: < 1% of a core).
// Google Benchmark runs the quote pass; the figures are printed at the end.
#include "common_data/ids/IdsPacketTypes.h"
#include "tamveld/server/tests/EngineHarness.h"
#include "tools/idsclient/IdsClient.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sched.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// ---- a loopback echo that answers each request with the byte count of the server's answers ----

bool readExactly(int fd, char* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::recv(fd, buffer + done, count - done, 0);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool writeAll(int fd, const char* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::send(fd, bytes + done, count - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Steps of one trip: bytes the client sends, bytes the server answers.
struct Step {
    size_t request;
    size_t answer;
};

Figures echoTrips(const std::vector<Step>& steps, int trips)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    std::thread server([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::vector<char> buffer(1 << 20);
        for (int t = 0; t < trips; ++t)
            for (const Step& step : steps)
                if (!readExactly(fd, buffer.data(), step.request) || !writeAll(fd, buffer.data(), step.answer))
                    break;
        ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    std::vector<char> buffer(1 << 20);
    std::vector<double> samples;
    for (int t = 0; t < trips; ++t) {
        const auto start = Clock::now();
        for (const Step& step : steps) {
            writeAll(fd, buffer.data(), step.request);
            readExactly(fd, buffer.data(), step.answer);
        }
        samples.push_back(micros(Clock::now() - start));
    }
    ::close(fd);
    server.join();
    ::close(listener);
    return figuresOf(samples);
}

// ---- the game server ---------------------------------------------------------------------------

struct Trader {
    harness::Engine engine {true};
    IdsClient::Client client {Packet::ScramblerKey::defaultKey()};

    Trader()
    {
        engine.SetPrice(1, 1.3);
        client.Connect(QStringLiteral("127.0.0.1"), engine.Port());
        client.Authorize(QStringLiteral("bench"), QStringLiteral("pw"));
        client.ReadUntil(idsType(IdsPacketType::LoginEnd));
    }

    // One step: sends the request and reads its answers; the bytes each way.
    Step Run(uint8_t type, const QByteArray& body, std::initializer_list<int> answers)
    {
        const uint64_t out = client.BytesOut();
        const uint64_t in = client.BytesIn();
        client.SendPacket(type, body);
        for (int expected : answers) {
            auto message = client.Next(5000);
            if (!message || message->type != expected) {
                std::fprintf(stderr, "unexpected answer to %d\n", type);
                std::exit(1);
            }
        }
        return {size_t(client.BytesOut() - out), size_t(client.BytesIn() - in)};
    }

    std::vector<Step> Trip()
    {
        QByteArray price(21, 0);
        price[0] = 1;
        std::vector<Step> steps;
        steps.push_back(Run(146, price, {151}));
        steps.push_back(Run(174, IdsClient::positionRequestBody(1, 0.1f, 13000.0f, 0, 0), {191, 214, 216}));
        steps.push_back(Run(146, price, {151}));
        steps.push_back(Run(176, IdsClient::positionRequestBody(1, 0.1f, 13000.0f, 0, 0), {191, 214, 216}));
        return steps;
    }
};

void tradeRoundTrip(const char* placement)
{
    Trader trader;
    std::vector<Step> steps;
    for (int i = 0; i < 50; ++i) // warm-up, and the byte sizes of a trip
        steps = trader.Trip();
    // The answers' sizes vary by a few bytes (numbers in the documents); the echo uses the last trip's.
    std::vector<double> samples;
    for (int i = 0; i < 1000; ++i) {
        const auto start = Clock::now();
        trader.Trip();
        samples.push_back(micros(Clock::now() - start));
    }
    const Figures trade = figuresOf(samples);
    const Figures echo = echoTrips(steps, 1000);
    size_t request = 0;
    size_t answer = 0;
    for (const Step& s : steps) {
        request += s.request;
        answer += s.answer;
    }
    std::printf("trade round trip (146, 174, 146, 176; %zu bytes out, %zu bytes back), 1000 trips, %s:\n", request,
                answer, placement);
    std::printf("  game server: median %.1f us, p99 %.1f us\n", trade.median, trade.p99);
    std::printf("  loopback echo of the same sizes: median %.1f us, p99 %.1f us\n", echo.median, echo.p99);
    std::printf("  ratio: median %.1fx (aim <= 10x), p99 %.1fx (aim <= 30x)\n", trade.median / echo.median,
                trade.p99 / echo.p99);
}

void pipelinedPrices()
{
    Trader trader;
    constexpr int kRequests = 60000;
    constexpr int kWindow = 2000; // requests in flight
    QByteArray price(21, 0);
    price[0] = 1;
    const QByteArray wire = CIdsPacket(146, price).ToWire();
    int sent = 0;
    int answered = 0;
    const auto start = Clock::now();
    while (answered < kRequests) {
        QByteArray burst;
        while (sent < kRequests && sent - answered < kWindow) {
            burst += wire;
            ++sent;
        }
        if (!burst.isEmpty())
            trader.client.SendRaw(burst);
        auto message = trader.client.Next(5000);
        if (!message)
            break;
        if (message->type == 151)
            ++answered;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("pipelined price requests on one connection: %d answered in %.3f s = %.0f a second (aim >= 20000)\n",
                answered, seconds, answered / seconds);
}

// Ten logged-in clients that send nothing for ten seconds: what the server's threads cost while
// they wait (nothing in this process polls).
void idleClients()
{
    harness::Engine engine {true};
    engine.SetPrice(1, 1.3);
    std::vector<std::unique_ptr<IdsClient::Client>> clients;
    for (int i = 0; i < 10; ++i) {
        clients.push_back(std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey()));
        clients.back()->Connect(QStringLiteral("127.0.0.1"), engine.Port());
        clients.back()->Authorize(QStringLiteral("idle%1").arg(i), QStringLiteral("pw"));
        clients.back()->ReadUntil(idsType(IdsPacketType::LoginEnd));
    }
    auto cpuSeconds = [] {
        rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    std::printf("idle, 10 logged-in clients for %.1f s: %.1f ms of CPU time = %.2f%% of a core (aim < 1%%)\n", wall,
                cpu * 1000, 100 * cpu / wall);
}

// One quote over many sessions with an open position each.
struct QuoteFan {
    harness::Engine engine {true};
    subs::SubscriberPtr item;
    coreCalcDpa quote {};

    explicit QuoteFan(int sessions)
    {
        engine.SetPrice(1, 1.3);
        item = engine.Item(1);
        for (int i = 0; i < sessions; ++i) {
            CClientSession* session = engine.engine->FindOrCreateSession(QStringLiteral("s%1").arg(i), QStringLiteral("pw"));
            PositionRequest r;
            r.InstrId = 1;
            r.Lot = 1000;
            r.Price = 13000;
            CPositionNlf record = session->CopyPositions().FromRequest(r);
            DealResult result;
            session->OpenPosition(record, result);
        }
    }
    void Quote(double price)
    {
        quote.value4 = price;
        engine.server->OnQuote(reinterpret_cast<intptr_t>(item.get()), &quote);
    }
};

void BM_QuoteToOpenPositions(benchmark::State& state)
{
    static QuoteFan* fans[2] = {};
    const int index = state.range(0) == 1 ? 0 : 1;
    if (!fans[index])
        fans[index] = new QuoteFan(int(state.range(0)));
    QuoteFan& fan = *fans[index];
    int step = 0;
    for (auto _ : state)
        fan.Quote(1.3 + 0.0001 * (++step % 50));
    state.counters["positions"] = double(state.range(0));
}
BENCHMARK(BM_QuoteToOpenPositions)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Common::XercesInit xerces;
    benchmark::Initialize(&argc, argv);
    // First, while this is the only game server of the process (the quote benchmark's servers
    // live on to the end).
    idleClients();
    benchmark::RunSpecifiedBenchmarks();
    // Threads as the system places them: a wake-up across CPUs costs tens of microseconds on a
    // virtual machine, and the echo's two threads often share one CPU while the server's four do not.
    tradeRoundTrip("threads placed by the system");
    // The same with the whole process on one CPU (threads inherit it), so both sides pay the same
    // for their wake-ups.
    cpu_set_t all;
    CPU_ZERO(&all);
    if (::sched_getaffinity(0, sizeof(all), &all) == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        ::sched_setaffinity(0, sizeof(one), &one);
        tradeRoundTrip("every thread on one CPU");
        ::sched_setaffinity(0, sizeof(all), &all);
    }
    pipelinedPrices();
    benchmark::Shutdown();
    return 0;
}
