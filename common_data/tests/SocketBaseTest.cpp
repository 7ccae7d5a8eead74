// The socket base on 127.0.0.1: timers, address resolution and order, the CONNECT tunnel against
// a scripted proxy, reconnection and disconnection.
#include "common_data/FXSockBase.h"

#include "support/LoopbackServers.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using loopback::FakeHostLookup;
using loopback::ScriptedProxy;

namespace {

// Pumps the Qt event loop in slices of at most 20 ms until done() holds or timeoutMs has passed.
// It checks done() once more at the end, so a condition met during the last slice still counts.
// The socket's signals reach the test only while events are processed here.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Processes events for a fixed time by waiting on a condition that is never true. It gives a late
// signal or write the chance to arrive before a test checks that it did not.
void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// Counts the socket's signals and keeps what arrived as data.
struct Recorder {
    // Each lambda captures this, so the Recorder must outlive every signal the socket can still
    // emit. The read handler drains the socket with TakeReceived on each sgReadEvent, so data
    // holds every received byte in arrival order.
    explicit Recorder(CFXSockBase& socket)
    {
        QObject::connect(&socket, &CFXSockBase::sgConnectEvent, [this] { ++connects; });
        QObject::connect(&socket, &CFXSockBase::sgDisconnectEvent, [this] { ++disconnects; });
        QObject::connect(&socket, &CFXSockBase::sgErrorEvent, [this](int code) { errors.push_back(code); });
        QObject::connect(&socket, &CFXSockBase::sgProxyConnect, [this] { ++proxyConnects; });
        QObject::connect(&socket, &CFXSockBase::sgDnsError, [this] { ++dnsErrors; });
        QObject::connect(&socket, &CFXSockBase::sgReadEvent, [this, &socket] { data += socket.TakeReceived(); });
    }
    int connects = 0;
    int disconnects = 0;
    int proxyConnects = 0;
    int dnsErrors = 0;
    // Every error code is kept in order, so a test can check both how many errors came and their
    // values, e.g. {0} for one refused tunnel.
    std::vector<int> errors;
    QByteArray data;
};

// Draws taken from a list; every n asked is kept.
struct ScriptedDraws {
    std::deque<int> values;
    std::vector<int> asked;
    // Records the first argument n of every draw and ignores the second. It hands out the queued
    // values front first and answers 1 once the queue is empty. The lambda captures this, so the
    // ScriptedDraws must outlive the callable.
    CFXSockBase::RandomInRange Source()
    {
        return [this](int n, int) {
            asked.push_back(n);
            if (values.empty())
                return 1;
            const int value = values.front();
            values.pop_front();
            return value;
        };
    }
};

// Turns addresses into text so that order comparisons print readable lists when they fail.
QStringList texts(const QList<QHostAddress>& addresses)
{
    QStringList out;
    for (const QHostAddress& address : addresses)
        out.append(address.toString());
    return out;
}

struct SocketBaseTest : ::testing::Test {
    // Makes sure a QCoreApplication exists before any CFXSockBase is built, since the sockets need
    // its event loop.
    void SetUp() override { loopback::ensureApp(); }
};

} // namespace

// Of the 150 ids added, the table keeps only the first 99 (1000 to 1098), so 1098 is found and
// 1099 is not.
TEST_F(SocketBaseTest, TimerTableHoldsNinetyNineEntriesAndNoDuplicates)
{
    CFXSockBase socket;
    eventIdSocket table(&socket);
    for (int id = 0; id < 150; ++id)
        table.AddEntry(-1, 1000 + id, 0);
    EXPECT_EQ(table.Count(), 99);
    EXPECT_NE(table.FindByEventId(1098), nullptr);
    EXPECT_EQ(table.FindByEventId(1099), nullptr);

    table.Clear();
    table.AddEntry(-1, 7, 50);
    table.AddEntry(-1, 7, 900); // listed: kept as it was
    table.AddEntry(-1, 8, 0);   // never started
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.FindByEventId(7)->interval, 50);
    // StartPending starts a timer only for an entry with a nonzero interval, so entry 8 (interval
    // 0) keeps timerId -1.
    table.StartPending();
    const int timerId = table.FindByEventId(7)->timerId;
    EXPECT_NE(timerId, -1);
    EXPECT_EQ(table.FindByEventId(8)->timerId, -1);
    // A lookup by the started timer's id returns the same entry as the lookup by event id 7.
    EXPECT_EQ(table.FindByTimerId(timerId)->eventId, 7);
    table.KillAll();
    EXPECT_EQ(table.Count(), 1); // the entry never started stays
    EXPECT_NE(table.FindByEventId(8), nullptr);
    table.RemoveEvent(8);
    EXPECT_EQ(table.Count(), 0);
}

