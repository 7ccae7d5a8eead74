// Stand-in of the transport module, for running the program without the real one. Once the main
// window exists (3066) it reads the file named by QUILL_STANDIN_TRANSPORT and sends each report
// to the main window on the GUI thread: a server state as 3578, a progress as 3593 (line format
// in TransportLines.h). Lines appended to the file later are read as they arrive. Its component
// answers the main window's proxy test (3517) with the "server" lines of the file (at most 10) and
// logs the proxy's host and port, never its credentials.
// The main window builds a new status bar for every session: as a transport would on connecting
// again, the stand-in reports the last state of every server once more when an account is set
// (dealing event 16002).
// With QUILL_STANDIN_TRANSPORT_LISTEN ("127.0.0.1:2048", a loopback port) it plays the broker's
// dealing server there from the start (3004): it accepts connections and holds them until their
// peer closes, so that the proxy test's tunnel to the dealing server of "transport.cfg" stands
// when the demo's "transport.cfg" names that address. Other addresses than the loopback one are
// refused. When it cannot listen there (another program holds the port) it says so in a box over
// the main window once that exists ("Dealing server not started"), besides the log: the proxy
// test would otherwise fail with no word of why.
#include "common_data/Instruments.h"
#include "common_data/ModuleExports.h"
#include "common_data/ModuleWrappers.h"
#include "common_data/ProxySettingsRecord.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInBox.h"
#include "stand_ins/transport/TransportLines.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

class StandInTransportModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("StandInTransport"));
        SetInfo("Stand-in.Transport", "Stand-in of the transport module (server states and progress; tests and trial runs)",
                2, 5, 5, 1);
    }

    void CreateServices(bool) override {}

    int OnStart(FX_WPARAM first, FX_LPARAM second) override
    {
        const int result = CModule::OnStart(first, second);
        CCoreModuleWrapper(*this).RegisterEventReceiver(DEALING_EVENT_NAME);
        Listen(qEnvironmentVariable("QUILL_STANDIN_TRANSPORT_LISTEN"));
        return result;
    }

    int OnEvent(const FXEvent* event) override
    {
        constexpr int kEventAccountSet = 16002;
        if (!event || event->code != kEventAccountSet
            || std::strncmp(event->name, DEALING_EVENT_NAME, sizeof(event->name)) != 0)
            return 0;
        // After the main window has taken the login in.
        QTimer::singleShot(0, &m_context, [this] { ReportStates(); });
        return 0;
    }

    int ProcessMessage(intptr_t, int id, FX_WPARAM first, FX_LPARAM) override
    {
        switch (id) {
        case MSG_REGISTER_COMPONENTS:
            RegisterComponent("Transport", "QUILLMAR", "StandInTransport");
            return 0;
        case MSG_PROXY_TEST_REQUEST:
            return AnswerProxyTest(reinterpret_cast<ProxyTestRequest*>(first));
        case MSG_MAIN_WINDOW_CREATED:
            Start();
            TellListenProblem();
            return 0;
        case MSG_MAIN_WINDOW_CLOSING:
        case MSG_STOP:
            m_running = false;
            m_poll.reset();
            if (id == MSG_STOP)
                m_dealer.reset();
            return 0;
        default:
            return 0;
        }
    }

