// CGameServer: the local dealing server that runs while game mode is on.
//
// Threads: the GUI thread (construction, Start, Stop, OnQuote, destruction), the socket worker
// "Th_gmdWork" (accepts, reads and dispatches packets, notices closed connections, opens the port,
// and runs a trade request itself when the query thread is idle and the client waits for the
// answer), the query thread "Th_gmdQuery1", the output thread "Th_gmdOut" and the operation thread
// "Th_gmdOp". Locks in one order: query list, operation list, session list, output list.
//
// The packet dispatcher (requests -> queries) and the sessions with their accounts plug in through
// the two interfaces below; without them every packet is dropped unanswered and no output can
// reach a connection.
#pragma once

#include "tamveld/communication/ServerEndpoint.h"
#include "tamveld/dealing/ServersInstrument.h"
#include "tamveld/dealing/Subscribers.h"
#include "common_data/ids/TextScrambler.h"
#include "tamveld/server/ServerAddressRecord.h"
#include "tamveld/server/ServerQueues.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CGameServer;

// The sessions of the dealing engine, one per login and password.
class IGameSessions {
public:
    virtual ~IGameSessions() = default;
    // Both are called with the session-list mutex held.
    virtual CClientSession* FindSession(const Communication::DealingClient* connection) = 0;
    // Unbinds the connection from every session bound to it; returns the session it was bound to.
    virtual CClientSession* DetachSocket(const Communication::DealingClient* connection) = 0;
    // Hands bytes to the owner's connection (output mutex held): the count taken; raises
    // SocketExistException or SocketOwnerException when the owner cannot receive.
    virtual int OutData(const COwnerClient& owner, const char* bytes, int length) = 0;
    // A new price of a catalogue instrument (GUI thread).
    virtual void DistributeQuote(const subs::CSubscriberItem& item) {}
};

// Turns complete packets into queries (worker thread). It never answers by itself.
class IPacketDispatcher {
public:
    virtual ~IPacketDispatcher() = default;
    virtual void Dispatch(CGameServer& server, Communication::DealingClient* connection, const COwnerClient& owner,
                          const CIdsPacket& packet) = 0;
    // The connection closed (worker thread): whatever was kept for it goes.
    virtual void ConnectionClosed(const Communication::DealingClient* connection) {}
    // Bytes kept of the connection's unfinished XML request (worker thread).
    virtual qsizetype PartialRequestBytes(const Communication::DealingClient* connection) { return 0; }
};

class CGameServer : public Communication::DealingHost {
public:
    // Size of the buffer every answer is serialised into.
    static constexpr int kAnswerBufferSize = 65000;
    // A connection that has not logged in within this time is closed.
    static constexpr int kLoginTimeoutMs = 30000;
    // Bytes of partial requests (unfinished packets and XML requests) held across all connections;
    // the connection whose bytes pass it is closed.
    static constexpr qsizetype kPartialBytesBudget = 16 * 1024 * 1024;

    // Builds everything (nothing runs yet): queues, threads, the worker with its job and socket
    // managers, the listening factory on the record's port, the instrument catalogue from the
    // folder of "instruments.dat" (the built-in list when it has none) and its subscribers.
    CGameServer(const Tamveld::ServerAddressRecord& record, const QString& instrumentsFolder);
    ~CGameServer() override;
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // Collaborators, set before Start.
    void SetQuoteBus(subs::IQuoteBus* bus) { m_quoteBus = bus; }
    void SetSessions(IGameSessions* sessions) { m_sessions = sessions; }
    void SetDispatcher(IPacketDispatcher* dispatcher) { m_dispatcher = dispatcher; }
    // The pending-operation list of the dealing engine, with a new operation thread serving it;
    // refused (false, the list stays with the caller) once the server has started.
    bool SetOperations(std::unique_ptr<dl_operation::COperationList>&& operations);
    // The key of the protocol's text scrambler (the default key until set).
    void SetScramblerKey(const Packet::ScramblerKey& key) { m_scramblerKey = key; }
    const Packet::ScramblerKey& GetScramblerKey() const { return m_scramblerKey; }
    // Lines for the terminal log, told on the worker thread.
    void SetNoticeHandler(std::function<void(const QString& text)> handler) { m_notice = std::move(handler); }
    // The login time-out (tests shorten it); set before Start.
    void SetLoginTimeout(int milliseconds) { m_loginTimeoutMs = milliseconds; }
    // Told once, on the worker thread, when the port cannot be opened.
    void SetListenFailureHandler(std::function<void(int port)> handler) { m_listenFailed = std::move(handler); }

    void Start();
    // Stops every thread; the worker is only told (it may be the caller). Safe to call twice and
    // from the worker thread.
    void Stop();
    bool IsRunning() const { return m_running.load() == 1; }

    // Message 4022 (GUI thread): item = the subscriber, quote = the quote record.
    void OnQuote(intptr_t item, const coreCalcDpa* quote);

