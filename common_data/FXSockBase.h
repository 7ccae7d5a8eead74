// TCP client base of the shared library: resolves its server (or proxy) into IPv4 addresses in a
// random order, connects to them in turn, optionally through an HTTP proxy with a CONNECT tunnel,
// supervises the connection with a connect time-out and a reconnect timer, keeps a receive
// buffer and reports through Qt signals. GUI thread only.
//
// States (SocketState): -1 idle (never connected, or stopped by Disconnect), 0 connected,
// 1 disconnected (after a connection or a failed attempt), 2 connecting. A failed or timed-out
// attempt counts as disconnected, so the reconnect timer tries again.
//
// Timers (eventIdSocket): 34 reconnect, 35 idle check, 36 periodic tick, 40 connect time-out.
#pragma once

#include "common_data/ProxyTunnel.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <cstdint>
#include <functional>

class CFXSockBase;

enum SocketState { SOCKET_IDLE = -1, SOCKET_CONNECTED = 0, SOCKET_DISCONNECTED = 1, SOCKET_CONNECTING = 2 };

enum SocketTimerId {
    TIMER_RECONNECT = 34,
    TIMER_IDLE_CHECK = 35,
    TIMER_PERIODIC = 36,
    TIMER_CONNECT_TIMEOUT = 40,
};

// The socket's timers: event id -> running Qt timer. At most kUsable entries are ever used.
class eventIdSocket {
public:
    struct Entry {
        int timerId = -1; // -1: not started
        int eventId = -1; // -1: free
        int interval = 0; // milliseconds
    };
    static constexpr int kCapacity = 100;
    static constexpr int kUsable = kCapacity - 1;

    explicit eventIdSocket(CFXSockBase* owner) : m_owner(owner) {}

    // Nothing when the event id is listed or the table is full.
    void AddEntry(int timerId, int eventId, int interval);
    // Starts a timer on the owner for every listed entry not started yet (interval above 0).
    void StartPending();
    void RemoveEvent(int eventId);
    // Stops every started timer and removes its entry; entries never started stay.
    void KillAll();
    void Clear();
    const Entry* FindByTimerId(int timerId) const;
    const Entry* FindByEventId(int eventId) const;
    int Count() const { return m_count; }

private:
    Entry m_entries[kCapacity];
    int m_count = 0;
    CFXSockBase* m_owner;
};

class CFXSockBase : public QObject {
    Q_OBJECT
public:
    // A draw between 1 and n (the excluded value, when not -1, is never returned).
    using RandomInRange = std::function<int(int n, int excluded)>;

    CFXSockBase(QObject* parent = nullptr);
    ~CFXSockBase() override;

    void SetServer(int port, const char* text2, const char* text1, const char* serverHost, bool resolveNow);
    void SetProxy(const char* proxyHost, int proxyPort, const char* user, const char* password);
    int ResolveServer();
    int CurrentPort() const;
    bool GetNextAddress(char* buffer, int size);
    int WriteAll(const char* data, int length);
    void StartTimer(int eventId, int intervalMs);
    void StopTimers();
    void Close();

    virtual int Connect();
    virtual void RenewKeepAliveDeadline();
    virtual void Disconnect();
    virtual void EnableReconnect();
    virtual void EnableReconnectSoon();
    virtual bool CustomQuery() { return false; }
    virtual void CustomNotify(int) {}

    // Orders resolved addresses: grouped by their first three dotted parts, each group shuffled,
    // the groups interleaved, then the circle rotated to a random start.
    static QList<QHostAddress> CreateRandomPath(QList<QHostAddress> resolved, const RandomInRange& randomInRange);
    static void ShuffleInto(QList<QHostAddress>& source, QList<QHostAddress>& target,
                            const RandomInRange& randomInRange);
    // Draws from QRandomGenerator (seeded from the system unless SeedRandom was called), or from
    // the source set with SetRandomSource (tests).
    int randomInRange(int n, int excluded);
    void SeedRandom(quint32 seed);
    void SetRandomSource(RandomInRange source) { m_randomSource = std::move(source); }

    // State for owners and tests.
    int State() const { return m_state; }
    bool IsConnected() const { return m_connected; }
    bool IsEnabled() const { return m_enabled; }
    int ProxyMode() const { return m_proxyMode; }
    const ProxyTunnel& Tunnel() const { return m_tunnel; }
    // The status code of the proxy's reply to the last CONNECT (200 when it opened the tunnel);
    // 0 before a reply, and again at each new attempt.
    int ProxyReplyStatus() const { return m_proxyReplyStatus; }
    const QList<QHostAddress>& Addresses() const { return m_addresses; }
    const char* CurrentAddress() const { return m_currentAddress; }
    const QByteArray& ReceivedData() const { return m_received; }
    QByteArray TakeReceived();
    const eventIdSocket& Timers() const { return m_timers; }
    QTcpSocket* Socket() const { return m_socket; }
    void SetIdleDeadline(int64_t deadline) { m_idleDeadline = deadline; }
    int64_t KeepAliveDeadline() const { return m_keepAliveDeadline; }

    static constexpr int kReconnectMs = 3000;
    static constexpr int kReconnectSoonMs = 1000;
    static constexpr int kConnectTimeoutMs = 15000;
    static constexpr int kIdleCheckMs = 10000;
    static constexpr int kPeriodicMs = 2000;
    static constexpr int kStartPeriodicEvent = 64018;

signals:
    void sqStartConnect(const char* address);
    void sgOnHostFound();
    void sgConnectEvent();
    void sgDisconnectEvent();
    void sgOnDelayedCloseFinished();
    void sgReadEvent();
    void sgWriteEvent(int bytes);
    void sgErrorEvent(int code);
    void sgProxyConnect();
    void sgDnsError();

public slots:
    virtual void OnHostFound();
    virtual void connectEvent();
    virtual void disconnectEvent();
    virtual void readEvent();
    virtual void writeEvent(qint64 bytes);
    virtual void errorEvent(QAbstractSocket::SocketError error);

protected:
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;
    int ResolveHost(const QByteArray& name);
    void createRandomPath(QList<QHostAddress>& resolved, QList<QHostAddress>& result);

private:
    int m_proxyMode = 0;
    ProxyTunnel m_tunnel;
    char m_text2[100] {};
    char m_text1[100] {};
    char m_serverHost[100] {};
    char m_currentAddress[100] {};
    QList<QHostAddress> m_addresses;
    int m_roundRobin = 0;
    eventIdSocket m_timers;
    int64_t m_keepAliveDeadline = 0;
    int64_t m_idleDeadline = -1;
    int m_keepAliveInterval = 10;
    int m_idleTimeout = 120;
    int m_state = SOCKET_IDLE;
    bool m_enabled = true;
    QTcpSocket* m_socket;
    QByteArray m_received;
    bool m_connected = false;
    int m_serverPort = 0;
    int m_proxyReplyStatus = 0;
    bool m_closing = false;
    QRandomGenerator m_random;
    RandomInRange m_randomSource;
};
