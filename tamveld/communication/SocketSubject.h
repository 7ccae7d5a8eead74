// Sockets tied to the objects that own them, and the poll loop that turns socket activity into
// event calls on those objects.
//
// Events a subject receives (all on the worker thread, under the worker mutex):
//   OnRead        readable: bytes arrived (take them with TakeReceived) or, on a listening
//                 subject, a connection waits to be accepted;
//   OnConnect / OnConnected   a connect finished / the connection can carry data;
//   OnDisconnect  the socket was closed: the peer closed, a receive failed, or CloseSocket;
//   OnError       the socket reported an error and was closed;
//   writable      pending output is flushed (FlushPendingSend) as soon as the socket takes it.
// The job manager's cycle is the subject's tick (its queued jobs run every 100 ms).
//
// One turn of SocketManager: move new subjects in, build the poll set, poll without waiting,
// dispatch, drop deactivated subjects. WaitForActivity blocks the worker (never holding its mutex)
// until a socket is ready, the wake pipe is written or the time-out passes.
#pragma once

#include "tamveld/communication/FxSocket.h"
#include "tamveld/communication/Jobs.h"
#include "tamveld/communication/RemoteAddresses.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Communication {

class SocketManager;
class SocketSubject;

// Holder of one socket and the subject that receives its events.
class Socket {
public:
    Socket(SocketSubject* owner, CFxSocket* socket);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void SetOwner(SocketSubject* owner) { m_owner = owner; }
    SocketSubject* GetOwner() const { return m_owner; }
    CFxSocket* GetFxSocket() const { return m_socket.get(); }
    int GetHandle() const { return m_socket ? m_socket->GetHandle() : -1; }
    int GetState() const { return m_socket ? m_socket->GetState() : CFxSocket::Closed; }

    int GetInDataSize() const { return m_socket->GetInDataSize(); }
    int Write(const char* bytes, int n) { return m_socket->Write(bytes, n); }
    // Bytes read, 0 at the peer's orderly close, -1 when nothing is waiting. Raises "Read@1()".
    int Read(char* buffer, int n);
    // True while the socket is not closed, or when it now listens; false when listening failed.
    bool Listen(int port);
    enum class AcceptFailure { None, Failed, OutOfDescriptors };
    // A holder around the next accepted connection, or null: nothing was waiting (failure None),
    // accept failed, or it failed because descriptors ran out.
    std::unique_ptr<Socket> Accept(AcceptFailure* failure = nullptr);
    void Connect(const QString& host, int port);
    // False when the socket refused the address (a host name not resolved, say).
    bool Connect(const RemoteAddress& address);
    // Closes the socket; true when it was open. The owner is not told (see SocketSubject::CloseSocket).
    bool CloseQuiet();
    // Closes the socket and tells the owner (OnDisconnect) when it was open.
    void Close();

    // Poll interest: 0 without an open socket.
    short PollEvents(bool pendingSend) const;
    // Bytes arrived (peerClosed: and the peer closed after them). Until a proxy socket's tunnel
    // stands, the received bytes are its handshake reply: the reply's bytes are taken from the
    // receive buffer and the rest stays there for the owner.
    void OnReadable(bool peerClosed = false);
    void OnWritable();
    RemoteAddress GetConnectedAddress() const;

private:
    std::unique_ptr<CFxSocket> m_socket;
    SocketSubject* m_owner;
};

// Base of every object that owns a socket.
class SocketSubject : public JobSubject {
public:
    // Most bytes one readable event reads, and most bytes waiting to be sent. A peer that does not
    // read its answers is disconnected when the second limit is passed.
    static constexpr int kReadChunk = 64 * 1024;
    static constexpr size_t kMaxPendingSend = 8 * 1024 * 1024;

    // For an outgoing connection or a listening socket: a new non-blocking TCP socket.
    SocketSubject(JobManager* jobs, SocketManager* sockets);
    // For an accepted connection: takes over the holder.
    SocketSubject(JobManager* jobs, SocketManager* sockets, std::unique_ptr<Socket> holder);
    ~SocketSubject() override;