private:
    // The dealing server the demo's "transport.cfg" names: "127.0.0.1:<port>".
    void Listen(const QString& address)
    {
        if (address.isEmpty())
            return;
        const int colon = int(address.lastIndexOf(QLatin1Char(':')));
        bool ok = false;
        const int port = colon > 0 ? address.mid(colon + 1).toInt(&ok) : 0;
        const QHostAddress host(address.left(colon));
        if (!ok || port <= 0 || port > 65535 || !host.isLoopback()) {
            WriteLog(3, GetModuleName(), QStringLiteral("Not a loopback address to listen on: %1").arg(address.left(100)));
            return;
        }
        m_dealer = std::make_unique<QTcpServer>();
        if (!m_dealer->listen(host, quint16(port))) {
            WriteLog(3, GetModuleName(), QStringLiteral("The dealing server cannot listen on %1: %2").arg(address, m_dealer->errorString()));
            const bool taken = m_dealer->serverError() == QAbstractSocket::AddressInUseError;
            m_listenProblem = QStringLiteral("The demo's dealing server could not be started on %1: %2.\n\n%3Meanwhile "
                                             "the proxy test (File, \"Settings...\", the proxy page's \"Test\") "
                                             "cannot reach the dealing server there.")
                                  .arg(address, m_dealer->errorString(),
                                       taken ? QStringLiteral("Another program holds that port: end it and start the demo "
                                                              "again. ")
                                             : QString());
            m_dealer.reset();
            return;
        }
        QObject::connect(m_dealer.get(), &QTcpServer::newConnection, m_dealer.get(), [this] {
            while (QTcpSocket* peer = m_dealer->nextPendingConnection()) {
                // Held until the peer closes; the oldest goes when too many are open.
                QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
                const auto open = m_dealer->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
                if (open.size() > kMostDealerConnections)
                    open.front()->abort();
            }
        });
        WriteLog(3, GetModuleName(), QStringLiteral("The dealing server listens on %1").arg(address));
    }

    // The box over the main window that says the dealing server is not there; shown once,
    // without waiting for it.
    void TellListenProblem()
    {
        if (m_listenProblem.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        QWidget* window = CMainWindowModuleWrapper(*this).GetMainWindowWidget();
        auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kListenProblemTitle), m_listenProblem,
                                    QMessageBox::Ok, window ? window->window() : nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAccessibleName(QString::fromLatin1(kListenProblemTitle));
        box->setAccessibleDescription(m_listenProblem);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        standin::presentBox(box);
        m_listenProblem.clear();
    }

    void Start()
    {
        m_path = qEnvironmentVariable("QUILL_STANDIN_TRANSPORT");
        if (m_path.isEmpty())
            return;
        m_running = true;
        ReadNewLines();
        if (!m_poll) {
            m_poll = std::make_unique<QTimer>();
            QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [this] { ReadNewLines(); });
            m_poll->start(50);
        }
    }

    // Reads the whole lines appended since the last read and sends their reports.
    void ReadNewLines()
    {
        QFile file(m_path);
        if (!m_running || !file.open(QIODevice::ReadOnly))
            return;
        if (file.size() < m_offset) {
            // Rewritten from the start: read it again.
            m_offset = 0;
            m_pending.clear();
        }
        file.seek(m_offset);
        m_pending += file.readAll();
        m_offset = file.pos();
        for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            Send(standin::parseTransportLine(line), line);
        }
    }

    int AnswerProxyTest(ProxyTestRequest* request)
    {
        if (!request)
            return -1;
        ReadNewLines();
        const QByteArray host(request->proxy.host, qsizetype(qstrnlen(request->proxy.host, sizeof(request->proxy.host))));
        int32_t port = 0;
        std::memcpy(&port, reinterpret_cast<const char*>(&request->proxy) + offsetof(ProxySettingsRecord, port), sizeof(port));
        const int count = std::min<int>(int(m_servers.size()), PROXY_ANSWER_CAPACITY);
        for (int i = 0; i < count; ++i) {
            ProxyAnswerEntry& entry = request->answers[i];
            std::memset(&entry, 0, sizeof(entry));
            const standin::ServerAnswer& server = m_servers[size_t(i)];
            std::memcpy(entry.serverName, server.name.constData(), size_t(std::min<qsizetype>(server.name.size(), 254)));
            std::memcpy(entry.serverAddress, server.address.constData(),
                        size_t(std::min<qsizetype>(server.address.size(), 254)));
            const int32_t result = server.result;
            std::memcpy(reinterpret_cast<char*>(&entry) + offsetof(ProxyAnswerEntry, result), &result, sizeof(result));
        }
        const int32_t filled = count;
        std::memcpy(reinterpret_cast<char*>(request) + offsetof(ProxyTestRequest, answerCount), &filled, sizeof(filled));
        WriteLog(3, GetModuleName(), QStringLiteral("Proxy test through %1:%2: %3 servers reported")
                                          .arg(QString::fromLocal8Bit(host)).arg(port).arg(count));
        return 0;
    }

    void ReportStates()
    {
        if (!m_running)
            return;
        CMainWindowModuleWrapper window(*this);
        for (auto& [server, state] : m_states)
            window.CallTarget(bus::MSG_CONNECTION_STATE, reinterpret_cast<intptr_t>(&state), 0);
    }

    void Send(const standin::TransportReport& report, const QByteArray& line)
    {
        CMainWindowModuleWrapper window(*this);
        if (auto* state = std::get_if<bus::ConnectionStateRecord>(&report)) {
            m_states[state->server] = *state;
            window.CallTarget(bus::MSG_CONNECTION_STATE, reinterpret_cast<intptr_t>(state), 0);
        } else if (auto* progress = std::get_if<bus::ProgressRecord>(&report)) {
            window.CallTarget(bus::MSG_SET_PROGRESS, reinterpret_cast<intptr_t>(progress), 0);
        } else if (auto* server = std::get_if<standin::ServerAnswer>(&report)) {
            m_servers.push_back(*server);
        } else if (auto* none = std::get_if<standin::NoReport>(&report); none && !none->error.isEmpty()) {
            WriteLog(3, GetModuleName(), QStringLiteral("Line not understood (%1): %2").arg(none->error, QString::fromUtf8(line.left(200))));
        }
    }

    bool m_running = false;
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_pending;
    std::unique_ptr<QTimer> m_poll;
    std::vector<standin::ServerAnswer> m_servers;
    std::map<int32_t, bus::ConnectionStateRecord> m_states;
    QObject m_context;
    static constexpr int kMostDealerConnections = 16;
    static constexpr const char* kListenProblemTitle = "Dealing server not started";
    QString m_listenProblem;
    std::unique_ptr<QTcpServer> m_dealer;
};

} // namespace

QUILL_DECLARE_MODULE(StandInTransportModule)
