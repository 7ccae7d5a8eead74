// The load mode of idsclient: many logged-in connections send requests with fixed answers
// (186 and 200), pipelined, while some connections are dropped at random, some in the middle of a
// request. Every answer is checked against what its connection asked, in order.
#pragma once

#include "common_data/ids/TextScrambler.h"

#include <QString>

#include <cstdint>

namespace IdsClient {

struct LoadOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    int connections = 1000;
    int64_t requests = 1000000;
    int window = 8;            // requests in flight on one connection
    int dropPercent = 5;       // connections dropped during the run
    uint32_t seed = 1;
    int64_t serverPid = 0;     // when set: memory and descriptors of that process are compared
    int answerTimeoutMs = 20000; // longest wait for any answer
};

struct LoadResult {
    int64_t sent = 0;
    int64_t answered = 0;          // requests fully answered on connections that stayed open
    int64_t expectedAnswers = 0;   // requests sent on connections that stayed open
    int64_t outOfOrder = 0;        // answers that were not the next expected one
    int dropped = 0;
    int droppedMidRequest = 0;
    int loggedIn = 0;
    double seconds = 0;
    int64_t warmRssKb = -1, endRssKb = -1;
    int warmDescriptors = -1, endDescriptors = -1;
    QString error;
    bool Passed() const;
};

LoadResult runLoad(const LoadOptions& options, const Packet::ScramblerKey& key);
QString describe(const LoadResult& result);

} // namespace IdsClient