// A second StartTimer for an event already in the table changes nothing. The 60 s timer keeps its
// id and interval, so the 10 ms request never fires.
TEST_F(SocketBaseTest, SecondStartTimerKeepsTheRunningTimer)
{
    CFXSockBase socket;
    socket.StartTimer(TIMER_RECONNECT, 60000);
    const int first = socket.Timers().FindByEventId(TIMER_RECONNECT)->timerId;
    socket.StartTimer(TIMER_RECONNECT, 10);
    EXPECT_EQ(socket.Timers().Count(), 1);
    EXPECT_EQ(socket.Timers().FindByEventId(TIMER_RECONNECT)->timerId, first);
    EXPECT_EQ(socket.Timers().FindByEventId(TIMER_RECONNECT)->interval, 60000);
}

// A dotted address skips the lookup (Asked stays empty) and gives one address, which
// GetNextAddress returns on every call.
TEST_F(SocketBaseTest, DottedHostIsNeverLookedUpAndAddressesComeInListOrder)
{
    FakeHostLookup lookup;
    lookup.Add("three.test", {"127.0.1.1", "127.0.2.1", "127.0.3.1"});
    CFXSockBase socket;
    socket.SetServer(1059, "", "", "127.0.0.9", true);
    ASSERT_EQ(socket.Addresses().size(), 1);
    EXPECT_TRUE(lookup.Asked().empty());
    char buffer[100];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(socket.GetNextAddress(buffer, sizeof(buffer)));
        EXPECT_STREQ(buffer, "127.0.0.9");
    }

    // A name goes through the installed FakeHostLookup exactly once. GetNextAddress then walks
    // Addresses() in order and wraps after the third, which the loop checks over two rounds.
    socket.SetServer(1059, "", "", "three.test", true);
    EXPECT_EQ(lookup.Asked(), std::vector<QByteArray> {"three.test"});
    const QStringList order = texts(socket.Addresses());
    ASSERT_EQ(order.size(), 3);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(socket.GetNextAddress(buffer, sizeof(buffer)));
            EXPECT_EQ(QString::fromLatin1(buffer), order.at(i));
        }
    }
    // A 5-byte buffer gets at most 4 characters and a terminator, and the call still succeeds.
    char small[5];
    ASSERT_TRUE(socket.GetNextAddress(small, sizeof(small)));
    EXPECT_EQ(std::strlen(small), 4u); // truncated, terminated
}

TEST_F(SocketBaseTest, FixedDrawsGiveTheRandomPath)
{
    // Resolver order A1, B1, A2, A3: groups {A1, A2, A3} and {B1}.
    const QList<QHostAddress> resolved = {QHostAddress("127.0.1.1"), QHostAddress("127.0.2.1"),
                                          QHostAddress("127.0.1.2"), QHostAddress("127.0.1.3")};
    ScriptedDraws draws;
    // Group A: 1 on the first step is drawn again (3: A3), then 1 (A1), 1 (A2); group B: 1 (B1);
    // the circle A3 B1 A1 A2 is then rotated left once (draw 2).
    draws.values = {1, 3, 1, 1, 1, 2};
    const QList<QHostAddress> path = CFXSockBase::CreateRandomPath(resolved, draws.Source());
    EXPECT_EQ(texts(path), QStringList({"127.0.2.1", "127.0.1.1", "127.0.1.2", "127.0.1.3"}));
    // Each draw is asked with the count of candidates left: 3 for group A's first step and again
    // for its redraw, then 2 and 1, then 1 for group B, and 4 for the rotation over the whole
    // circle.
    EXPECT_EQ(draws.asked, (std::vector<int> {3, 3, 2, 1, 1, 4}));
    EXPECT_TRUE(draws.values.empty());

    // Out-of-range draws fall back to the first element and no rotation.
    ScriptedDraws wild;
    // With every draw outside 1..n, each step takes the first remaining element and the rotation
    // is skipped. The circle is then A1 B1 A2 A3, which here matches the resolver order.
    wild.values = {9, 9, 0, -4, 7, 99};
    EXPECT_EQ(texts(CFXSockBase::CreateRandomPath(resolved, wild.Source())),
              QStringList({"127.0.1.1", "127.0.2.1", "127.0.1.2", "127.0.1.3"}));
}

