// The client side stepped one worker turn at a time on 127.0.0.1: the control jobs, the proxy
// socket against a scripted proxy and against tinyproxy.
#include "tamveld/communication/Client.h"
#include "tamveld/communication/ProxySocket.h"

#include "common_data/tests/support/LoopbackServers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Communication;
using loopback::ScriptedProxy;

namespace {

// Records each event as a counter and collects received bytes in data, so tests can check what
// reached the owner and how often.
class TestClient : public Client {
public:
    using Client::Client;
    void Start() override {}
    void Stop() override {}
    void OnThreadStart() override {}
    void OnHook() override {}
    void OnRead() override
    {
        std::vector<char> bytes;
        TakeReceived(bytes);
        // TakeReceived empties the receive buffer, so each byte is appended once.
        data.append(bytes.data(), static_cast<int>(bytes.size()));
    }
    void OnConnect() override { ++connects; }
    void OnError() override { ++errors; }
    void OnConnected() override
    {
        ++connected;
        // Bytes still in the receive buffer when the tunnel opens.
        dataAtConnected = static_cast<int>(ReceivedSize());
    }
    void OnDisconnect() override { ++disconnects; }
    void OnSendError(int, const std::string&) override {}
    // Slots 0 to 4 follow the order of the control jobs in the first test.
    void OnConnectControl() override { ++hooks[0]; }
    void OnSwitchServerControl() override { ++hooks[1]; }
    void OnDataControl() override { ++hooks[2]; }
    void OnHelloControl() override { ++hooks[3]; }
    void OnCheckEnableHistory() override { ++hooks[4]; }
    void OnReservedControl() override {}

    int connects = 0;
    int errors = 0;
    int connected = 0;
    int disconnects = 0;
    int dataAtConnected = -1;
    int hooks[5] = {};
    QByteArray data;
};

struct ClientFixture : ::testing::Test {
    WorkingThread worker;
    JobManager* jobs = nullptr;
    SocketManager* sockets = nullptr;
    QStringList reports;

    // The job manager is added before the socket manager, the order in which the worker holds
    // them.
    void SetUp() override
    {
        loopback::ensureApp();
        jobs = new JobManager(&worker);
        worker.AddManager(jobs);
        sockets = new SocketManager(&worker);
        worker.AddManager(sockets);
        // Worker reports are kept so the last test can search them for credentials.
        worker.SetReportCallback([this](int, int, const QString& text) {
            reports << text;
            return 0;
        });
    }

    TestClient* ProxyClient(const ProxySettings& settings)
    {
        // The holder starts without an owner; the TestClient constructor takes it over.
        auto holder = std::make_unique<Socket>(
            nullptr, new CFxClientProxySocket(settings, AF_INET, SOCK_STREAM, IPPROTO_TCP, false));
        return new TestClient(jobs, sockets, std::move(holder));
    }

    static ProxySettings Settings(int port, const char* user = "", const char* password = "")
    {
        ProxySettings settings;
        settings.proxy = RemoteAddress(QStringLiteral("127.0.0.1"), port);
        settings.user = QString::fromLatin1(user);
        settings.password = QString::fromLatin1(password);
        settings.enabled = true;
        return settings;
    }

    // Each pass waits up to 20 ms for activity and then runs one turn, so 250 passes bound a test
    // at about five seconds plus turn time. Every tenth turn gets true, the flag the first test
    // passes when due jobs must run. The condition is checked once more after the last turn.
    bool TurnUntil(const std::function<bool()>& done, int turns = 250)
    {
        for (int i = 0; i < turns; ++i) {
            if (done())
                return true;
            worker.WaitForActivity(20);
            worker.Turn(i % 10 == 9);
        }
        return done();
    }
};

CFxClientProxySocket* proxySocketOf(TestClient* client)
{
    // Valid only for clients made by ProxyClient, whose socket is a CFxClientProxySocket.
    return static_cast<CFxClientProxySocket*>(client->GetSocket()->GetFxSocket());
}

} // namespace