    virtual void OnThreadStart() = 0;
    virtual void OnHook() = 0;
    virtual void OnRead() = 0;
    virtual void OnConnect() = 0;
    virtual void OnError() = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnect() = 0;
    virtual void OnSendError(int code, const std::string& text) = 0;
    virtual void SetConnected(int connected) { m_connected.store(connected); }
    // Work the subject put off (bytes read but not handled yet): the worker calls DoDeferredWork
    // at each turn while HasDeferredWork, readable or not, and wakes at least every millisecond.
    virtual bool HasDeferredWork() const { return false; }
    virtual void DoDeferredWork() {}
    virtual void SetAuxState(int state) { m_auxState = state; }

    Socket* GetSocket() const { return m_socket.get(); }
    SocketManager* GetSocketManager() const { return m_socketManager; }

    // Reads what is waiting (at most kReadChunk bytes) into the receive buffer. Returns false
    // when the peer closed or the receive failed: the caller closes the socket after dispatching
    // the bytes read before.
    bool ReadAvailable();
    // Appends the receive buffer to out and empties it; true when out is not empty.
    bool TakeReceived(std::vector<char>& out);
    size_t ReceivedSize() const { return m_received.size(); }
    const std::vector<char>& Received() const { return m_received; }
    // Drops the first count received bytes.
    void DropReceived(size_t count);
    void CloseSocket();
    // Asks the worker to close the socket at its next turn (any thread).
    void RequestClose();
    bool IsCloseRequested() const { return m_closeRequested.load(); }

    // Stops polling the socket for reading for a while (worker thread); writes still go out.
    void PauseReading(int milliseconds);
    // Milliseconds until reading resumes; 0 when it is not paused.
    int ReadingPausedFor() const;
    // Poll interest of the socket now: the holder's, without reading while paused.
    short PollEvents() const;

    // Keeps one place of a count of live connections until this subject is gone.
    void HoldConnectionSlot(std::shared_ptr<std::atomic<int>> counter);

    bool IsConnected() const { return m_connected.load() == 1; }
    RemoteAddress GetConnectedAddress() const;
    int64_t GetLastReceiveTime() const { return m_lastReceive; }

    // The subject's server list (see RemoteSession).
    RemoteSession& Session() { return m_session; }
    void AddServer(const RemoteAddress& address) { m_session.AddServer(address); }
    void ClearServers() { m_session.ClearServers(); }
    RemoteAddress NextAddress() { return m_session.NextAddress(); }
    bool IsServerExhausted() { return m_session.IsServerExhausted(); }
    bool IsAtFirstServer() { return m_session.IsAtFirstServer(); }
    void SelectLastServer() { m_session.SelectLastServer(); }

    // Send path (any thread): writes what the socket takes now and keeps the rest for the worker.
    // Returns length (every byte is taken) or 0 (nothing was, the caller still owns the bytes).
    int Send(const char* bytes, int length);
    int Send(const std::string& text) { return Send(text.data(), static_cast<int>(text.size())); }
    int Send(const char* text);
    // Writes pending bytes; true when nothing is left (or the write failed and they were dropped).
    bool FlushPendingSend();
    bool HasPendingSend() const;
    size_t PendingSendSize() const;

private:
    friend class SocketManager;

    std::unique_ptr<Socket> m_socket;
    SocketManager* m_socketManager;
    int m_auxState = 0;
    std::atomic<int> m_connected {0};
    std::vector<char> m_received;
    mutable std::mutex m_sendLock; // guards the pending bytes and the socket's close
    std::vector<char> m_pendingSend;
    std::atomic<bool> m_closeRequested {false};
    int64_t m_lastReceive;
    RemoteSession m_session;
    std::atomic<int64_t> m_readPausedUntil {0}; // steady-clock milliseconds
    std::shared_ptr<std::atomic<int>> m_connectionSlot;
};

class SocketManager : public WorkingThreadChildManager {
public:
    explicit SocketManager(WorkingThread* worker);
    ~SocketManager() override;
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    void Register(SocketSubject* subject);
    void DoCycle() override;
    void DoEvents() override { DoCycle(); }
    bool WaitForActivity(int timeoutMs) override;
    void Wake() override;
    void OnThreadStart() override;
    void OnThreadStop() override;
    size_t SubjectCount();

private:
    struct Entry {
        Ref<SocketSubject> subject;
        int index; // in the poll array, -1 when not polled
    };
    void PrepareSet(std::vector<pollfd>& fds, std::vector<Entry>& entries);
    void ParseSelectResult(const std::vector<pollfd>& fds, const std::vector<Entry>& entries);
    void DrainWakePipe();

    SubjectRegistry<SocketSubject> m_subjects;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
};

} // namespace Communication
