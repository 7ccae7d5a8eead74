// Answers one question synchronously: does the configured HTTP proxy open a CONNECT tunnel to the
// server within a time limit? True only when the proxy accepted the tunnel; false as soon as it
// refuses (authentication required included), the socket fails or the proxy host does not
// resolve, and false at the time limit when nothing happens. Test() waits in a local event loop,
// so the application's other events go on meanwhile. Outcome() then tells which leg failed: the
// proxy itself (not found, not reached, silent), its refusal of the credentials (407), its
// refusal of the tunnel by its own rules (403 and the other refusals, with the status), or the
// tunnel's far side (the proxy could not reach the server: 500, 502, 503, 504, or a close without
// a status).
#pragma once

#include "common_data/FXSockBase.h"

#include <QObject>

class QEventLoop;

namespace Communication {

class SocketProxyTester : public QObject {
    Q_OBJECT
public:
    SocketProxyTester(int timeLimitSeconds, const char* serverHost, int serverPort, const char* proxyHost,
                      int proxyPort, const char* user, const char* password);
    ~SocketProxyTester() override;

    bool Test();

    enum class Outcome {
        NotTried,           // no time to test in (a time limit of 0 or less)
        Reached,            // the proxy opened the tunnel
        ProxyNotFound,      // no proxy host, or its name does not resolve
        ProxyUnreachable,   // no connection to the proxy within the limit
        CredentialsRefused, // the proxy answered 407
        TunnelRefused,      // the proxy refused the tunnel itself (403 and other refusals)
        ServerUnreachable,  // the proxy could not reach the server (500, 502 to 504), or closed without a word
        NoAnswer,           // connected to the proxy, which did not answer within the limit
    };
    // How the last Test() ended.
    Outcome LastOutcome() const { return m_outcome; }
    // The status code of the proxy's refusal; 0 when it sent none.
    int RefusalStatus() const { return m_refusalStatus; }

    CFXSockBase& Socket() { return m_socket; }

public slots:
    void TestDataConnectEvent();
    void TestDataDisconnectEvent();
    void TestDataErrorEvent(int code);
    void TestDataProxyConnect();
    void TestDataDnsError();

private:
    void Finish(bool reached);
    // The connection ended before the tunnel stood: the leg that failed.
    void Failed();

    CFXSockBase m_socket;
    bool m_finished = true;
    bool m_proxyReached = false;
    bool m_outcomeRecorded = false;
    bool m_proxyConnected = false;
    Outcome m_outcome = Outcome::NotTried;
    int m_refusalStatus = 0;
    int m_timeLimit;
    QEventLoop* m_loop = nullptr;
};

} // namespace Communication
