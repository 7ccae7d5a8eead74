/*
 * Wraps a CFxSocket in Socket, ties it to a SocketSubject that buffers received and unsent bytes,
 * and drives every subject from SocketManager's poll loop on the worker thread. WaitForActivity
 * blocks in poll on the subjects' sockets and a wake pipe. DoCycle then promotes newly registered
 * subjects, builds a pollfd set from each subject's PollEvents, polls without waiting and routes
 * each event. Reads go through ReadAvailable into the subject's buffer and then
 * Socket::OnReadable; writability either completes a connect or flushes queued output. Send may
 * run on any thread: it writes at once when nothing is queued, queues the rest and wakes the poll,
 * and on overflow or error it requests a close that the next cycle carries out.
 */
#include "tamveld/communication/SocketSubject.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Communication {

Socket::Socket(SocketSubject* owner, CFxSocket* socket)
    : m_socket(socket), m_owner(owner)
{
    StartupWSA(0x0202);
}

Socket::~Socket() = default;

int Socket::Read(char* buffer, int n)
{
    return m_socket->Read(buffer, n);
}

bool Socket::Listen(int port)
{
    // Any state other than Closed counts as open already, so calling this again does not rebind;
    // the backlog passed is 200.
    if (m_socket->GetState() != CFxSocket::Closed)
        return true;
    try {
        m_socket->Listen(port, 200);
        return true;
    } catch (const FxSocketException&) {
        return false;
    }
}

std::unique_ptr<Socket> Socket::Accept(AcceptFailure* failure)
{
    // failure stays None when nothing waited, becomes OutOfDescriptors when the socket's Accept
    // reports a limit error, and becomes Failed on a socket exception.
    if (failure)
        *failure = AcceptFailure::None;
    std::unique_ptr<Socket> holder;
    try {
        int limitError = 0;
        std::unique_ptr<CFxSocket> accepted = m_socket->Accept(&limitError);
        if (!accepted) {
            if (limitError != 0 && failure)
                *failure = AcceptFailure::OutOfDescriptors;
            return nullptr;
        }
        // The new Socket starts without an owner; the SocketSubject built around it makes itself
        // the owner.
        holder = std::make_unique<Socket>(nullptr, accepted.release());
    } catch (const FxSocketException&) {
        if (failure)
            *failure = AcceptFailure::Failed;
        return nullptr;
    }
    if (m_socket->IsOpen() && m_owner) {
        if (m_socket->IsReady())
            m_owner->OnConnected();
        else if (!m_socket->SendConnectRequest())
            m_owner->OnError();
    }
    return holder;
}

void Socket::Connect(const QString& host, int port)
{
    try {
        // Connection errors are swallowed here; the boolean overload below reports them as false.
        m_socket->Connect(RemoteAddress(host, port));
    } catch (const FxSocketException&) {
    }
}

bool Socket::Connect(const RemoteAddress& address)
{
    try {
        m_socket->Connect(address);
        return true;
    } catch (const FxSocketException&) {
        return false;
    }
}

bool Socket::CloseQuiet()
{
    if (!m_socket)
        return false;
    // Close notifies the owner only when this returns true, so a second close stays silent.
    const bool wasOpen = m_socket->IsOpen();
    m_socket->Close();
    return wasOpen;
}

void Socket::Close()
{
    if (CloseQuiet() && m_owner)
        m_owner->OnDisconnect();
}

short Socket::PollEvents(bool pendingSend) const
{
    if (!m_socket || !m_socket->IsOpen())
        return 0;
    // Connecting sockets poll for writability to learn when the connect completes. Connected
    // sockets always poll for reading but poll for writing only while output waits, so an idle
    // connection does not wake the poll again and again. A listener polls for reading to see
    // incoming connections.
    switch (m_socket->GetState()) {
    case CFxSocket::Closed:
    case CFxSocket::Connecting:
        return POLLOUT;
    case CFxSocket::Connected:
        return static_cast<short>(POLLIN | (pendingSend ? POLLOUT : 0));
    case CFxSocket::Listening:
        return POLLIN;
    default:
        return 0;
    }
}