TEST_F(ClientFixture, EachControlJobCallsItsHookOnceDue)
{
    auto* client = new TestClient(jobs, sockets);
    ClientJob* controls[] = {new JobConnectControl(client, true), new JobSwitchServerControl(client, true),
                             new JobDataControl(client, true), new JobHelloControl(client, true),
                             new JobCheckEnableHistory(client, true)};
    // A due time 3600 ahead, so none of the timed jobs is due in the first turn.
    const int64_t later = currentTime64() + 3600;
    for (ClientJob* job : controls) {
        EXPECT_EQ(job->GetClient(), client);
        job->SetDueTime(later);
        client->AddJob(job);
    }
    worker.Turn(true);
    // Not due yet; the history check has no due time and runs in every cycle.
    EXPECT_EQ(std::vector<int>(client->hooks, client->hooks + 5), (std::vector<int> {0, 0, 0, 0, 1}));

    // Due times in the past: every job runs at each turn until it is moved or killed.
    for (ClientJob* job : controls)
        job->SetDueTime(currentTime64() - 1);
    worker.Turn(true);
    EXPECT_EQ(std::vector<int>(client->hooks, client->hooks + 5), (std::vector<int> {1, 1, 1, 1, 2}));
    worker.Turn(true); // still due: again, until the due time moves
    EXPECT_EQ(std::vector<int>(client->hooks, client->hooks + 5), (std::vector<int> {2, 2, 2, 2, 3}));

    // The first job moves back into the future and the second is killed, so only the last three
    // counters rise. The job count falls from five to four.
    controls[0]->SetDueTime(later);
    controls[1]->Kill();
    worker.Turn(true);
    EXPECT_EQ(std::vector<int>(client->hooks, client->hooks + 5), (std::vector<int> {2, 2, 3, 3, 4}));
    EXPECT_EQ(client->JobCount(), 4u);
    // Deactivation lets the socket manager drop the client; the test never deletes it.
    client->Deactivate();
}

