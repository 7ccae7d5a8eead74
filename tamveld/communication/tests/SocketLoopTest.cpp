// The poll loop and the listening endpoint, stepped one turn at a time on 127.0.0.1.
#include "tamveld/communication/ServerEndpoint.h"

#include "LoopbackPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace Communication;

namespace {

// Builds a packet's bytes exactly as CIdsPacket frames them, so the tests send what the endpoint
// parses.
QByteArray wire(uint8_t type, const QByteArray& body)
{
    return CIdsPacket(type, body).ToWire();
}

// Records everything the endpoint reports, with the accessors locking because the worker thread
// may call in while the test reads.
class RecordingHost : public DealingHost {
public:
    void Dispatch(DealingClient* connection, const CIdsPacket& packet) override
    {
        std::lock_guard lock(m_lock);
        packets.push_back({packet.GetType(), packet.BodyBytes()});
        connections.push_back(connection);
    }
    void OnConnectionClosed(DealingClient* connection) override
    {
        std::lock_guard lock(m_lock);
        ++closed;
        // Deactivating the connection here lets the job manager drop its subject in a later cycle,
        // which the close tests count.
        connection->Deactivate();
    }
    void OnListenFailed(int port) override
    {
        std::lock_guard lock(m_lock);
        failedPorts.push_back(port);
    }
    size_t PacketCount()
    {
        std::lock_guard lock(m_lock);
        return packets.size();
    }
    int Closed()
    {
        std::lock_guard lock(m_lock);
        return closed;
    }

    std::vector<std::pair<int, QByteArray>> packets;
    std::vector<DealingClient*> connections;
    std::vector<int> failedPorts;
    int closed = 0;

private:
    std::mutex m_lock;
};

struct LoopFixture : ::testing::Test {
    WorkingThread worker;
    JobManager* jobs = nullptr;
    SocketManager* sockets = nullptr;
    RecordingHost host;
    DealerServerFactory* factory = nullptr;
    int port = 0;

    void SetUp() override
    {
        jobs = new JobManager(&worker);
        worker.AddManager(jobs);
        sockets = new SocketManager(&worker);
        worker.AddManager(sockets);
        // Listen port 0 lets the kernel choose a free port. The JobStart job makes the first full
        // cycle open it, after which GetBoundPort reports the chosen port.
        factory = new DealerServerFactory(jobs, sockets, &host);
        factory->SetListenPort(0);
        factory->AddJob(new JobStart(factory, true));
        worker.Turn(true); // the first cycle opens the port
        port = factory->GetBoundPort();
        ASSERT_GT(port, 0);
    }

    // Turns (socket events only; every tenth a full cycle) until done or about two seconds.
    bool TurnUntil(const std::function<bool()>& done)
    {
        // Each of the 100 turns waits at most 20 ms, hence about two seconds; done is checked once
        // more after the loop so the last turn's effect is not missed.
        for (int i = 0; i < 100; ++i) {
            if (done())
                return true;
            worker.WaitForActivity(20);
            worker.Turn(i % 10 == 9);
        }
        return done();
    }
};

} // namespace

TEST_F(LoopFixture, TwoPacketsInOneWriteAreDispatchedInOrder)
{
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    // Both frames go out in one send, so one read may hold both; they must be split and dispatched
    // in order, on the same connection.
    ASSERT_TRUE(peer.Send(wire(141, "first") + wire(146, QByteArray(21, '\x07'))));
    ASSERT_TRUE(TurnUntil([&] { return host.PacketCount() >= 2; }));
    ASSERT_EQ(host.packets.size(), 2u);
    EXPECT_EQ(host.packets[0].first, 141);
    EXPECT_EQ(host.packets[0].second, QByteArray("first"));
    EXPECT_EQ(host.packets[1].first, 146);
    EXPECT_EQ(host.packets[1].second.size(), 21);
    EXPECT_EQ(host.connections[0], host.connections[1]);
}