void Socket::OnReadable(bool peerClosed)
{
    // A socket with no owner has nobody to hand events to, so they are ignored.
    if (!m_owner)
        return;
    // A ready socket goes straight to the owner's OnRead. Otherwise the buffered bytes are first
    // checked as a proxy's reply.
    if (m_socket->IsReady()) {
        m_owner->OnRead();
        return;
    }
    const std::vector<char>& received = m_owner->Received();
    const ProxyReplyCheck check = m_socket->CheckProxyReply(std::string(received.begin(), received.end()));
    switch (check.result) {
    case ProxyReplyCheck::Incomplete:
        if (peerClosed) {
            // The proxy closed before its reply was complete: refused.
            m_owner->DropReceived(received.size());
            m_owner->OnError();
        }
        return; // the reply's start stays until the rest arrives
    case ProxyReplyCheck::Refused:
        m_owner->DropReceived(received.size());
        m_owner->OnError();
        return;
    case ProxyReplyCheck::Accepted:
        // Only the reply's own bytes (check.used) are dropped, so data that followed the reply
        // stays for OnRead.
        m_owner->DropReceived(check.used);
        m_owner->OnConnected();
        if (m_owner->ReceivedSize() > 0 && m_socket->IsReady())
            m_owner->OnRead(); // what the server sent behind the reply
        return;
    }
}

void Socket::OnWritable()
{
    if (!m_owner)
        return;
    // On a connected socket, writability only means the queued output can go out.
    if (m_socket->GetState() == CFxSocket::Connected) {
        // A connected socket is polled for writing only while output waits.
        m_owner->FlushPendingSend();
        return;
    }
    // On a socket that is not yet connected, writability means the connect finished. The state
    // becomes Connected, then either the owner hears OnConnected or the proxy request is sent, and
    // a failed send raises OnError.
    m_socket->SetState(CFxSocket::Connected);
    m_owner->OnConnect();
    if (m_socket->IsReady())
        m_owner->OnConnected();
    else if (!m_socket->SendConnectRequest())
        m_owner->OnError();
}

RemoteAddress Socket::GetConnectedAddress() const
{
    return m_socket ? m_socket->GetConnectedAddress() : RemoteAddress();
}

// ---------------------------------------------------------------------------------------------

SocketSubject::SocketSubject(JobManager* jobs, SocketManager* sockets)
    : JobSubject(jobs),
      m_socket(std::make_unique<Socket>(this, new CFxSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP, false))),
      m_socketManager(sockets), m_lastReceive(currentTime64())
{
    // Registration only queues the subject in pendingAdd under the manager's mutex; it joins the
    // poll set at the next DoCycle.
    if (m_socketManager)
        m_socketManager->Register(this);
}

SocketSubject::SocketSubject(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder)
    : JobSubject(jobs), m_socket(std::move(holder)), m_socketManager(sockets), m_lastReceive(currentTime64())
{
    // An accepted socket's events now go to this subject.
    if (m_socket)
        m_socket->SetOwner(this);
    if (m_socketManager)
        m_socketManager->Register(this);
}

SocketSubject::~SocketSubject()
{
    {
        // Send and FlushPendingSend use m_socket only under m_sendLock, so the reset takes the
        // same lock.
        std::lock_guard lock(m_sendLock);
        m_socket.reset();
    }
    // The socket is closed: its place counts no more.
    if (m_connectionSlot)
        m_connectionSlot->fetch_sub(1);
}

namespace {
int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void SocketSubject::PauseReading(int milliseconds)
{
    // Stores an absolute steady-clock deadline, and a zero or negative argument clears the pause.
    // PauseReading(100) at steady time 5000 ms stores 5100, and ReadingPausedFor then counts down
    // from 100 to 0.
    m_readPausedUntil.store(milliseconds > 0 ? steadyMilliseconds() + milliseconds : 0);
}

int SocketSubject::ReadingPausedFor() const
{
    const int64_t left = m_readPausedUntil.load() - steadyMilliseconds();
    return left > 0 ? static_cast<int>(left) : 0;
}

short SocketSubject::PollEvents() const
{
    if (!m_socket)
        return 0;
    short events = m_socket->PollEvents(HasPendingSend());
    // Nothing more is read while reading is paused or earlier bytes still wait to be handled.
    if (ReadingPausedFor() > 0 || HasDeferredWork())
        events = static_cast<short>(events & ~POLLIN);
    return events;
}

void SocketSubject::HoldConnectionSlot(std::shared_ptr<std::atomic<int>> counter)
{
    // A subject holds at most one slot and ignores a null counter; the destructor gives the slot
    // back.
    if (m_connectionSlot || !counter)
        return;
    counter->fetch_add(1);
    m_connectionSlot = std::move(counter);
}

bool SocketSubject::ReadAvailable()
{
    // A missing or closed socket reports true with nothing read, so the caller does not close the
    // connection over it.
    if (!m_socket || !m_socket->GetFxSocket() || !m_socket->GetFxSocket()->IsOpen())
        return true;
    const size_t before = m_received.size();
    // The buffer grows by kReadChunk, the read fills the new tail, and the buffer is trimmed to
    // what arrived: 10 bytes held and 300 read leave 310.
    m_received.resize(before + kReadChunk);
    int got = 0;
    try {
        got = m_socket->Read(m_received.data() + before, kReadChunk);
    } catch (const FxSocketException& error) {
        m_received.resize(before);
        if (GetJobManager())
            GetJobManager()->Report(1, 4, QString::fromLocal8Bit(error.what()));
        return false;
    }
    if (got < 0) {
        m_received.resize(before); // nothing waiting after all
        return true;
    }
    m_received.resize(before + static_cast<size_t>(got));
    if (got == 0)
        return false; // the peer closed its side
    // The receive time moves only when real data arrived.
    m_lastReceive = currentTime64();
    return true;
}

bool SocketSubject::TakeReceived(std::vector<char>& out)
{
    // Appends instead of replacing, so the result is true whenever out holds any bytes, including
    // ones it held before the call.
    out.insert(out.end(), m_received.begin(), m_received.end());
    m_received.clear();
    // Releases the buffer's memory between reads, so an idle connection holds no read capacity.
    m_received.shrink_to_fit();
    return !out.empty();
}

void SocketSubject::DropReceived(size_t count)
{
    // A count past the end clears everything: 5 bytes held and DropReceived(8) leave none.
    if (count >= m_received.size())
        m_received.clear();
    else
        m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(count));
}