    int GetListenPort() const { return m_port; }
    // The port actually listened on (0 until the worker opened it).
    int GetBoundPort() const { return m_factory ? m_factory->GetBoundPort() : 0; }
    int NextClosedId() { return ++m_closedId; }
    // Connections whose close was handled to the end: their queued queries and output removed and
    // the connection deactivated.
    int ClosedConnectionCount() const { return m_closedConnections.load(); }

    // Worker-thread entries of the endpoint.
    void Dispatch(Communication::DealingClient* connection, const CIdsPacket& packet) override;
    void OnConnectionClosed(Communication::DealingClient* connection) override;
    void OnListenFailed(int port) override;
    void OnNotice(const QString& text) override;
    void OnConnectionOpened(Communication::DealingClient* connection) override;
    bool HoldPartialBytes(Communication::DealingClient* connection, qsizetype frameBytes) override;
    // Worker cycle: closes the connections that did not log in on time.
    void CloseLateLogins();
    // Bytes of partial requests held across all connections.
    qsizetype PartialBytesHeld() const { return m_partialTotal.load(); }

    // Output: the packet's wire form into buffer (size in: capacity, out: written); 0 written,
    // 1 nothing to write, 2 too small.
    static int SerializePacket(CIdsPacket& packet, std::vector<char>& buffer, int& written);
    void QueueOutput(const COwnerClient& owner, const char* bytes, int length);

    // Forwarders of the dealing engine to the subscriber list.
    bool GetPrice(int32_t id, double& price, int& points) const { return m_subscribers.GetPrice(id, price, points); }
    std::shared_ptr<Tamveld::ServersInstrument> FindInstrument(int32_t id) const { return m_subscribers.FindInstrument(id); }
    subs::SubscriberPtr FindSubscriber(int32_t id) const { return m_subscribers.FindSubscriber(id); }
    subs::SubscriberPtr FindSubscriberByName(const QString& valCode) const { return m_subscribers.FindByName(valCode); }
    double GetConversionRate(int32_t id) const { return m_subscribers.GetConversionRate(id); }
    std::vector<int32_t> GetInstrumentIds() const { return m_subscribers.GetInstrumentIds(); }

    QueryList& Queries() { return m_queries; }
    OutputList& Output() { return m_output; }
    dl_operation::COperationList& Operations() { return *m_operations; }
    std::mutex& SessionMutex() { return m_sessionLock; }
    CListSubscruber& Subscribers() { return m_subscribers; }
    const CListSubscruber& Subscribers() const { return m_subscribers; }
    const Tamveld::InstrumentVector& Instruments() const { return m_instruments; }
    Communication::WorkingThread& Worker() { return *m_worker; }
    Communication::DealerServerFactory* Factory() const { return m_factory; }

private:
    void CreateManagers();
    void CreateSubscribers();
    int OutData(const COwnerClient& owner, const char* bytes, int length);

    std::mutex m_sessionLock;
    OutputList m_output;
    QueryList m_queries;
    std::vector<std::unique_ptr<QueryThread::CQueryWork>> m_queryThreads;
    std::unique_ptr<QueryThread::CQueryOutWork> m_outputThread;
    std::unique_ptr<Communication::WorkingThread> m_worker;
    std::unique_ptr<dl_operation::COperationList> m_operations;
    std::unique_ptr<dl_operation::COperatThread> m_operationThread;
    Communication::JobManager* m_jobManager = nullptr;
    Communication::SocketManager* m_socketManager = nullptr;
    Communication::DealerServerFactory* m_factory = nullptr; // kept alive by the managers
    CListSubscruber m_subscribers;
    std::atomic<int> m_closedId {0};
    std::atomic<int> m_running {0};
    std::atomic<int> m_closedConnections {0};
    Tamveld::InstrumentVector m_instruments;
    int m_port = 0;
    Packet::ScramblerKey m_scramblerKey = Packet::ScramblerKey::defaultKey();

    subs::IQuoteBus* m_quoteBus = nullptr;
    IGameSessions* m_sessions = nullptr;
    IPacketDispatcher* m_dispatcher = nullptr;
    std::function<void(int)> m_listenFailed;
    std::function<void(const QString&)> m_notice;
    std::atomic<bool> m_listenFailureReported {false};
    std::mutex m_stopLock;
    bool m_subscribed = false; // GUI thread only

    // Worker thread only: connections not logged in yet, by the steady-clock milliseconds of
    // their accept, and the partial-request bytes each holds with their sum.
    std::map<const Communication::DealingClient*, int64_t> m_awaitingLogin;
    std::map<const Communication::DealingClient*, qsizetype> m_partialBytes;
    std::atomic<qsizetype> m_partialTotal {0}; // written by the worker only
    int m_loginTimeoutMs = kLoginTimeoutMs;
};
