/*
 * Keeps a TCP client connected to one server, directly or through a proxy tunnel. The server or
 * proxy host is resolved into a list of IPv4 addresses, shuffled so that neighbouring entries tend
 * to come from different /24 networks, and each connect attempt takes the next one round-robin.
 * Reconnect, connect-timeout and idle-check timers live in an eventIdSocket table and drive
 * timerEvent. The QTcpSocket signals feed connectEvent, readEvent, disconnectEvent and errorEvent,
 * which update m_connected and m_state and re-emit as sg signals. m_closing marks aborts the class
 * makes itself, so the signals those aborts raise are ignored.
 */
#include "common_data/FXSockBase.h"

#include "common_data/platform/HostLookup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTimerEvent>

#include <cstring>
#include <new>

Q_LOGGING_CATEGORY(lcSocketBase, "quill.socket", QtWarningMsg)

namespace {

int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Zero-fills the whole destination, then copies at most size - 1 bytes, so the text always ends in
// a zero; a null source leaves it empty. size must be at least 1.
void copyText(char* destination, size_t size, const char* source)
{
    std::memset(destination, 0, size);
    if (source)
        std::strncpy(destination, source, size - 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void eventIdSocket::AddEntry(int timerId, int eventId, int interval)
{
    // An event id already in the table is ignored, so the first interval given for it stays.
    if (FindByEventId(eventId))
        return;
    // One slot always stays free: at most kCapacity - 1 entries are kept, and a further entry is
    // dropped without notice.
    if (m_count + 1 >= kCapacity)
        return;
    m_entries[m_count] = Entry {timerId, eventId, interval};
    ++m_count;
}

// Only entries with no running timer (-1) and a positive interval get one, so calling this
// repeatedly never starts a second timer for an entry.
void eventIdSocket::StartPending()
{
    for (int i = 0; i < m_count; ++i) {
        Entry& entry = m_entries[i];
        if (entry.timerId == -1 && entry.eventId != -1 && entry.interval > 0 && m_owner)
            entry.timerId = m_owner->startTimer(entry.interval);
    }
}

void eventIdSocket::RemoveEvent(int eventId)
{
    // Removal moves the last entry into the freed slot, so the table's order is not kept; i is not
    // advanced, so the moved entry is checked too.
    for (int i = 0; i < m_count;) {
        if (m_entries[i].eventId != eventId) {
            ++i;
            continue;
        }
        if (m_entries[i].timerId != -1 && m_owner)
            m_owner->killTimer(m_entries[i].timerId);
        m_entries[i] = m_entries[m_count - 1];
        m_entries[m_count - 1] = Entry {};
        --m_count;
    }
}

void eventIdSocket::KillAll()
{
    // Drops only entries whose timer is running; entries still waiting at -1 stay in the table.
    for (int i = 0; i < m_count;) {
        if (m_entries[i].timerId == -1) {
            ++i;
            continue;
        }
        if (m_owner)
            m_owner->killTimer(m_entries[i].timerId);
        m_entries[i] = m_entries[m_count - 1];
        m_entries[m_count - 1] = Entry {};
        --m_count;
    }
}

void eventIdSocket::Clear()
{
    for (Entry& entry : m_entries)
        entry = Entry {};
    m_count = 0;
}

// The pointer refers into the table and becomes invalid once entries are removed or moved.
const eventIdSocket::Entry* eventIdSocket::FindByTimerId(int timerId) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].timerId == timerId)
            return &m_entries[i];
    }
    return nullptr;
}

const eventIdSocket::Entry* eventIdSocket::FindByEventId(int eventId) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i].eventId == eventId)
            return &m_entries[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

CFXSockBase::CFXSockBase(QObject* parent)
    : QObject(parent), m_timers(this), m_socket(new QTcpSocket(this)),
      m_random(QRandomGenerator::securelySeeded())
{
    // Every socket signal goes to a handler here; the socket is a child of this object.
    connect(m_socket, &QTcpSocket::hostFound, this, &CFXSockBase::OnHostFound);
    connect(m_socket, &QTcpSocket::connected, this, &CFXSockBase::connectEvent);
    connect(m_socket, &QTcpSocket::disconnected, this, &CFXSockBase::disconnectEvent);
    connect(m_socket, &QTcpSocket::readyRead, this, &CFXSockBase::readEvent);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &CFXSockBase::writeEvent);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CFXSockBase::errorEvent);
    m_timers.Clear();
}

