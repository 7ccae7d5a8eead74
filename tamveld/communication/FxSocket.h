// Bottom layer of the socket library: the address record, a TCP socket on POSIX sockets and the
// exception every socket failure raises.
//
// Platform notes (the library was first written for WinSock): handles are file descriptors (-1
// while closed); StartupWSA/CleanupWSA exist for the callers and do nothing here; send never
// raises SIGPIPE (MSG_NOSIGNAL); a non-blocking socket reports "would block" as 0 bytes moved.
#pragma once

#include "tamveld/dealing/DealingExceptions.h"

#include <QString>

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Communication {

// Every socket failure; the message names the failing operation.
class FxSocketException : public FxModernException {
public:
    using FxModernException::FxModernException;
};

// The process or the system has no descriptor left (EMFILE, ENFILE) or no buffer memory for a new
// socket (ENOBUFS, ENOMEM): the failure lasts until something is closed.
class FxSocketLimitException : public FxSocketException {
public:
    using FxSocketException::FxSocketException;
};

class RemoteAddress {
public:
    RemoteAddress();
    // address := inet_addr(host): INADDR_NONE when host is not a dotted IPv4 address.
    RemoteAddress(const QString& host, int port);
    explicit RemoteAddress(const sockaddr_in& address);

    const QString& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    const sockaddr_in& GetSockAddr() const { return m_address; }
    // Host text and port are compared; the socket addresses are not.
    bool operator==(const RemoteAddress& other) const { return m_host == other.m_host && m_port == other.m_port; }
    bool IsValid() const { return !m_host.isEmpty() && m_port != 0; }
    // False for a host name that still has to be resolved.
    bool HasIpAddress() const { return m_address.sin_addr.s_addr != INADDR_NONE; }

private:
    QString m_host;
    int m_port = 0;
    sockaddr_in m_address {};
};

// Settings of an HTTP proxy that a socket reaches its server through.
struct ProxySettings {
    RemoteAddress proxy;
    QString user;
    QString password;
    bool enabled = false;
};

// What the proxy's reply to a CONNECT request decided, and how many received bytes it took: the
// bytes after those belong to the tunnelled connection and stay for the owner.
struct ProxyReplyCheck {
    enum Result { Accepted, Refused, Incomplete };
    Result result = Accepted;
    size_t used = 0;
};

class CFxSocket {
public:
    enum State { Closed = 0, Connecting = 1, Connected = 2, Listening = 3 };

    CFxSocket(int family, int type, int protocol, bool blocking);
    // Wraps an accepted handle as a connected socket; a false flag makes it non-blocking.
    CFxSocket(int handle, const RemoteAddress& peer, bool blocking);
    virtual ~CFxSocket();
    CFxSocket(const CFxSocket&) = delete;
    CFxSocket& operator=(const CFxSocket&) = delete;

    virtual int Connect(const RemoteAddress& address);
    // Plain sockets are always ready; a proxy socket is not until its tunnel stands.
    virtual bool IsReady() const { return true; }
    // Sends the proxy handshake; false when it could not be sent (the attempt failed).
    virtual bool SendConnectRequest() { return true; }
    // Reads the handshake reply at the front of the received bytes.
    virtual ProxyReplyCheck CheckProxyReply(const std::string&) { return {}; }
    virtual void Close();
    virtual void SetProxy(const ProxySettings&) {}

    void Open();
    void SetBlockingMode(bool blocking);
    int GetInDataSize() const;
    // Count read; 0 when n is 0; -1 when a non-blocking socket has nothing yet ("would block").
    // The peer's orderly close reads 0 bytes. Raises "Read@1()" on an error.
    int Read(char* buffer, int n);
    // Count sent (0 when a non-blocking socket would block). Raises "Write()" on an error.
    int Write(const char* bytes, int n);
    // Binds the loopback address (the game server's only peer is the terminal itself) and
    // listens. Port 0 takes a free port (see GetLocalPort). Raises "Error in <...>" and leaves the
    // socket closed on failure.
    void Listen(int port, int backlog);
    // The accepted connection (non-blocking when the listening socket's blocking flag is false),
    // or null when no connection is waiting. Raises "accept@1" on an error. When descriptors or
    // socket memory ran out it raises FxSocketLimitException, or, given limitError, returns null
    // and stores the errno there (nothing is thrown: the caller is already short of resources).
    std::unique_ptr<CFxSocket> Accept(int* limitError = nullptr);

    bool IsOpen() const { return m_handle != -1; }
    int GetHandle() const { return m_handle; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool IsBlocking() const { return m_blocking; }
    const RemoteAddress& GetPeerAddress() const { return m_peer; }
    const RemoteAddress& GetConnectedAddress() const { return m_connected; }
    // The port the socket is bound to (0 when closed).
    int GetLocalPort() const;

private:
    RemoteAddress m_peer;
    RemoteAddress m_connected;
    int m_handle = -1;
    int m_family;
    int m_type;
    int m_protocol;
    bool m_blocking;
    int m_state = Closed;
};

void StartupWSA(int version);
void CleanupWSA();

} // namespace Communication
