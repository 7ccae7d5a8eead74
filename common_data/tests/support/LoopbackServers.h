// Loopback peers for the socket tests (127.0.0.1 only): a scripted HTTP proxy, an echo server, a
// real tinyproxy started in the foreground from a configuration in a temporary folder, and a fake
// host lookup. Every wait is bounded so a test never hangs.
#pragma once

#include "common_data/platform/HostLookup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace loopback {

// Builds one function-static QCoreApplication on the first call. argc and argv are static too,
// because QCoreApplication keeps references to them for its whole life. Later calls just return
// the existing instance.
inline QCoreApplication* ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "socket_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    return QCoreApplication::instance();
}

// A listening socket on 127.0.0.1 with a port chosen by the system.
inline int listenLoopback(int* port)
{
    // Returns the listening descriptor, or -1 after closing the socket if any step fails. On
    // failure *port is left untouched.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1)
        return -1;
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // sin_port is zero from the value initialisation, so the system picks the port, and
    // getsockname then reads it back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == -1 || ::listen(fd, 16) == -1
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == -1) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// A port that nothing listens on (taken and given back).
inline int closedPort()
{
    // The port is free only at the moment it is returned, and it is 0 if listening failed. Another
    // process can take it before use, which is why TinyProxy::Start retries.
    int port = 0;
    const int fd = listenLoopback(&port);
    if (fd != -1)
        ::close(fd);
    return port;
}

// True when the descriptor is readable, which includes a peer closing. Both a timeout and a poll
// error give false.
inline bool waitReadable(int fd, int timeoutMs)
{
    pollfd entry {fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

// Accepts one connection, reads the request up to its blank line, records it, then writes the
// reply chunks with a pause between them. Afterwards it echoes what it receives (echoAfter) or
// closes the connection.
class ScriptedProxy {
public:
    // The thread starts at once, so the port is listening before Port() is called.
    ScriptedProxy(std::vector<QByteArray> chunks, bool echoAfter = true, int pauseMs = 150)
        : m_chunks(std::move(chunks)), m_echoAfter(echoAfter), m_pauseMs(pauseMs)
    {
        m_listen = listenLoopback(&m_port);
        m_thread = std::thread([this] { Run(); });
    }
    // Run checks m_stop at least every 50 ms, apart from the pauses between chunks, so the join
    // returns soon after. The listening socket is closed only after the join, so the thread never
    // polls a closed descriptor.
    ~ScriptedProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen != -1)
            ::close(m_listen);
    }
    int Port() const { return m_port; }
    // Returns a copy taken under the lock. It grows as pieces arrive, so a test may read a partial
    // request.
    QByteArray Request()
    {
        std::lock_guard lock(m_lock);
        return m_request;
    }
    bool Accepted() const { return m_accepted.load(); }

private:
    // Every wait is bounded by 20 s from the start of the thread. Only the first connection is
    // accepted. Bytes that follow the blank line in the same read are kept in the request.
    void Run()
    {
        QElapsedTimer clock;
        clock.start();
        int fd = -1;
        while (!m_stop && clock.elapsed() < 20000) {
            if (waitReadable(m_listen, 50)) {
                fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                break;
            }
        }
        if (fd == -1)
            return;
        m_accepted = true;
        QByteArray request;
        while (!m_stop && clock.elapsed() < 20000 && !request.contains("\r\n\r\n")) {
            if (!waitReadable(fd, 50))
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<int>(got));
            std::lock_guard lock(m_lock);
            m_request = request;
        }
        // A pause comes only between chunks, never before the first. Once stop is set, the
        // remaining chunks are skipped.
        for (size_t i = 0; i < m_chunks.size() && !m_stop; ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
            ::send(fd, m_chunks[i].constData(), static_cast<size_t>(m_chunks[i].size()), MSG_NOSIGNAL);
        }
        // With echoAfter false the connection closes right after the last chunk, which gives a
        // peer that breaks off mid-reply.
        while (m_echoAfter && !m_stop && clock.elapsed() < 20000) {
            if (!waitReadable(fd, 50))
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            ::send(fd, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
        }
        ::close(fd);
    }

    std::vector<QByteArray> m_chunks;
    bool m_echoAfter;
    int m_pauseMs;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_accepted {false};
    std::mutex m_lock;
    QByteArray m_request;
};