// Two sockets seeded alike must produce the same order over nine addresses in three groups.
TEST_F(SocketBaseTest, OneSeedGivesOneOrderTwice)
{
    FakeHostLookup lookup;
    lookup.Add("many.test", {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4", "127.0.2.1", "127.0.2.2",
                             "127.0.3.1", "127.0.3.2", "127.0.3.3"});
    QStringList orders[2];
    for (QStringList& order : orders) {
        CFXSockBase socket;
        socket.SeedRandom(20261214);
        socket.SetServer(1, "", "", "many.test", true);
        order = texts(socket.Addresses());
    }
    EXPECT_EQ(orders[0], orders[1]);
    ASSERT_EQ(orders[0].size(), 9);
    QStringList sorted = orders[0];
    sorted.sort();
    EXPECT_EQ(sorted.size(), 9);
    // removeDuplicates returns how many entries it removed, so 0 shows that the order holds each
    // of the nine addresses exactly once.
    EXPECT_EQ(sorted.removeDuplicates(), 0);
}

// The lookup has no entry for the name and returns nothing. The test expects Connect to answer 1,
// sgDnsError to fire once, and TIMER_RECONNECT to be armed for a retry.
TEST_F(SocketBaseTest, UnresolvableNameReportsDnsErrorAndRetries)
{
    FakeHostLookup lookup;
    CFXSockBase socket;
    Recorder record(socket);
    socket.SetServer(1059, "", "", "nowhere.test", true);
    EXPECT_TRUE(socket.Addresses().isEmpty());
    EXPECT_EQ(socket.Connect(), 1);
    EXPECT_EQ(record.dnsErrors, 1);
    EXPECT_NE(socket.Timers().FindByEventId(TIMER_RECONNECT), nullptr);
}

namespace {

// chunks are the proxy's reply writes. connects tells whether the tunnel should open, data holds
// the bytes expected after the header, and closeAfter makes the proxy close instead of echoing.
struct TunnelCase {
    const char* name;
    std::vector<QByteArray> chunks;
    bool connects;
    QByteArray data;
    bool closeAfter;
};

} // namespace