TEST_F(ClientFixture, ConnectRequestFollowsTheUserName)
{
    struct Case {
        const char* user;
        const char* password;
        QByteArray request;
    };
    // The authorisation line is written only when the user name is not empty. An empty password
    // still produces it, while a password without a user does not.
    const Case cases[] = {
        {"", "", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"},
        {"user", "pass", "CONNECT example.org:443 HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n"},
        {"", "pass", "CONNECT example.org:443 HTTP/1.0\r\n\r\n"}, // no user: no authorisation line
        {"user", "", "CONNECT example.org:443 HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjo=\r\n\r\n"},
    };
    for (const Case& c : cases) {
        ScriptedProxy proxy({"HTTP/1.0 200 OK\r\n\r\n"});
        TestClient* client = ProxyClient(Settings(proxy.Port(), c.user, c.password));
        // A host name is accepted here because it travels inside the request to the proxy.
        ASSERT_TRUE(client->GetSocket()->Connect(RemoteAddress(QStringLiteral("example.org"), 443)));
        // Right after Connect the socket is only on its way to the proxy.
        EXPECT_EQ(proxySocketOf(client)->GetProxyState(), CFxClientProxySocket::ConnectingToProxy);
        ASSERT_TRUE(TurnUntil([&] { return client->connected > 0 || client->errors > 0; })) << c.user;
        EXPECT_EQ(client->connected, 1);
        EXPECT_EQ(client->connects, 1);
        EXPECT_EQ(proxy.Request(), c.request);
        EXPECT_EQ(proxySocketOf(client)->GetProxyState(), CFxClientProxySocket::TunnelOpen);
        client->CloseSocket();
        // Closing resets the tunnel state.
        EXPECT_EQ(proxySocketOf(client)->GetProxyState(), CFxClientProxySocket::NoTunnel);
        client->Deactivate();
    }
}

TEST_F(ClientFixture, TunnelRepliesInOneWriteAndInTwo)
{
    const QByteArray accepted = "HTTP/1.0 200 Connection established\r\nServer: t\r\n\r\nHELLO";
    const QByteArray refused = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n";
    // Offset of the blank line. headerEnd + 3 splits inside it, and headerEnd + 4 puts all of the
    // data in the second write.
    const int headerEnd = static_cast<int>(accepted.indexOf("\r\n\r\n"));
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        bool opens;
        bool closeAfter;
    };
    const Case cases[] = {
        {"accepted, one write", {accepted}, true, false},
        {"accepted, split in the status line", {accepted.left(12), accepted.mid(12)}, true, false},
        {"accepted, split in the blank line", {accepted.left(headerEnd + 3), accepted.mid(headerEnd + 3)}, true, false},
        {"accepted, data in the second write", {accepted.left(headerEnd + 4), accepted.mid(headerEnd + 4)}, true,
         false},
        {"407, one write", {refused}, false, false},
        {"407, two writes", {refused.left(10), refused.mid(10)}, false, false},
        {"version only, then close", {"HTTP/1.0"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is false only for the case whose reply is followed by a close.
        ScriptedProxy proxy(c.chunks, !c.closeAfter);
        TestClient* client = ProxyClient(Settings(proxy.Port()));
        ASSERT_TRUE(client->GetSocket()->Connect(RemoteAddress(QStringLiteral("example.org"), 443)));
        ASSERT_TRUE(TurnUntil([&] { return client->connected > 0 || client->errors > 0; }));
        if (c.opens) {
            EXPECT_EQ(client->connected, 1);
            EXPECT_EQ(client->errors, 0);
            ASSERT_TRUE(TurnUntil([&] { return client->data.size() >= 5; }));
            EXPECT_EQ(client->data, QByteArray("HELLO")); // the header lines never reach the owner
            EXPECT_TRUE(client->GetSocket()->GetFxSocket()->IsReady());
            client->data.clear();
            // Send returns the full length when every byte was taken. The scripted proxy sends
            // "ping" back through the open tunnel.
            ASSERT_EQ(client->Send("ping"), 4);
            ASSERT_TRUE(TurnUntil([&] { return client->data.size() >= 4; }));
            EXPECT_EQ(client->data, QByteArray("ping"));
        } else {
            EXPECT_EQ(client->connected, 0);
            EXPECT_EQ(client->errors, 1);
            EXPECT_TRUE(client->data.isEmpty());
            EXPECT_EQ(client->ReceivedSize(), 0u); // the reply was consumed
            EXPECT_FALSE(client->GetSocket()->GetFxSocket()->IsReady());
        }
        client->CloseSocket();
        client->Deactivate();
    }
}

TEST_F(ClientFixture, TargetThatWouldBreakTheRequestFailsWithoutWriting)
{
    // An empty host, a host holding a line break and a host holding a space would each change the
    // lines of the request, so the connect must fail before anything is sent.
    for (const char* host : {"", "example.org\r\nX: 1", "exa mple.org"}) {
        ScriptedProxy proxy({"HTTP/1.0 200 OK\r\n\r\n"});
        TestClient* client = ProxyClient(Settings(proxy.Port(), "user", "pass"));
        ASSERT_TRUE(client->GetSocket()->Connect(RemoteAddress(QString::fromLatin1(host), 443)));
        ASSERT_TRUE(TurnUntil([&] { return client->errors > 0; })) << host;
        EXPECT_EQ(client->connected, 0);
        // Extra turns give any late write time to reach the proxy before its request is checked.
        for (int i = 0; i < 5; ++i) {
            worker.WaitForActivity(20);
            worker.Turn(false);
        }
        EXPECT_TRUE(proxy.Request().isEmpty()) << host;
        client->CloseSocket();
        client->Deactivate();
    }
}

// The proxy is named by a host that only the fake lookup knows, to count lookups.
TEST_F(ClientFixture, ProxyNamedByHostIsResolvedOnceAtConstruction)
{
    loopback::FakeHostLookup lookup;
    ScriptedProxy proxy({"HTTP/1.0 200 OK\r\n\r\n"});
    lookup.Add("proxy.test", {"127.0.0.1"});
    ProxySettings settings = Settings(proxy.Port());
    settings.proxy = RemoteAddress(QStringLiteral("proxy.test"), proxy.Port());
    TestClient* client = ProxyClient(settings);
    // Construction already replaced the name with the address the lookup returned.
    EXPECT_EQ(proxySocketOf(client)->GetProxySettings().proxy, RemoteAddress(QStringLiteral("127.0.0.1"), proxy.Port()));
    EXPECT_EQ(lookup.Asked(), std::vector<QByteArray> {"proxy.test"});
    ASSERT_TRUE(client->GetSocket()->Connect(RemoteAddress(QStringLiteral("example.org"), 443)));
    EXPECT_TRUE(TurnUntil([&] { return client->connected > 0; }));
    // Connecting and opening the tunnel did not look the name up again.
    EXPECT_EQ(lookup.Asked().size(), 1u);

    // SetProxy takes new settings without resolving them.
    ProxySettings other = settings;
    other.proxy = RemoteAddress(QStringLiteral("other.test"), 1);
    proxySocketOf(client)->SetProxy(other);
    EXPECT_EQ(proxySocketOf(client)->GetProxySettings().proxy, other.proxy);
    EXPECT_EQ(lookup.Asked().size(), 1u);
    client->CloseSocket();
    client->Deactivate();
}

TEST_F(ClientFixture, DisabledProxyConnectsDirectly)
{
    loopback::EchoServer echo;
    ProxySettings settings = Settings(1);
    settings.enabled = false;
    TestClient* client = ProxyClient(settings);
    // With the proxy off the socket is ready at once, and it connects straight to the address.
    EXPECT_TRUE(client->GetSocket()->GetFxSocket()->IsReady());
    client->AddServer(RemoteAddress(QStringLiteral("127.0.0.1"), echo.Port()));
    ASSERT_TRUE(client->GetSocket()->Connect(client->NextAddress()));
    ASSERT_TRUE(TurnUntil([&] { return client->connected > 0; }));
    EXPECT_EQ(proxySocketOf(client)->GetProxyState(), CFxClientProxySocket::NoTunnel);
    ASSERT_EQ(client->Send("direct"), 6);
    ASSERT_TRUE(TurnUntil([&] { return client->data.size() >= 6; }));
    EXPECT_EQ(client->data, QByteArray("direct"));
    client->CloseSocket();
    client->Deactivate();
}

TEST_F(ClientFixture, RefusedConnectIsAnErrorNotARead)
{
    // A port with nothing listening, tried both through the proxy and directly.
    const int port = loopback::closedPort();
    ProxySettings throughProxy = Settings(port);
    ProxySettings direct = Settings(1);
    direct.enabled = false;
    for (const ProxySettings& settings : {throughProxy, direct}) {
        TestClient* client = ProxyClient(settings);
        ASSERT_TRUE(client->GetSocket()->Connect(RemoteAddress(QStringLiteral("127.0.0.1"), port)));
        ASSERT_TRUE(TurnUntil([&] { return client->errors > 0 || client->connects > 0; }));
        EXPECT_EQ(client->errors, 1);
        EXPECT_EQ(client->connects, 0);
        // The failed connect closes an open socket, so OnDisconnect also runs exactly once.
        EXPECT_EQ(client->disconnects, 1); // the socket was open
        EXPECT_TRUE(client->data.isEmpty());
        EXPECT_FALSE(client->GetSocket()->GetFxSocket()->IsOpen());
        client->Deactivate();
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// A global because the Qt message handler is a plain function and cannot capture.
QStringList g_qtLines;

void captureQtLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_qtLines << text;
}

} // namespace

TEST_F(ClientFixture, TinyProxyTunnelsWithCredentialsAndRefusesWrongOnes)
{
    // The test fails, not skips, when the proxy program is missing.
    ASSERT_FALSE(loopback::TinyProxy::Program().isEmpty()) << "tinyproxy is not installed (scripts/deps.sh)";
    const char* user = "quill";
    const char* password = "Tunnel-Secret-77";
    const QString base64 = QStringLiteral("cXVpbGw6VHVubmVsLVNlY3JldC03Nw==");
    loopback::TinyProxy proxy;
    ASSERT_TRUE(proxy.Start(user, password)) << proxy.Output().toStdString();
    loopback::EchoServer echo;

    QStringList libraryLines;
    setLogHook([&libraryLines](int, int, const QString& text) { libraryLines << text; });
    g_qtLines.clear();
    // The previous handler is kept so it can be put back after the test.
    const QtMessageHandler previous = qInstallMessageHandler(captureQtLine);

    TestClient* client = ProxyClient(Settings(proxy.Port(), user, password));
    ASSERT_TRUE(client->GetSocket()->Connect(RemoteAddress(QStringLiteral("127.0.0.1"), echo.Port())));
    ASSERT_TRUE(TurnUntil([&] { return client->connected > 0 || client->errors > 0; })) << proxy.Log().toStdString();
    ASSERT_EQ(client->connected, 1) << proxy.Log().toStdString();
    ASSERT_EQ(client->Send("through tinyproxy"), 17);
    ASSERT_TRUE(TurnUntil([&] { return client->data.size() >= 17; }));
    EXPECT_EQ(client->data, QByteArray("through tinyproxy"));
    // Adds one more logged line to the search below.
    client->AddJob(new JobStop(client, true)); // logs a line of its own
    worker.Turn(true);
    client->CloseSocket();
    client->Deactivate();

    // The wrong password must end in one error and no open tunnel.
    TestClient* wrong = ProxyClient(Settings(proxy.Port(), user, "wrong"));
    ASSERT_TRUE(wrong->GetSocket()->Connect(RemoteAddress(QStringLiteral("127.0.0.1"), echo.Port())));
    ASSERT_TRUE(TurnUntil([&] { return wrong->connected > 0 || wrong->errors > 0; }));
    EXPECT_EQ(wrong->connected, 0);
    EXPECT_EQ(wrong->errors, 1);
    wrong->CloseSocket();
    wrong->Deactivate();

    qInstallMessageHandler(previous);
    setLogHook(nullptr);
    EXPECT_FALSE(libraryLines.isEmpty());
    // Library log lines, worker reports and Qt messages are searched together. Neither the
    // password nor the string held in base64 may appear in them or in the proxy's own log.
    const QString all = (libraryLines + reports + g_qtLines).join('\n');
    EXPECT_FALSE(all.contains(QLatin1String(password)));
    EXPECT_FALSE(all.contains(base64));
    EXPECT_FALSE(proxy.Log().contains(password));
    EXPECT_FALSE(proxy.Log().contains(base64.toLatin1()));
}
