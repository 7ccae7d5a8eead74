// Money on a game-mode account against hostile requests: every request is written here byte by
// byte, as a client on the wire would, and each case checks the answer and the deposit after it.
// A deal books only at a price the server stands behind (the offer of a priced operation, or the
// instrument's current price for an instant execution), and no lot, rate or XML value a client
// chooses turns into deposit.
#include "EngineHarness.h"
#include "WireReading.h"
#include "tools/idsclient/IdsClient.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

using harness::at;
using harness::typesOf;

using IdsClient::Message;

constexpr uint8_t EURUSD = 1;
constexpr uint8_t GBPUSD = 2;
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// Little-endian request bodies, written field by field.
class Bytes {
public:
    template <typename T>
    Bytes& put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
            std::reverse(raw, raw + sizeof(T));
        m_data.append(raw, sizeof(T));
        return *this;
    }
    Bytes& zeros(int n)
    {
        m_data.append(QByteArray(n, '\0'));
        return *this;
    }
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
};

// 190: word, operation, instrument, lot, rate in points, market range, limits, requotes, date.
QByteArray instantBody(int32_t word, uint8_t operation, uint8_t instrument, int64_t lot, int32_t rate,
                       int16_t range = 0)
{
    return Bytes()
        .put<int32_t>(word)
        .put<uint8_t>(operation)
        .put<uint8_t>(instrument)
        .put<int64_t>(lot)
        .put<int32_t>(rate)
        .put<int16_t>(range)
        .put<uint8_t>(0)
        .put<int64_t>(0)
        .put<uint8_t>(0)
        .put<int64_t>(0)
        .put<int16_t>(0)
        .put<double>(0)
        .data();
}

// 174, 175, 176: instrument, lot (float, lots), price (float, points), take-profit, stop-loss,
// commission, a byte, date, a byte.
QByteArray dealBody(uint8_t instrument, float lot, float price)
{
    return Bytes()
        .put<uint8_t>(instrument)
        .put<float>(lot)
        .put<float>(price)
        .put<double>(0)
        .put<double>(0)
        .put<double>(0)
        .put<uint8_t>(0)
        .put<double>(0)
        .put<uint8_t>(0)
        .data();
}

// 146: the instrument id, then 20 bytes the server keeps unread.
QByteArray priceBody(uint8_t instrument)
{
    return Bytes().put<uint8_t>(instrument).zeros(20).data();
}

// The UTF-16 text of an answer from the given offset up to its first 0 unit.
QString textFrom(const Message& m, int offset)
{
    QString text;
    for (int i = offset; i + 1 < m.body.size(); i += 2) {
        const char16_t unit = char16_t(uint8_t(m.body[i]) | (uint8_t(m.body[i + 1]) << 8));
        if (unit == 0)
            break;
        if (unit >= 32)
            text.append(QChar(unit));
    }
    return text;
}

// The refusal text of a 160 (request type, code, text) or a 194 (code, second word, text).
QString refusalText(const Message& m)
{
    return m.type == 160 ? textFrom(m, 3) : textFrom(m, 8);
}

QString xmlInstant(const std::vector<std::pair<const char*, QString>>& values)
{
    QString text = QStringLiteral("<P");
    for (const auto& [name, value] : values)
        text += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
    return text + QStringLiteral("/>");
}

struct MoneyFixture : ::testing::Test {
    static inline Common::XercesInit xerces;
    harness::Engine engine {true};
    int logins = 0;

    void Quote(uint8_t id, double price)
    {
        coreCalcDpa quote {};
        quote.value4 = price;
        engine.server->OnQuote(reinterpret_cast<intptr_t>(engine.Item(id).get()), &quote);
    }
    // A client logged in on a fresh account (deposit 5000).
    std::unique_ptr<IdsClient::Client> Login(CClientSession*& session)
    {
        auto client = std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey());
        EXPECT_TRUE(client->Connect(QStringLiteral("127.0.0.1"), engine.Port()));
        const QString login = QStringLiteral("money%1").arg(++logins);
        client->Authorize(login, QStringLiteral("pw"));
        client->ReadUntil(207);
        session = engine.engine->FindSessionByLogin(login, QStringLiteral("pw"));
        return client;
    }
};

// ---- the table: raw 190, 174-176 and kind-16 requests ------------------------------------------