TEST_F(SocketBaseTest, TunnelRepliesInOneWriteAndInTwo)
{
    const QByteArray accepted = "HTTP/1.0 200 Connection established\r\nServer: t\r\n\r\nHELLO";
    const QByteArray refused = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n";
    // headerEnd is the offset of the first CR of the blank line. So left(headerEnd + 2) ends
    // inside the terminator and left(headerEnd + 4) ends right after it.
    const int headerEnd = static_cast<int>(accepted.indexOf("\r\n\r\n"));
    const TunnelCase cases[] = {
        {"accepted, one write", {accepted}, true, "HELLO", false},
        {"accepted, split in the status line", {accepted.left(12), accepted.mid(12)}, true, "HELLO", false},
        {"accepted, split in the blank line", {accepted.left(headerEnd + 2), accepted.mid(headerEnd + 2)}, true,
         "HELLO", false},
        {"accepted, data in the second write", {accepted.left(headerEnd + 4), accepted.mid(headerEnd + 4)}, true,
         "HELLO", false},
        {"407, one write", {refused}, false, "", false},
        {"407, two writes", {refused.left(11), refused.mid(11)}, false, "", false},
        {"version only, then close", {"HTTP/1.0"}, false, "", true},
    };
    for (const TunnelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProxy proxy(c.chunks, !c.closeAfter);
        CFXSockBase socket;
        Recorder record(socket);
        socket.SetServer(443, "", "", "example.org", false);
        socket.SetProxy("127.0.0.1", proxy.Port(), "", "");
        // With a proxy set, the socket connects to the proxy's port, while the CONNECT line still
        // names the target host and port.
        ASSERT_EQ(socket.ProxyMode(), 1);
        EXPECT_EQ(socket.CurrentPort(), proxy.Port());
        EXPECT_EQ(socket.Connect(), 0);
        // Five seconds leaves room for the 150 ms pause the scripted proxy makes between chunks.
        ASSERT_TRUE(spinUntil([&] { return record.connects > 0 || !record.errors.empty(); }, 5000));
        EXPECT_EQ(proxy.Request(), QByteArray("CONNECT example.org:443 HTTP/1.0\r\n\r\n"));
        // sgProxyConnect fires once in both the accepted and the refused cases, before the proxy's
        // answer is judged.
        EXPECT_EQ(record.proxyConnects, 1);
        if (c.connects) {
            EXPECT_TRUE(socket.IsConnected());
            EXPECT_EQ(socket.State(), SOCKET_CONNECTED);
            // In some cases HELLO arrives in the same write as the header. It must still be
            // reported as data and not dropped with the header.
            spinUntil([&] { return record.data.size() >= c.data.size(); }, 2000);
            EXPECT_EQ(record.data, c.data);
            // The tunnel carries bytes both ways (the scripted proxy echoes).
            record.data.clear();
            ASSERT_EQ(socket.WriteAll("ping", 4), 0);
            spinUntil([&] { return record.data.size() >= 4; }, 2000);
            EXPECT_EQ(record.data, QByteArray("ping"));
        } else {
            EXPECT_EQ(record.connects, 0);
            // A refused tunnel reports error code 0, leaves the socket disconnected and arms a
            // reconnect.
            EXPECT_EQ(record.errors, std::vector<int> {0});
            EXPECT_FALSE(socket.IsConnected());
            EXPECT_EQ(socket.State(), SOCKET_DISCONNECTED);
            EXPECT_TRUE(record.data.isEmpty()); // header lines are never data
            EXPECT_NE(socket.Timers().FindByEventId(TIMER_RECONNECT), nullptr);
        }
        socket.Disconnect();
    }
}

