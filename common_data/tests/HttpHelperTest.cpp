// The HTTP download helper against Debian's lighttpd (started by the test), a recording proxy on
// 127.0.0.1 and a listener that never answers.
#include "common_data/HttpHelper.h"

#include "support/Lighttpd.h"
#include "support/LoopbackServers.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace {

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Bytes that differ along the file, so that a part written at the wrong place shows.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

struct DoneReport {
    bool failed;
    QString text;
    qint64 atMs;
};

// One helper and what its Done said, in order.
struct Download {
    explicit Download(Common::HttpHelper* helper) : helper(helper)
    {
        clock.start();
        QObject::connect(helper, &Common::HttpHelper::Done, helper,
                         [this](bool failed, const QString& text) { reports.push_back({failed, text, clock.elapsed()}); });
    }
    // Waits for the helper's last Done (the one after every request ended).
    bool WaitFinal(int timeoutMs, size_t count = 1)
    {
        return spinUntil([&] { return reports.size() >= count; }, timeoutMs);
    }
    Common::HttpHelper* helper;
    QElapsedTimer clock;
    std::vector<DoneReport> reports;
};

// Collects every Qt message of the process while it lives.
class MessageCapture {
public:
    MessageCapture() { m_previous = qInstallMessageHandler(&MessageCapture::Handler); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    static QString All()
    {
        std::lock_guard lock(s_lock);
        return s_lines.join('\n');
    }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard lock(s_lock);
        s_lines.append(text);
    }
    static inline std::mutex s_lock;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

class HttpHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loopback::ensureApp();
        ASSERT_TRUE(root.isValid() && work.isValid());
        ASSERT_FALSE(loopback::Lighttpd::Program().isEmpty()) << "lighttpd is not installed (scripts/deps.sh)";
        served = pattern(3000);
        ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("full.bin")), served));
        ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("big.bin")), pattern(2 * 1024 * 1024)));
    }

    QString Target(const char* name) const { return work.filePath(QLatin1String(name)); }

    QTemporaryDir root;
    QTemporaryDir work;
    QByteArray served;
    QObject owner;
};

// A proxy that records the head of each request and answers "ok".
class RecordingProxy {
public:
    RecordingProxy()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_buffer += socket->readAll();
                    if (!m_buffer.contains("\r\n\r\n"))
                        return;
                    heads.push_back(m_buffer.left(m_buffer.indexOf("\r\n\r\n")));
                    m_buffer.clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    // The value of a header of the last request ("" when absent).
    QByteArray Header(const QByteArray& name) const
    {
        for (const QByteArray& line : heads.back().split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        return QByteArray();
    }
    QByteArray RequestLine() const { return heads.back().left(heads.back().indexOf('\r')); }

    std::vector<QByteArray> heads;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
};

} // namespace

TEST_F(HttpHelperTest, AGetSendsItsHeadersAndKeepsTheQuery)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    auto* helper = new Common::HttpHelper(&owner);
    Download download(helper);
    helper->Get(server.Url(QStringLiteral("/full.bin?lang=en")), Target("got"), true);
    ASSERT_TRUE(download.WaitFinal(5000));
    EXPECT_FALSE(download.reports[0].failed) << download.reports[0].text.toStdString();
    EXPECT_EQ(readFile(Target("got")), served);
    ASSERT_TRUE(server.Sync());
    const QStringList lines = server.Lines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    const QStringList fields = lines[0].split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], QStringLiteral("GET /full.bin?lang=en HTTP/1.1"));
    EXPECT_EQ(fields[1], QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    EXPECT_EQ(fields[2], QStringLiteral("DownloadHttp1.0.0 (1.0.0)"));
    EXPECT_EQ(fields[3], QStringLiteral("-"));
    EXPECT_EQ(fields[4], QStringLiteral("200"));
    // One report only: nothing failed on the way.
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(download.reports.size(), 1u);
}

