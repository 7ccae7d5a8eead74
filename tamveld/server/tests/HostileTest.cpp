// Hostile clients against the game server: oversized and attribute-stuffed XML requests, garbage
// that must reach the terminal log once, connections that never log in, clients that flood the
// query queue, partial requests held open, and a session registry filled by logins.
#include "EngineHarness.h"
#include "WireReading.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "tools/idsclient/IdsClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using harness::typesOf;

using IdsClient::Message;
using Clock = std::chrono::steady_clock;

// Nanoseconds the named thread of this process has run on a CPU (-1 when there is none).
int64_t threadCpuNanoseconds(const QString& name)
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromLatin1(comm.readAll().trimmed()) != name)
            continue;
        QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (!schedstat.open(QIODevice::ReadOnly))
            return -1;
        return schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The 162 body: the new deposit as a little-endian float.
QByteArray depositBody(float value)
{
    QByteArray body(4, '\0');
    std::memcpy(body.data(), &value, 4);
    return body;
}

// A request document "<P .../>" with the given attributes and count more made-up ones.
QString documentWith(const QString& values, int extra)
{
    QString text = QStringLiteral("<P ") + values;
    for (int i = 0; i < extra; ++i)
        text += QStringLiteral(" Extra%1=\"0\"").arg(i);
    return text + QStringLiteral("/>");
}

struct HostileFixture : ::testing::Test {
    static inline Common::XercesInit xerces;
    harness::Engine engine {false};
    std::mutex noticeLock;
    QStringList notices;
    int logins = 0;

    void SetUp() override
    {
        engine.server->SetNoticeHandler([this](const QString& text) {
            std::lock_guard lock(noticeLock);
            notices << text;
        });
    }
    void Start() { engine.server->Start(); }
    QStringList Notices()
    {
        std::lock_guard lock(noticeLock);
        return notices;
    }
    int NoticesWith(const QString& part)
    {
        return int(Notices().filter(part).size());
    }
    std::unique_ptr<IdsClient::Client> Connect()
    {
        auto client = std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey());
        EXPECT_TRUE(client->Connect(QStringLiteral("127.0.0.1"), engine.Port()));
        return client;
    }
    std::unique_ptr<IdsClient::Client> Login(const QString& login = {})
    {
        auto client = Connect();
        client->Authorize(login.isEmpty() ? QStringLiteral("hostile%1").arg(++logins) : login, QStringLiteral("pw"));
        EXPECT_EQ(client->ReadUntil(207).size(), 15u);
        return client;
    }
    // Milliseconds from a 162 to its 214.
    double DepositRoundTrip(IdsClient::Client& client)
    {
        const auto sent = Clock::now();
        client.SendPacket(162, depositBody(100.0f));
        const auto answers = client.ReadUntil(214, 5000);
        EXPECT_EQ(typesOf(answers), (std::vector<int> {163, 214}));
        return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }
};

TEST_F(HostileFixture, AnOversizedXmlRequestCostsTheWorkerNothingAndStallsNoOne)
{
    Start();
    auto attacker = Login();
    auto other = Login();
    // 1 MiB of UTF-16 with 35,000 attributes on one element.
    QString text = QStringLiteral("<P");
    for (int i = 0; text.size() < 512 * 1024; ++i)
        text += QStringLiteral(" a%1=\"%2\"").arg(i).arg(i % 10);
    text += QStringLiteral("/>");
    ASSERT_GE(text.count(QLatin1Char('=')), 35000);

    const int64_t before = threadCpuNanoseconds(QStringLiteral("Th_gmdWork"));
    ASSERT_GE(before, 0);
    std::atomic<bool> sent {false};
    std::thread send([&] {
        attacker->SendXml(XmlKind::ChangeDemoDeposit, 1, text);
        sent.store(true);
    });
    // Meanwhile the other connection is answered at once: the best of a few round trips.
    double best = 1e9;
    for (int i = 0; i < 8; ++i)
        best = std::min(best, DepositRoundTrip(*other));
    send.join();
    ASSERT_TRUE(sent.load());
    best = std::min(best, DepositRoundTrip(*other));
    EXPECT_LT(best, 10.0);
    // The refusal: nothing is answered, one line reaches the log, the connection stays usable.
    EXPECT_TRUE(attacker->ReadFor(300).empty());
    const double worker = double(threadCpuNanoseconds(QStringLiteral("Th_gmdWork")) - before) / 1e6;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    const double slower = 10; // instrumented code: the figure is the same work, ten times slower
#else
    const double slower = 1;
#endif
    EXPECT_LT(worker, 50.0 * slower) << worker << " ms of worker time";
    std::printf("[ hostile ] 1 MiB kind-12 request: %.1f ms of worker time; a 162 meanwhile: %.2f ms\n", worker, best);
    EXPECT_EQ(NoticesWith(QString::fromLatin1(CTerminalXmlReceived::kParseError)), 1) << Notices().join('\n').toStdString();
    EXPECT_GT(DepositRoundTrip(*attacker), 0.0);
}

