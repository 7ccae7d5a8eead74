// The game server over loopback: threads, listening, dispatch, disconnects and the port-taken path.
#include "tamveld/server/GameServer.h"

#include "tamveld/dealing/DealingExceptions.h"

#include "LoopbackPeer.h"
#include "ThreadNames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// CPU time of one thread in nanoseconds, read through a descriptor opened beforehand, so it can be
// read while the process has no descriptor left.
class ThreadCpuClock {
public:
    // The descriptor is opened once, at construction; a failed open leaves −1, which IsOpen
    // reports.
    explicit ThreadCpuClock(int tid)
        : m_fd(::open(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid).toLatin1().constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~ThreadCpuClock() { if (m_fd != -1) ::close(m_fd); }
    bool IsOpen() const { return m_fd != -1; }
    // The first field of schedstat: time spent on a processor.
    long long Nanoseconds() const
    {
        // The zeroed buffer and the read one byte short keep the text terminated for atoll. pread
        // at offset 0 rereads from the start on every call, so one descriptor serves repeated
        // reads. A failed or empty read gives −1.
        char buffer[128] = {};
        const ssize_t got = ::pread(m_fd, buffer, sizeof(buffer) - 1, 0);
        return got > 0 ? std::atoll(buffer) : -1;
    }

private:
    int m_fd;
};

// Holds the process at its descriptor limit: lowers the limit just above the descriptors in use
// and fills every free number below it. Everything is given back on destruction.
class DescriptorExhaustion {
public:
    DescriptorExhaustion()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // The highest open descriptor is found by probing each number with F_GETFD, up to the soft
        // limit and no further than 65536.
        int highest = 0;
        for (int fd = 0; fd < 65536 && fd < static_cast<int>(m_saved.rlim_cur); ++fd)
            if (::fcntl(fd, F_GETFD) != -1)
                highest = fd;
        rlimit lowered = m_saved;
        // The new limit leaves eight numbers above the highest in use, and the loop below fills
        // them.
        lowered.rlim_cur = static_cast<rlim_t>(highest + 8);
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        // Opening /dev/null until it fails takes every free number under the limit. m_full then
        // checks that the failure was the descriptor limit (EMFILE) and not some other error.
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd == -1)
                break;
            m_held.push_back(fd);
        }
        m_full = errno == EMFILE;
    }
    ~DescriptorExhaustion() { Release(); }
    // Both the lowering and the filling must have worked for a shortage to be counted on.
    bool Holds() const { return m_lowered && m_full; }
    void Release()
    {
        // Descriptors are closed before the limit is raised back. A second Release finds nothing
        // held and the limit flag already cleared.
        for (int fd : m_held)
            ::close(fd);
        m_held.clear();
        if (m_lowered)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_lowered = false;
    }

private:
    rlimit m_saved {};
    bool m_lowered = false;
    bool m_full = false;
    std::vector<int> m_held;
};

Tamveld::ServerAddressRecord recordWithPort(int32_t port)
{
    Tamveld::ServerAddressRecord record;
    // The record is zeroed, so every field but the port is zero; a port of 0 leaves the choice of
    // port to the system.
    std::memset(&record, 0, sizeof(record));
    record.dealingPort = port;
    return record;
}

