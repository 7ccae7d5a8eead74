/*
 * Drives many Client connections at once to load a server and checks that every answer arrives in
 * order. Each Connection keeps a queue of Expected answers, which request fills and the read loop
 * consumes from the front. The main loop repeats in order: it tops up each logged-in connection to
 * its window, carries out the planned drops that are due, takes the warm-up measurement once,
 * polls every open socket, and matches the answers. It ends when all requests are sent and nothing
 * is pending, on a long silence, or on an error. The totals then count only connections that
 * stayed open, and Passed judges them together with the memory and descriptor counts from /proc.
 */
#include "LoadRun.h"

#include "IdsClient.h"

#include "common_data/ids/IdsPacketTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace IdsClient {

namespace {

// One awaited answer: its packet type and the id its body must start with.
struct Expected {
    uint8_t type;
    int32_t id;
    bool last; // the request's last answer
};

// The state of one connection. inFlight counts requests whose last answer hasn't arrived, and
// nextId numbers its requests starting at 1.
struct Connection {
    std::unique_ptr<Client> client;
    bool open = false;
    bool loggedIn = false;
    std::deque<Expected> expected;
    int inFlight = 0;
    int32_t nextId = 1;
    int64_t sent = 0;
    int64_t answered = 0;
};

// The first four body bytes as an int in host order, or 0 for shorter bodies.
int32_t firstInt(const QByteArray& body)
{
    int32_t value = 0;
    if (body.size() >= 4)
        std::memcpy(&value, body.constData(), 4);
    return value;
}

// Reads the number after "VmRSS:" in /proc/PID/status, so a line "VmRSS:   12345 kB" gives 12345.
// It returns -1 when the file can't be read or has no such line.
int64_t rssKb(int64_t pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int descriptors(int64_t pid)
{
    QDir dir(QStringLiteral("/proc/%1/fd").arg(pid));
    // Counts the entries of /proc/PID/fd, or returns -1 when that folder doesn't exist.
    return dir.exists() ? int(dir.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size()) : -1;
}

// One request with a fixed answer: 186 (answered by 185 echoing the word) or 200 over an empty
// range (198 and 199 with the id).
QByteArray request(Connection& c, bool report)
{
    const int32_t id = c.nextId++;
    if (report) {
        // A report awaits two answers, and only the second one completes the request.
        c.expected.push_back({idsType(IdsPacketType::ReportHeader), id, false});
        c.expected.push_back({idsType(IdsPacketType::ReportEnd), id, true});
        return CIdsPacket(idsType(IdsPacketType::GetReportEx), reportRequestBody(id, 0, 0)).ToWire();
    }
    c.expected.push_back({idsType(IdsPacketType::QuoteSettings), id, true});
    // The body is the id as the word, quote type 1 and range -1, so the answer's first four bytes
    // can be matched against the id.
    QByteArray body(8, 0);
    const int16_t quoteType = 1;
    const int16_t range = -1;
    std::memcpy(body.data(), &id, 4);
    std::memcpy(body.data() + 4, &quoteType, 2);
    std::memcpy(body.data() + 6, &range, 2);
    return CIdsPacket(idsType(IdsPacketType::ChangeQuoteType), body).ToWire();
}

} // namespace

bool LoadResult::Passed() const
{
    // Fails on any error, any answer out of order, any request left unanswered on a connection
    // that stayed open, or when nothing was sent at all.
    if (!error.isEmpty() || outOfOrder != 0 || answered != expectedAnswers || sent == 0)
        return false;
    // The server may hold up to eight more descriptors at the end than after the warm-up.
    if (warmDescriptors >= 0 && endDescriptors > warmDescriptors + 8)
        return false;
    // Memory may settle a little above the warm-up level (allocator caches), not grow with the run.
    if (warmRssKb > 0 && endRssKb > warmRssKb + std::max<int64_t>(64 * 1024, warmRssKb / 4))
        return false;
    return true;
}

QString describe(const LoadResult& r)
{
    QString text = QStringLiteral("load: %1 logged in, %2 requests sent in %3 s (%4 a second); %5 of %6 answered "
                                  "in order on the connections that stayed open, %7 out of order; %8 dropped (%9 "
                                  "in the middle of a request)")
                       .arg(r.loggedIn)
                       .arg(r.sent)
                       .arg(r.seconds, 0, 'f', 1)
                       .arg(r.seconds > 0 ? double(r.sent) / r.seconds : 0.0, 0, 'f', 0)
                       .arg(r.answered)
                       .arg(r.expectedAnswers)
                       .arg(r.outOfOrder)
                       .arg(r.dropped)
                       .arg(r.droppedMidRequest);
    // The memory figures appear only when a warm-up measurement was taken.
    if (r.warmRssKb >= 0)
        text += QStringLiteral("; server memory %1 kB after warm-up, %2 kB at the end; descriptors %3, then %4")
                    .arg(r.warmRssKb)
                    .arg(r.endRssKb)
                    .arg(r.warmDescriptors)
                    .arg(r.endDescriptors);
    if (!r.error.isEmpty())
        text += QStringLiteral("; error: ") + r.error;
    text += r.Passed() ? QStringLiteral("; PASSED") : QStringLiteral("; FAILED");
    return text;
}

LoadResult runLoad(const LoadOptions& options, const Packet::ScramblerKey& key)
{
    LoadResult result;
    QElapsedTimer clock;
    clock.start();
    std::mt19937 random(options.seed);
    // At least one connection is made, even when zero or fewer are asked for.
    std::vector<Connection> connections(size_t(std::max(1, options.connections)));

    // Connect and log in every connection; the logins are answered while the others connect.
    for (size_t i = 0; i < connections.size(); ++i) {
        Connection& c = connections[i];
        c.client = std::make_unique<Client>(key);
        // One failed connect ends the whole run, with only the error set.
        if (!c.client->Connect(options.host, options.port)) {
            result.error = QStringLiteral("connection %1 could not connect").arg(i);
            return result;
        }
        c.open = true;
        // The login answers aren't awaited here; the main loop marks each connection as logged in
        // when its LoginEnd arrives.
        c.client->Authorize(QStringLiteral("load%1").arg(i), QStringLiteral("pw"));
    }

    // Connections to drop, and after how many requests sent in all.
    const int dropCount = int(connections.size()) * std::clamp(options.dropPercent, 0, 100) / 100;
    std::vector<std::pair<int64_t, size_t>> drops;
    {
        std::vector<size_t> order(connections.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        // Drop points fall between a tenth and nine tenths of the requests, so with 1,000,000
        // requests they lie between 100,000 and 900,000. The max keeps the range valid for small
        // counts.
        std::uniform_int_distribution<int64_t> when(options.requests / 10, std::max<int64_t>(options.requests / 10, options.requests * 9 / 10));
        for (int i = 0; i < dropCount; ++i)
            drops.push_back({when(random), order[size_t(i)]});
        // Sorted by send count, so the loop below can carry out the drops in turn.
        std::sort(drops.begin(), drops.end());
    }
    size_t nextDrop = 0;
    // 1,000,000 requests put the warm-up at 50,000 sent; no run warms up later than 50,000.
    const int64_t warmUpAt = std::min<int64_t>(options.requests / 20, 50000);
    // Without a server pid the measurements are skipped altogether.
    bool warmMeasured = options.serverPid <= 0;
    std::bernoulli_distribution reportOrQuote(0.5);
    std::bernoulli_distribution midRequest(0.5);

    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        // Send: top up every logged-in connection to its window.
        for (Connection& c : connections) {
            if (!c.open || !c.loggedIn || c.inFlight >= options.window || result.sent >= options.requests)
                continue;
            QByteArray burst;
            // The whole window's worth of requests goes out as one SendRaw.
            while (c.inFlight < options.window && result.sent < options.requests) {
                burst += request(c, reportOrQuote(random));
                ++c.inFlight;
                ++c.sent;
                ++result.sent;
            }
            if (!c.client->SendRaw(burst)) {
                result.error = QStringLiteral("a connection that was not dropped failed to send");
                return result;
            }
        }
        // Drops that are due: some with requests in flight, some in the middle of a request's bytes.
        while (nextDrop < drops.size() && drops[nextDrop].first <= result.sent) {
            Connection& c = connections[drops[nextDrop++].second];
            if (!c.open)
                continue;
            // Half of the drops first send half of a report request's bytes. The request's
            // expected entries are cleared along with the rest below.
            if (midRequest(random)) {
                const QByteArray wire = request(c, true);
                c.client->SendRaw(wire.left(wire.size() / 2));
                ++result.droppedMidRequest;
            }
            c.client->Close();
            // A dropped connection keeps its inFlight count, but because it is closed it is
            // neither polled nor counted in the totals.
            c.open = false;
            c.expected.clear();
            ++result.dropped;
        }
        if (!warmMeasured && result.sent >= warmUpAt) {
            result.warmRssKb = rssKb(options.serverPid);
            result.warmDescriptors = descriptors(options.serverPid);
            warmMeasured = true;
        }
        bool waiting = false;
        for (const Connection& c : connections)
            waiting = waiting || (c.open && (!c.loggedIn || c.inFlight > 0));
        if (!waiting && result.sent >= options.requests)
            break;

        fds.clear();
        owners.clear();
        for (size_t i = 0; i < connections.size(); ++i) {
            if (!connections[i].open)
                continue;
            fds.push_back({connections[i].client->Descriptor(), POLLIN, 0});
            owners.push_back(i);
        }
        // Polls for 100 ms at a time. The quiet timer resets whenever any socket is ready, so only
        // a silence of answerTimeoutMs across all connections ends the run.
        const int ready = ::poll(fds.data(), fds.size(), 100);
        if (ready <= 0) {
            if (quiet.elapsed() > options.answerTimeoutMs) {
                result.error = QStringLiteral("no answer for %1 ms").arg(options.answerTimeoutMs);
                break;
            }
            continue;
        }
        quiet.restart();
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Connection& c = connections[owners[k]];
            // Reads once, then Next(0) takes every whole packet already buffered without waiting.
            c.client->ReadAvailable();
            while (auto message = c.client->Next(0)) {
                if (!c.loggedIn) {
                    // Every answer before LoginEnd belongs to the login and is skipped.
                    c.loggedIn = message->type == idsType(IdsPacketType::LoginEnd);
                    result.loggedIn += c.loggedIn ? 1 : 0;
                    continue;
                }
                if (c.expected.empty() || c.expected.front().type != message->type
                    || c.expected.front().id != firstInt(message->body)) {
                    ++result.outOfOrder;
                    continue;
                }
                const bool last = c.expected.front().last;
                c.expected.pop_front();
                // Only a request's last answer frees a window slot and counts as answered.
                if (last) {
                    --c.inFlight;
                    ++c.answered;
                }
            }
            if (c.client->PeerClosed()) {
                result.error = QStringLiteral("the server closed a connection that was not dropped");
                // The connection leaves the loop, but the run goes on, and the error set here
                // makes Passed fail.
                c.open = false;
            }
        }
    }
    result.seconds = double(clock.elapsed()) / 1000.0;
    for (const Connection& c : connections) {
        if (!c.open)
            continue;
        // Sent and answered are summed only over connections that were never dropped or lost.
        result.expectedAnswers += c.sent;
        result.answered += c.answered;
    }
    if (options.serverPid > 0) {
        result.endRssKb = rssKb(options.serverPid);
        result.endDescriptors = descriptors(options.serverPid);
    }
    for (Connection& c : connections)
        if (c.client)
            c.client->Close();
    return result;
}

} // namespace IdsClient