CFXSockBase::~CFXSockBase()
{
    // Disconnect kills the timers and aborts first; cutting the socket's connections to this
    // object stops further signals from reaching the handlers while it is deleted.
    Disconnect();
    m_socket->disconnect(this);
    delete m_socket;
    m_socket = nullptr;
}

void CFXSockBase::SetServer(int port, const char* text2, const char* text1, const char* serverHost, bool resolveNow)
{
    // Resets the connection flags and the received bytes and re-enables the object, but leaves the
    // socket and timers alone. Without resolveNow, GetNextAddress resolves on first use.
    copyText(m_serverHost, sizeof(m_serverHost), serverHost);
    copyText(m_text2, sizeof(m_text2), text2);
    copyText(m_text1, sizeof(m_text1), text1);
    m_serverPort = port;
    m_connected = false;
    m_received.clear();
    m_currentAddress[0] = '\0';
    m_enabled = true;
    if (resolveNow)
        ResolveServer();
}

void CFXSockBase::SetProxy(const char* proxyHost, int proxyPort, const char* user, const char* password)
{
    // Proxy mode stays 1 only when the tunnel ends up with a host; the address list is rebuilt at
    // once, for the proxy when there is one.
    m_proxyMode = 1;
    m_tunnel.Configure(QString::fromLocal8Bit(proxyHost ? proxyHost : ""), proxyPort,
                       QString::fromLocal8Bit(user ? user : ""), QString::fromLocal8Bit(password ? password : ""));
    if (!m_tunnel.HasProxyHost())
        m_proxyMode = 0;
    ResolveServer();
}

int CFXSockBase::ResolveServer()
{
    if (m_tunnel.HasProxyHost())
        return ResolveHost(m_tunnel.GetHost().toLocal8Bit());
    return ResolveHost(QByteArray(m_serverHost));
}

int CFXSockBase::CurrentPort() const
{
    return m_proxyMode == 1 ? m_tunnel.GetPort() : m_serverPort;
}

int CFXSockBase::ResolveHost(const QByteArray& name)
{
    // The list is cleared first, so any failure leaves it empty; the return value is the address
    // count. A dotted IPv4 literal is used as it is, with no lookup or shuffling.
    m_addresses.clear();
    m_roundRobin = 0;
    if (name.isEmpty())
        return 0;
    uint32_t numeric = 0;
    if (Common::parseIPv4(name, &numeric)) {
        m_addresses.append(QHostAddress(Common::ipv4ToText(numeric)));
        return 1;
    }
    const std::vector<uint32_t> found = Common::hostLookup().LookupIPv4(name);
    QList<QHostAddress> resolved;
    for (uint32_t address : found)
        resolved.append(QHostAddress(Common::ipv4ToText(address)));
    if (resolved.isEmpty())
        return 0;
    try {
        createRandomPath(resolved, m_addresses);
    } catch (const std::bad_alloc&) {
        m_addresses.clear();
        for (uint32_t address : found)
            m_addresses.append(QHostAddress(Common::ipv4ToText(address)));
    }
    m_roundRobin = 0;
    return static_cast<int>(m_addresses.size());
}

void CFXSockBase::SeedRandom(quint32 seed)
{
    m_random.seed(seed);
}

// Answers a 1-based value in 1..n other than excluded, or 0 for n <= 0; m_randomSource replaces
// the generator when set. With n 1 and excluded 1 the loop could never end, so 1 is returned.
int CFXSockBase::randomInRange(int n, int excluded)
{
    if (n <= 0)
        return 0;
    if (m_randomSource)
        return m_randomSource(n, excluded);
    if (n == 1 && excluded == 1)
        return 1; // nothing else to give
    for (;;) {
        const int value = static_cast<int>(m_random.bounded(static_cast<quint32>(n))) + 1;
        if (value != excluded)
            return value;
    }
}