template <class Predicate>
bool waitFor(Predicate done, int milliseconds = 3000)
{
    // The predicate is polled every 5 ms for about the given time. The last check after the loop
    // catches a state reached during the final sleep.
    for (int i = 0; i < milliseconds / 5; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

QByteArray wire(uint8_t type, const QByteArray& body)
{
    // ToWire frames type and body as the server reads them, so several packets can be joined into
    // one write.
    return CIdsPacket(type, body).ToWire();
}

// This is a fixed non-null pointer value returned for the bound connection; the shown code never
// dereferences it.
CClientSession* const kSession = reinterpret_cast<CClientSession*>(0x5e55);

// Sessions of a test: every connection belongs to one session once it sent something.
class TestSessions : public IGameSessions {
public:
    // Only the connection that sent the binding packet has a session; any other connection gets
    // null.
    CClientSession* FindSession(const Communication::DealingClient* connection) override
    {
        return connection == bound ? kSession : nullptr;
    }
    CClientSession* DetachSocket(const Communication::DealingClient* connection) override
    {
        // Every call is counted, bound or not, so the counter also moves for a connection that
        // never bound.
        ++detached;
        // A slow detach stands for a loaded machine: the rest of the close waits behind it.
        if (detachDelayMs.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(detachDelayMs.load()));
        if (connection != bound)
            return nullptr;
        bound = nullptr;
        return kSession;
    }
    // Output goes to whichever connection is bound. With no session in the owner or no bound
    // connection, it throws SocketExistException.
    int OutData(const COwnerClient& owner, const char* bytes, int length) override
    {
        Communication::DealingClient* connection = bound.load();
        if (!owner.session || !connection)
            throw SocketExistException();
        return connection->Send(bytes, length);
    }
    // These are atomic because server threads and the test body read and write them concurrently.
    std::atomic<Communication::DealingClient*> bound {nullptr};
    std::atomic<int> detached {0};
    std::atomic<int> detachDelayMs {0};
};

// Echoes each packet back through a query, the output list and the socket.
std::atomic<int> runs {0};

class EchoQuery : public base_query::CBaseQuery {
public:
    EchoQuery(CGameServer& server, const COwnerClient& owner, const CIdsPacket& packet, std::atomic<bool>* gate)
        : CBaseQuery(owner), m_server(server), m_packet(packet), m_gate(gate) {}
    void Run() override
    {
        // The count is taken before the gate, so the test can see that a query has started while
        // it is held.
        ++runs;
        while (m_gate && !m_gate->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<char> buffer(CGameServer::kAnswerBufferSize);
        int written = 0;
        // The packet is serialized back into wire form and queued for output only when
        // serialization returns 0.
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
        // Type 141 is handled inline under the server's session mutex and is never echoed. Every
        // other type becomes an EchoQuery carrying the gate that is current at dispatch.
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
    void ClearTypes()
    {
        std::lock_guard lock(m_lock);
        types.clear();
    }
    // Null lets queries run at once; a test points this at a flag to hold the first query inside
    // Run.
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

    // Port 0 by default lets each test listen on a free port. Sessions and dispatcher must be set
    // before Start.
    void StartServer(int port = 0)
    {
        server = std::make_unique<CGameServer>(recordWithPort(port), QString());
        server->SetSessions(&sessions);
        server->SetDispatcher(&dispatcher);
        server->Start();
    }
    int WaitBoundPort()
    {
        // Returns 0 if the server has not bound within the wait.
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
    // All four thread names must be present while the server runs, and all must be gone after Stop
    // and the worker's wait.
    for (const char* name : {"Th_gmdQuery1", "Th_gmdOut", "Th_gmdOp", "Th_gmdWork"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    server->Stop();
    server->Stop(); // the second one does nothing
    EXPECT_FALSE(server->IsRunning());
    server->Worker().Wait();
    // Threads exit after Stop returns, so the names are polled rather than read once.
    EXPECT_TRUE(waitFor([] { return !processThreadNames().contains(QStringLiteral("Th_gmdOut")); }));
    const QStringList after = processThreadNames();
    for (const char* name : {"Th_gmdQuery1", "Th_gmdOut", "Th_gmdOp", "Th_gmdWork"})
        EXPECT_FALSE(after.contains(QLatin1String(name))) << name;
}

TEST_F(ServerFixture, ServerNeverStartedIsDeletedQuietly)
{
    // Without Start no port is bound, yet the instrument list and one subscriber item per
    // instrument already exist, and the closed-id counter starts at 1.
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
    // Reading stops at the expected length or on an empty read, so a short answer fails the
    // comparison instead of hanging.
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
    // The checks wait for the states they mean, not for a step on the way: with a slow detach the
    // detach counter moves long before the queries are gone.
    for (const int detachDelayMs : {0, 100}) {
        SCOPED_TRACE(detachDelayMs);
        // The gate and its OpenGate guard live for one pass. The guard opens the gate on every
        // exit, so the query thread never waits on a flag that is about to go out of scope.
        std::atomic<bool> gate {false};
        dispatcher.gate = &gate;
        runs = 0;
        sessions.detached = 0;
        sessions.detachDelayMs = detachDelayMs;
        dispatcher.ClearTypes();
        StartServer();
        struct OpenGate { // never leave the query thread waiting, whatever fails
            std::atomic<bool>& gate;
            ~OpenGate() { gate = true; }
        } openGate {gate};
        {
            // The peer closes its connection when this block ends.
            LoopbackPeer peer;
            ASSERT_TRUE(peer.Connect(WaitBoundPort()));
            ASSERT_TRUE(peer.Send(wire(141, "a b") + wire(146, "1") + wire(146, "2") + wire(146, "3")));
            // The worker hands over every packet while the first query runs (held at the gate).
            ASSERT_TRUE(waitFor([&] { return dispatcher.Types().size() == 4; }));
            // One query runs, held at the gate, while the other two wait in the queue.
            ASSERT_TRUE(waitFor([&] { return runs.load() == 1 && server->Queries().Size() == 2; }));
        }
        // The disconnect waits for the running query to finish.
        ASSERT_TRUE(waitFor([&] { return server->Queries().WaitingForRun() == 1; }));
        // While the running query is held, the close has not reached the detach, so nothing is
        // detached or counted as closed yet.
        EXPECT_EQ(sessions.detached.load(), 0);
        EXPECT_EQ(server->ClosedConnectionCount(), 0);
        gate = true;
        // Opening the gate lets the running query finish; only then does the close complete,
        // detaching once and dropping both queued queries.
        ASSERT_TRUE(waitFor([&] { return server->ClosedConnectionCount() == 1; }));
        EXPECT_EQ(sessions.detached.load(), 1);
        EXPECT_EQ(server->Queries().Size(), 0u);
        // The pause would let a dropped query run if it still existed; runs stays at 1 and nothing
        // waits in output.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(runs.load(), 1);
        EXPECT_EQ(server->Output().Size(), 0u);
        // The server is destroyed before the next pass resets the shared counters, and the gate
        // pointer is cleared because its flag ends with the pass.
        server.reset();
        dispatcher.gate = nullptr;
    }
}

TEST_F(ServerFixture, BadFrameClosesTheConnectionWithoutAnAnswer)
{
    StartServer();
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(WaitBoundPort()));
    // A rejected frame closes the peer without any packet reaching the dispatcher, and the
    // connection is still detached once.
    ASSERT_TRUE(peer.Send(QByteArray("\x92\x01\x00Z\x00", 5))); // check byte 0 instead of 0x92
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(dispatcher.Types().empty());
    EXPECT_TRUE(waitFor([&] { return sessions.detached.load() == 1; }));
}

TEST_F(ServerFixture, TakenPortIsReportedExactlyOnceAndTheServerStops)
{
    LoopbackPeer blocker;
    // A listening socket on a system-chosen port makes that port taken for the server that is
    // configured with it below.
    Communication::CFxSocket holder(AF_INET, SOCK_STREAM, IPPROTO_TCP, false);
    holder.Listen(0, 5);
    const int taken = holder.GetLocalPort();

    std::atomic<int> calls {0};
    std::atomic<int> reportedPort {0};
    server = std::make_unique<CGameServer>(recordWithPort(taken), QString());
    // The handler stops the server from the worker thread. The call count is checked again after
    // the worker finishes, which shows the failure was reported only once.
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
    // Before Start, a quote is ignored. The first argument is the subscriber item's address passed
    // as an integer handle.
    server->OnQuote(reinterpret_cast<intptr_t>(item.get()), &quote);
    EXPECT_FALSE(item->HasPrice());
    server->Start();
    server->OnQuote(reinterpret_cast<intptr_t>(item.get()), &quote);
    EXPECT_TRUE(item->HasPrice());
    // A handle that matches no item and a null quote are both passed while running; all that is
    // required is that they return.
    server->OnQuote(reinterpret_cast<intptr_t>(&quote), &quote); // not one of ours
    server->OnQuote(reinterpret_cast<intptr_t>(item.get()), nullptr);
    server->Stop();
}

TEST_F(ServerFixture, ExhaustedDescriptorsDoNotSpinTheWorkerAndClientsAreServedOnceTheyAreFree)
{
    StartServer();
    const int port = WaitBoundPort();
    ASSERT_GT(port, 0);
    std::atomic<int> exhaustionReports {0};
    // Both callbacks filter on the shortage text, so the expectations count shortage reports
    // alone: one each, however long the shortage lasts.
    server->Worker().SetReportCallback([&](int, int, const QString& text) {
        if (text.contains(QStringLiteral("no descriptor left")))
            ++exhaustionReports;
        return 0;
    });
    std::atomic<int> notices {0};
    server->SetNoticeHandler([&](const QString& text) {
        if (text.contains(QStringLiteral("no descriptor left")))
            ++notices;
    });
    // The worker's clock is opened before the shortage, since no descriptor could be opened during
    // it.
    ThreadCpuClock worker(threadIdByName(QStringLiteral("Th_gmdWork")));
    ASSERT_TRUE(worker.IsOpen());
    // A client served before: it stays served through the shortage.
    LoopbackPeer before;
    ASSERT_TRUE(before.Connect(port));
    ASSERT_TRUE(before.Send(wire(141, "login pass") + wire(146, "before")));
    ASSERT_EQ(before.Receive(), wire(146, "before"));
    // Client sockets are made first: connecting needs no new descriptor, accepting does.
    std::vector<int> clients;
    // socket() needs a descriptor, so the client sockets are made before the shortage, and connect
    // then needs none on the client side.
    for (int i = 0; i < 3; ++i)
        clients.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    long long spent = -1;
    bool held = false;
    int connected = 0;
    {
        DescriptorExhaustion exhaustion;
        held = exhaustion.Holds();
        if (held) {
            for (int fd : clients)
                connected += ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the first refusals
            const long long before = worker.Nanoseconds();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            // Only the 2 s after the first refusals are measured, so the start of the refusal path
            // is left out.
            spent = worker.Nanoseconds() - before;
        }
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(connected, 3);
    // Under 5% of one core over the 2 s.
    EXPECT_GE(spent, 0);
    // 100 ms of processor time over 2 s is the 5% bound.
    EXPECT_LT(spent, 100'000'000LL) << spent / 1'000'000 << " ms of processor time";
    EXPECT_EQ(exhaustionReports.load(), 1);
    EXPECT_EQ(notices.load(), 1);

    // The waiting connections are taken once descriptors are free, and a new client is served.
    EXPECT_TRUE(waitFor([&] { return server->Factory()->ConnectionCount() == 4; }));
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(peer.Send(wire(141, "login pass") + wire(146, "again")));
    EXPECT_EQ(peer.Receive(), wire(146, "again"));
    for (int fd : clients)
        ::close(fd);
}

TEST_F(ServerFixture, ConnectionsPastTheCapAreAcceptedAndClosedAtOnce)
{
    // The default cap is 4096; it is lowered to 2 before Start so a few peers can pass it.
    EXPECT_EQ(Communication::ServerFactory::kMaxConnections, 4096);
    server = std::make_unique<CGameServer>(recordWithPort(0), QString());
    EXPECT_EQ(server->Factory()->GetMaxConnections(), 4096);
    server->Factory()->SetMaxConnections(2);
    server->SetSessions(&sessions);
    server->SetDispatcher(&dispatcher);
    std::atomic<int> capReports {0};
    server->Worker().SetReportCallback([&](int, int, const QString& text) {
        if (text.contains(QStringLiteral("connections are open")))
            ++capReports;
        return 0;
    });
    server->Start();
    const int port = WaitBoundPort();

    LoopbackPeer first, second, third, fourth;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(waitFor([&] { return server->Factory()->ConnectionCount() == 2; }));
    ASSERT_TRUE(third.Connect(port));
    // Past the cap, a connection is accepted and closed at once, so the peer sees a close rather
    // than a refused connect. The count stays at 2, and one report covers both extra peers.
    EXPECT_TRUE(third.WaitClosed());
    ASSERT_TRUE(fourth.Connect(port));
    EXPECT_TRUE(fourth.WaitClosed());
    EXPECT_EQ(server->Factory()->ConnectionCount(), 2);
    EXPECT_EQ(capReports.load(), 1);

    // A place that frees up takes the next connection, which is served.
    first.Close();
    // Waiting for the count to drop to 1 keeps fifth from arriving while both places are still
    // taken.
    ASSERT_TRUE(waitFor([&] { return server->Factory()->ConnectionCount() == 1; }));
    LoopbackPeer fifth;
    ASSERT_TRUE(fifth.Connect(port));
    ASSERT_TRUE(fifth.Send(wire(141, "login pass") + wire(146, "in")));
    EXPECT_EQ(fifth.Receive(), wire(146, "in"));
    EXPECT_EQ(server->Factory()->ConnectionCount(), 2);
}