// Echoes every byte back, on any number of connections, one thread for all.
class EchoServer {
public:
    EchoServer()
    {
        m_listen = listenLoopback(&m_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~EchoServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen != -1)
            ::close(m_listen);
    }
    int Port() const { return m_port; }

private:
    void Run()
    {
        std::vector<int> clients;
        while (!m_stop) {
            // The poll list is rebuilt from clients on every pass, with the listening socket at
            // index 0. The 50 ms timeout keeps the stop flag checked.
            std::vector<pollfd> fds;
            fds.push_back(pollfd {m_listen, POLLIN, 0});
            for (int fd : clients)
                fds.push_back(pollfd {fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd != -1)
                    clients.push_back(fd);
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                // A hang-up or error is handled through recv, which then returns 0 or less, so the
                // client is closed and dropped.
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                const ssize_t got = ::recv(fds[i].fd, buffer, sizeof(buffer), 0);
                if (got <= 0) {
                    ::close(fds[i].fd);
                    // fds is a snapshot, so removing the descriptor from clients does not disturb
                    // this loop.
                    std::erase(clients, fds[i].fd);
                    continue;
                }
                ::send(fds[i].fd, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
            }
        }
        // Clients still open when the server stops are closed here.
        for (int fd : clients)
            ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
};

// Debian's tinyproxy in the foreground (-d) on 127.0.0.1 with Basic authorisation.
class TinyProxy {
public:
    // Empty when tinyproxy is not found in either folder, and the fixture reports that case.
    static QString Program() { return QStandardPaths::findExecutable(QStringLiteral("tinyproxy"), {"/usr/bin", "/usr/sbin"}); }

    // True when it listens; tries a few ports in case one was taken meanwhile. extraConfig: more
    // lines of its configuration ("ConnectPort 443\n" refuses tunnels to other ports with 403).
    bool Start(const QByteArray& user, const QByteArray& password, const QByteArray& extraConfig = QByteArray())
    {
        if (Program().isEmpty() || !m_dir.isValid())
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Each attempt takes a fresh free port and rewrites the configuration for it. The loop
            // runs three times because the port can be taken before tinyproxy binds it.
            m_port = closedPort();
            QFile config(m_dir.filePath(QStringLiteral("tinyproxy.conf")));
            if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            const QByteArray dir = m_dir.path().toLocal8Bit();
            config.write("Port " + QByteArray::number(m_port) + "\n"
                         "Listen 127.0.0.1\n"
                         "Timeout 30\n"
                         "MaxClients 20\n"
                         "Allow 127.0.0.1\n"
                         "LogLevel Info\n"
                         "LogFile \"" + dir + "/tinyproxy.log\"\n"
                         "BasicAuth " + user + " " + password + "\n" + extraConfig);
            config.close();
            m_process.setProgram(Program());
            m_process.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start();
            // If the process does not start at all, Start gives up without another attempt.
            if (!m_process.waitForStarted(5000))
                return false;
            QElapsedTimer clock;
            clock.start();
            // Polls for a connection for up to 5 s while the process runs. If it exits early, for
            // example because the port was taken, the loop ends and the next attempt follows.
            while (clock.elapsed() < 5000 && m_process.state() == QProcess::Running) {
                if (CanConnect())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            Stop();
        }
        return false;
    }
    void Stop()
    {
        // terminate asks the process to quit, and kill follows only if it is still running after 3
        // s.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }
    ~TinyProxy() { Stop(); }
    int Port() const { return m_port; }
    QByteArray Log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("tinyproxy.log")));
        // Empty when the log file does not exist yet.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Stdout and stderr are merged, so this returns both, as far as they have been read so far.
    QByteArray Output() { return m_process.readAll(); }

private:
    bool CanConnect() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // True once anything accepts on the port, which is how Start tells that tinyproxy listens.
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return ok;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

// Answers lookups from a table (names to dotted addresses) and counts them; installed for the
// lifetime of the object.
class FakeHostLookup : public Common::HostLookup {
public:
    // Installs itself in place of the current lookup and puts the previous one back on
    // destruction. Nested instances must therefore end in reverse order.
    FakeHostLookup() { m_previous = Common::setHostLookup(this); }
    ~FakeHostLookup() override { Common::setHostLookup(m_previous); }
    // inet_addr gives each address in network byte order, and a name added twice gets its new
    // addresses appended. It takes no lock, so entries go in before lookups start.
    void Add(const QByteArray& name, const std::vector<const char*>& addresses)
    {
        std::vector<uint32_t>& entry = m_table[name];
        for (const char* text : addresses)
            entry.push_back(::inet_addr(text));
    }
    // Records every name asked, unknown ones included. An unknown name gets the empty vector that
    // QMap::value returns by default.
    std::vector<uint32_t> LookupIPv4(const QByteArray& name) override
    {
        std::lock_guard lock(m_lock);
        m_asked.push_back(name);
        return m_table.value(name);
    }
    std::vector<QByteArray> Asked()
    {
        // Returns a copy under the lock, since lookups may run on another thread.
        std::lock_guard lock(m_lock);
        return m_asked;
    }

private:
    Common::HostLookup* m_previous = nullptr;
    QMap<QByteArray, std::vector<uint32_t>> m_table;
    std::mutex m_lock;
    std::vector<QByteArray> m_asked;
};

} // namespace loopback
