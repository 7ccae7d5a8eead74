// A blocking loopback client for the socket tests, with short time-outs so a test never hangs.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QByteArray>

#include <cerrno>

class LoopbackPeer {
public:
    LoopbackPeer() = default;
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;
    ~LoopbackPeer() { Close(); }

    bool Connect(int port, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd == -1)
            return false;
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        timeval timeout {2, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    bool Send(const QByteArray& bytes)
    {
        return ::send(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Bytes read (empty at the peer's close or after the time-out).
    QByteArray Receive(int most = 65536)
    {
        QByteArray buffer(most, 0);
        const ssize_t got = ::recv(m_fd, buffer.data(), static_cast<size_t>(most), 0);
        if (got <= 0)
            return {};
        buffer.resize(got);
        return buffer;
    }
    // True when the server closed the connection (recv reads 0 or fails with a reset).
    bool WaitClosed()
    {
        char byte;
        for (int i = 0; i < 100; ++i) {
            const ssize_t got = ::recv(m_fd, &byte, 1, 0);
            if (got == 0 || (got < 0 && errno == ECONNRESET))
                return true;
            if (got < 0)
                return false; // time-out
        }
        return false;
    }
    void Close()
    {
        if (m_fd != -1)
            ::close(m_fd);
        m_fd = -1;
    }
    int Handle() const { return m_fd; }

private:
    int m_fd = -1;
};
