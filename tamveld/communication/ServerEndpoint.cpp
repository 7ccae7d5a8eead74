/*
 * Accepts connections on a listening socket and turns each into a connection object that cuts
 * received bytes into IDS packets and passes them to a DealingHost. ServerFactory::OnRead runs
 * when the listener is readable. It accepts one socket, backs off when the accept fails, applies
 * the connection cap through a counter it shares with its connections, and asks the subclass's
 * CreateClient for the connection object. DealingClient then gathers bytes in OnRead and
 * dispatches complete packets until the reader runs dry, the waiting-request cap is reached or a
 * close is requested. DoDeferredWork resumes a held-back dispatch on a later turn.
 */
#include "tamveld/communication/ServerEndpoint.h"

#include <atomic>

namespace Communication {

ServerFactory::ServerFactory(JobManager* jobs, SocketManager* sockets)
    : SocketSubject(jobs, sockets)
{
}

void ServerFactory::Start()
{
    Socket* holder = GetSocket();
    if (!holder)
        return;
    // Socket::Listen returns true without rebinding when the socket is no longer Closed, so a
    // second Start keeps the first port.
    if (!holder->Listen(m_listenPort.load())) {
        OnListenFailed(m_listenPort.load());
        return;
    }
    // Records the real port once: with a listen port of 0 the system picks one, which GetLocalPort
    // reports and GetBoundPort then returns.
    if (m_boundPort.load() == 0 && holder->GetState() == CFxSocket::Listening)
        m_boundPort.store(holder->GetFxSocket()->GetLocalPort());
}

void ServerFactory::Report(const QString& text)
{
    // Each report goes both to the job manager and to OnNotice, which DealingServerFactory
    // forwards to its host.
    if (GetJobManager())
        GetJobManager()->Report(1, 4, text);
    OnNotice(text);
}

void ServerFactory::OnRead()
{
    MutexLocker lock(&m_factoryLock);
    Socket* holder = GetSocket();
    if (!holder)
        return;
    Socket::AcceptFailure failure = Socket::AcceptFailure::None;
    std::unique_ptr<Socket> accepted = holder->Accept(&failure);
    if (!accepted) {
        // A null socket with no failure means nothing was waiting, so there is no pause and no
        // report.
        if (failure == Socket::AcceptFailure::None)
            return;
        // The connection still waits and the listener stays readable: look again after a pause.
        PauseReading(kAcceptBackoffMs);
        // Only the first descriptor shortage of a run is reported; the flag clears at the next
        // successful accept.
        if (failure == Socket::AcceptFailure::OutOfDescriptors && !m_exhaustionReported) {
            m_exhaustionReported = true;
            Report(QStringLiteral("ServerFactory::OnRead - no descriptor left to accept a connection on port %1; "
                                  "accepting again every %2 ms")
                       .arg(m_boundPort.load())
                       .arg(kAcceptBackoffMs));
        }
        return;
    }
    m_exhaustionReported = false;
    // m_connections counts live connections: each client takes a slot through HoldConnectionSlot
    // and gives it back in its destructor. With the cap at 4096 and 4096 alive, the next accept is
    // closed here.
    if (m_connections->load() >= m_maxConnections.load()) {
        // Accepted and closed at once: the peer sees the close instead of waiting in the backlog.
        accepted.reset();
        if (!m_capReported) {
            m_capReported = true;
            Report(QStringLiteral("ServerFactory::OnRead - %1 connections are open; new connections are closed")
                       .arg(m_maxConnections.load()));
        }
        return;
    }
    m_capReported = false;
    // An empty Ref means the client's construction threw; the accepted socket went with it and no
    // slot was taken.
    Ref<SocketSubject> client = CreateClient(std::move(accepted));
    if (!client)
        return;
    // The slot is taken only once the client exists, so the count never includes a failed
    // construction.
    client->HoldConnectionSlot(m_connections);
    client->GetSocket()->SetOwner(client.get());
    // The host hears of the connection through OnConnectionOpened before any of its bytes are
    // read.
    client->OnConnected();
    // The managers' references keep the connection; it joins the poll set from the next turn.
}

void DealingServerFactory::OnListenFailed(int port)
{
    if (m_host)
        m_host->OnListenFailed(port);
}

void DealingServerFactory::OnNotice(const QString& text)
{
    if (m_host)
        m_host->OnNotice(text);
}

// Any exception from the client's constructor becomes an empty Ref, which OnRead treats as a
// dropped connection.
template <class Client>
static Ref<SocketSubject> createDealingClient(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder,
                                              DealingHost* host)
{
    try {
        return Ref<SocketSubject>(new Client(jobs, sockets, std::move(holder), host));
    } catch (...) {
        // The holder (and with it the accepted socket) is gone with the failed construction.
        return Ref<SocketSubject>();
    }
}

Ref<SocketSubject> DealerServerFactory::CreateClient(std::unique_ptr<Socket> holder)
{
    return createDealingClient<DealerClient>(GetJobManager(), GetSocketManager(), std::move(holder), GetHost());
}

Ref<SocketSubject> RealServerFactory::CreateClient(std::unique_ptr<Socket> holder)
{
    return createDealingClient<RealClient>(GetJobManager(), GetSocketManager(), std::move(holder), GetHost());
}

static uint64_t nextConnectionNumber()
{
    // One counter serves every DealingClient in the process; the first connection gets 1, and the
    // atomic increment keeps numbers distinct across threads.
    static std::atomic<uint64_t> last {0};
    return ++last;
}

DealingClient::DealingClient(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder, DealingHost* host)
    : Server(jobs, sockets, std::move(holder)), m_host(host), m_number(nextConnectionNumber())
{
    SetConnected(1);
}

void DealingClient::OnRead()
{
    std::vector<char> bytes;
    // TakeReceived moves every byte read so far out of the subject's buffer. The frame reader
    // keeps a partial packet across calls.
    if (TakeReceived(bytes))
        m_reader.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // While held back, new bytes are only buffered; dispatch resumes when the manager calls
    // DoDeferredWork.
    if (!m_heldBack)
        DispatchHeld();
}

void DealingClient::DoDeferredWork()
{
    // The hold is cleared first because DispatchHeld sets it again at once if the queue is still
    // at its cap.
    m_heldBack = false;
    DispatchHeld();
}

void DealingClient::DispatchHeld()
{
    CIdsPacket packet;
    for (;;) {
        // m_queued counts this connection's queries still alive on the query thread. At 256 the
        // loop stops before taking the next packet, so the unread packets stay in the reader.
        if (m_queued->load() >= kMaxWaitingRequests) {
            // Read no more until the query thread has answered some; then go on from here.
            if (!m_heldBack)
                TellOnce(QStringLiteral("flood"),
                         QStringLiteral("more than %1 requests wait for an answer; reading waits for them")
                             .arg(kMaxWaitingRequests));
            // m_heldBack makes HasDeferredWork true, which removes POLLIN from this socket's poll
            // events and makes the manager call DoDeferredWork on every cycle until the queue
            // drops below the cap.
            m_heldBack = true;
            PauseReading(1);
            return;
        }
        const auto result = m_reader.next(packet);
        if (result == Packet::IdsFrameReader::Result::Incomplete) {
            // The host learns how many bytes this connection holds in a partial frame and may
            // refuse when the total over all connections passes its budget.
            if (m_host && !m_host->HoldPartialBytes(this, m_reader.buffered())) {
                TellOnce(QStringLiteral("partial"),
                         QStringLiteral("the partial requests of all connections passed their budget; closed"));
                CloseSocket();
            }
            return;
        }
        if (result == Packet::IdsFrameReader::Result::Error) {
            TellOnce(QStringLiteral("frame"),
                     QStringLiteral("Error read packet: ") + QString::fromStdString(m_reader.errorText()));
            CloseSocket();
            return;
        }
        try {
            if (m_host)
                m_host->Dispatch(this, packet);
        } catch (const char*) {
            // A refusal of the dispatcher: the packet is dropped, the next one is read.
        } catch (const std::exception& error) {
            // The message text serves as its own kind, so each distinct message reaches the host
            // once per connection; the loop then goes on with the next packet.
            const QString text = QString::fromLocal8Bit(error.what());
            TellOnce(text, text);
        }
        // The same packet object is reused for the next frame, so a host must not keep a reference
        // to it after Dispatch returns.
        packet.Reset();
        if (IsCloseRequested())
            return; // the dispatcher gave up on this connection: read nothing more from it
    }
}

void DealingClient::TellOnce(const QString& kind, const QString& text)
{
    // Every call reaches the job manager, but only the first of each kind reaches the host: two
    // framing errors give two job-manager lines and one host notice.
    if (GetJobManager())
        GetJobManager()->Report(1, 4, text);
    if (m_told.contains(kind))
        return;
    m_told.append(kind);
    if (m_host)
        m_host->OnNotice(QStringLiteral("Game server connection %1: %2").arg(m_number).arg(text));
}

void DealingClient::OnConnected()
{
    if (m_host)
        m_host->OnConnectionOpened(this);
}

void DealingClient::OnDisconnect()
{
    if (m_host)
        m_host->OnConnectionClosed(this);
}

} // namespace Communication