TEST_F(LoopFixture, SplitPacketIsDispatchedWhenItsLastByteArrives)
{
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    const QByteArray packet = wire(200, QByteArray(22, 'r'));
    ASSERT_TRUE(peer.Send(packet.left(2))); // half a header
    for (int i = 0; i < 3; ++i) {
        worker.WaitForActivity(20);
        worker.Turn(false);
    }
    EXPECT_EQ(host.PacketCount(), 0u);
    // Everything but the last byte: the header is complete but the body is not, so nothing may be
    // dispatched yet.
    ASSERT_TRUE(peer.Send(packet.mid(2, packet.size() - 3)));
    worker.WaitForActivity(100);
    worker.Turn(false);
    EXPECT_EQ(host.PacketCount(), 0u);
    ASSERT_TRUE(peer.Send(packet.right(1)));
    ASSERT_TRUE(TurnUntil([&] { return host.PacketCount() == 1; }));
    EXPECT_EQ(host.packets[0].first, 200);
}

TEST_F(LoopFixture, PeerCloseIsNoticedOnceAndTheSubjectGoesWithinTwoCycles)
{
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    // Two subjects means the factory plus the accepted connection; waiting for that ensures the
    // accept happened before the peer closes.
    ASSERT_TRUE(TurnUntil([&] { return sockets->SubjectCount() == 2; }));
    peer.Close();
    ASSERT_TRUE(TurnUntil([&] { return host.Closed() == 1; }));
    // Two more full cycles: OnConnectionClosed must not be called again, and the connection's
    // subject must be gone from both managers.
    worker.Turn(true);
    worker.Turn(true);
    EXPECT_EQ(host.Closed(), 1);
    EXPECT_EQ(sockets->SubjectCount(), 1u); // only the factory
    EXPECT_EQ(jobs->SubjectCount(), 1u);
}

TEST_F(LoopFixture, PacketsBeforeTheCloseAreStillDispatched)
{
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    // The data is sent and the socket closed at once; the packet still waiting in the server's
    // socket must be dispatched before the close is handled.
    ASSERT_TRUE(peer.Send(wire(162, QByteArray(4, '\0'))));
    peer.Close();
    ASSERT_TRUE(TurnUntil([&] { return host.Closed() == 1; }));
    EXPECT_EQ(host.PacketCount(), 1u);
}

TEST_F(LoopFixture, BadFrameClosesOnlyThatConnection)
{
    LoopbackPeer bad;
    LoopbackPeer good;
    ASSERT_TRUE(bad.Connect(port));
    ASSERT_TRUE(good.Connect(port));
    QByteArray broken = wire(141, "abc");
    broken[broken.size() - 1] = 0x55; // wrong check byte
    ASSERT_TRUE(bad.Send(broken));
    ASSERT_TRUE(TurnUntil([&] { return host.Closed() == 1; }));
    // The server closes the bad connection, while the good one keeps working.
    EXPECT_TRUE(bad.WaitClosed());
    ASSERT_TRUE(good.Send(wire(141, "ok")));
    ASSERT_TRUE(TurnUntil([&] { return host.PacketCount() == 1; }));
    EXPECT_EQ(host.packets[0].second, QByteArray("ok"));
}

TEST_F(LoopFixture, ManyBadConnectionsLeaveNothingBehind)
{
    for (int round = 0; round < 20; ++round) {
        LoopbackPeer peer;
        ASSERT_TRUE(peer.Connect(port));
        // Each round sends a frame the endpoint rejects and waits for that connection to close; 20
        // rounds check that no rejected connection leaves a subject behind.
        ASSERT_TRUE(peer.Send(QByteArray("\x8d\x03\x00xyz\x01", 7)));
        ASSERT_TRUE(TurnUntil([&] { return host.Closed() == round + 1; }));
    }
    worker.Turn(true);
    worker.Turn(true);
    EXPECT_EQ(sockets->SubjectCount(), 1u);
    EXPECT_EQ(jobs->SubjectCount(), 1u);
    EXPECT_EQ(host.PacketCount(), 0u);
}

