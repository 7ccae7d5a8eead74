/*
 * Builds and runs the local dealing server. The constructor creates the output, query, operation
 * and socket-worker threads, the listening factory and the catalogue subscribers, and Start and
 * Stop run and halt them under one stop lock with an atomic running flag. Packets and closings
 * arrive on the worker, which looks up the connection's session under the session-list mutex and
 * hands on to the plugged-in dispatcher and sessions. The worker also keeps each connection's
 * login deadline and partial-request bytes, and a housekeeping manager closes connections that
 * have not logged in on time.
 */
#include "tamveld/server/GameServer.h"

#include "tamveld/dealing/DealingExceptions.h"

#include <chrono>

namespace {

// The steady clock keeps login deadlines immune to changes of the wall clock.
int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The worker's cycle of the game server's own housekeeping.
class ServerWatch : public Communication::WorkingThreadChildManager {
public:
    ServerWatch(Communication::WorkingThread* worker, CGameServer& server)
        : WorkingThreadChildManager(worker), m_server(server) {}
    // Runs on the worker each turn, which is why CloseLateLogins may touch the worker-only login
    // map without a lock.
    void DoCycle() override { m_server.CloseLateLogins(); }

private:
    CGameServer& m_server;
};

} // namespace

CGameServer::CGameServer(const Tamveld::ServerAddressRecord& record, const QString& instrumentsFolder)
    : m_output([this](const COwnerClient& owner, const char* bytes, int length) { return OutData(owner, bytes, length); }),
      m_port(Tamveld::listenPortOf(&record))
{
    m_outputThread = std::make_unique<QueryThread::CQueryOutWork>(&m_output);
    m_worker = std::make_unique<Communication::WorkingThread>();
    m_worker->SetName(QStringLiteral("Th_gmdWork"));
    m_operations = std::make_unique<dl_operation::COperationList>();
    m_operationThread = std::make_unique<dl_operation::COperatThread>(m_operations.get(), 2);
    m_instruments = instrumentsFolder.isEmpty() ? Tamveld::createBuiltInInstrumentList()
                                                : Tamveld::createDefaultInstrumentList(instrumentsFolder);
    CreateManagers();
    // The factory is handed to the managers the worker owns; the destructor only clears this
    // pointer and lets resetting the worker delete it.
    m_factory = new Communication::DealerServerFactory(m_jobManager, m_socketManager, this);
    m_factory->SetListenPort(m_port);
    m_factory->AddJob(new Communication::JobStart(m_factory, true));
    auto query = std::make_unique<QueryThread::CQueryWork>(&m_queries);
    // The number is the count of query threads so far plus one, so the first one is
    // "Th_gmdQuery1".
    query->SetName(QStringLiteral("Th_gmdQuery%1").arg(m_queryThreads.size() + 1));
    m_queryThreads.push_back(std::move(query));
    CreateSubscribers();
}

CGameServer::~CGameServer()
{
    // The worker goes first: a listen failure may be stopping the server on it right now, and the
    // connections must not call back into a half-destroyed server.
    m_worker->Stop();
    m_worker->Wait();
    // The worker has been waited for, so it is not the current thread and Stop may unsubscribe the
    // quotes here.
    Stop();
    // Covers a stop that already ran on the worker: it cleared the running flag but had to leave
    // the subscriptions.
    if (m_subscribed && m_quoteBus)
        m_subscribers.UnsubscribeAll(*m_quoteBus);
    m_subscribed = false;
    m_factory = nullptr;
    m_worker.reset(); // deletes the managers, the factory and the connections they still hold
    m_operationThread.reset();
    m_queryThreads.clear();
    m_outputThread.reset();
}

void CGameServer::CreateManagers()
{
    m_jobManager = new Communication::JobManager(m_worker.get());
    m_worker->AddManager(m_jobManager);
    m_socketManager = new Communication::SocketManager(m_worker.get());
    m_worker->AddManager(m_socketManager);
    m_worker->AddManager(new ServerWatch(m_worker.get(), *this));
}