// The Proxy-Authorization line appears only when both the user and the password are non-empty.
TEST_F(SocketBaseTest, RequestCarriesCredentialsOnlyWithUserAndPassword)
{
    struct Case {
        const char* user;
        const char* password;
        QByteArray request;
    };
    const Case cases[] = {
        {"user", "pass", "CONNECT example.org:443 HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n"},
        {"user", "", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"},
        {"", "pass", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        // The default echoAfter keeps the connection open after the reply, so the tunnel counts as
        // connected.
        ScriptedProxy proxy({"HTTP/1.0 200 OK\r\n\r\n"});
        CFXSockBase socket;
        Recorder record(socket);
        socket.SetServer(443, "", "", "example.org", false);
        socket.SetProxy("127.0.0.1", proxy.Port(), c.user, c.password);
        socket.Connect();
        ASSERT_TRUE(spinUntil([&] { return record.connects > 0; }, 5000)) << c.user << "/" << c.password;
        EXPECT_EQ(proxy.Request(), c.request);
    }
}

TEST_F(SocketBaseTest, TargetThatWouldBreakTheRequestIsRefusedBeforeWriting)
{
    // The three hosts are empty, carry a CRLF, and contain a space. Each must fail with error 0
    // before any request bytes are sent.
    for (const char* host : {"", "example.org\r\nX: 1", "exa mple.org"}) {
        ScriptedProxy proxy({"HTTP/1.0 200 OK\r\n\r\n"});
        CFXSockBase socket;
        Recorder record(socket);
        socket.SetServer(443, "", "", host, false);
        socket.SetProxy("127.0.0.1", proxy.Port(), "user", "pass");
        socket.Connect();
        ASSERT_TRUE(spinUntil([&] { return !record.errors.empty(); }, 5000)) << host;
        EXPECT_EQ(record.errors, std::vector<int> {0});
        EXPECT_EQ(record.connects, 0);
        // Gives any stray write time to reach the proxy thread before the test checks that its
        // recorded request is empty.
        spinFor(100);
        EXPECT_TRUE(proxy.Request().isEmpty()) << host;
    }
}

TEST_F(SocketBaseTest, FailedAttemptCountsAsDisconnectedAndTheReconnectTimerConnects)
{
    // Bound but not listening: connections are refused until listen().
    int port = 0;
    // The socket is bound but not yet listening, so the kernel refuses connections to its port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // bind with sin_port zero lets the system pick the port, and getsockname reads it back.
    port = ntohs(address.sin_port);

    CFXSockBase socket;
    Recorder record(socket);
    socket.SetServer(port, "", "", "127.0.0.1", true);
    socket.Connect();
    // After the refused attempt the state is DISCONNECTED, a reconnect is armed, and the connect
    // timeout is gone.
    ASSERT_TRUE(spinUntil([&] { return !record.errors.empty(); }, 3000));
    EXPECT_EQ(socket.State(), SOCKET_DISCONNECTED);
    EXPECT_NE(socket.Timers().FindByEventId(TIMER_RECONNECT), nullptr);
    EXPECT_EQ(socket.Timers().FindByEventId(TIMER_CONNECT_TIMEOUT), nullptr);

    ASSERT_EQ(::listen(fd, 4), 0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(spinUntil([&] { return record.connects > 0; }, 6000));
    EXPECT_GE(clock.elapsed(), 1000); // on the timer, not at once
    EXPECT_EQ(socket.State(), SOCKET_CONNECTED);
    socket.Disconnect();
    ::close(fd);
}

TEST_F(SocketBaseTest, DisconnectStopsEverythingUntilReconnectIsEnabled)
{
    loopback::EchoServer echo;
    CFXSockBase socket;
    Recorder record(socket);
    socket.SetServer(echo.Port(), "", "", "127.0.0.1", true);
    socket.Connect();
    ASSERT_TRUE(spinUntil([&] { return record.connects > 0; }, 3000));
    ASSERT_EQ(socket.WriteAll("abc", 3), 0);
    ASSERT_TRUE(spinUntil([&] { return record.data == "abc"; }, 3000));

    socket.Disconnect();
    EXPECT_EQ(record.disconnects, 1);
    // Disconnect leaves the socket IDLE and disabled with no timers. A later Connect answers 0 but
    // starts nothing, as the unchanged connect count shows.
    EXPECT_EQ(socket.State(), SOCKET_IDLE);
    EXPECT_FALSE(socket.IsEnabled());
    EXPECT_EQ(socket.Timers().Count(), 0);
    EXPECT_EQ(socket.Connect(), 0);
    EXPECT_EQ(socket.Timers().Count(), 0);
    spinFor(100);
    EXPECT_EQ(record.connects, 1);

    socket.Disconnect(); // not connected: says nothing
    EXPECT_EQ(record.disconnects, 1);

    // EnableReconnectSoon arms TIMER_RECONNECT again, and that timer makes the second connection
    // to the echo server.
    socket.EnableReconnectSoon();
    EXPECT_NE(socket.Timers().FindByEventId(TIMER_RECONNECT), nullptr);
    EXPECT_TRUE(spinUntil([&] { return record.connects == 2; }, 3000));
}

TEST_F(SocketBaseTest, WriteAllAndPeriodicTimer)
{
    CFXSockBase socket;
    // A null buffer gives -1, while a zero length gives 0 without writing.
    EXPECT_EQ(socket.WriteAll(nullptr, 3), -1);
    EXPECT_EQ(socket.WriteAll("x", 0), 0);
    // The posted custom event is handled on the next pass of the event loop. spinFor lets that
    // pass run, and it starts TIMER_PERIODIC.
    QCoreApplication::postEvent(&socket, new QEvent(static_cast<QEvent::Type>(CFXSockBase::kStartPeriodicEvent)));
    spinFor(50);
    ASSERT_NE(socket.Timers().FindByEventId(TIMER_PERIODIC), nullptr);
    socket.StopTimers(); // the periodic timer keeps running
    EXPECT_NE(socket.Timers().FindByEventId(TIMER_PERIODIC), nullptr);
}

// The first renewal puts the deadline about ten seconds ahead, and the check allows for a
// one-second tick. An immediate second renewal leaves it unchanged because it is not due yet.
TEST_F(SocketBaseTest, KeepAliveDeadlineMovesOnlyWhenDue)
{
    CFXSockBase socket;
    socket.RenewKeepAliveDeadline();
    const int64_t first = socket.KeepAliveDeadline();
    EXPECT_GE(first, QDateTime::currentSecsSinceEpoch() + 9);
    socket.RenewKeepAliveDeadline();
    EXPECT_EQ(socket.KeepAliveDeadline(), first);
}
