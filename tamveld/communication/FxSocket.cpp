/*
 * Implements the IPv4 address record and a TCP socket on POSIX calls. Connect opens the descriptor
 * lazily, applies the stored blocking flag and marks the socket Connecting. Listen binds the
 * loopback address, and Accept wraps each accepted descriptor in a new CFxSocket that starts out
 * Connected. Close and the destructor release the descriptor, and the WinSock start and clean-up
 * calls do nothing.
 */
#include "tamveld/communication/FxSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Communication {

RemoteAddress::RemoteAddress()
{
    // Only the family is set here; the port and address stay zero.
    m_address.sin_family = AF_INET;
}

RemoteAddress::RemoteAddress(const QString& host, int port)
    : m_host(host), m_port(port)
{
    m_address.sin_family = AF_INET;
    m_address.sin_port = htons(static_cast<uint16_t>(port));
    // inet_addr yields INADDR_NONE for a host name, which HasIpAddress then reports as unresolved.
    m_address.sin_addr.s_addr = inet_addr(host.toLatin1().constData());
}

RemoteAddress::RemoteAddress(const sockaddr_in& address)
    : m_address(address)
{
    m_port = ntohs(address.sin_port);
    // For INADDR_NONE the host text stays empty, so IsValid is false.
    if (address.sin_addr.s_addr != INADDR_NONE) {
        char text[INET_ADDRSTRLEN] {};
        if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text)))
            m_host = QString::fromLatin1(text);
    }
}

CFxSocket::CFxSocket(int family, int type, int protocol, bool blocking)
    : m_family(family), m_type(type), m_protocol(protocol), m_blocking(blocking)
{
}

CFxSocket::CFxSocket(int handle, const RemoteAddress& peer, bool blocking)
    : m_peer(peer), m_handle(handle), m_family(AF_INET), m_type(SOCK_STREAM), m_protocol(IPPROTO_TCP),
      m_blocking(true), m_state(Connected)
{
    // An accepted descriptor starts out blocking, so m_blocking begins true and a false flag
    // clears O_NONBLOCK through fcntl.
    if (!blocking)
        SetBlockingMode(false);
}

CFxSocket::~CFxSocket()
{
    if (m_handle != -1)
        ::close(m_handle);
}

void CFxSocket::Open()
{
    if (m_handle != -1)
        return;
    // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
    m_handle = ::socket(m_family, m_type | SOCK_CLOEXEC, m_protocol);
    if (m_handle == -1)
        throw FxSocketException("Open()");
}

void CFxSocket::SetBlockingMode(bool blocking)
{
    // The current flags are read first, so only O_NONBLOCK changes.
    const int flags = ::fcntl(m_handle, F_GETFL, 0);
    if (flags == -1 || ::fcntl(m_handle, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == -1)
        throw FxSocketException("SetBlockingMode()");
    m_blocking = blocking;
}

int CFxSocket::GetInDataSize() const
{
    int count = 0;
    if (::ioctl(m_handle, FIONREAD, &count) == -1)
        throw FxSocketException("GetInDataSize()");
    return count;
}

int CFxSocket::Read(char* buffer, int n)
{
    if (n == 0)
        return 0;
    for (;;) {
        // A signal interruption is retried. "Would block" returns -1, which keeps it apart from 0,
        // the peer's orderly close.
        const ssize_t got = ::recv(m_handle, buffer, static_cast<size_t>(n), 0);
        if (got >= 0)
            return static_cast<int>(got);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return -1;
        throw FxSocketException("Read@1()");
    }
}

int CFxSocket::Write(const char* bytes, int n)
{
    if (!bytes || n == 0)
        return 0;
    for (;;) {
        // A partial send returns fewer than n bytes, and the caller must send the rest. With
        // MSG_NOSIGNAL a closed peer raises "Write()" instead of a signal.
        const ssize_t sent = ::send(m_handle, bytes, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (sent >= 0)
            return static_cast<int>(sent);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        throw FxSocketException("Write()");
    }
}

int CFxSocket::Connect(const RemoteAddress& address)
{
    if (!address.HasIpAddress())
        throw FxSocketException("Connect@2()");
    // An already open socket is left untouched and gets -1.
    if (m_handle != -1)
        return -1;
    Open();
    SetBlockingMode(m_blocking);
    const sockaddr_in& target = address.GetSockAddr();
    // A non-blocking connect normally returns -1 at once with the attempt in progress. The state
    // is set to Connecting regardless and changes only through SetState or Close.
    const int result = ::connect(m_handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    if (m_blocking && result == -1)
        throw FxSocketException("Connect@2()");
    m_connected = address;
    m_state = Connecting;
    return result;
}

void CFxSocket::Listen(int port, int backlog)
{
    // Closing before the throw is what leaves the socket Closed after any failure.
    auto fail = [this](const char* text) {
        Close();
        throw FxSocketException(text);
    };
    if (port < 0 || port > 65535)
        throw FxSocketException("Error in <getaddrinfo>");
    Open();
    // Linux keeps a closed connection's port bound (TIME_WAIT) unless asked; this lets game mode
    // start again at once. Two listeners on one port are still refused by bind.
    const int reuse = 1;
    if (::setsockopt(m_handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) == -1)
        fail("Error in <setsockopt>");
    // On a non-blocking listener, Accept returns null when no connection waits, instead of
    // blocking.
    if (!m_blocking) {
        try {
            SetBlockingMode(false);
        } catch (const FxSocketException&) {
            fail("Error in <setsockopt>");
        }
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == -1)
        fail("Error in <bind>");
    if (::listen(m_handle, backlog) == -1)
        fail("Error in <listen>");
    m_state = Listening;
}

std::unique_ptr<CFxSocket> CFxSocket::Accept(int* limitError)
{
    // Cleared first, so the caller sees 0 both on success and when nothing is waiting.
    if (limitError)
        *limitError = 0;
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    int handle;
    do {
        handle = ::accept4(m_handle, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    } while (handle == -1 && errno == EINTR);
    if (handle == -1) {
        // ECONNABORTED means the peer gave up before being accepted, so it is treated like an
        // empty queue.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED)
            return nullptr;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            if (limitError) {
                *limitError = errno;
                return nullptr;
            }
            throw FxSocketLimitException("accept@1: no descriptor left");
        }
        throw FxSocketException("accept@1");
    }
    // Answers go out as several small packets each (a deal's 191, 214 and its document): without
    // this, each waits for the peer's delayed acknowledgement of the one before.
    const int noDelay = 1;
    ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    // If SetBlockingMode throws inside the constructor, no destructor runs, so the descriptor is
    // closed here.
    try {
        return std::make_unique<CFxSocket>(handle, RemoteAddress(address), m_blocking);
    } catch (...) {
        ::close(handle);
        throw;
    }
}

void CFxSocket::Close()
{
    // The state becomes Closed even when no descriptor was open.
    m_state = Closed;
    if (m_handle != -1) {
        ::close(m_handle);
        m_handle = -1;
    }
}

int CFxSocket::GetLocalPort() const
{
    if (m_handle == -1)
        return 0;
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    // After Listen(0, ...) this gives the port the kernel chose; a failed getsockname gives 0.
    if (::getsockname(m_handle, reinterpret_cast<sockaddr*>(&address), &length) == -1)
        return 0;
    return ntohs(address.sin_port);
}

void StartupWSA(int)
{
}

void CleanupWSA()
{
}

} // namespace Communication