// Moves every element from source to target in random order, drawing a 1-based position among
// those left. A first draw of 1 is drawn again once when there is more than one element, so the
// first element is less likely to stay first. Out-of-range draws from a custom source map to
// position 0.
void CFXSockBase::ShuffleInto(QList<QHostAddress>& source, QList<QHostAddress>& target,
                              const RandomInRange& randomInRange)
{
    const int initial = static_cast<int>(source.size());
    for (int step = 0; step < initial; ++step) {
        const int size = static_cast<int>(source.size());
        int drawn = randomInRange(size, -1);
        if (step == 0 && drawn == 1 && initial > 1)
            drawn = randomInRange(size, -1);
        int i = drawn - 1;
        if (i < 0 || i >= size)
            i = 0;
        target.append(source.takeAt(i));
    }
}

QList<QHostAddress> CFXSockBase::CreateRandomPath(QList<QHostAddress> resolved, const RandomInRange& randomInRange)
{
    // Groups of one /24 network each, in the order of their first addresses.
    QList<QList<QHostAddress>> groups;
    while (!resolved.isEmpty()) {
        const QString prefix = resolved.first().toString().section(QLatin1Char('.'), 0, 2);
        QList<QHostAddress> members;
        for (int i = 0; i < resolved.size();) {
            if (resolved.at(i).toString().section(QLatin1Char('.'), 0, 2) == prefix)
                members.append(resolved.takeAt(i));
            else
                ++i;
        }
        QList<QHostAddress> shuffled;
        ShuffleInto(members, shuffled, randomInRange);
        groups.append(shuffled);
    }
    QList<QHostAddress> result;
    // Each pass takes the head of every non-empty group, so consecutive addresses come from
    // different networks for as long as more than one group remains.
    for (bool took = true; took;) {
        took = false;
        for (QList<QHostAddress>& group : groups) {
            if (!group.isEmpty()) {
                result.append(group.takeFirst());
                took = true;
            }
        }
    }
    // r is drawn from 0..size-1, and the first r addresses move to the end, so any address can
    // come first.
    if (result.size() > 1) {
        int r = randomInRange(static_cast<int>(result.size()), -1) - 1;
        if (r < 0 || r >= result.size())
            r = 0;
        for (int i = 0; i < r; ++i)
            result.append(result.takeFirst());
    }
    return result;
}

void CFXSockBase::createRandomPath(QList<QHostAddress>& resolved, QList<QHostAddress>& result)
{
    result = CreateRandomPath(resolved, [this](int n, int excluded) { return randomInRange(n, excluded); });
    resolved.clear();
}

// With 3 addresses and the cursor at 2, address 2 is given and the cursor wraps to 0. An empty
// list is resolved again first; false means there is still no address.
bool CFXSockBase::GetNextAddress(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    if (m_addresses.isEmpty())
        ResolveServer();
    if (m_addresses.isEmpty())
        return false;
    QHostAddress address;
    if (m_addresses.size() == 1) {
        address = m_addresses.first();
    } else {
        if (m_roundRobin < 0 || m_roundRobin >= m_addresses.size())
            m_roundRobin = 0;
        address = m_addresses.at(m_roundRobin);
        m_roundRobin = (m_roundRobin + 1) % static_cast<int>(m_addresses.size());
    }
    copyText(buffer, static_cast<size_t>(size), address.toString().toLatin1().constData());
    return true;
}

// Makes up to 10 write calls and answers 0 once every byte has been accepted, or -1 for null data
// or when bytes remain after the tenth call. A failed write (negative result) adds nothing.
int CFXSockBase::WriteAll(const char* data, int length)
{
    if (!data)
        return -1;
    if (length == 0)
        return 0;
    int written = 0;
    for (int call = 0; call < 10; ++call) {
        const qint64 result = m_socket->write(data + written, length - written);
        if (result > 0)
            written += static_cast<int>(result);
        if (written >= length)
            return 0;
    }
    return -1;
}

// Does nothing while disabled, so no timer can start after Disconnect until the object is enabled
// again.
void CFXSockBase::StartTimer(int eventId, int intervalMs)
{
    if (!m_enabled)
        return;
    m_timers.AddEntry(-1, eventId, intervalMs);
    m_timers.StartPending();
}

void CFXSockBase::StopTimers()
{
    // The periodic timer is not stopped here.
    m_timers.RemoveEvent(TIMER_CONNECT_TIMEOUT);
    m_timers.RemoveEvent(TIMER_RECONNECT);
    m_timers.RemoveEvent(TIMER_IDLE_CHECK);
}

