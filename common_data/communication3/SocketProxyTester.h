// Answers one question synchronously: does the configured HTTP proxy open a CONNECT tunnel to the
// server within a time limit? True only when the proxy accepted the tunnel; false as soon as it
// refuses (authentication required included), the socket fails or the proxy host does not
// resolve, and false at the time limit when nothing happens. Test() waits in a local event loop,
// so the application's other events go on meanwhile.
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

    CFXSockBase& Socket() { return m_socket; }

public slots:
    void TestDataConnectEvent();
    void TestDataDisconnectEvent();
    void TestDataErrorEvent(int code);
    void TestDataProxyConnect();
    void TestDataDnsError();

private:
    void Finish(bool reached);

    CFXSockBase m_socket;
    bool m_finished = true;
    bool m_proxyReached = false;
    bool m_outcomeRecorded = false;
    int m_timeLimit;
    QEventLoop* m_loop = nullptr;
};

} // namespace Communication