void SocketSubject::CloseSocket()
{
    bool wasOpen = false;
    {
        std::lock_guard lock(m_sendLock);
        if (m_socket)
            wasOpen = m_socket->CloseQuiet();
        // Queued output is dropped with the socket, so nothing goes out after a close.
        m_pendingSend.clear();
    }
    // Outside the send guard: the owner's disconnect handling takes the game server's locks.
    if (wasOpen)
        OnDisconnect();
    // Runs even when the socket was already closed.
    SetConnected(0);
}

void SocketSubject::RequestClose()
{
    // Only flags the close and wakes the poll, so any thread may call it; the worker's next
    // ParseSelectResult calls CloseSocket.
    m_closeRequested.store(true);
    if (m_socketManager)
        m_socketManager->Wake();
}

RemoteAddress SocketSubject::GetConnectedAddress() const
{
    return m_socket ? m_socket->GetConnectedAddress() : RemoteAddress();
}

int SocketSubject::Send(const char* text)
{
    if (!text)
        return 0;
    return Send(text, static_cast<int>(std::strlen(text)));
}

int SocketSubject::Send(const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    bool queueJob = false;
    bool overflow = false;
    int result = length;
    {
        std::lock_guard lock(m_sendLock);
        CFxSocket* socket = m_socket ? m_socket->GetFxSocket() : nullptr;
        // Once a close is requested, sends are refused with 0, so no bytes are queued behind a
        // pending close.
        if (!socket || !socket->IsOpen() || m_closeRequested.load())
            return 0;
        const bool wasEmpty = m_pendingSend.empty();
        int written = 0;
        // A direct write is tried only when nothing is queued. Anything sent while output waits
        // goes behind it, which keeps the byte order.
        if (wasEmpty) {
            try {
                written = socket->Write(bytes, length);
            } catch (const FxSocketException& error) {
                written = -1;
                result = 0;
                overflow = true; // the connection is broken: close it
                OnSendError(0, error.what());
            }
        }
        // A short write queues the rest: 1000 bytes with 600 written queue 400.
        if (written >= 0 && written < length) {
            const size_t rest = static_cast<size_t>(length - written);
            // Past kMaxPendingSend none of the rest is queued and the connection is closed; the
            // result is the full length when part went out, otherwise 0.
            if (m_pendingSend.size() + rest > kMaxPendingSend) {
                overflow = true;
                result = written > 0 ? length : 0;
            } else {
                m_pendingSend.insert(m_pendingSend.end(), bytes + written, bytes + length);
                // Only the send that makes the queue non-empty adds a JobSend, so one job covers
                // all the queued bytes.
                queueJob = wasEmpty;
            }
        }
        if (queueJob)
            AddJob(new JobSend(this, true));
    }
    // The close request and the wake run outside the send lock.
    if (overflow)
        RequestClose();
    else if (queueJob && m_socketManager)
        m_socketManager->Wake(); // poll for writability from now on
    return result;
}

