// The game server's network endpoint: the listening factory that opens the game-mode port and
// accepts the terminal's connections, and the connection object that cuts received bytes into IDS
// packets and hands each complete one to the game server.
#pragma once

#include <QStringList>

#include <atomic>
#include <memory>

#include "tamveld/communication/SocketSubject.h"
#include "common_data/ids/IdsFrameReader.h"

namespace Communication {

class DealingClient;

// What the endpoint needs of the game server. All three are called on the worker thread, under
// the worker mutex.
class DealingHost {
public:
    virtual ~DealingHost() = default;
    // One complete packet of a connection; the packet is reused once the call returns.
    virtual void Dispatch(DealingClient* connection, const CIdsPacket& packet) = 0;
    // The connection closed; the host releases its hold on it and deactivates it.
    virtual void OnConnectionClosed(DealingClient* connection) = 0;
    // The listening port could not be opened.
    virtual void OnListenFailed(int port) = 0;
    // A line for the terminal log: the endpoint's resources (descriptors ran out, the connection
    // cap was reached; each situation told once until it passes) and a connection's bad input
    // (once per connection and kind).
    virtual void OnNotice(const QString& text) {}
    // A connection was accepted and starts reading.
    virtual void OnConnectionOpened(DealingClient* connection) {}
    // The bytes of partial requests the connection holds now (its unfinished packet; the host adds
    // what it keeps of the connection's unfinished XML request). False when the bytes held across
    // all connections pass the host's budget: the connection is then closed.
    virtual bool HoldPartialBytes(DealingClient* connection, qsizetype frameBytes) { return true; }
};

// One accepted connection.
class Server : public SocketSubject {
public:
    Server(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder)
        : SocketSubject(jobs, sockets, std::move(holder)) {}
    void Start() override {}
    void Stop() override {}
    void OnThreadStart() override {}
    void OnHook() override {}
    void OnConnect() override {}
    void OnError() override {}
    void OnConnected() override {}
    void OnDisconnect() override {}
    void OnSendError(int, const std::string&) override { OnError(); }
};

// The listening socket.
//
// When accept fails because the process has no descriptor left, the listener stays readable; the
// factory then stops watching it for kAcceptBackoffMs instead of retrying in a busy loop, and
// reports the first failure of such a run once. At most kMaxConnections connections live at a
// time: past that a new connection is accepted and closed at once, so the peer learns at once.
class ServerFactory : public SocketSubject {
public:
    static constexpr int kMaxConnections = 4096;
    static constexpr int kAcceptBackoffMs = 100;

    ServerFactory(JobManager* jobs, SocketManager* sockets);

    // Connections created by this factory that still hold their socket (any thread).
    int ConnectionCount() const { return m_connections->load(); }
    // The cap of live connections (kMaxConnections unless set; tests lower it).
    void SetMaxConnections(int most) { m_maxConnections.store(most); }
    int GetMaxConnections() const { return m_maxConnections.load(); }

    void SetListenPort(int port) { m_listenPort = port; }
    int GetListenPort() const { return m_listenPort; }
    // The port the socket listens on (the chosen one when the listen port was 0); 0 until it
    // listens. Any thread.
    int GetBoundPort() const { return m_boundPort.load(); }

    // Opens the port unless it is open; OnListenFailed when that fails.
    void Start() override;
    // Accepts the waiting connection.
    void OnRead() override;
    void OnSendError(int, const std::string&) override { OnError(); }
    void Stop() override {}
    void OnThreadStart() override {}
    void OnHook() override {}
    void OnConnect() override {}
    void OnError() override {}
    void OnConnected() override {}
    void OnDisconnect() override {}
    virtual Ref<SocketSubject> CreateClient(std::unique_ptr<Socket> holder) = 0;
    virtual void OnListenFailed(int port) {}
    // The exhaustion and cap lines, besides the worker's report.
    virtual void OnNotice(const QString& text) {}

private:
    void Report(const QString& text);

    Mutex m_factoryLock;
    std::atomic<int> m_listenPort {0};
    std::atomic<int> m_boundPort {0};
    std::shared_ptr<std::atomic<int>> m_connections = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> m_maxConnections {kMaxConnections};
    bool m_exhaustionReported = false; // worker thread only
    bool m_capReported = false;        // worker thread only
};

class DealingServerFactory : public ServerFactory {
public:
    DealingServerFactory(JobManager* jobs, SocketManager* sockets, DealingHost* host)
        : ServerFactory(jobs, sockets), m_host(host) {}
    void OnListenFailed(int port) override;
    void OnNotice(const QString& text) override;
    DealingHost* GetHost() const { return m_host; }

private:
    // Dispatches the complete packets held, up to the share of waiting requests.
    void DispatchHeld();

    DealingHost* m_host;
    bool m_heldBack = false; // worker thread only
};

class DealerServerFactory : public DealingServerFactory {
public:
    using DealingServerFactory::DealingServerFactory;
    Ref<SocketSubject> CreateClient(std::unique_ptr<Socket> holder) override;
};

class RealServerFactory : public DealingServerFactory {
public:
    using DealingServerFactory::DealingServerFactory;
    Ref<SocketSubject> CreateClient(std::unique_ptr<Socket> holder) override;
};

// One terminal connection of the game server.
class DealingClient : public Server {
public:
    DealingClient(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder, DealingHost* host);

    // Most requests of one connection waiting for their answer: past it the connection's further
    // packets stay in its buffer and its socket is not read until some are answered (the peer
    // then waits in TCP's flow control), so a flooding client holds no more than this.
    static constexpr int kMaxWaitingRequests = 256;

    // Cuts the received bytes into packets and dispatches each; a framing error closes the
    // connection (the stream cannot be resynchronised).
    void OnRead() override;
    bool HasDeferredWork() const override { return m_heldBack; }
    void DoDeferredWork() override;
    void OnConnected() override;
    void OnDisconnect() override;
    void OnSendError(int, const std::string&) override {}
    // One line in the terminal log per connection and kind (any later one of that kind is only
    // reported to the job manager).
    void TellOnce(const QString& kind, const QString& text);
    // The number the log lines of this connection carry.
    uint64_t Number() const { return m_number; }
    // Requests of this connection waiting for the query thread: each query holds the counter
    // while it lives.
    const std::shared_ptr<std::atomic<int>>& QueuedQueries() const { return m_queued; }
    virtual void OnHook14() {}
    virtual void OnHook15() {}
    virtual int GetOwnerFlag() const { return 1; }

    // Bytes held of a packet not complete yet.
    qsizetype BufferedBytes() const { return m_reader.buffered(); }
    Packet::FrameError LastFrameError() const { return m_reader.error(); }

private:
    // Dispatches the complete packets held, up to the share of waiting requests.
    void DispatchHeld();

    DealingHost* m_host;
    bool m_heldBack = false; // worker thread only
    Packet::IdsFrameReader m_reader;
    QStringList m_told; // kinds told already
    uint64_t m_number;  // for the log: the connection's place in the order of accepts
    std::shared_ptr<std::atomic<int>> m_queued = std::make_shared<std::atomic<int>>(0);
};

class DealerClient : public DealingClient {
public:
    using DealingClient::DealingClient;
    int GetOwnerFlag() const override { return 0; }
};

class RealClient : public DealingClient {
public:
    using DealingClient::DealingClient;
    int GetOwnerFlag() const override { return 0; }
};

} // namespace Communication
