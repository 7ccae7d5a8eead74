// The game server over loopback: threads, listening, dispatch, disconnects and the port-taken path.
#include "tamveld/server/GameServer.h"

#include "tamveld/dealing/DealingExceptions.h"

#include "LoopbackPeer.h"
#include "ThreadNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

Tamveld::ServerAddressRecord recordWithPort(int32_t port)
{
    Tamveld::ServerAddressRecord record;
    std::memset(&record, 0, sizeof(record));
    record.dealingPort = port;
    return record;
}

template <class Predicate>
bool waitFor(Predicate done, int milliseconds = 3000)
{
    for (int i = 0; i < milliseconds / 5; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

QByteArray wire(uint8_t type, const QByteArray& body)
{
    return CIdsPacket(type, body).ToWire();
}

CClientSession* const kSession = reinterpret_cast<CClientSession*>(0x5e55);

// Sessions of a test: every connection belongs to one session once it sent something.
class TestSessions : public IGameSessions {
public:
    CClientSession* FindSession(const Communication::DealingClient* connection) override
    {
        return connection == bound ? kSession : nullptr;
    }
    CClientSession* DetachSocket(const Communication::DealingClient* connection) override
    {
        ++detached;
        if (connection != bound)
            return nullptr;
        bound = nullptr;
        return kSession;
    }
    int OutData(const COwnerClient& owner, const char* bytes, int length) override
    {
        Communication::DealingClient* connection = bound.load();
        if (!owner.session || !connection)
            throw SocketExistException();
        return connection->Send(bytes, length);
    }
    std::atomic<Communication::DealingClient*> bound {nullptr};
    std::atomic<int> detached {0};
};

// Echoes each packet back through a query, the output list and the socket.
std::atomic<int> runs {0};

class EchoQuery : public base_query::CBaseQuery {
public:
    EchoQuery(CGameServer& server, const COwnerClient& owner, const CIdsPacket& packet, std::atomic<bool>* gate)
        : CBaseQuery(owner), m_server(server), m_packet(packet), m_gate(gate) {}
    void Run() override
    {
        ++runs;
        while (m_gate && !m_gate->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<char> buffer(CGameServer::kAnswerBufferSize);
        int written = 0;
        if (CGameServer::SerializePacket(m_packet, buffer, written) == 0)
            m_server.QueueOutput(GetOwner(), buffer.data(), written);
    }

private:
    CGameServer& m_server;
    CIdsPacket m_packet;
    std::atomic<bool>* m_gate;
};

class TestDispatcher : public IPacketDispatcher {
public:
    explicit TestDispatcher(TestSessions& sessions) : m_sessions(sessions) {}
    void Dispatch(CGameServer& server, Communication::DealingClient* connection, const COwnerClient& owner,
                  const CIdsPacket& packet) override
    {
        {
            std::lock_guard lock(m_lock);
            types.push_back(packet.GetType());
        }
        if (packet.GetType() == 141) { // binds the connection, as an authorisation would
            std::lock_guard lock(server.SessionMutex());
            m_sessions.bound = connection;
            return;
        }
        server.Queries().Push(std::make_unique<EchoQuery>(server, owner, packet, gate));
    }
    std::vector<int> Types()
    {
        std::lock_guard lock(m_lock);
        return types;
    }
    std::atomic<bool>* gate = nullptr;

private:
    TestSessions& m_sessions;
    std::mutex m_lock;
    std::vector<int> types;
};

struct ServerFixture : ::testing::Test {
    TestSessions sessions;
    TestDispatcher dispatcher {sessions};
    std::unique_ptr<CGameServer> server;

    void StartServer(int port = 0)
    {
        server = std::make_unique<CGameServer>(recordWithPort(port), QString());
        server->SetSessions(&sessions);
        server->SetDispatcher(&dispatcher);
        server->Start();
    }
    int WaitBoundPort()
    {
        waitFor([&] { return server->GetBoundPort() != 0; });
        return server->GetBoundPort();
    }
};

} // namespace

TEST_F(ServerFixture, RunningServerListensOnLoopbackWithItsNamedThreads)
{
    StartServer();
    ASSERT_GT(WaitBoundPort(), 0);
    const QStringList names = processThreadNames();
    for (const char* name : {"Th_gmdQuery1", "Th_gmdOut", "Th_gmdOp", "Th_gmdWork"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    server->Stop();
    server->Stop(); // the second one does nothing
    EXPECT_FALSE(server->IsRunning());
    server->Worker().Wait();
    EXPECT_TRUE(waitFor([] { return !processThreadNames().contains(QStringLiteral("Th_gmdOut")); }));
    const QStringList after = processThreadNames();
    for (const char* name : {"Th_gmdQuery1", "Th_gmdOut", "Th_gmdOp", "Th_gmdWork"})
        EXPECT_FALSE(after.contains(QLatin1String(name))) << name;
}

TEST_F(ServerFixture, ServerNeverStartedIsDeletedQuietly)
{
    server = std::make_unique<CGameServer>(recordWithPort(0), QString());
    EXPECT_FALSE(server->IsRunning());
    EXPECT_EQ(server->GetBoundPort(), 0);
    EXPECT_EQ(server->GetListenPort(), 0);
    EXPECT_FALSE(server->Instruments().empty());
    EXPECT_EQ(server->Subscribers().Items().size(), server->Instruments().size());
    EXPECT_EQ(server->NextClosedId(), 1);
    server.reset();
}

TEST_F(ServerFixture, PacketsTravelThroughQueriesAndOutputBackToThePeer)
{
    StartServer();
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(WaitBoundPort()));
    // Three packets in one write: the binding one first, then two echoed in order.
    ASSERT_TRUE(peer.Send(wire(141, "login pass") + wire(146, "A") + wire(162, "BB")));
    QByteArray echoed;
    const QByteArray expected = wire(146, "A") + wire(162, "BB");
    while (echoed.size() < expected.size()) {
        const QByteArray got = peer.Receive();
        if (got.isEmpty())
            break;
        echoed += got;
    }
    EXPECT_EQ(echoed, expected);
    EXPECT_EQ(dispatcher.Types(), (std::vector<int> {141, 146, 162}));
}

TEST_F(ServerFixture, ClosedConnectionLosesItsQueuedQueriesAfterTheRunningOneFinished)
{
    std::atomic<bool> gate {false};
    dispatcher.gate = &gate;
    runs = 0;
    StartServer();
    struct OpenGate { // never leave the query thread waiting, whatever fails
        std::atomic<bool>& gate;
        ~OpenGate() { gate = true; }
    } openGate {gate};
    {
        LoopbackPeer peer;
        ASSERT_TRUE(peer.Connect(WaitBoundPort()));
        ASSERT_TRUE(peer.Send(wire(141, "a b") + wire(146, "1") + wire(146, "2") + wire(146, "3")));
        // The worker hands over every packet while the first query runs (held at the gate).
        ASSERT_TRUE(waitFor([&] { return dispatcher.Types().size() == 4; }));
        ASSERT_TRUE(waitFor([&] { return runs.load() == 1 && server->Queries().Size() == 2; }));
    }
    // The disconnect waits for the running query to finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sessions.detached.load(), 0);
    gate = true;
    ASSERT_TRUE(waitFor([&] { return sessions.detached.load() == 1; }));
    EXPECT_EQ(server->Queries().Size(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(server->Output().Size(), 0u);
}

TEST_F(ServerFixture, BadFrameClosesTheConnectionWithoutAnAnswer)
{
    StartServer();
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(WaitBoundPort()));
    ASSERT_TRUE(peer.Send(QByteArray("\x92\x01\x00Z\x00", 5))); // check byte 0 instead of 0x92
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(dispatcher.Types().empty());
    EXPECT_TRUE(waitFor([&] { return sessions.detached.load() == 1; }));
}

TEST_F(ServerFixture, TakenPortIsReportedExactlyOnceAndTheServerStops)
{
    LoopbackPeer blocker;
    Communication::CFxSocket holder(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    holder.Listen(0, 5);
    const int taken = holder.GetLocalPort();

    std::atomic<int> calls {0};
    std::atomic<int> reportedPort {0};
    server = std::make_unique<CGameServer>(recordWithPort(taken), QString());
    server->SetListenFailureHandler([&](int port) {
        ++calls;
        reportedPort = port;
        server->Stop(); // on the worker thread, as the module does
    });
    server->Start();
    ASSERT_TRUE(waitFor([&] { return calls.load() == 1; }));
    EXPECT_TRUE(server->Worker().Wait(3000));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(reportedPort.load(), taken);
    EXPECT_FALSE(server->IsRunning());
    server.reset();
}

TEST_F(ServerFixture, QuotesCountOnlyWhileRunning)
{
    server = std::make_unique<CGameServer>(recordWithPort(0), QString());
    const auto item = server->Subscribers().Items().front();
    coreCalcDpa quote {};
    quote.value4 = 1.2345;
    server->OnQuote(reinterpret_cast<intptr_t>(item.get()), &quote);
    EXPECT_FALSE(item->HasPrice());
    server->Start();
    server->OnQuote(reinterpret_cast<intptr_t>(item.get()), &quote);
    EXPECT_TRUE(item->HasPrice());
    server->OnQuote(reinterpret_cast<intptr_t>(&quote), &quote); // not one of ours
    server->OnQuote(reinterpret_cast<intptr_t>(item.get()), nullptr);
    server->Stop();
}