void CGameServer::CreateSubscribers()
{
    for (const auto& instrument : m_instruments) {
        if (instrument)
            m_subscribers.Add(*instrument);
    }
}

bool CGameServer::SetOperations(std::unique_ptr<dl_operation::COperationList>&& operations)
{
    std::lock_guard lock(m_stopLock);
    // On refusal the list is not moved from, so it stays with the caller.
    if (!operations || m_running.load() == 1)
        return false;
    // The old thread goes before its list is replaced, so it never serves a freed list.
    m_operationThread.reset();
    m_operations = std::move(operations);
    m_operationThread = std::make_unique<dl_operation::COperatThread>(m_operations.get(), 2);
    return true;
}

void CGameServer::Start()
{
    std::lock_guard lock(m_stopLock);
    // A second Start is a no-op.
    if (m_running.load() == 1)
        return;
    for (auto& thread : m_queryThreads)
        thread->Start();
    m_worker->Start();
    m_outputThread->Start();
    m_operationThread->Start();
    // m_subscribed records whether subscriptions were made, so Stop and the destructor only undo
    // real ones.
    if (m_quoteBus) {
        m_subscribers.SubscribeAll(*m_quoteBus);
        m_subscribed = true;
    }
    m_running.store(1);
}

void CGameServer::Stop()
{
    // Read before taking the lock; it decides whether the quote subscriptions may leave on this
    // thread.
    const bool onWorker = m_worker->IsCurrentThread();
    {
        std::lock_guard lock(m_stopLock);
        // The exchange lets only the first of repeated or concurrent calls do the stopping; later
        // ones return at once.
        if (m_running.exchange(0) != 1)
            return;
        m_worker->Stop(); // ends after its current turn; never waited for here
        m_outputThread->StopAndWait();
        for (auto& thread : m_queryThreads)
            thread->StopAndWait();
        m_operationThread->StopAndWait();
    }
    // Quote subscriptions are bus messages: they leave on the GUI thread only (the destructor
    // takes care of them after a stop on the worker).
    if (!onWorker && m_subscribed && m_quoteBus) {
        m_subscribers.UnsubscribeAll(*m_quoteBus);
        m_subscribed = false;
    }
}

void CGameServer::OnQuote(intptr_t item, const coreCalcDpa* quote)
{
    if (m_running.load() != 1)
        return;
    // A nonzero result from SetQuote ends the call without distributing the quote.
    if (m_subscribers.SetQuote(item, quote) != 0)
        return;
    if (m_sessions)
        m_sessions->DistributeQuote(*reinterpret_cast<const subs::CSubscriberItem*>(item));
}

void CGameServer::Dispatch(Communication::DealingClient* connection, const CIdsPacket& packet)
{
    if (!connection)
        return;
    COwnerClient owner;
    {
        std::lock_guard lock(m_sessionLock);
        owner.session = m_sessions ? m_sessions->FindSession(connection) : nullptr;
    }
    // The dead flag comes from the connection's owner flag and is read outside the session lock.
    owner.dead = connection->GetOwnerFlag() != 0;
    if (m_dispatcher)
        m_dispatcher->Dispatch(*this, connection, owner, packet);
}

void CGameServer::OnConnectionClosed(Communication::DealingClient* connection)
{
    if (!connection)
        return;
    // Waits for a running query; the queued ones of the connection go before any other runs.
    auto queries = m_queries.Lock();
    COwnerClient owner;
    CClientSession* session = nullptr;
    {
        // In the server's lock order, after the query list.
        std::lock_guard operations(m_operations->Mutex());
        std::lock_guard sessions(m_sessionLock);
        std::lock_guard output(m_output.Mutex());
        if (m_sessions) {
            owner.session = m_sessions->FindSession(connection);
            session = m_sessions->DetachSocket(connection);
        }
        owner.dead = connection->GetOwnerFlag() != 0;
    }
    // The session's pending operations are removed only after the locks above are released.
    if (session)
        m_operations->RemoveSession(session);
    // Queries and output without a session belong to no one in particular: only this connection's
    // own queries go then.
    if (owner.session)
        m_queries.RemoveOwner(owner);
    m_queries.RemoveConnection(connection);
    if (owner.session)
        m_output.RemoveOwner(owner);
    if (m_dispatcher)
        m_dispatcher->ConnectionClosed(connection);
    // Dropping the connection's partial bytes from the total keeps the shared budget counting live
    // connections only.
    m_awaitingLogin.erase(connection);
    if (auto held = m_partialBytes.find(connection); held != m_partialBytes.end()) {
        m_partialTotal.store(m_partialTotal.load() - held->second);
        m_partialBytes.erase(held);
    }
    connection->Deactivate();
    m_closedConnections.fetch_add(1); // counted once everything above is done
}

