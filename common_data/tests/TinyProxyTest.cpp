// The socket base and the proxy tester through a real HTTP proxy (Debian's tinyproxy, started by
// the test on 127.0.0.1) to a loopback echo server.
#include "common_data/FXSockBase.h"
#include "common_data/communication3/SocketProxyTester.h"

#include "support/LoopbackServers.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Runs the event loop until done() holds or the time is up, then checks done() once more.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Every Qt log line of the process while it lives, debug lines of the socket included.
class LogCapture {
public:
    // Clears earlier lines, turns on every category under quill (debug lines included), and
    // installs the handler while keeping the previous one to restore. The handler is a plain
    // function pointer, so lines live in static members, and only one capture should be live at a
    // time.
    LogCapture()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("quill.*=true"));
        m_previous = qInstallMessageHandler(&LogCapture::Handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QString All()
    {
        std::lock_guard lock(s_lock);
        return s_lines.join('\n');
    }

private:
    // The lock is needed because Qt may call the handler from other threads. Each line is prefixed
    // with its category name, or with nothing when there is none.
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        std::lock_guard lock(s_lock);
        s_lines.append(QString::fromLatin1(context.category ? context.category : "") + ": " + text);
    }
    static inline std::mutex s_lock;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

struct TinyProxyTest : ::testing::Test {
    // Fails the test when tinyproxy is missing or will not listen, and shows the process output to
    // explain why.
    void SetUp() override
    {
        loopback::ensureApp();
        ASSERT_FALSE(loopback::TinyProxy::Program().isEmpty()) << "tinyproxy is not installed (scripts/deps.sh)";
        ASSERT_TRUE(proxy.Start(kUser, kPassword)) << proxy.Output().toStdString();
    }
    static constexpr const char* kUser = "quill";
    static constexpr const char* kPassword = "Tunnel-Secret-77";
    // The encoded credential form, checked against the logs alongside the plain password.
    static constexpr const char* kPasswordBase64 = "cXInjLf2KCJluzJeRREtS8XjcH46Xi==";
    loopback::TinyProxy proxy;
    loopback::EchoServer echo;
};

} // namespace

// Tunnels through tinyproxy with Basic authorisation to the echo server. It then checks that
// neither the socket's Qt log lines nor the proxy's log contain the password, plain or encoded.
TEST_F(TinyProxyTest, SocketTunnelsAndEchoesWithoutLoggingCredentials)
{
    LogCapture logs;
    CFXSockBase socket;
    int connects = 0;
    int errors = 0;
    QByteArray data;
    QObject::connect(&socket, &CFXSockBase::sgConnectEvent, [&] { ++connects; });
    QObject::connect(&socket, &CFXSockBase::sgErrorEvent, [&](int) { ++errors; });
    QObject::connect(&socket, &CFXSockBase::sgReadEvent, [&] { data += socket.TakeReceived(); });
    socket.SetServer(echo.Port(), "", "", "127.0.0.1", false);
    socket.SetProxy("127.0.0.1", proxy.Port(), kUser, kPassword);
    socket.Connect();
    // The proxy log is printed on failure to show why the tunnel did not open.
    ASSERT_TRUE(spinUntil([&] { return connects > 0 || errors > 0; }, 10000)) << proxy.Log().toStdString();
    ASSERT_EQ(connects, 1) << proxy.Log().toStdString();
    ASSERT_EQ(socket.WriteAll("through the tunnel", 18), 0);
    ASSERT_TRUE(spinUntil([&] { return data.size() >= 18; }, 5000));
    EXPECT_EQ(data, QByteArray("through the tunnel"));
    socket.Disconnect();

    const QString all = logs.All();
    // Without this check, an empty capture would make the absence checks below pass without
    // measuring anything.
    EXPECT_FALSE(all.isEmpty()); // the socket did log
    EXPECT_FALSE(all.contains(QLatin1String(kPassword)));
    EXPECT_FALSE(all.contains(QLatin1String(kPasswordBase64)));
    const QByteArray proxyLog = proxy.Log();
    EXPECT_FALSE(proxyLog.isEmpty());
    EXPECT_FALSE(proxyLog.contains(kPassword));
    EXPECT_FALSE(proxyLog.contains(kPasswordBase64));
}

// The proxy turns down a wrong password. The test expects no connect, and 0 as the first error
// code.
TEST_F(TinyProxyTest, WrongCredentialsAreRefused)
{
    CFXSockBase socket;
    int connects = 0;
    std::vector<int> errors;
    QObject::connect(&socket, &CFXSockBase::sgConnectEvent, [&] { ++connects; });
    QObject::connect(&socket, &CFXSockBase::sgErrorEvent, [&](int code) { errors.push_back(code); });
    socket.SetServer(echo.Port(), "", "", "127.0.0.1", false);
    socket.SetProxy("127.0.0.1", proxy.Port(), kUser, "wrong");
    socket.Connect();
    ASSERT_TRUE(spinUntil([&] { return connects > 0 || !errors.empty(); }, 10000));
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(errors.front(), 0);
}

// The inner block destroys the first tester before the second is built.
TEST_F(TinyProxyTest, TesterAnswersTrueWithTheRightCredentialsAndFalseWithWrongOnes)
{
    {
        Communication::SocketProxyTester tester(10, "127.0.0.1", echo.Port(), "127.0.0.1", proxy.Port(), kUser,
                                                kPassword);
        EXPECT_TRUE(tester.Test()) << proxy.Log().toStdString();
    }
    Communication::SocketProxyTester tester(10, "127.0.0.1", echo.Port(), "127.0.0.1", proxy.Port(), kUser,
                                            "wrong");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(tester.Test());
    // With wrong credentials the tester must answer false within 5 s instead of waiting until a
    // longer limit runs out.
    EXPECT_LT(clock.elapsed(), 5000);
}
