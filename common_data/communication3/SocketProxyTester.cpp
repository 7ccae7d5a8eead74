#include "common_data/communication3/SocketProxyTester.h"

#include <QEventLoop>
#include <QTimer>

namespace Communication {

SocketProxyTester::SocketProxyTester(int timeLimitSeconds, const char* serverHost, int serverPort,
                                     const char* proxyHost, int proxyPort, const char* user, const char* password)
    : m_timeLimit(timeLimitSeconds)
{
    connect(&m_socket, &CFXSockBase::sgConnectEvent, this, &SocketProxyTester::TestDataConnectEvent);
    connect(&m_socket, &CFXSockBase::sgDisconnectEvent, this, &SocketProxyTester::TestDataDisconnectEvent);
    connect(&m_socket, &CFXSockBase::sgErrorEvent, this, &SocketProxyTester::TestDataErrorEvent);
    connect(&m_socket, &CFXSockBase::sgProxyConnect, this, &SocketProxyTester::TestDataProxyConnect);
    connect(&m_socket, &CFXSockBase::sgDnsError, this, &SocketProxyTester::TestDataDnsError);
    m_socket.SetServer(serverPort, "", "", serverHost, true);
    m_socket.SetProxy(proxyHost, proxyPort, user, password);
}

SocketProxyTester::~SocketProxyTester()
{
    // The socket goes after this object's own part: it must not call back into it.
    m_socket.disconnect(this);
}

bool SocketProxyTester::Test()
{
    m_outcomeRecorded = false;
    m_finished = false;
    m_proxyReached = false;
    m_proxyConnected = false;
    m_refusalStatus = 0;
    m_outcome = Outcome::NotTried;
    if (m_timeLimit <= 0) {
        m_finished = true;
        return false;
    }
    if (m_socket.ProxyMode() != 1 || m_socket.Addresses().isEmpty()) {
        // No proxy to test, or its host does not resolve.
        m_outcome = Outcome::ProxyNotFound;
        Finish(false);
        return false;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The whole limit: a coarse timer may end up to a twentieth of it early.
    limit.setTimerType(Qt::PreciseTimer);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_loop = &loop;
    m_socket.EnableReconnectSoon();
    limit.start(m_timeLimit * 1000);
    if (!m_finished)
        loop.exec();
    m_loop = nullptr;
    if (!m_outcomeRecorded) {
        // The time limit: the proxy never took the connection, or never answered it.
        m_outcome = m_proxyConnected ? Outcome::NoAnswer : Outcome::ProxyUnreachable;
        m_outcomeRecorded = true;
    }
    m_socket.Disconnect();
    return m_proxyReached;
}

void SocketProxyTester::Failed()
{
    if (m_outcomeRecorded)
        return;
    const int status = m_socket.ProxyReplyStatus();
    if (!m_proxyConnected) {
        m_outcome = Outcome::ProxyUnreachable;
    } else if (status == 407) {
        m_outcome = Outcome::CredentialsRefused;
        m_refusalStatus = status;
    } else if (status == 0 || status == 500 || (status >= 502 && status <= 504)) {
        // The proxy's own word for a server it could not connect to (tinyproxy says 500 "Unable to
        // connect"; a gateway error or time-out otherwise), or no word at all.
        m_outcome = Outcome::ServerUnreachable;
        m_refusalStatus = status;
    } else {
        // The proxy's rules refuse the tunnel (403 for a port it does not allow, 405, 400, ...).
        m_outcome = Outcome::TunnelRefused;
        m_refusalStatus = status;
    }
    Finish(false);
}

void SocketProxyTester::Finish(bool reached)
{
    if (m_outcomeRecorded)
        return;
    m_outcomeRecorded = true;
    m_proxyReached = reached;
    m_finished = true;
    if (m_loop)
        m_loop->quit();
}

void SocketProxyTester::TestDataConnectEvent()
{
    // Through a proxy the socket reports a connection only once the tunnel stands.
    if (m_socket.ProxyMode() != 1) {
        Failed();
        return;
    }
    if (!m_outcomeRecorded)
        m_outcome = Outcome::Reached;
    Finish(true);
}

void SocketProxyTester::TestDataDisconnectEvent()
{
    Failed();
}

void SocketProxyTester::TestDataErrorEvent(int)
{
    Failed();
}

void SocketProxyTester::TestDataProxyConnect()
{
    // The proxy is reached but has not answered the CONNECT request yet.
    m_proxyConnected = true;
}

void SocketProxyTester::TestDataDnsError()
{
    if (!m_outcomeRecorded)
        m_outcome = Outcome::ProxyNotFound;
    Finish(false);
}

} // namespace Communication