void CFXSockBase::Close()
{
    m_connected = false;
    m_received.clear();
    // A failed or timed-out attempt counts as disconnected too, so the reconnect timer retries.
    if (m_state != SOCKET_IDLE)
        m_state = SOCKET_DISCONNECTED;
    // m_closing is set around the abort, so the disconnected or error signal it may raise
    // synchronously is ignored by the handlers.
    m_closing = true;
    m_socket->abort();
    m_closing = false;
}

int CFXSockBase::Connect()
{
    // Disabled, already connected or already connecting: nothing starts. While enabled and
    // connected, the reconnect timer is armed again, so it keeps firing and re-checking the
    // connection.
    if (!m_enabled || m_connected || m_state == SOCKET_CONNECTING) {
        if (m_enabled && m_state != SOCKET_CONNECTING)
            StartTimer(TIMER_RECONNECT, kReconnectMs);
        return 0;
    }
    if (GetNextAddress(m_currentAddress, sizeof(m_currentAddress))) {
        // The connect timeout is armed before the attempt. Any left-over connection is aborted
        // quietly, so only this attempt's signals count.
        m_proxyReplyStatus = 0;
        StartTimer(TIMER_CONNECT_TIMEOUT, kConnectTimeoutMs);
        m_state = SOCKET_CONNECTING;
        emit sqStartConnect(m_currentAddress);
        qCDebug(lcSocketBase) << "connecting to" << m_currentAddress << "port" << CurrentPort();
        m_closing = true; // a left-over socket goes quietly
        m_socket->abort();
        m_closing = false;
        m_socket->connectToHost(QHostAddress(QString::fromLatin1(m_currentAddress)),
                                static_cast<quint16>(CurrentPort()), QIODevice::ReadWrite);
        return 0;
    }
    // No address could be had: reports a name error, retries after the reconnect delay and answers
    // 1.
    emit sgDnsError();
    if (m_enabled && m_state != SOCKET_CONNECTING)
        StartTimer(TIMER_RECONNECT, kReconnectMs);
    return 1;
}

// With an interval of 30 and a current time of 100, a deadline of 90 moves to 130, while a
// deadline of 120 stays.
void CFXSockBase::RenewKeepAliveDeadline()
{
    const int64_t now = nowSeconds();
    if (m_keepAliveDeadline <= now)
        m_keepAliveDeadline = now + m_keepAliveInterval;
}

void CFXSockBase::Disconnect()
{
    const bool wasConnected = m_connected;
    // Disabling first turns the later StartTimer calls into no-ops. The state is set to idle after
    // Close, replacing the disconnected state Close may set, so no retry follows.
    m_enabled = false;
    m_timers.KillAll();
    Close();
    m_state = SOCKET_IDLE;
    if (wasConnected)
        emit sgDisconnectEvent();
}

void CFXSockBase::EnableReconnect()
{
    m_enabled = true;
    // Pending connect, reconnect and idle timers are cleared, so only the new reconnect delay is
    // left.
    StopTimers();
    StartTimer(TIMER_RECONNECT, kReconnectMs);
}

void CFXSockBase::EnableReconnectSoon()
{
    m_enabled = true;
    // As EnableReconnect, but with kReconnectSoonMs as the delay.
    StopTimers();
    StartTimer(TIMER_RECONNECT, kReconnectSoonMs);
}

QByteArray CFXSockBase::TakeReceived()
{
    // Swapping hands back every received byte and leaves the buffer empty.
    QByteArray taken;
    taken.swap(m_received);
    return taken;
}

void CFXSockBase::OnHostFound()
{
    emit sgOnHostFound();
}