// What reaches a proxy: the request names the server, "Host" and "Referer" carry the port (80
// when the address has none), and the credentials travel only in "Proxy-Authorization".
TEST_F(HttpHelperTest, RequestsThroughAProxyCarryHostPortAndCredentials)
{
    struct Case {
        const char* address;
        const char* user;
        const char* password;
        const char* requestLine;
        const char* host;
        const char* authorization;
    };
    const Case cases[] = {
        {"http://example.invalid/a/b.txt", "", "", "GET http://example.invalid/a/b.txt HTTP/1.1", "example.invalid:80", ""},
        {"http://example.invalid/a/b.txt", "user", "pass", "GET http://example.invalid/a/b.txt HTTP/1.1",
         "example.invalid:80", "Basic dXNlcjpwYXNz"},
        {"http://example.invalid:8080/c?lang=en&x=1", "user", "pass",
         "GET http://example.invalid:8080/c?lang=en&x=1 HTTP/1.1", "example.invalid:8080", "Basic dXNlcjpwYXNz"},
    };
    MessageCapture messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        RecordingProxy proxy;
        auto* helper = new Common::HttpHelper(&owner, QStringLiteral("127.0.0.1"), proxy.Port(),
                                              QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        Download download(helper);
        helper->Get(QString::fromLatin1(c.address), Target("proxied"), true);
        ASSERT_TRUE(download.WaitFinal(5000));
        EXPECT_FALSE(download.reports[0].failed) << download.reports[0].text.toStdString();
        ASSERT_EQ(proxy.heads.size(), 1u);
        EXPECT_EQ(proxy.RequestLine(), QByteArray(c.requestLine));
        EXPECT_EQ(proxy.Header("Host"), QByteArray(c.host));
        EXPECT_EQ(proxy.Header("Referer"), QByteArray(c.host));
        EXPECT_EQ(proxy.Header("Proxy-Authorization"), QByteArray(c.authorization));
        EXPECT_EQ(proxy.Header("User-Agent"), QByteArray("DownloadHttp1.0.0 (1.0.0)"));
        EXPECT_EQ(proxy.Header("Accept"), QByteArray("*/*"));
        EXPECT_EQ(readFile(Target("proxied")), QByteArray("ok"));
        delete helper;
    }
    EXPECT_FALSE(MessageCapture::All().contains(QLatin1String("pass"))) << MessageCapture::All().toStdString();
}

// Continuing a target: the range starts at its size; 206 completes it, 416 says it was complete,
// and a server that ignores ranges answers 200, which writes the file from its start.
TEST_F(HttpHelperTest, ContinuedDownloadsFollowTheServersAnswer)
{
    struct Case {
        const char* name;
        int existing;
        bool rangesOff;
        const char* status;
    };
    const Case cases[] = {
        {"rest", 1000, false, "206"},
        {"complete", 3000, false, "416"},
        {"ranges off", 1000, true, "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback::Lighttpd server;
        ASSERT_TRUE(server.Start(root.path(), c.rangesOff ? "server.range-requests = \"disable\"" : ""));
        ASSERT_TRUE(writeFile(Target("part"), served.left(c.existing)));
        auto* helper = new Common::HttpHelper(&owner);
        Download download(helper);
        helper->Get(server.Url(QStringLiteral("/full.bin")), Target("part"), false);
        // The 416 reports at once and again when the request has ended.
        ASSERT_TRUE(download.WaitFinal(5000, c.existing == 3000 ? 2 : 1));
        for (const DoneReport& report : download.reports)
            EXPECT_FALSE(report.failed) << report.text.toStdString();
        EXPECT_EQ(readFile(Target("part")), served);
        ASSERT_TRUE(server.Sync());
        const QStringList lines = server.Lines();
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        const QStringList fields = lines[0].split(QLatin1Char('|'));
        EXPECT_EQ(fields[3], QStringLiteral("bytes=%1-").arg(c.existing));
        EXPECT_EQ(fields[4], QLatin1String(c.status));
        delete helper;
    }
}

// A 404 fails with the reason phrase, deletes the target (an old one too) and reports once more
// when the request has ended.
TEST_F(HttpHelperTest, AnUnexpectedStatusFailsDeletesTheTargetAndReportsTwice)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        ASSERT_TRUE(writeFile(Target("old"), "an older download"));
        auto* helper = new Common::HttpHelper(&owner);
        Download download(helper);
        helper->Get(server.Url(QStringLiteral("/missing.txt")), Target("old"), restart);
        ASSERT_TRUE(download.WaitFinal(5000, 2));
        EXPECT_TRUE(download.reports[0].failed);
        EXPECT_EQ(download.reports[0].text, QStringLiteral("Not Found"));
        EXPECT_TRUE(download.reports[1].failed);
        EXPECT_FALSE(QFileInfo::exists(Target("old")));
        delete helper;
    }
}