bool SocketSubject::FlushPendingSend()
{
    bool broken = false;
    {
        std::lock_guard lock(m_sendLock);
        if (m_pendingSend.empty())
            return true;
        CFxSocket* socket = m_socket ? m_socket->GetFxSocket() : nullptr;
        if (!socket || !socket->IsOpen()) {
            m_pendingSend.clear();
            return true;
        }
        try {
            const int written = socket->Write(m_pendingSend.data(), static_cast<int>(m_pendingSend.size()));
            // Drops from the front only what the socket took. While bytes remain the result is
            // false and the socket keeps polling for writability.
            m_pendingSend.erase(m_pendingSend.begin(), m_pendingSend.begin() + written);
        } catch (const FxSocketException&) {
            m_pendingSend.clear();
            broken = true;
        }
        if (!broken)
            return m_pendingSend.empty();
    }
    // A write error clears the queue and requests a close, outside the lock.
    RequestClose();
    return true;
}

bool SocketSubject::HasPendingSend() const
{
    std::lock_guard lock(m_sendLock);
    return !m_pendingSend.empty();
}

size_t SocketSubject::PendingSendSize() const
{
    std::lock_guard lock(m_sendLock);
    return m_pendingSend.size();
}

// ---------------------------------------------------------------------------------------------

SocketManager::SocketManager(WorkingThread* worker)
    : WorkingThreadChildManager(worker)
{
    int fds[2];
    // Both ends are non-blocking: Wake never blocks on a full pipe, and DrainWakePipe stops when
    // the pipe is empty. Wake and WaitForActivity check the ends for -1 before using them.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    }
}

SocketManager::~SocketManager()
{
    {
        MutexLocker lock(GetMutex());
        // Releases the manager's references to every subject under its mutex.
        m_subjects.Clear();
    }
    if (m_wakeRead != -1)
        ::close(m_wakeRead);
    if (m_wakeWrite != -1)
        ::close(m_wakeWrite);
}

void SocketManager::Register(SocketSubject* subject)
{
    MutexLocker lock(GetMutex());
    // This Ref keeps the subject alive for as long as the manager holds it.
    m_subjects.pendingAdd.insert(Ref<SocketSubject>(subject));
}

size_t SocketManager::SubjectCount()
{
    MutexLocker lock(GetMutex());
    return m_subjects.Size();
}

void SocketManager::Wake()
{
    if (m_wakeWrite == -1)
        return;
    const char byte = 1;
    // A full pipe already wakes the poll; the result does not matter.
    [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite, &byte, 1);
}

void SocketManager::DrainWakePipe()
{
    if (m_wakeRead == -1)
        return;
    char buffer[64];
    // Empties the pipe, so one poll wakeup takes up all the Wake calls made before it.
    while (::read(m_wakeRead, buffer, sizeof(buffer)) > 0) {
    }
}

void SocketManager::OnThreadStart()
{
    MutexLocker lock(GetMutex());
    for (const auto& subject : m_subjects.active)
        subject->OnThreadStart();
}

void SocketManager::OnThreadStop()
{
    MutexLocker lock(GetMutex());
    for (const auto& subject : m_subjects.active)
        subject->Stop();
}

void SocketManager::PrepareSet(std::vector<pollfd>& fds, std::vector<Entry>& entries)
{
    // Runs under the manager's mutex, which DoCycle holds.
    for (const auto& subject : m_subjects.active) {
        try {
            // Deactivated subjects are collected here and removed by Purge at the end of the
            // cycle.
            if (subject->IsDeactivated()) {
                m_subjects.pendingRemove.insert(subject);
                continue;
            }
            Socket* holder = subject->GetSocket();
            if (!holder) {
                Report(1, 4, QStringLiteral("JobManager::PrepareSet - not exist (*iterator)->GetSocket()"));
                continue;
            }
            int index = -1;
            const short events = subject->PollEvents();
            // A subject with no events still gets an Entry with index -1, so ParseSelectResult
            // still handles its close requests and deferred work.
            if (events != 0) {
                index = static_cast<int>(fds.size());
                fds.push_back(pollfd {holder->GetHandle(), events, 0});
            }
            entries.push_back(Entry {subject, index});
        } catch (const std::exception& error) {
            Report(1, 4, QString::fromLocal8Bit(error.what()));
        } catch (...) {
            Report(1, 4, QStringLiteral("Unknown error in <JobManager::PrepareSet>"));
        }
    }
}