void CGameServer::OnConnectionOpened(Communication::DealingClient* connection)
{
    if (connection)
        m_awaitingLogin[connection] = steadyMilliseconds();
}

bool CGameServer::HoldPartialBytes(Communication::DealingClient* connection, qsizetype frameBytes)
{
    if (!connection)
        return true;
    const qsizetype held = frameBytes + (m_dispatcher ? m_dispatcher->PartialRequestBytes(connection) : 0);
    // operator[] adds a zero share for a new connection; it is erased again below when nothing is
    // held.
    qsizetype& own = m_partialBytes[connection];
    const qsizetype total = m_partialTotal.load() + held - own;
    if (total > kPartialBytesBudget) {
        // The connection closes: what it holds counts no more from now on.
        m_partialTotal.store(m_partialTotal.load() - own);
        m_partialBytes.erase(connection);
        return false;
    }
    m_partialTotal.store(total);
    own = held;
    if (held == 0)
        m_partialBytes.erase(connection);
    return true;
}

void CGameServer::CloseLateLogins()
{
    if (m_awaitingLogin.empty())
        return;
    const int64_t now = steadyMilliseconds();
    int closed = 0;
    for (auto it = m_awaitingLogin.begin(); it != m_awaitingLogin.end();) {
        auto* connection = const_cast<Communication::DealingClient*>(it->first);
        bool loggedIn = false;
        {
            // The session-list mutex is taken per entry, so it is not held across the whole scan.
            std::lock_guard lock(m_sessionLock);
            loggedIn = m_sessions && m_sessions->FindSession(connection);
        }
        if (loggedIn) {
            it = m_awaitingLogin.erase(it);
            continue;
        }
        if (now - it->second >= m_loginTimeoutMs) {
            connection->RequestClose();
            ++closed;
            it = m_awaitingLogin.erase(it);
            continue;
        }
        ++it;
    }
    if (closed > 0)
        OnNotice(QStringLiteral("Game server: closed %1 connection(s) that did not log in within %2 s")
                     .arg(closed)
                     .arg(m_loginTimeoutMs / 1000.0));
}

void CGameServer::OnListenFailed(int port)
{
    // Only the first failure is handled; without a handler the server stops itself, which on the
    // worker only tells the worker to end.
    if (m_listenFailureReported.exchange(true))
        return;
    if (m_listenFailed)
        m_listenFailed(port);
    else
        Stop();
}

void CGameServer::OnNotice(const QString& text)
{
    if (m_notice)
        m_notice(text);
}

int CGameServer::SerializePacket(CIdsPacket& packet, std::vector<char>& buffer, int& written)
{
    written = 0;
    if (buffer.empty())
        return 1;
    int size = static_cast<int>(buffer.size());
    const int result = packet.Write(reinterpret_cast<uint8_t*>(buffer.data()), size);
    if (result == 0)
        written = size;
    return result;
}

void CGameServer::QueueOutput(const COwnerClient& owner, const char* bytes, int length)
{
    m_output.Queue(owner, bytes, length);
}

int CGameServer::OutData(const COwnerClient& owner, const char* bytes, int length)
{
    // Without sessions, output fails with the same exception the sessions raise for an owner that
    // cannot receive.
    if (!m_sessions)
        throw SocketExistException();
    return m_sessions->OutData(owner, bytes, length);
}