// Past the size limit or the time-out a download fails within the limit plus a second and leaves
// no file.
TEST_F(HttpHelperTest, ALargeOrSilentAnswerFailsInTime)
{
    loopback::Lighttpd server;
    ASSERT_TRUE(server.Start(root.path()));
    int silentPort = 0;
    const int silent = loopback::listenLoopback(&silentPort);
    ASSERT_NE(silent, -1);
    struct Case {
        const char* name;
        QString address;
        int timeoutMs;
    };
    const Case cases[] = {
        {"2 MiB", server.Url(QStringLiteral("/big.bin")), 60000},
        {"silent", QStringLiteral("http://127.0.0.1:%1/never").arg(silentPort), 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* helper = new Common::HttpHelper(&owner);
        helper->SetLimits(1024 * 1024, c.timeoutMs);
        Download download(helper);
        helper->Get(c.address, Target("limited"), true);
        ASSERT_TRUE(download.WaitFinal(c.timeoutMs + 1000));
        EXPECT_TRUE(download.reports[0].failed);
        EXPECT_LE(download.reports[0].atMs, c.timeoutMs + 1000);
        spinUntil([&] { return download.reports.size() >= 2; }, 1000);
        EXPECT_FALSE(QFileInfo::exists(Target("limited")));
        delete helper;
    }
    ::close(silent);
}

// A refused answer is read to its end, but a server that keeps the connection open and never
// sends the rest of it does not hold the request beyond its time-out.
TEST_F(HttpHelperTest, ARefusedAnswerThatNeverEndsStopsAtTheTimeOut)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> open;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            open << socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 50\r\n\r\nshort");
            });
        }
    });
    auto* helper = new Common::HttpHelper(&owner);
    helper->SetLimits(0, 500);
    Download download(helper);
    helper->Get(QStringLiteral("http://127.0.0.1:%1/x").arg(server.serverPort()), Target("refused"), true);
    ASSERT_TRUE(download.WaitFinal(10000, 2));
    EXPECT_TRUE(download.reports[0].failed);
    EXPECT_EQ(download.reports[0].text, QStringLiteral("Not Found"));
    EXPECT_TRUE(download.reports[1].failed);
    EXPECT_FALSE(QFileInfo::exists(Target("refused")));
    delete helper;
    qDeleteAll(open);
}