TEST_F(MoneyFixture, ClientValuesNeverTurnIntoDeposit)
{
    Quote(EURUSD, 1.3000); // GBPUSD stays without a price
    enum Road { Instant, Priced, Xml };
    enum Setup { Nothing, OpenTenthLot, OpenOneLot };
    struct Case {
        const char* name;
        Setup setup;
        Road road;
        uint8_t type;          // 190, 174, 175, 176 (Xml: unused)
        QByteArray body;       // the request body (Xml: unused)
        QString document;      // Xml: the kind-16 document
        std::vector<int> answers;
        const char* refusal;   // text of a refusal answer
        double deposit;        // after the request
        int dealPoints;        // price of the 191 answer, when there is one
    };
    const auto doc = [](const char* operation, const char* instrument, const char* lot, const char* rate,
                        const char* range = "0") {
        return xmlInstant({{"OperationType", QString::fromLatin1(operation)},
                           {"InstrumentId", QString::fromLatin1(instrument)},
                           {"Lot", QString::fromLatin1(lot)},
                           {"Rate", QString::fromLatin1(rate)},
                           {"MarketRange", QString::fromLatin1(range)}});
    };
    const std::vector<int> instantDone {191, 214, 216, 216};
    const std::vector<int> dealDone {191, 214, 216};
    const std::vector<Case> cases = {
        // Lots beyond the instrument's largest (5,000 lots), and 0 where a volume is needed.
        {"190 open INT64_MIN", Nothing, Instant, 190, instantBody(1, 0, EURUSD, kMin64, 13000), {}, {194}, "DDM016", 5000, 0},
        {"190 open INT64_MAX", Nothing, Instant, 190, instantBody(2, 0, EURUSD, kMax64, 13000), {}, {194}, "DDM016", 5000, 0},
        {"190 open one past the largest", Nothing, Instant, 190, instantBody(3, 0, EURUSD, 50000001, 13000), {}, {194}, "DDM016", 5000, 0},
        {"190 open 0", Nothing, Instant, 190, instantBody(4, 0, EURUSD, 0, 13000), {}, {194}, "DDM016", 5000, 0},
        {"190 change by INT64_MIN", OpenTenthLot, Instant, 190, instantBody(5, 1, EURUSD, kMin64, 13000), {}, {194}, "DDM016", 4999.6, 0},
        {"190 change by 0", OpenTenthLot, Instant, 190, instantBody(6, 1, EURUSD, 0, 13000), {}, {194}, "DDM016", 4999.6, 0},
        {"190 close naming INT64_MIN", OpenTenthLot, Instant, 190, instantBody(7, 2, EURUSD, kMin64, 13000), {}, {194}, "DDM016", 4999.6, 0},
        // Instant executions run at the market's price, within the request's range of it.
        {"190 open at rate 1", Nothing, Instant, 190, instantBody(8, 0, EURUSD, 10000, 1), {}, {194}, "DDM014", 5000, 0},
        {"190 close at 20000", OpenOneLot, Instant, 190, instantBody(9, 2, EURUSD, 10000, 20000), {}, {194}, "DDM014", 4996, 0},
        {"190 open a point off, range 0", Nothing, Instant, 190, instantBody(10, 0, EURUSD, 1000, 13001, 0), {}, {194}, "DDM014", 5000, 0},
        {"190 open a point off, range -1", Nothing, Instant, 190, instantBody(11, 0, EURUSD, 1000, 13001, -1), {}, {194}, "DDM014", 5000, 0},
        {"190 open 5 off, range 5: at the market", Nothing, Instant, 190, instantBody(12, 0, EURUSD, 1000, 13005, 5), {}, instantDone, nullptr, 4999.6, 13000},
        {"190 open 6 off, range 5", Nothing, Instant, 190, instantBody(13, 0, EURUSD, 1000, 13006, 5), {}, {194}, "DDM014", 5000, 0},
        {"190 open without a price", Nothing, Instant, 190, instantBody(14, 0, GBPUSD, 1000, 15000), {}, {194}, "DDM014", 5000, 0},
        {"190 close at the market", OpenOneLot, Instant, 190, instantBody(15, 2, EURUSD, 10000, 13000), {}, instantDone, nullptr, 5000, 13000},
        // Deals at the offered price: within half a point the offer is booked, not the request.
        {"174 at 13000.49", Nothing, Priced, 174, dealBody(EURUSD, 0.1f, 13000.49f), {}, dealDone, nullptr, 4999.6, 13000},
        {"174 at 12999.51", Nothing, Priced, 174, dealBody(EURUSD, 0.1f, 12999.51f), {}, dealDone, nullptr, 4999.6, 13000},
        {"174 of -1e9 lots", Nothing, Priced, 174, dealBody(EURUSD, -1e9f, 13000.0f), {}, {160}, "DDM016", 5000, 0},
        {"174 of -9.2e14 lots: no int64 lot", Nothing, Priced, 174, dealBody(EURUSD, -9.2e14f, 13000.0f), {}, {160}, "DDM014", 5000, 0},
        {"174 of 0 lots", Nothing, Priced, 174, dealBody(EURUSD, 0.0f, 13000.0f), {}, {160}, "DDM016", 5000, 0},
        {"175 by -1e9 lots", OpenTenthLot, Priced, 175, dealBody(EURUSD, -1e9f, 13000.0f), {}, {160}, "DDM016", 4999.6, 0},
        {"176 at the offer", OpenOneLot, Priced, 176, dealBody(EURUSD, 1.0f, 13000.2f), {}, dealDone, nullptr, 5000, 13000},
        // The XML instant request: the same rules, and no value narrowed into its field.
        {"16 Lot INT64_MIN", Nothing, Xml, 0, {}, doc("0", "1", "-9223372036854775808", "1.3"), {194}, "DDM016", 5000, 0},
        {"16 Lot past int64", Nothing, Xml, 0, {}, doc("0", "1", "9223372036854775808", "1.3"), {194}, "DDM016", 5000, 0},
        {"16 change by INT64_MIN", OpenTenthLot, Xml, 0, {}, doc("1", "1", "-9223372036854775808", "1.3"), {194}, "DDM016", 4999.6, 0},
        {"16 InstrumentId 257", Nothing, Xml, 0, {}, doc("0", "257", "1000", "1.3"), {}, nullptr, 5000, 0},
        {"16 InstrumentId -255", Nothing, Xml, 0, {}, doc("0", "-255", "1000", "1.3"), {}, nullptr, 5000, 0},
        {"16 OperationType 256", Nothing, Xml, 0, {}, doc("256", "1", "1000", "1.3"), {194}, "DDM023", 5000, 0},
        {"16 OperationType -256", Nothing, Xml, 0, {}, doc("-256", "1", "1000", "1.3"), {194}, "DDM023", 5000, 0},
        {"16 MarketRange 65541", Nothing, Xml, 0, {}, doc("0", "1", "1000", "1.3005", "65541"), {194}, "DDM014", 5000, 0},
        {"16 Rate NaN", Nothing, Xml, 0, {}, doc("0", "1", "1000", "NaN"), {194}, "DDM014", 5000, 0},
        {"16 Rate inf", Nothing, Xml, 0, {}, doc("0", "1", "1000", "inf"), {194}, "DDM014", 5000, 0},
        {"16 Rate 2", Nothing, Xml, 0, {}, doc("2", "1", "1000", "2"), {194}, "DDM014", 5000, 0},
        {"16 close at 2", OpenOneLot, Xml, 0, {}, doc("2", "1", "10000", "2"), {194}, "DDM014", 4996, 0},
        {"16 open at the market", Nothing, Xml, 0, {}, doc("0", "1", "1000", "1.3"), instantDone, nullptr, 4999.6, 13000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClientSession* session = nullptr;
        auto client = Login(session);
        ASSERT_NE(session, nullptr);
        if (c.setup != Nothing) {
            client->SendPacket(190, instantBody(99, 0, EURUSD, c.setup == OpenOneLot ? 10000 : 1000, 13000));
            ASSERT_EQ(typesOf(client->ReadFor(300)), instantDone);
        }
        if (c.road == Priced) {
            client->SendPacket(146, priceBody(EURUSD));
            const auto offer = client->ReadUntil(151);
            ASSERT_EQ(typesOf(offer), (std::vector<int> {151}));
            ASSERT_EQ(at<uint16_t>(offer[0].body, 5), 13000);
        }
        if (c.road == Xml)
            client->SendXml(XmlKind::MakeDealInstant, 500, c.document);
        else
            client->SendPacket(c.type, c.body);
        const auto answers = client->ReadFor(c.answers.empty() ? 400 : 300);
        ASSERT_EQ(typesOf(answers), c.answers);
        if (c.refusal) {
            EXPECT_EQ(refusalText(answers[0]), QLatin1String(c.refusal));
            if (answers[0].type == 194 && c.road != Xml) {
                EXPECT_EQ(at<int32_t>(answers[0].body, 0), at<int32_t>(c.body, 0));
            }
        }
        if (!c.answers.empty() && c.answers[0] == 191) {
            EXPECT_EQ(at<int32_t>(answers[0].body, 13), c.dealPoints);
            EXPECT_DOUBLE_EQ(at<double>(answers[1].body, 0), c.deposit); // the 214
        }
        EXPECT_NEAR(session->GetDeposit(), c.deposit, 1e-9);
    }
}

// The road of the review: an INT64_MIN lot opened, then closed at the market, paid back a
// commission of 3.69e15 into the deposit. Each step is refused now and nothing is booked.
TEST_F(MoneyFixture, AnOverflowingLotOpensNothingThatACloseCouldPayBack)
{
    Quote(EURUSD, 1.3000);
    CClientSession* session = nullptr;
    auto client = Login(session);
    ASSERT_NE(session, nullptr);
    const size_t lines = session->GetHistory().size();
    client->SendPacket(190, instantBody(1, 0, EURUSD, kMin64, 13000));
    EXPECT_EQ(typesOf(client->ReadFor(300)), (std::vector<int> {194}));
    client->SendPacket(146, priceBody(EURUSD));
    ASSERT_EQ(typesOf(client->ReadUntil(151)), (std::vector<int> {151}));
    client->SendPacket(176, dealBody(EURUSD, 0.1f, 13000.0f));
    // Nothing was open: the close books nothing.
    client->ReadFor(300);
    client->SendPacket(190, instantBody(2, 2, EURUSD, 1000, 13000));
    client->ReadFor(300);
    EXPECT_DOUBLE_EQ(session->GetDeposit(), 5000.0);
    const ReportHistory history = session->GetHistory();
    for (size_t i = lines; i < history.size(); ++i)
        EXPECT_LE(std::fabs(history[i].line.commission), 1.0);
}

// ---- the engine fuzz ---------------------------------------------------------------------------

int fuzzCount()
{
    if (const char* text = std::getenv("QUILL_MONEY_FUZZ_COUNT")) {
        const long n = std::strtol(text, nullptr, 10);
        if (n > 0)
            return static_cast<int>(n);
    }
    return 20000;
}

// Requests with extreme values, pipelined on one connection with the market standing still: the
// deposit ends finite, not negative and no larger than the largest deposit the run set plus the
// commissions it paid (the market itself yields nothing at an unmoved price).
TEST_F(MoneyFixture, ExtremeRequestsLeaveAFiniteDepositWithinWhatTheRunPutIn)
{
    Quote(EURUSD, 1.3000);
    Quote(GBPUSD, 1.5000);
    CClientSession* session = nullptr;
    auto client = Login(session);
    ASSERT_NE(session, nullptr);

    std::mt19937 random(20261214);
    auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const float infF = std::numeric_limits<float>::infinity();
    const int64_t lots[] = {kMin64, kMax64, kMin64 + 1, 0, 1, -1, 1000, -1000, 10000, -10000, 50000000, -50000000,
                            50000001, int64_t(1) << 62};
    const int32_t rates[] = {0, 13000, 15000, 12999, 13001, 2147483647, -2147483647 - 1, -1};
    const int16_t ranges[] = {-1, 0, 1, 5, 32767, -32768};
    const uint8_t operations[] = {0, 1, 2, 3, 255};
    const uint8_t instruments[] = {EURUSD, GBPUSD, 0, 255};
    const float dealLots[] = {0.0f, 0.1f, -0.1f, 1.0f, 1e9f, -1e9f, 9.2e14f, -9.2e14f, nanF, infF, -infF, 1e-7f};
    const float dealPrices[] = {0.0f, 13000.0f, 13000.4f, 15000.0f, 2147483647.0f, nanF, infF, -13000.0f};
    const float deposits[] = {-0.0f, 0.0f, 1.0f, 5000.0f, 50000.0f, 50000.5f, nanF, infF, -1.0f, 1e-30f};
    const char* xmlNumbers[] = {"NaN", "inf", "-inf", "-9223372036854775808", "9223372036854775807",
                                "9223372036854775808", "0", "-0", "1000", "1.3", "1e308", "-1e308", "abc", "256", "-1"};
    double largestSet = 5000;
    double commissions = 0;
    int answers = 0;
    int deals = 0;
    auto note = [&](const Message& m) {
        ++answers;
        deals += m.type == 191 ? 1 : 0;
        if (m.type != 191)
            return;
        const double commission = at<double>(m.body, 35);
        EXPECT_TRUE(std::isfinite(commission));
        // The largest lot (5,000) at the largest commission rate charges at most 20,000.
        EXPECT_LE(std::fabs(commission), 20000.0);
        commissions += std::fabs(commission);
    };
    auto drain = [&](int timeoutMs) {
        if (timeoutMs > 0) {
            for (const Message& m : client->ReadFor(timeoutMs))
                note(m);
            return;
        }
        while (auto next = client->Next(0))
            note(*next);
    };
    const int count = fuzzCount();
    for (int i = 0; i < count; ++i) {
        switch (random() % 9) {
        case 0:
            client->SendPacket(146, priceBody(pick(instruments)));
            break;
        case 1:
        case 2: {
            const uint8_t type = uint8_t(174 + random() % 3);
            client->SendPacket(type, dealBody(pick(instruments), pick(dealLots), pick(dealPrices)));
            break;
        }
        case 3:
        case 4:
            client->SendPacket(190, instantBody(i, pick(operations), pick(instruments), pick(lots), pick(rates),
                                                pick(ranges)));
            break;
        case 5: {
            const float value = pick(deposits);
            if (value > 0 && value <= 50000)
                largestSet = std::max(largestSet, double(value));
            client->SendPacket(162, Bytes().put<float>(value).data());
            break;
        }
        case 6: {
            const char* value = pick(xmlNumbers);
            bool ok = false;
            const double number = QString::fromLatin1(value).toDouble(&ok);
            if (ok && std::isfinite(number) && number > 0 && number <= 50000)
                largestSet = std::max(largestSet, number);
            client->SendXml(XmlKind::ChangeDemoDeposit, uint32_t(i),
                            xmlInstant({{"DepositValue", QString::fromLatin1(value)}}));
            break;
        }
        case 7:
            client->SendXml(XmlKind::MakeDealInstant, uint32_t(i),
                            xmlInstant({{"OperationType", QString::fromLatin1(pick(xmlNumbers))},
                                        {"InstrumentId", random() % 2 ? QStringLiteral("1") : QString::fromLatin1(pick(xmlNumbers))},
                                        {"Lot", QString::fromLatin1(pick(xmlNumbers))},
                                        {"Rate", random() % 2 ? QStringLiteral("1.3") : QString::fromLatin1(pick(xmlNumbers))},
                                        {"MarketRange", QString::fromLatin1(pick(xmlNumbers))},
                                        {"LimitTP", QString::fromLatin1(pick(xmlNumbers))},
                                        {"LimitSL", QString::fromLatin1(pick(xmlNumbers))}}));
            break;
        default:
            client->SendPacket(18, Bytes().put<uint32_t>(0).data());
            break;
        }
        if (i % 16 == 0)
            drain(0);
        // Stay well within the connection's share of the query queue.
        if (i % 64 == 63)
            harness::waitUntil([&] { return engine.server->Queries().Size() < 64; }, 10000);
    }
    drain(1500);
    ASSERT_FALSE(client->PeerClosed());
    // The run did trade: the requests were answered, some of them with deals.
    EXPECT_GT(answers, count / 4);
    EXPECT_GT(deals, 0);
    const double deposit = session->GetDeposit();
    EXPECT_TRUE(std::isfinite(deposit));
    EXPECT_GE(deposit, 0.0);
    EXPECT_LE(deposit, largestSet + commissions + 0.01) << "largest set " << largestSet << ", commissions " << commissions;
    std::printf("[ money fuzz ] %d requests, %d answers, %d deals, deposit %.2f (bound %.2f)\n", count, answers, deals,
                deposit, largestSet + commissions);
}

} // namespace