void SocketManager::ParseSelectResult(const std::vector<pollfd>& fds, const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        SocketSubject* subject = entry.subject.get();
        try {
            if (subject->IsDeactivated()) {
                m_subjects.pendingRemove.insert(entry.subject);
                continue;
            }
            // A requested close is carried out here on the worker thread, and the subject gets no
            // events this turn.
            if (subject->IsCloseRequested()) {
                subject->CloseSocket();
                continue;
            }
            // Deferred work runs before the socket's events are handled, even when the socket was
            // not polled.
            if (subject->HasDeferredWork())
                subject->DoDeferredWork();
            if (entry.index < 0)
                continue;
            const short revents = fds[static_cast<size_t>(entry.index)].revents;
            if (revents == 0)
                continue;
            Socket* holder = subject->GetSocket();
            // An error or hang-up while connecting means the connect failed; it is handled as an
            // error, not as a read.
            if (holder->GetState() == CFxSocket::Connecting && (revents & (POLLERR | POLLHUP | POLLNVAL))) {
                // The connect failed (refused, unreachable): the exception path, not a read.
                subject->CloseSocket();
                subject->OnError();
                continue;
            }
            // POLLHUP counts as readable, so the last bytes and the peer's close are read before
            // the connection goes.
            const bool readable = (revents & (POLLIN | POLLHUP)) != 0;
            if (!readable && (revents & (POLLERR | POLLNVAL))) {
                subject->CloseSocket();
                subject->OnError();
                continue;
            }
            if (readable) {
                bool open = true;
                // A listener reads nothing into the buffer; its readability goes straight to
                // OnReadable.
                if (holder->GetState() != CFxSocket::Listening)
                    open = subject->ReadAvailable();
                // peerClosed tells a pending proxy check that no more reply bytes will come.
                holder->OnReadable(!open);
                if (!open) {
                    // The bytes before the close were dispatched above; now the connection goes.
                    subject->CloseSocket();
                    continue;
                }
            }
            // The handle check skips the write callback when the read handling above closed the
            // socket.
            if ((revents & POLLOUT) && holder->GetHandle() != -1)
                holder->OnWritable();
        } catch (const std::exception& error) {
            Report(1, 4, QString::fromLocal8Bit(error.what()));
        } catch (...) {
            Report(1, 4, QStringLiteral("Unknown error in <JobManager::ParseSelectResult>"));
        }
    }
}

void SocketManager::DoCycle()
{
    MutexLocker lock(GetMutex());
    // Moves the subjects registered since the last cycle into the active set.
    m_subjects.Promote();
    std::vector<pollfd> fds;
    std::vector<Entry> entries;
    PrepareSet(fds, entries);
    int ready = 0;
    if (!fds.empty()) {
        do {
            // A timeout of 0 means this poll never blocks; waiting happens in WaitForActivity.
            ready = ::poll(fds.data(), fds.size(), 0);
        } while (ready == -1 && errno == EINTR);
    }
    if (ready <= 0) {
        // Nothing ready, or the poll failed: no socket events this turn, but deactivated subjects
        // and close requests are still handled.
        for (pollfd& fd : fds)
            fd.revents = 0;
    }
    ParseSelectResult(fds, entries);
    // Drops the subjects collected as deactivated during this cycle.
    m_subjects.Purge();
}

bool SocketManager::WaitForActivity(int timeoutMs)
{
    if (m_wakeRead == -1)
        return false;
    std::vector<pollfd> fds;
    {
        MutexLocker lock(GetMutex());
        auto add = [&fds, &timeoutMs](const Ref<SocketSubject>& subject) {
            if (subject->IsDeactivated() || !subject->GetSocket())
                return;
            // A paused socket resumes on time even when nothing else wakes the worker.
            const int paused = subject->ReadingPausedFor();
            // The timeout shrinks to the shortest pause left: a 500 ms timeout with one socket
            // paused for 80 ms waits at most 80.
            if (paused > 0 && paused < timeoutMs)
                timeoutMs = paused;
            // Held-back work is retried after at most 1 ms.
            if (subject->HasDeferredWork() && timeoutMs > 1)
                timeoutMs = 1;
            const short events = subject->PollEvents();
            if (events != 0)
                fds.push_back(pollfd {subject->GetSocket()->GetHandle(), events, 0});
        };
        for (const auto& subject : m_subjects.active)
            add(subject);
        // Newly registered subjects are watched too, so their sockets can wake the worker before
        // they are promoted.
        for (const auto& subject : m_subjects.pendingAdd)
            add(subject);
    }
    // The wake pipe goes last, so Wake from any thread ends the wait.
    fds.push_back(pollfd {m_wakeRead, POLLIN, 0});
    int ready;
    do {
        ready = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (ready == -1 && errno == EINTR);
    // The pipe is drained whether or not it fired, and the result is true even on a timeout, so
    // the caller cannot tell a wakeup from a timeout.
    DrainWakePipe();
    return true;
}

} // namespace Communication