// A body that says it is gzip and is not, on a connection the server keeps open: the network
// manager cannot decompress it and never finishes the reply by itself. The request fails and
// ends at once all the same, with or without a time-out, with its final report (after the report
// of a refused status when one came first); the target is not left behind, and the reply is not
// given a second error (Qt would say "Internal problem, this method must only be called once").
TEST_F(HttpHelperTest, ABodyThatDoesNotDecompressEndsTheRequestOnAConnectionKeptOpen)
{
    MessageCapture messages;
    struct Case {
        const char* what;
        QByteArray reply;
        size_t reports;
    };
    const Case cases[] = {
        {"200", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\nthis is no gzip stream at all", 1},
        // The reply the fuzz target found (fuzz/corpus/http_reply/not_gzip_kept_open).
        {"a broken status line first",
         QByteArray("HTTP/1.1 2\0\0\0\0\0\0\0\0\0\0\0\0\0TT\0\0\0\0HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n"
                    "abct-Enc\0\0\0" "00 OK\r\x03" "\xeb" "\xff\xff\xff\xff" "\x8b" "\x9a" "nt+: ",
                    102),
         2},
    };
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray reply;
    QList<QTcpSocket*> open;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            open << socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &reply] {
                socket->readAll();
                socket->write(reply);
            });
        }
    });
    for (const Case& c : cases) {
        for (const int timeoutMs : {0, 3000}) {
            SCOPED_TRACE(std::string(c.what) + ", time-out " + std::to_string(timeoutMs));
            reply = c.reply;
            auto* helper = new Common::HttpHelper(&owner);
            helper->SetLimits(0, timeoutMs);
            Download download(helper);
            helper->Get(QStringLiteral("http://127.0.0.1:%1/part").arg(server.serverPort()), Target("part"), true);
            // Long before the time-out on an idle machine; the limit is for a loaded one.
            ASSERT_TRUE(download.WaitFinal(20000, c.reports)) << download.reports.size();
            for (const DoneReport& report : download.reports)
                EXPECT_TRUE(report.failed) << report.text.toStdString();
            if (timeoutMs > 0) {
                EXPECT_LE(download.reports.back().atMs, timeoutMs + 2000);
            }
            // No report comes after the last.
            spinUntil([&] { return download.reports.size() > c.reports; }, timeoutMs + 300);
            EXPECT_EQ(download.reports.size(), c.reports);
            EXPECT_FALSE(QFileInfo::exists(Target("part")));
            delete helper;
            // What the deleted reply leaves for the event loop.
            QCoreApplication::processEvents();
        }
    }
    qDeleteAll(open);
    EXPECT_FALSE(MessageCapture::All().contains(QLatin1String("only be called once"))) << MessageCapture::All().toStdString();
}

// A 416 to a continued download on a connection the server keeps open, without a length: the
// helper reports the target complete at once and ends the request itself. Neither its time-out nor
// the end of the request reports a failure afterwards, and the complete target stays as it was.
TEST_F(HttpHelperTest, ACompleteTargetOnAConnectionKeptOpenIsReportedOnceAndKept)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> open;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            open << socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */9\r\n\r\n");
            });
        }
    });
    // A time-out long enough for the answer to come first, even on a loaded machine.
    for (const int timeoutMs : {0, 3000}) {
        SCOPED_TRACE(timeoutMs);
        ASSERT_TRUE(writeFile(Target("whole"), "123456789"));
        auto* helper = new Common::HttpHelper(&owner);
        helper->SetLimits(0, timeoutMs);
        Download download(helper);
        helper->Get(QStringLiteral("http://127.0.0.1:%1/whole").arg(server.serverPort()), Target("whole"), false);
        // Without a time-out too: the helper does not wait for the server to close.
        ASSERT_TRUE(download.WaitFinal(10000, 2));
        // Time for a late report, were one still to come.
        spinUntil([&] { return download.reports.size() > 2; }, timeoutMs + 500);
        ASSERT_EQ(download.reports.size(), 2u);
        for (const DoneReport& report : download.reports)
            EXPECT_FALSE(report.failed) << report.text.toStdString();
        EXPECT_EQ(readFile(Target("whole")), QByteArray("123456789"));
        delete helper;
    }
    qDeleteAll(open);
}

TEST_F(HttpHelperTest, AddressesThatAreNotHttpFetchNothing)
{
    for (const char* address : {"file:///etc/passwd", "FILE:///etc/passwd", "ftp://127.0.0.1/x", "data:,hello",
                                 "http://", "no address"}) {
        SCOPED_TRACE(address);
        auto* helper = new Common::HttpHelper(&owner);
        Download download(helper);
        helper->Get(QString::fromLatin1(address), Target("never"), true);
        ASSERT_TRUE(download.WaitFinal(2000));
        EXPECT_TRUE(download.reports[0].failed);
        EXPECT_FALSE(QFileInfo::exists(Target("never")));
        delete helper;
    }
}
