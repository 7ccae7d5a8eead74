// Trading on a game-mode account: price requests become pending operations that deal, expire or
// are cancelled; quotes close positions at their take-profit or stop-loss and stop the account
// out; bookings reach the history and the report.
#include "common_data/ids/IdsPacketTypes.h"
#include "tamveld/server/Operations.h"

#include "EngineHarness.h"
#include "WireReading.h"
#include "tools/idsclient/IdsClient.h"

#include "common_data/settings/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using harness::at;
using harness::typesOf;

using IdsClient::Message;

enum Instrument : uint8_t { EURUSD = 1, GBPUSD = 2, AUDUSD = 11 };

QString errorText(const Message& m)
{
    QString text;
    for (int i = 3; i + 1 < m.body.size(); i += 2) {
        const char16_t unit = uint8_t(m.body[i]) | (uint8_t(m.body[i + 1]) << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// The text of a 194 message: code, second word, then a UTF-16 text.
QString messageText(const Message& m)
{
    QString text;
    for (int i = 8; i + 1 < m.body.size(); i += 2) {
        const char16_t unit = uint8_t(m.body[i]) | (uint8_t(m.body[i + 1]) << 8);
        if (unit == 0)
            break;
        if (unit >= 32)
            text.append(QChar(unit));
    }
    return text;
}

struct Document {
    explicit Document(const QString& text) { io.ParseString(text); }
    QString Value(const QString& name) const { return io.GetAttribute(name); }
    // The attribute of every position item, in order.
    std::vector<QString> Items(const QString& name) const
    {
        std::vector<QString> values;
        for (auto item = io.GetChild(QStringLiteral("PositionsList")).FirstChild(); !item.IsNull(); item = item.Next())
            values.push_back(item.GetAttribute(name));
        return values;
    }
    Common::CSettingsIO io {Common::CSettings::DoNotCreate, QStringLiteral("P")};
};

struct TradingFixture : ::testing::Test {
    static inline Common::XercesInit xerces;
    harness::Engine engine {true};

    void Quote(uint8_t id, double price)
    {
        coreCalcDpa quote {};
        quote.value4 = price;
        engine.server->OnQuote(reinterpret_cast<intptr_t>(engine.Item(id).get()), &quote);
    }
    dl_operation::CGameOperationList& Operations() { return engine.engine->Operations(); }
};

// ---- in-process: quotes, limits and stop-out on one account --------------------------------

struct AccountFixture : TradingFixture {
    CClientSession* session = engine.engine->FindOrCreateSession(QStringLiteral("trader"), QStringLiteral("pw"));

    void Open(uint8_t id, int64_t lot, double points, int64_t tp = 0, int64_t sl = 0)
    {
        PositionRequest r;
        r.InstrId = id;
        r.Lot = lot;
        r.Price = points;
        r.IsSetTP = tp != 0;
        r.LimitTP = tp;
        r.IsSetSL = sl != 0;
        r.LimitSL = sl;
        CPositionNlf record = session->CopyPositions().FromRequest(r);
        DealResult result;
        session->OpenPosition(record, result);
    }
    const CPositionNlf* Record(const std::vector<CPositionNlf>& records, uint8_t id)
    {
        for (const auto& r : records)
            if (r.InstrId == id)
                return &r;
        return nullptr;
    }
};

TEST_F(AccountFixture, LimitHitsBookTheLimitAmount)
{
    struct Case {
        const char* name;
        int64_t lot;
        int64_t tp, sl;
        double quote;
        bool closes;
        double closedPL;
        std::vector<QString> lines; // history after the open
    };
    const Case cases[] = {
        // profit 12.37 against a take-profit of 10.00: 10.00 is booked, no payback
        {"take-profit", 1237, 1000, 0, 1.3100, true, 10.00, {"DDM012"}},
        // loss 7.20 against a stop-loss of 5.00: -5.00, then the commission goes back
        {"stop-loss", 720, 0, 500, 1.2900, true, -5.00, {"DDM013", "DDM004"}},
        {"take-profit not reached", 1237, 1300, 0, 1.3100, false, 0, {}},
        {"stop-loss not reached", 720, 0, 800, 1.2900, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session = engine.engine->FindOrCreateSession(QString::fromLatin1(c.name), QStringLiteral("pw"));
        Quote(EURUSD, 1.3000);
        Open(EURUSD, c.lot, 13000, c.tp, c.sl);
        const auto opened = session->GetRecords();
        ASSERT_EQ(opened.size(), 1u);
        const double commission = opened[0].Comission;
        const double depositAfterOpen = session->GetDeposit();

        Quote(EURUSD, c.quote);
        const auto records = session->GetRecords();
        ASSERT_EQ(records.size(), 1u);
        const CPositionNlf& r = records[0];
        const auto history = session->GetHistory();
        std::vector<QString> lines;
        for (size_t i = 1; i < history.size(); ++i)
            lines.push_back(history[i].line.text);
        EXPECT_EQ(lines, c.lines);
        if (!c.closes) {
            EXPECT_TRUE(r.IsOpen());
            EXPECT_DOUBLE_EQ(session->GetDeposit(), depositAfterOpen);
            continue;
        }
        EXPECT_FALSE(r.IsOpen());
        EXPECT_DOUBLE_EQ(r.ClosedPL, c.closedPL);
        EXPECT_EQ(r.HitTP, c.closedPL > 0 ? 1 : 0);
        EXPECT_EQ(r.HitSL, c.closedPL < 0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(r.ClosedRate, std::round(c.quote * 10000));
        const double payback = c.closedPL < 0 ? commission : 0.0;
        EXPECT_NEAR(session->GetDeposit(), depositAfterOpen + c.closedPL + payback, 1e-9);
        // The closing line: code 3, the negated lot, the close price, the limit amount as value.
        const Packet::ReportLine& line = history[1].line;
        EXPECT_EQ(line.code, 3);
        EXPECT_DOUBLE_EQ(line.lot, double(-c.lot));
        EXPECT_DOUBLE_EQ(line.price, c.quote);
        EXPECT_DOUBLE_EQ(line.value, c.closedPL);
        EXPECT_DOUBLE_EQ(line.amount, c.closedPL);
        if (payback != 0) {
            EXPECT_EQ(history[2].line.code, 26);
            EXPECT_DOUBLE_EQ(history[2].line.commission, -commission);
        }
        // A later quote does not close the record again.
        const size_t lineCount = session->GetHistory().size();
        Quote(EURUSD, c.quote);
        EXPECT_EQ(session->GetHistory().size(), lineCount);
    }
}

TEST_F(AccountFixture, ALimitWithoutItsMarkNeverCloses)
{
    Quote(EURUSD, 1.3000);
    struct Case {
        int64_t tp, sl;
        double quote;
    };
    const Case cases[] = {{1000, 0, 1.3100}, {0, 500, 1.2900}};
    for (const Case& c : cases) {
        CListPositionNlf list(&engine.server->Subscribers());
        PositionRequest r;
        r.InstrId = EURUSD;
        r.Lot = 1237;
        r.Price = 13000;
        r.LimitTP = c.tp;
        r.LimitSL = c.sl; // amounts set, marks clear
        DealResult result;
        list.Add(list.FromRequest(r), result);
        Quote(EURUSD, c.quote);
        double deposit = 5000;
        ReportHistory history;
        EXPECT_NE(list.UpdateOnQuote(*engine.Item(EURUSD)), 0.0);
        EXPECT_FALSE(list.CheckLimitHits(*engine.Item(EURUSD), deposit, history,
                                         [](const char* id) { return QString::fromLatin1(id); }, 0));
        EXPECT_TRUE(history.empty());
        EXPECT_TRUE(list.Records()[0].IsOpen());
        Quote(EURUSD, 1.3000);
    }
}

TEST_F(AccountFixture, StopOutClosesTheSmallerLossFirstAndCapsTheLastAtTheDeposit)
{
    Quote(EURUSD, 1.3000);
    Quote(GBPUSD, 1.5000);
    Open(EURUSD, 100000, 13000); // loses 3000 at 1.2700
    Open(GBPUSD, 50000, 15000);  // loses 2500 at 1.4500
    const double deposit = session->GetDeposit();
    ASSERT_NEAR(deposit, 5000 - 40 - 20, 1e-9);

    Quote(EURUSD, 1.2700); // -3000 alone stays within the deposit
    for (const auto& r : session->GetRecords())
        EXPECT_TRUE(r.IsOpen());
    Quote(GBPUSD, 1.4500); // -5500: both go, the 2500 loss first

    const auto records = session->GetRecords();
    const CPositionNlf* eur = Record(records, EURUSD);
    const CPositionNlf* gbp = Record(records, GBPUSD);
    ASSERT_TRUE(eur && gbp);
    EXPECT_FALSE(eur->IsOpen());
    EXPECT_FALSE(gbp->IsOpen());
    EXPECT_LT(gbp->ClosedId, eur->ClosedId);
    EXPECT_DOUBLE_EQ(gbp->ClosedPL, -2500.0);
    // The last record's loss is capped at what the deposit still held: the first close and its
    // commission payback (20) came before it.
    EXPECT_DOUBLE_EQ(eur->ClosedPL, -(deposit - 2500.0 + 20));
    EXPECT_EQ(eur->HitTP + eur->HitSL + gbp->HitTP + gbp->HitSL, 0);

    std::vector<std::pair<int, int>> lines; // (code, instrument) after the two opens
    const auto history = session->GetHistory();
    for (size_t i = 2; i < history.size(); ++i)
        lines.push_back({history[i].line.code, history[i].key});
    EXPECT_EQ(lines, (std::vector<std::pair<int, int>> {{14, GBPUSD}, {26, GBPUSD}, {14, EURUSD}, {26, EURUSD}}));
    EXPECT_EQ(history[2].line.text, QStringLiteral("DDM011"));
    EXPECT_DOUBLE_EQ(history[2].line.value, -2500.0);
    // The deposit reached 0 on the last close; its commission came back after it.
    EXPECT_NEAR(session->GetDeposit(), 40, 1e-9);
}

TEST_F(AccountFixture, ClosedRecordsAreNeverPickedByTheStopOut)
{
    Quote(EURUSD, 1.3000);
    Quote(GBPUSD, 1.5000);
    Quote(AUDUSD, 0.9000);
    Open(AUDUSD, 10000, 9000, 5000); // closes at its take-profit, the largest profit/loss of the list
    Quote(AUDUSD, 0.9060);
    ASSERT_FALSE(Record(session->GetRecords(), AUDUSD)->IsOpen());
    const int closedId = Record(session->GetRecords(), AUDUSD)->ClosedId;
    Open(EURUSD, 100000, 13000);
    Open(GBPUSD, 50000, 15000);
    Quote(EURUSD, 1.2700);
    Quote(GBPUSD, 1.4500);
    const auto records = session->GetRecords();
    EXPECT_EQ(Record(records, AUDUSD)->ClosedId, closedId);
    EXPECT_DOUBLE_EQ(Record(records, AUDUSD)->ClosedPL, 50.0);
    int stopOuts = 0;
    for (const auto& entry : session->GetHistory())
        if (entry.line.code == 14) {
            ++stopOuts;
            EXPECT_NE(entry.key, AUDUSD);
        }
    EXPECT_EQ(stopOuts, 2);
}

TEST(StopOutOrder, NearestLowerOnAnotherInstrumentEachTime)
{
    // Profit/loss values set by hand: the chain runs from the largest down, each time to the nearest
    // lower value; equal values after the last one stay open.
    struct Case {
        std::vector<std::pair<uint8_t, double>> records; // instrument, profit/loss
        double deposit;
        std::vector<uint8_t> order;
    };
    const Case cases[] = {
        {{{1, -3000}, {2, -2500}}, 5000, {2, 1}},
        {{{1, -100}, {2, 50}, {3, -6000}, {4, -100}}, 5000, {2, 1, 3}},
        {{}, 100, {}},
    };
    for (const Case& c : cases) {
        CListPositionNlf list;
        for (const auto& [id, pl] : c.records) {
            CPositionNlf r;
            r.InstrId = id;
            r.NumDigits = 4;
            r.ProfitLoss = pl;
            r.Comission = 1.0;
            list.Records().push_back(r);
        }
        double deposit = c.deposit;
        ReportHistory history;
        list.StopOut(deposit, history, [](const char* id) { return QString::fromLatin1(id); }, 0);
        std::vector<uint8_t> order;
        for (const auto& line : history)
            if (line.line.code == 14)
                order.push_back(static_cast<uint8_t>(line.key));
        EXPECT_EQ(order, c.order);
        EXPECT_GE(deposit, 0);
    }
}

// ---- over loopback: price requests, deals, expiry, cancel, instant executions -----------------

struct DealFixture : TradingFixture {
    std::unique_ptr<IdsClient::Client> client;
    CClientSession* session = nullptr;

    void SetUp() override
    {
        client = std::make_unique<IdsClient::Client>(Packet::ScramblerKey::defaultKey());
        ASSERT_TRUE(client->Connect(QStringLiteral("127.0.0.1"), engine.Port()));
        client->Authorize(QStringLiteral("dealer"), QStringLiteral("pw"));
        client->ReadUntil(idsType(IdsPacketType::LoginEnd));
        session = engine.engine->FindSessionByLogin(QStringLiteral("dealer"), QStringLiteral("pw"));
        ASSERT_NE(session, nullptr);
    }
    // Asks a price and returns its points (-1 without an answer).
    int Price(uint8_t id)
    {
        client->GetPrice(id);
        const auto answers = client->ReadUntil(151);
        if (answers.empty() || answers.back().type != 151)
            return -1;
        return at<uint16_t>(answers.back().body, 5);
    }
    void Deal(uint8_t type, uint8_t id, float lot, float points, double tp = 0, double sl = 0)
    {
        client->SendPacket(type, IdsClient::positionRequestBody(id, lot, points, tp, sl));
    }
};

TEST_F(DealFixture, APricedDealAnswersWithTheRecordTheDepositAndThePositions)
{
    Quote(EURUSD, 1.3000);
    ASSERT_EQ(Price(EURUSD), 13000);
    Deal(174, EURUSD, 0.1f, 13000.0f, 5.0);
    const auto answers = client->ReadFor(400);
    ASSERT_EQ(typesOf(answers), (std::vector<int> {191, 214, 216}));
    const QByteArray& deal = answers[0].body;
    ASSERT_EQ(deal.size(), 76);
    EXPECT_EQ(at<int32_t>(deal, 0), -1);
    EXPECT_EQ(at<uint8_t>(deal, 4), EURUSD);
    EXPECT_EQ(at<int64_t>(deal, 5), 1000);
    EXPECT_EQ(at<int32_t>(deal, 13), 13000);
    EXPECT_EQ(at<uint8_t>(deal, 17), 1);
    EXPECT_EQ(at<int64_t>(deal, 18), 500);
    EXPECT_EQ(at<uint8_t>(deal, 26), 0);
    EXPECT_DOUBLE_EQ(at<double>(deal, 35), 0.4);
    EXPECT_EQ(at<uint8_t>(deal, 43), 0);
    EXPECT_DOUBLE_EQ(at<double>(deal, 60), 0.0);
    EXPECT_DOUBLE_EQ(at<double>(answers[1].body, 0), 4999.6);
    EXPECT_EQ(answers[2].kind, XmlKind::Positions);

    // The take-profit: positions, then account.
    Quote(EURUSD, 1.3060);
    const auto hit = client->ReadFor(400);
    ASSERT_EQ(typesOf(hit), (std::vector<int> {216, 216}));
    EXPECT_EQ(hit[0].kind, XmlKind::Positions);
    EXPECT_EQ(hit[1].kind, XmlKind::Account);
    const Document positions(hit[0].xml);
    EXPECT_EQ(positions.Items(QStringLiteral("ClosedId")), (std::vector<QString> {"1"}));
    EXPECT_EQ(positions.Items(QStringLiteral("HitTP")), (std::vector<QString> {"1"}));
    EXPECT_EQ(positions.Items(QStringLiteral("ClosedPL")), (std::vector<QString> {"5"}));
    EXPECT_EQ(Document(hit[1].xml).Value(QStringLiteral("Deposit")), QStringLiteral("5004.6"));

    // A quote that closes nothing sends nothing.
    Quote(EURUSD, 1.3070);
    EXPECT_TRUE(client->ReadFor(300).empty());

    // The report: header, the open line and the take-profit line, end.
    client->Report(7, 0, 1e6);
    const auto report = client->ReadUntil(199);
    ASSERT_EQ(typesOf(report), (std::vector<int> {198, 203, 199}));
    EXPECT_EQ(at<int32_t>(report[0].body, 0), 7);
    EXPECT_DOUBLE_EQ(at<double>(report[0].body, 6), 5000.0);
    EXPECT_DOUBLE_EQ(at<double>(report[0].body, 14), 5004.6);
    const QByteArray& lines = report[1].body;
    const int first = 4;
    EXPECT_EQ(at<int32_t>(lines, first + 9), 1);
    const int second = first + 85 + at<uint8_t>(lines, first + 84);
    EXPECT_EQ(at<uint8_t>(lines, second), 0);
    EXPECT_EQ(at<int32_t>(lines, second + 9), 3);
    EXPECT_DOUBLE_EQ(at<double>(lines, second + 13), -1000.0);
    EXPECT_DOUBLE_EQ(at<double>(lines, second + 27), 1.3060);
    EXPECT_DOUBLE_EQ(at<double>(lines, second + 76), 5.0);
    EXPECT_EQ(second + 85 + at<uint8_t>(lines, second + 84), lines.size());
}

TEST_F(DealFixture, DealsRunOnlyAtTheOfferedPriceOfAPricedOperation)
{
    struct Case {
        const char* name;
        bool quoted;     // the instrument has a price when it is asked
        float dealPrice; // the deal's price in points
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"at the offer", true, 13000.0f, {191, 214, 216}},
        {"less than half a point off", true, 13000.49f, {191, 214, 216}},
        {"half a point off", true, 13000.5f, {160}},
        {"a point below", true, 12999.0f, {160}},
        {"never priced", false, 0.0f, {160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t id = c.quoted ? EURUSD : GBPUSD;
        if (c.quoted)
            Quote(EURUSD, 1.3000);
        const double before = session->GetDeposit();
        const size_t lines = session->GetHistory().size();
        client->GetPrice(id);
        if (c.quoted) {
            ASSERT_EQ(typesOf(client->ReadUntil(151)), (std::vector<int> {151}));
        }
        Deal(175, id, 0.1f, c.dealPrice);
        const auto answers = client->ReadFor(300);
        EXPECT_EQ(typesOf(answers), c.answers);
        if (c.answers.front() == 160) {
            EXPECT_EQ(at<uint8_t>(answers[0].body, 0), 175); // the deal's request type
            EXPECT_EQ(at<uint16_t>(answers[0].body, 1), 106);
            EXPECT_EQ(errorText(answers[0]), QStringLiteral("DDM014"));
            EXPECT_EQ(session->GetDeposit(), before);
            EXPECT_EQ(session->GetHistory().size(), lines);
        }
        // Either way the operation is used up: the next deal finds none and gets no answer.
        Deal(175, id, 0.1f, c.dealPrice);
        EXPECT_TRUE(client->ReadFor(200).empty());
    }
}

TEST_F(DealFixture, ARefusedDealBooksNothing)
{
    Quote(EURUSD, 1.3000);
    struct Case {
        float lot;
        double takeProfit;
        uint16_t code;
        const char* text;
    };
    const Case cases[] = {
        {1000.0f, 0, 102, "DDM016"}, // more than the margin allows
        {0.1f, 0.01, 102, "DDM015"}, // a take-profit below its minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Price(EURUSD), 13000);
        Deal(174, EURUSD, c.lot, 13000.0f, c.takeProfit);
        const auto answers = client->ReadFor(300);
        ASSERT_EQ(typesOf(answers), (std::vector<int> {160}));
        EXPECT_EQ(at<uint8_t>(answers[0].body, 0), 174);
        EXPECT_EQ(at<uint16_t>(answers[0].body, 1), c.code);
        EXPECT_EQ(errorText(answers[0]), QString::fromLatin1(c.text));
        EXPECT_EQ(session->GetDeposit(), 5000.0);
        EXPECT_TRUE(session->GetHistory().empty());
    }
}

TEST_F(DealFixture, TheOlderOfTwoPricesDealsAndACancelDropsTheRest)
{
    Quote(EURUSD, 1.3000);
    ASSERT_EQ(Price(EURUSD), 13000);
    Quote(EURUSD, 1.3010);
    ASSERT_EQ(Price(EURUSD), 13010);
    // The newer offer is refused while the older operation is first in line.
    Deal(174, EURUSD, 0.1f, 13010.0f);
    EXPECT_EQ(typesOf(client->ReadFor(300)), (std::vector<int> {160}));
    // The older one is used up; the newer one deals now.
    Deal(174, EURUSD, 0.1f, 13010.0f);
    EXPECT_EQ(typesOf(client->ReadFor(300)), (std::vector<int> {191, 214, 216}));

    // An acknowledged execution (193) finishes the session's first operation: nothing is left to deal.
    ASSERT_EQ(Price(EURUSD), 13010);
    client->SendPacket(193, QByteArray(5, '\0'));
    Deal(174, EURUSD, 0.1f, 13010.0f);
    EXPECT_TRUE(client->ReadFor(300).empty());

    // A cancel removes every pending operation: the following deal is dropped.
    ASSERT_EQ(Price(EURUSD), 13010);
    ASSERT_EQ(Price(EURUSD), 13010);
    client->SendPacket(18, QByteArray(4, '\0'));
    Deal(174, EURUSD, 0.1f, 13010.0f);
    EXPECT_TRUE(client->ReadFor(300).empty());
    EXPECT_TRUE(Operations().States(session).empty());
}

TEST_F(DealFixture, APriceAskedBeforeAnyQuoteComesWithTheFirstQuote)
{
    client->GetPrice(GBPUSD);
    EXPECT_TRUE(client->ReadFor(200).empty());
    EXPECT_EQ(Operations().States(session), (std::vector<int> {1}));
    // Nothing came before the quote and the answer carries the quote's price: it came with it.
    // How soon is the scheduler's business on a loaded machine; the read waits a second.
    Quote(GBPUSD, 1.5123);
    const auto answer = client->Next(1000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->type, 151);
    EXPECT_EQ(at<uint16_t>(answer->body, 5), 15123);
    Deal(174, GBPUSD, 0.1f, 15123.0f);
    EXPECT_EQ(typesOf(client->ReadFor(300)), (std::vector<int> {191, 214, 216}));
}

TEST_F(DealFixture, AnOfferExpiresWithinFiveSecondsAndTheLateDealFindsNothing)
{
    Quote(EURUSD, 1.3000);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(Price(EURUSD), 13000);
    const auto expired = client->ReadUntil(160, 6000);
    const auto lived = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    ASSERT_EQ(typesOf(expired), (std::vector<int> {160}));
    EXPECT_EQ(at<uint8_t>(expired[0].body, 0), 146);
    EXPECT_EQ(at<uint16_t>(expired[0].body, 1), 106);
    EXPECT_EQ(errorText(expired[0]), QStringLiteral("DDM014"));
    // One-second resolution: a price lives 4 to 5 seconds.
    EXPECT_GE(lived.count(), 3900);
    EXPECT_LE(lived.count(), 5300);
    // The deal 6 s after the price finds no operation: no answer, nothing booked.
    std::this_thread::sleep_for(std::chrono::milliseconds(6000) - lived);
    Deal(174, EURUSD, 0.1f, 13000.0f);
    EXPECT_TRUE(client->ReadFor(300).empty());
    EXPECT_EQ(session->GetHistory().size(), 0u);
}

TEST_F(DealFixture, InstantExecutionsRunTheOperationTheyAdd)
{
    Quote(EURUSD, 1.3000);
    // An older price offer of the session stays untouched by the instant execution.
    ASSERT_EQ(Price(EURUSD), 13000);
    struct Case {
        uint8_t operation;
        int64_t lot;
        std::vector<int> answers;
        int openLot;      // the open lot afterwards
        const char* text; // of a refusal
    };
    const Case cases[] = {
        {0, 1000, {191, 214, 216, 216}, 1000, ""},
        {1, 1000, {191, 214, 216, 216}, 2000, ""},
        {2, 2000, {191, 214, 216, 216}, 0, ""},
        {7, 1000, {194}, 0, "DDM023"},        // not a known operation: nothing booked
        {0, 100000000, {194}, 0, "DDM016"},   // 10,000 lots: more than the margin allows
    };
    int word = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.operation));
        InstantRequest r;
        r.RequestWord = ++word;
        r.OperationType = c.operation;
        r.InstrumentId = EURUSD;
        r.Lot = c.lot;
        r.RatePoints = 13000;
        const size_t lines = session->GetHistory().size();
        client->SendPacket(190, r.Encode());
        const auto answers = client->ReadFor(400);
        ASSERT_EQ(typesOf(answers), c.answers);
        if (c.answers.front() == 191) {
            EXPECT_EQ(at<int32_t>(answers[0].body, 0), word);
            EXPECT_EQ(answers[2].kind, XmlKind::Positions);
            EXPECT_EQ(answers[3].kind, XmlKind::Account);
        } else {
            EXPECT_EQ(at<uint32_t>(answers[0].body, 0), uint32_t(word));
            EXPECT_EQ(at<uint32_t>(answers[0].body, 4), 0u);
            EXPECT_EQ(messageText(answers[0]), QString::fromLatin1(c.text));
            EXPECT_EQ(session->GetHistory().size(), lines);
        }
        CPositionNlf open;
        const bool isOpen = engine.engine->FindOpenPosition(session, EURUSD, open);
        EXPECT_EQ(isOpen ? open.Lot : 0, c.openLot);
    }
    // The XML form (kind 16) runs the same way; its message id is the answer's first int.
    const QString document = IdsClient::requestDocument({{QStringLiteral("OperationType"), QStringLiteral("0")},
                                                         {QStringLiteral("InstrumentId"), QStringLiteral("1")},
                                                         {QStringLiteral("Lot"), QStringLiteral("1000")},
                                                         {QStringLiteral("Rate"), QStringLiteral("1.3")}});
    client->SendXml(XmlKind::MakeDealInstant, 77, document);
    const auto xmlAnswers = client->ReadFor(400);
    ASSERT_EQ(typesOf(xmlAnswers), (std::vector<int> {191, 214, 216, 216}));
    EXPECT_EQ(at<int32_t>(xmlAnswers[0].body, 0), 77);
    EXPECT_EQ(at<int32_t>(xmlAnswers[0].body, 13), 13000);

    // The price offer asked first still deals.
    Deal(174, EURUSD, 0.1f, 13000.0f);
    EXPECT_EQ(typesOf(client->ReadFor(300)), (std::vector<int> {191, 214, 216}));
}

} // namespace

namespace {

// Quotes at 1 kHz on their own thread (the GUI thread's path) while a client trades through the
// query and operation threads. Built with -DQUILL_TSAN=ON this is the race check of the trading
// road; in every build each request gets its answers and the account stays consistent.
TEST_F(DealFixture, TradingWhileQuotesArriveAtOneKilohertz)
{
    Quote(EURUSD, 1.3000);
    std::atomic<bool> stop {false};
    std::atomic<int> quotes {0};
    std::thread feed([&] {
        int i = 0;
        while (!stop.load()) {
            Quote(EURUSD, 1.3000 + (i++ % 60 - 30) * 0.0001);
            quotes.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int deals = 0;
    int trips = 0;
    // At least a second of quotes (1,000), and at least 150 trips.
    for (int trip = 0; trip < 150 || quotes.load() < 1000; ++trip, ++trips) {
        const int offered = Price(EURUSD);
        ASSERT_GT(offered, 0);
        // Take-profit 2.00 on 0.1 lot: the moving price closes some positions by itself.
        Deal(174, EURUSD, 0.1f, float(offered), trip % 2 ? 2.0 : 0.0);
        deals += client->ReadUntil(214).empty() ? 0 : 1;
        const int again = Price(EURUSD);
        ASSERT_GT(again, 0);
        Deal(176, EURUSD, 0.1f, float(again));
        deals += client->ReadUntil(214).empty() ? 0 : 1;
        if (trip % 25 == 0) {
            InstantRequest r;
            r.RequestWord = trip;
            r.InstrumentId = EURUSD;
            r.Lot = 1000;
            r.RatePoints = offered;
            r.MarketRange = 100; // the quotes move by up to 60 points meanwhile
            client->SendPacket(190, r.Encode());
            client->ReadUntil(214);
            r.OperationType = 2;
            client->SendPacket(190, r.Encode());
            client->ReadUntil(214);
            client->Report(trip, 0, 1e6);
            ASSERT_FALSE(client->ReadUntil(199).empty());
        }
    }
    stop = true;
    feed.join();
    EXPECT_EQ(deals, 2 * trips);
    EXPECT_GE(quotes.load(), 1000);
    EXPECT_TRUE(std::isfinite(session->GetDeposit()));
    CPositionNlf open;
    EXPECT_FALSE(engine.engine->FindOpenPosition(session, EURUSD, open));
    // Every booking is in the history in time order.
    double last = 0;
    for (const auto& entry : session->GetHistory()) {
        EXPECT_GE(entry.line.date, last);
        last = entry.line.date;
    }
}

} // namespace
