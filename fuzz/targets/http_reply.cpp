// The HTTP download helper's handling of a server's reply, on outside bytes. A server inside the
// process (on 127.0.0.1) answers the helper's request with the input after its first four bytes,
// which choose: a target that exists already (a continued, ranged request) or not, a size limit,
// a time-out, and whether the server closes the connection after the reply or keeps it open
// (then the time-out ends the request). The status line, the headers, "Content-Length",
// "Content-Range" and the body are Qt's to read and the helper's to judge. However the reply
// goes, the helper reports its end, at most twice and each time alike (a request found complete
// is never failed afterwards), leaves the target in place when it reports success, and leaves no
// target beyond its size limit; a request the time-out ends is reported within it. Qt never
// complains of a reply ended twice (an abort after the reply's own error).
#include "fuzz.h"
#include "support.h"

#include "common_data/HttpHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Answers every connection with the reply of the current input once its request has come.
class Server : public QObject {
public:
    Server()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& head = m_heads[socket];
                    if (head.contains("\r\n\r\n"))
                        return (void)socket->readAll();
                    head += socket->readAll();
                    if (!head.contains("\r\n\r\n"))
                        return;
                    socket->write(reply);
                    if (closeAfter)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    // Drops every connection of the inputs before.
    void Reset()
    {
        for (const QPointer<QTcpSocket>& socket : m_sockets)
            delete socket.data();
        m_sockets.clear();
        m_heads.clear();
    }

    QByteArray reply;
    bool closeAfter = true;

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    std::map<QTcpSocket*, QByteArray> m_heads; // the request read so far, per connection
};

// Qt's word for a reply that was given a second error (an abort after its own): a fault of the
// helper here, never of the input.
QtMessageHandler g_previousHandler = nullptr;
void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("this method must only be called once"))) {
        std::fprintf(stderr, "http_reply: %s\n", qPrintable(message));
        std::abort();
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

struct Environment {
    Environment()
    {
        g_previousHandler = qInstallMessageHandler(watchMessages);
        static int argc = 1;
        static char name[] = "quill_fuzz";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.network.*=false"));
        server = new Server;
    }
    QTemporaryDir dir {fuzz::memoryFolder()};
    Server* server = nullptr;
};

} // namespace

FUZZ_TARGET(http_reply)
{
    if (size < 4)
        return;
    static Environment env;
    if (!env.dir.isValid() || env.server->Port() == 0)
        return;
    const uint8_t flags = data[0];
    const qint64 existingBytes = flags & 1 ? data[1] : -1;
    const qint64 maxBytes = flags & 2 ? qint64(data[2]) * 4 : 0;
    const bool closeAfter = !(flags & 4);
    // A connection kept open ends by the time-out alone.
    const int timeoutMs = flags & 8 || !closeAfter ? 5 + data[3] % 60 : 0;
    env.server->reply = QByteArray(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    env.server->closeAfter = closeAfter;

    const QString target = env.dir.filePath(QStringLiteral("target"));
    QFile::remove(target);
    QByteArray existing;
    if (existingBytes >= 0) {
        existing = QByteArray(existingBytes, 'e');
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(existing) != existing.size())
            return;
    }

    int reports = 0;
    int failures = 0;
    {
        Common::HttpHelper helper(nullptr);
        helper.SetLimits(maxBytes, timeoutMs);
        QObject::connect(&helper, &Common::HttpHelper::Done, [&reports, &failures](bool failed, const QString&) {
            ++reports;
            failures += failed ? 1 : 0;
        });
        QElapsedTimer clock;
        clock.start();
        helper.Get(QStringLiteral("http://127.0.0.1:%1/file.bin?x=1").arg(env.server->Port()), target, false);
        // A target beyond the limit is refused before the network, and reported from the event
        // loop, once; any other request reaches the network.
        const bool refused = maxBytes > 0 && existing.size() > maxBytes;
        auto* manager = helper.findChild<QNetworkAccessManager*>();
        if (!refused && !manager)
            std::abort();
        // Every request reports at least once, and has ended when it has no request running.
        while (reports == 0 || helper.IsRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // A request with a time-out ends near it; one without ends when the server closes.
            if (clock.elapsed() > 20000 + 4 * timeoutMs)
                std::abort();
        }
        QCoreApplication::processEvents();
        if (reports < 1 || reports > 2 || (failures != 0 && failures != reports))
            std::abort();
    }
    env.server->Reset();

    const QFileInfo info(target);
    if (failures == 0 && !info.isFile())
        std::abort(); // a success that lost its target
    if (info.exists() && maxBytes > 0 && info.size() > std::max(maxBytes, qint64(existing.size())))
        std::abort(); // more than the limit allows
}
