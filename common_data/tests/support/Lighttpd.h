// Debian's lighttpd started by a test in the foreground on 127.0.0.1 and a free port, from a
// configuration in a temporary folder, serving a given document root. Its access log has one
// line per request: request line, "Host", "User-Agent", "Range" and the status, separated by
// "|". lighttpd writes its log about once a second; Sync() makes a request of its own and waits
// until that one is logged, so every request before it is in the log too. Its deadlines are
// generous: a loaded machine may take seconds to start the server or write its log.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace loopback {

class Lighttpd {
public:
    static constexpr int kDeadlineMs = 30000;

    static QString Program()
    {
        return QStandardPaths::findExecutable(QStringLiteral("lighttpd"), {"/usr/sbin", "/usr/bin"});
    }

    // True when it listens; extra lines go into the configuration as they are.
    bool Start(const QString& documentRoot, const QByteArray& extra = QByteArray())
    {
        if (Program().isEmpty() || !m_dir.isValid())
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = FreePort();
            QFile config(m_dir.filePath(QStringLiteral("lighttpd.conf")));
            if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            const QByteArray dir = m_dir.path().toLocal8Bit();
            config.write("server.document-root = \"" + QDir(documentRoot).absolutePath().toLocal8Bit() + "\"\n"
                         "server.bind = \"127.0.0.1\"\n"
                         "server.port = " + QByteArray::number(m_port) + "\n"
                         "server.modules = (\"mod_accesslog\")\n"
                         "server.errorlog = \"" + dir + "/error.log\"\n"
                         "accesslog.filename = \"" + dir + "/access.log\"\n"
                         "accesslog.format = \"%r|%{Host}i|%{User-Agent}i|%{Range}i|%>s\"\n"
                         "mimetype.assign = (\"\" => \"application/octet-stream\")\n"
                         + extra + "\n");
            config.close();
            m_process.setProgram(Program());
            m_process.setArguments({QStringLiteral("-D"), QStringLiteral("-f"), config.fileName()});
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start();
            if (!m_process.waitForStarted(kDeadlineMs))
                return false;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < kDeadlineMs && m_process.state() == QProcess::Running) {
                if (Request("/").has_value())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            Stop();
        }
        return false;
    }

    void Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }
    ~Lighttpd() { Stop(); }

    int Port() const { return m_port; }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // The log lines so far, without the requests of Start() and Sync().
    QStringList Lines() const
    {
        QFile file(m_dir.filePath(QStringLiteral("access.log")));
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith("GET / HTTP") && !line.contains("/__sync__"))
                lines << QString::fromUtf8(line);
        return lines;
    }

    // Waits until every request made so far is in the log; false after 30 s.
    bool Sync()
    {
        const QByteArray mark = "/__sync__" + QByteArray::number(++m_syncs);
        if (!Request(mark))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kDeadlineMs) {
            QFile file(m_dir.filePath(QStringLiteral("access.log")));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(mark + " HTTP"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // A blocking GET of the path; the whole answer, or nothing when the server cannot be reached.
    std::optional<QByteArray> Request(const QByteArray& path) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd == -1)
            return std::nullopt;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return std::nullopt;
        }
        const QByteArray request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size()) {
            ::close(fd);
            return std::nullopt;
        }
        QByteArray answer;
        char buffer[4096];
        for (;;) {
            pollfd entry {fd, POLLIN, 0};
            if (::poll(&entry, 1, kDeadlineMs) <= 0)
                break;
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            answer.append(buffer, int(got));
        }
        ::close(fd);
        return answer;
    }

private:
    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    int m_syncs = 0;
};

} // namespace loopback