TEST_F(LoopFixture, ReadyDataEndsTheWaitAtOnce)
{
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(TurnUntil([&] { return sockets->SubjectCount() == 2; }));
    ASSERT_TRUE(peer.Send(wire(18, QByteArray(4, '\0'))));
    const auto start = std::chrono::steady_clock::now();
    // The limit is 5 s, but pending data should end the wait at once; the 2 s bound leaves slack
    // for a slow machine.
    worker.WaitForActivity(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    worker.Turn(false);
    EXPECT_EQ(host.PacketCount(), 1u);
}

TEST_F(LoopFixture, WakeEndsTheWaitFromAnotherThread)
{
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Wake from another thread ends WaitForActivity well before its 5 s limit.
        sockets->Wake();
    });
    const auto start = std::chrono::steady_clock::now();
    worker.WaitForActivity(5000);
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(LoopFixture, SecondFactoryOnTheSamePortReportsTheListenFailure)
{
    // A second factory on the already bound port is expected to fail. The host gets OnListenFailed
    // with that port, and the second factory's bound port stays 0.
    auto* second = new DealerServerFactory(jobs, sockets, &host);
    second->SetListenPort(port);
    second->AddJob(new JobStart(second, true));
    worker.Turn(true);
    ASSERT_EQ(host.failedPorts.size(), 1u);
    EXPECT_EQ(host.failedPorts[0], port);
    EXPECT_EQ(second->GetBoundPort(), 0);
    EXPECT_EQ(factory->GetBoundPort(), port); // the first one keeps listening
}

TEST_F(LoopFixture, SendQueuesWhatTheSocketRefusesAndFlushesItLater)
{
    LoopbackPeer peer;
    // The 4096-byte receive buffer makes the server's socket fill up after little data.
    ASSERT_TRUE(peer.Connect(port, 4096));
    ASSERT_TRUE(peer.Send(wire(141, "hello")));
    ASSERT_TRUE(TurnUntil([&] { return host.PacketCount() == 1; }));
    DealingClient* connection = host.connections[0];
    // A null buffer or zero length sends nothing and returns 0.
    EXPECT_EQ(connection->Send(nullptr, 5), 0);
    EXPECT_EQ(connection->Send("x", 0), 0);

    // Write until the socket refuses: the rest waits in the pending buffer, one flush job queued.
    const QByteArray chunk(64 * 1024, 'a');
    int sent = 0;
    // Each 64 KiB chunk is reported as fully taken even when the socket accepts only part of it.
    // The loop stops once bytes are left pending, after at most 200 chunks.
    for (int i = 0; i < 200 && !connection->HasPendingSend(); ++i) {
        ASSERT_EQ(connection->Send(chunk.constData(), chunk.size()), chunk.size());
        sent += chunk.size();
    }
    ASSERT_TRUE(connection->HasPendingSend());
    const size_t jobsBefore = connection->JobCount();
    const size_t pendingBefore = connection->PendingSendSize();
    ASSERT_EQ(connection->Send(chunk.constData(), 10), 10); // behind the pending bytes
    sent += 10;
    EXPECT_EQ(connection->PendingSendSize(), pendingBefore + 10);
    // Adding to a non-empty pending buffer appends behind it and queues no further flush job, so
    // JobCount is unchanged.
    EXPECT_EQ(connection->JobCount(), jobsBefore);

    // The peer reads everything; the loop flushes as the socket takes more.
    std::atomic<int> received {0};
    // Drains the peer while the loop flushes; Receive returns empty after its 2 s time-out, which
    // ends the thread if flushing stalls.
    std::thread reader([&] {
        while (received.load() < sent) {
            const QByteArray got = peer.Receive();
            if (got.isEmpty())
                break;
            received += got.size();
        }
    });
    const bool flushed = TurnUntil([&] { return !connection->HasPendingSend(); });
    reader.join();
    EXPECT_TRUE(flushed);
    EXPECT_EQ(received.load(), sent);
}

TEST_F(LoopFixture, RunningWorkerDispatchesWithoutWaitingForTheCycle)
{
    // With the thread running, packets are dispatched from its own loop; the test allows up to 2 s
    // (400 × 5 ms) for each packet.
    worker.Start();
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(peer.Send(wire(146, QByteArray(21, char(i)))));
        for (int wait = 0; wait < 400 && host.PacketCount() < size_t(i + 1); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.Stop();
    worker.Wait();
    EXPECT_EQ(host.PacketCount(), 5u);
}