void CFXSockBase::connectEvent()
{
    // Stopping the timers ends the connect timeout. An idle deadline of -1 turns the idle check
    // off and is never renewed.
    StopTimers();
    if (m_idleDeadline != -1)
        m_idleDeadline = nowSeconds() + m_idleTimeout;
    StartTimer(TIMER_IDLE_CHECK, kIdleCheckMs);
    if (m_proxyMode != 1) {
        m_connected = true;
        m_state = SOCKET_CONNECTED;
        emit sgConnectEvent();
        return;
    }
    // Through a proxy, the link is not yet counted as connected: readEvent does that once the
    // tunnel reply arrives.
    emit sgProxyConnect();
    const QByteArray request = m_tunnel.BuildConnectRequest(QByteArray(m_serverHost), m_serverPort).toLatin1();
    if (request.isEmpty()) {
        // A target the request cannot carry: nothing is sent, the attempt fails.
        qCWarning(lcSocketBase) << "tunnel target host refused";
        errorEvent(QAbstractSocket::UnknownSocketError);
        return;
    }
    if (WriteAll(request.constData(), static_cast<int>(request.size())) != 0)
        errorEvent(QAbstractSocket::UnknownSocketError);
}

void CFXSockBase::disconnectEvent()
{
    // disconnectEvent also serves peer disconnects, errors and timeouts. It emits
    // sgDisconnectEvent even when no connection was ever made, and its reconnect is skipped while
    // disabled.
    if (m_closing)
        return; // our own Close: the caller reports
    Close();
    StopTimers();
    StartTimer(TIMER_RECONNECT, kReconnectMs);
    emit sgDisconnectEvent();
}

void CFXSockBase::readEvent()
{
    // Any incoming data pushes the idle deadline back.
    if (m_idleDeadline != -1)
        m_idleDeadline = nowSeconds() + m_idleTimeout;
    const qint64 available = m_socket->bytesAvailable();
    if (available > 0) {
        try {
            m_received.append(m_socket->read(available));
        } catch (const std::bad_alloc&) {
            return; // the bytes stay in the socket
        }
    }
    // While the tunnel is being set up, bytes collect until the reply header is complete. The
    // header bytes are removed, and any data after them is passed on through sgReadEvent.
    if (m_proxyMode == 1 && !m_connected) {
        int used = 0;
        const int reply = m_tunnel.CheckConnectReply(m_received, &used);
        if (reply == ProxyTunnel::ReplyIncomplete)
            return; // the header block is not complete yet
        m_proxyReplyStatus = ProxyTunnel::ReplyStatusCode(m_received);
        if (reply == ProxyTunnel::ReplyRefused) {
            qCWarning(lcSocketBase) << "proxy refused the tunnel";
            errorEvent(QAbstractSocket::ProxyConnectionRefusedError);
            return;
        }
        m_received.remove(0, used);
        m_connected = true;
        m_state = SOCKET_CONNECTED;
        emit sgConnectEvent();
        if (m_received.isEmpty())
            return;
    }
    emit sgReadEvent();
}

void CFXSockBase::writeEvent(qint64 bytes)
{
    emit sgWriteEvent(static_cast<int>(bytes));
}

void CFXSockBase::errorEvent(QAbstractSocket::SocketError error)
{
    // A user-visible error is reported with code 0; a connect timeout reports -1 from timerEvent.
    if (m_closing)
        return;
    qCDebug(lcSocketBase) << "socket error" << error;
    disconnectEvent();
    emit sgErrorEvent(0);
}

void CFXSockBase::timerEvent(QTimerEvent* event)
{
    const eventIdSocket::Entry* entry = m_timers.FindByTimerId(event->timerId());
    // A timer missing from the table is killed so that it stops firing.
    if (!entry) {
        killTimer(event->timerId());
        return;
    }
    switch (entry->eventId) {
    case TIMER_RECONNECT:
        // A reconnect tick does nothing while an attempt is in progress; the connect timeout
        // covers that case.
        if (m_state != SOCKET_CONNECTING) {
            StopTimers();
            Connect();
        }
        break;
    case TIMER_IDLE_CHECK:
        if (m_idleDeadline != -1 && nowSeconds() > m_idleDeadline)
            disconnectEvent();
        break;
    case TIMER_CONNECT_TIMEOUT:
        disconnectEvent();
        emit sgErrorEvent(-1);
        break;
    default:
        break;
    }
}

void CFXSockBase::customEvent(QEvent* event)
{
    // This custom event type starts the periodic timer; its ticks reach the default case of
    // timerEvent.
    if (static_cast<int>(event->type()) == kStartPeriodicEvent)
        StartTimer(TIMER_PERIODIC, kPeriodicMs);
}