TEST_F(HostileFixture, XmlRequestsPastTheirLimitsAreRefusedAsUnparseable)
{
    Start();
    auto client = Login();
    struct Case {
        const char* name;
        QString document;
        bool accepted;
    };
    const QString value = QStringLiteral("DepositValue=\"1234\"");
    QString large = documentWith(value, 0);
    large.insert(2, QStringLiteral(" Note=\"%1\"").arg(QString(33 * 1024, QLatin1Char('x')))); // past 64 KiB as UTF-16
    const Case cases[] = {
        {"64 attributes", documentWith(value, 63), true},
        {"65 attributes", documentWith(value, 64), false},
        {"65 on a child", QStringLiteral("<P %1><C %2/></P>").arg(value, documentWith(QString(), 65).mid(3).chopped(2)), false},
        {"an attribute's value with = signs", QStringLiteral("<P %1 Note=\"%2\"/>").arg(value, QString(100, QLatin1Char('='))), true},
        {"past 64 KiB", large, false},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->SendXml(XmlKind::ChangeDemoDeposit, 3, c.document);
        const auto answers = client->ReadFor(300);
        if (c.accepted) {
            EXPECT_EQ(typesOf(answers), (std::vector<int> {163, 214}));
        } else {
            EXPECT_TRUE(answers.empty());
            ++refused;
        }
    }
    // One log line for the connection, however many refusals.
    EXPECT_EQ(NoticesWith(QString::fromLatin1(CTerminalXmlReceived::kParseError)), 1);
    EXPECT_EQ(refused, 3);
}

TEST_F(HostileFixture, BadInputReachesTheLogOncePerConnectionAndKind)
{
    Start();
    // An invalid chunk: a payload length of 0 with one byte of payload.
    QByteArray chunk(16, '\0');
    chunk[12] = 1;
    const QByteArray badFrame = [] {
        QByteArray wire = CIdsPacket(146, QByteArray(21, '\0')).ToWire();
        wire[wire.size() - 1] = char(0x55); // the check byte no longer matches the type
        return wire;
    }();
    auto first = Login();
    auto second = Login();
    for (int i = 0; i < 3; ++i) {
        first->SendPacket(216, chunk);
        second->SendPacket(216, chunk);
    }
    ASSERT_EQ(typesOf(first->ReadFor(200)), std::vector<int> {});
    EXPECT_EQ(NoticesWith(QString::fromLatin1(CTerminalXmlReceived::kParseError)), 2);
    // A framing error closes its connection with one line.
    first->SendRaw(badFrame);
    EXPECT_TRUE(first->WaitClosed());
    EXPECT_TRUE(harness::waitUntil([&] { return NoticesWith(QStringLiteral("Error read packet")) == 1; }));
    // The other connection goes on.
    EXPECT_GT(DepositRoundTrip(*second), 0.0);
}

TEST_F(HostileFixture, AConnectionThatDoesNotLogInOnTimeIsClosed)
{
    engine.server->SetLoginTimeout(600);
    Start();
    auto silent = Connect();
    auto talking = Connect();
    talking->SendPacket(162, depositBody(1.0f)); // not a login: the clock runs on
    auto loggedIn = Login();
    const auto start = Clock::now();
    EXPECT_TRUE(silent->WaitClosed(3000));
    EXPECT_TRUE(talking->WaitClosed(3000));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(waited, 300);
    // The logged-in connection stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(DepositRoundTrip(*loggedIn), 0.0);
    EXPECT_GE(NoticesWith(QStringLiteral("did not log in")), 1);
}

