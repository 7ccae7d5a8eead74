// The proxy tester against scripted loopback proxies and closed ports.
#include "common_data/communication3/SocketProxyTester.h"

#include "support/LoopbackServers.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using Communication::SocketProxyTester;
using loopback::ScriptedProxy;

namespace {

// ensureApp runs before every test, so the tester always has an application whose event loop can
// turn while it waits.
struct ProxyTesterTest : ::testing::Test {
    void SetUp() override { loopback::ensureApp(); }
};

using Leg = SocketProxyTester::Outcome;

// Collects what one Test() call gives back: the answer, the time it took, the leg it ended on and
// the status that the proxy sent.
struct Outcome {
    bool result;
    qint64 elapsedMs;
    Leg leg;
    int status;
};

// The limit counts seconds: with a limit of 2, a silent proxy is given up on between 1.9 and 4
// seconds. Empty user and password send no Proxy-Authorization header.
Outcome runTester(int limit, const char* server, int serverPort, const char* proxy, int proxyPort,
                  const char* user = "", const char* password = "")
{
    SocketProxyTester tester(limit, server, serverPort, proxy, proxyPort, user, password);
    // The clock covers only Test(), not the tester's construction.
    QElapsedTimer clock;
    clock.start();
    const bool result = tester.Test();
    // LastOutcome and RefusalStatus are read after Test() returns, so they describe this call.
    return {result, clock.elapsed(), tester.LastOutcome(), tester.RefusalStatus()};
}

} // namespace

TEST_F(ProxyTesterTest, AcceptedTunnelAnswersTrue)
{
    ScriptedProxy proxy({"HTTP/1.0 200 Connection established\r\n\r\n"});
    const Outcome outcome = runTester(10, "127.0.0.1", 1059, "127.0.0.1", proxy.Port(), "user", "pass");
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.leg, Leg::Reached);
    EXPECT_LT(outcome.elapsedMs, 5000);
    // The request names the server's host and port, not the proxy's, and carries the Basic header
    // because both a user and a password were given.
    EXPECT_EQ(proxy.Request(), QByteArray("CONNECT 127.0.0.1:1059 HTTP/1.0\r\n"
                                          "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n"));
}

TEST_F(ProxyTesterTest, RefusalsAnswerFalseAtOnceAndNameTheLegThatFailed)
{
    struct Case {
        QByteArray reply;
        Leg leg;
        int status;
    };
    // The status code picks the leg: 407 blames the credentials, 403 and 405 the proxy's rules,
    // and 500, 502 and 504 the server. A truncated status line followed by a close also counts as
    // ServerUnreachable, with status 0.
    const std::vector<Case> cases = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", Leg::CredentialsRefused, 407},
        // The proxy's own rules refuse the tunnel (tinyproxy's "Access violation" for a port it
        // does not allow): the proxy refused, whatever the server would have done.
        {"HTTP/1.0 403 Forbidden\r\n\r\n", Leg::TunnelRefused, 403},
        {"HTTP/1.1 405 Method Not Allowed\r\n\r\n", Leg::TunnelRefused, 405},
        // What tinyproxy says when the server does not take the connection.
        {"HTTP/1.0 500 Unable to connect\r\n\r\n", Leg::ServerUnreachable, 500},
        {"HTTP/1.1 502 Bad Gateway\r\n\r\n", Leg::ServerUnreachable, 502},
        {"HTTP/1.1 504 Gateway Timeout\r\n\r\n", Leg::ServerUnreachable, 504},
        {"HTTP/1.0", Leg::ServerUnreachable, 0}, // then the proxy closes
    };
    for (const Case& c : cases) {
        ScriptedProxy proxy({c.reply}, false);
        const Outcome outcome = runTester(10, "127.0.0.1", 1059, "127.0.0.1", proxy.Port());
        EXPECT_FALSE(outcome.result) << c.reply.toStdString();
        // Against a limit of 10 seconds, staying under 4 shows that a refusal ends the wait at
        // once.
        EXPECT_LT(outcome.elapsedMs, 4000) << c.reply.toStdString();
        EXPECT_EQ(outcome.leg, c.leg) << c.reply.toStdString();
        EXPECT_EQ(outcome.status, c.status) << c.reply.toStdString();
    }
}

TEST_F(ProxyTesterTest, ClosedPortAnswersFalseWithinTwoSeconds)
{
    // Nothing listens on this port, so the connection is refused, and the answer must come well
    // inside the limit.
    const int port = loopback::closedPort();
    const Outcome outcome = runTester(10, "127.0.0.1", 1059, "127.0.0.1", port);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.leg, Leg::ProxyUnreachable);
    EXPECT_LT(outcome.elapsedMs, 2000);
}

TEST_F(ProxyTesterTest, ZeroLimitAnswersFalseAtOnce)
{
    // A limit of 0 gives up before connecting; Accepted staying false proves that the proxy was
    // never contacted.
    ScriptedProxy proxy({"HTTP/1.0 200 OK\r\n\r\n"});
    const Outcome outcome = runTester(0, "127.0.0.1", 1059, "127.0.0.1", proxy.Port());
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.leg, Leg::NotTried);
    EXPECT_LT(outcome.elapsedMs, 100);
    EXPECT_FALSE(proxy.Accepted());
}

TEST_F(ProxyTesterTest, SilentProxyAnswersFalseAtTheLimit)
{
    // The proxy takes the request and never answers, so only the limit ends the wait; the bounds
    // bracket the 2-second limit.
    ScriptedProxy proxy({}); // takes the request and never answers
    const Outcome outcome = runTester(2, "127.0.0.1", 1059, "127.0.0.1", proxy.Port());
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.leg, Leg::NoAnswer);
    EXPECT_GE(outcome.elapsedMs, 1900);
    EXPECT_LT(outcome.elapsedMs, 4000);
}

TEST_F(ProxyTesterTest, UnresolvableProxyOrNoProxyAnswersFalseAtOnce)
{
    // The fake lookup stays in scope for both calls; the unresolvable name must fail within 100
    // ms, with no real lookup delay.
    loopback::FakeHostLookup lookup;
    Outcome outcome = runTester(10, "127.0.0.1", 1059, "proxy.nowhere.test", 3128);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.leg, Leg::ProxyNotFound);
    EXPECT_LT(outcome.elapsedMs, 100);

    // Without a proxy host there is no tunnel to test.
    loopback::EchoServer echo;
    // With no proxy host the answer is false at once, even though an echo server is listening at
    // the target port.
    outcome = runTester(10, "127.0.0.1", echo.Port(), "", 0);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.leg, Leg::ProxyNotFound);
    EXPECT_LT(outcome.elapsedMs, 100);
}

TEST_F(ProxyTesterTest, OtherEventsRunWhileTheTesterWaits)
{
    ScriptedProxy proxy({}); // silent
    bool ticked = false;
    // The timer can fire during the tester's wait only if that wait turns the event loop; the
    // 1-second limit leaves room past 200 ms.
    QTimer::singleShot(200, [&ticked] { ticked = true; });
    const Outcome outcome = runTester(1, "127.0.0.1", 1059, "127.0.0.1", proxy.Port());
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(ticked);
}