TEST_F(HostileFixture, AFloodingConnectionWaitsForItsShareOfTheQueue)
{
    engine.SetPrice(1, 1.3);
    Start();
    auto flood = Login(QStringLiteral("flood"));
    auto other = Login();
    const int share = Communication::DealingClient::kMaxWaitingRequests;
    const int count = share + 200;
    // Hold the query thread so that the flood's requests wait.
    std::unique_lock hold = engine.server->Queries().Lock();
    QByteArray burst;
    const QByteArray price = CIdsPacket(146, QByteArray(21, '\x01')).ToWire();
    for (int i = 0; i < count; ++i)
        burst += price;
    flood->SendRaw(burst);
    EXPECT_TRUE(harness::waitUntil([&] { return int(engine.server->Queries().Size()) == share; }));
    // The other connection still gets its place in the queue.
    other->SendPacket(162, depositBody(2.0f));
    EXPECT_TRUE(harness::waitUntil([&] { return int(engine.server->Queries().Size()) == share + 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(int(engine.server->Queries().Size()), share + 1);
    hold.unlock();
    EXPECT_EQ(typesOf(other->ReadUntil(214)), (std::vector<int> {163, 214}));
    // Nothing of the flood is lost: every request is answered once the queue moves.
    int answered = 0;
    for (const Message& m : flood->ReadFor(1500))
        answered += m.type == 151 ? 1 : 0;
    EXPECT_EQ(answered, count);
    EXPECT_FALSE(flood->PeerClosed());
    // The session holds its newest price offers only.
    CClientSession* session = engine.engine->FindSessionByLogin(QStringLiteral("flood"), QStringLiteral("pw"));
    EXPECT_EQ(engine.engine->Operations().States(session).size(), dl_operation::CGameOperationList::kMaxPerSession);
    EXPECT_EQ(NoticesWith(QStringLiteral("requests wait for an answer")), 1);
}

TEST_F(HostileFixture, PartialRequestsShareOneBudget)
{
    Start();
    // Each holds an unfinished XML request of 60,000 bytes: the budget of 16 MiB takes 279 of
    // them; the ones past it are closed, and the ones within it, and new logins, go on.
    CTerminalXmlReceived piece;
    piece.messageId = 1;
    piece.flags = CTerminalXmlReceived::kFlagUtf16;
    piece.kind = XmlKind::ChangeDemoDeposit;
    piece.last = false;
    piece.payload = QByteArray(60000, 'x');
    const QByteArray wire = CIdsPacket(216, piece.ToBody()).ToWire();
    std::vector<std::unique_ptr<IdsClient::Client>> holders;
    for (int i = 0; i < 300; ++i) {
        holders.push_back(Login());
        holders.back()->SendRaw(wire);
    }
    const int fit = int(CGameServer::kPartialBytesBudget / 60000);
    EXPECT_TRUE(harness::waitUntil([&] {
        return engine.server->ClosedConnectionCount() == 300 - fit && engine.server->PartialBytesHeld() == fit * 60000;
    }, 10000)) << engine.server->ClosedConnectionCount() << " closed, " << engine.server->PartialBytesHeld() << " held";
    int closed = 0;
    for (auto& holder : holders)
        closed += holder->WaitClosed(10) ? 1 : 0;
    EXPECT_EQ(closed, 300 - fit);
    EXPECT_GE(NoticesWith(QStringLiteral("passed their budget")), 1);
    auto fresh = Login();
    EXPECT_GT(DepositRoundTrip(*fresh), 0.0);
}

TEST_F(HostileFixture, AHistoryKeepsItsNewestLines)
{
    Start();
    auto client = Login(QStringLiteral("history"));
    CClientSession* session = engine.engine->FindSessionByLogin(QStringLiteral("history"), QStringLiteral("pw"));
    ASSERT_NE(session, nullptr);
    const int changes = int(kMaxHistoryLines) + 50;
    QByteArray burst;
    for (int i = 1; i <= changes; ++i)
        burst += CIdsPacket(162, depositBody(float(i))).ToWire();
    client->SendRaw(burst); // the answers (about 250 KB) wait in the socket buffers
    EXPECT_TRUE(harness::waitUntil([&] { return session->GetDeposit() == double(changes); }, 10000));
    const ReportHistory history = session->GetHistory();
    ASSERT_EQ(history.size(), kMaxHistoryLines);
    // The oldest 50 went; the first line kept is the 51st change (to 51, from 50).
    EXPECT_DOUBLE_EQ(history.front().line.deposit, 51.0);
    EXPECT_DOUBLE_EQ(history.back().line.deposit, double(changes));
}

TEST_F(HostileFixture, SessionsWithoutAConnectionMakeRoom)
{
    engine.engine->SetSessionLimits(3, 500);
    Start();
    auto a = Login(QStringLiteral("a"));
    auto b = Login(QStringLiteral("b"));
    {
        auto c = Login(QStringLiteral("c"));
    }
    // c is gone from its connection: at the cap it makes room for d.
    EXPECT_TRUE(harness::waitUntil([&] { return engine.server->ClosedConnectionCount() == 1; }));
    auto d = Login(QStringLiteral("d"));
    EXPECT_EQ(engine.engine->SessionCount(), 3u);
    EXPECT_EQ(engine.engine->FindSessionByLogin(QStringLiteral("c"), QStringLiteral("pw")), nullptr);
    // Every session has its connection: the next login is refused and its connection closed.
    auto e = Connect();
    e->Authorize(QStringLiteral("e"), QStringLiteral("pw"));
    EXPECT_TRUE(e->WaitClosed());
    // A session idle without a connection past the limit is freed at the next login, whatever
    // the count: b leaves, waits, and e's login frees it beside taking its place.
    b.reset();
    a.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    auto f = Login(QStringLiteral("f"));
    EXPECT_EQ(engine.engine->SessionCount(), 2u); // d and f
    EXPECT_NE(engine.engine->FindSessionByLogin(QStringLiteral("d"), QStringLiteral("pw")), nullptr);
    EXPECT_GT(DepositRoundTrip(*d), 0.0);
}

} // namespace
