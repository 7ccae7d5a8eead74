// The dealing rules of a game-mode account: profit/loss, opening with commission, limits,
// averaging, commission paybacks, margin, and the requests that become other deals.
#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/DomSettingsElement.h"

#include "EngineHarness.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

enum Instrument : uint8_t { USDCHF = 0, EURUSD = 1, USDJPY = 3, EURJPY = 4 };

// Each test gets a fresh engine and one session for a fixed login. The helpers below build a
// request record through the session's own positions and pass it to the matching session call, so
// a thrown dealing exception reaches the test unchanged.
struct EngineFixture : ::testing::Test {
    harness::Engine engine {false};
    CClientSession* session = engine.engine->FindOrCreateSession(QStringLiteral("trader"), QStringLiteral("pw"));

    // A deal request record: lot in lot x 10000, price in points, limits as money x 100.
    CPositionNlf Request(uint8_t id, int64_t lot, double points, int64_t tp = 0, int64_t sl = 0)
    {
        PositionRequest r;
        r.InstrId = id;
        r.Lot = lot;
        r.Price = points;
        // A zero limit means "not set", so each flag follows its value; this helper cannot ask for
        // a limit of exactly zero.
        r.IsSetTP = tp != 0;
        r.LimitTP = tp;
        r.IsSetSL = sl != 0;
        r.LimitSL = sl;
        return session->CopyPositions().FromRequest(r);
    }
    DealResult Open(uint8_t id, int64_t lot, double points, int64_t tp = 0, int64_t sl = 0)
    {
        CPositionNlf record = Request(id, lot, points, tp, sl);
        DealResult result;
        session->OpenPosition(record, result);
        return result;
    }
    DealResult Change(uint8_t id, int64_t lot, double points)
    {
        CPositionNlf record = Request(id, lot, points);
        DealResult result;
        session->ChangePosition(record, result);
        return result;
    }
    DealResult Close(uint8_t id, int64_t lot, double points)
    {
        CPositionNlf record = Request(id, lot, points);
        DealResult result;
        session->ClosePosition(record, result);
        return result;
    }
    // Only records that report themselves open are counted; the deposit and the history are read
    // separately.
    std::vector<CPositionNlf> Open() const
    {
        std::vector<CPositionNlf> open;
        for (const auto& r : session->GetRecords())
            if (r.IsOpen())
                open.push_back(r);
        return open;
    }
    // These are the report texts in history order, which the tests compare as a whole sequence of
    // deal codes.
    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const auto& entry : session->GetHistory())
            texts.push_back(entry.line.text);
        return texts;
    }
};

TEST_F(EngineFixture, ProfitLossInTheDepositCurrency)
{
    struct Case {
        uint8_t id;
        double openPoints;
        double price;
        int conversionId;
        double conversionPrice;
        double expected;
    };
    // Every case moves the price 100 points up on one lot (10000). The dollar-quoted pair gives
    // 100.00 directly. The yen result is divided by the instrument's own price, 91.00, for
    // USD/JPY, giving 109.89, and by the USD/JPY price, 90.00, for the cross, giving 111.11.
    const Case cases[] = {
        {EURUSD, 13000, 1.3100, -1, 0, 100.00},  // USD quoted: points are dollars per lot
        {USDJPY, 9000, 91.00, -1, 0, 109.89},    // converted at the instrument's own price
        {EURJPY, 11700, 118.00, USDJPY, 90.00, 111.11}, // a cross, converted with USD/JPY
    };
    for (const Case& c : cases) {
        // Only the cross needs a second instrument priced, and that price is set before the record
        // is built.
        if (c.conversionId >= 0)
            engine.SetPrice(c.conversionId, c.conversionPrice);
        CPositionNlf record = Request(c.id, 10000, c.openPoints);
        record.CalcProfit(c.price);
        EXPECT_DOUBLE_EQ(record.ProfitLoss, c.expected) << "instrument " << int(c.id);
        // A sell position earns the opposite.
        record.Lot = -10000;
        record.CalcProfit(c.price);
        EXPECT_DOUBLE_EQ(record.ProfitLoss, -c.expected) << "instrument " << int(c.id);
    }
}

TEST_F(EngineFixture, ACrossWithoutAConversionPriceKeepsItsProfitLoss)
{
    CPositionNlf record = Request(EURJPY, 10000, 11700);
    // A preset value shows that CalcProfit leaves it untouched while this engine has no USD/JPY
    // price.
    record.ProfitLoss = 12.5;
    record.CalcProfit(118.00);
    EXPECT_EQ(record.ProfitLoss, 12.5);
    // A zero price never gives an infinite profit/loss.
    CPositionNlf yen = Request(USDJPY, 10000, 9000);
    yen.CalcProfit(0.0);
    EXPECT_TRUE(std::isfinite(yen.ProfitLoss));
}

TEST_F(EngineFixture, OpeningATenthOfALotChargesItsCommission)
{
    // Lot 1000 is a tenth of a lot at 13000 points; the charge of 0.4 leaves 4999.6 of the
    // starting 5000.
    const DealResult result = Open(EURUSD, 1000, 13000);
    EXPECT_DOUBLE_EQ(result.CommissionCharged, 0.4);
    EXPECT_DOUBLE_EQ(session->GetDeposit(), 4999.6);
    const auto history = session->GetHistory();
    ASSERT_EQ(history.size(), 1u);
    const Packet::ReportLine& line = history[0].line;
    EXPECT_EQ(line.text, QStringLiteral("DDM001"));
    EXPECT_EQ(line.code, 1);
    EXPECT_EQ(history[0].key, EURUSD);
    EXPECT_DOUBLE_EQ(line.commission, 0.4);
    EXPECT_DOUBLE_EQ(line.deposit, 4999.6);
    // The report line carries the price as a plain rate, so 13000 points become 1.3, and the
    // decimals are stored as 4 + 2 = 6.
    EXPECT_DOUBLE_EQ(line.price, 1.3);
    EXPECT_EQ(QByteArray(line.baseCurrency.data(), 3), QByteArray("EUR"));
    EXPECT_EQ(QByteArray(line.quoteCurrency.data(), 3), QByteArray("USD"));
    EXPECT_EQ(line.decimalsPlus2, 6);
    ASSERT_EQ(Open().size(), 1u);
    EXPECT_DOUBLE_EQ(Open()[0].Comission, 0.4);
}

TEST_F(EngineFixture, TakeProfitBelowItsMinimumIsRefused)
{
    // The minimum of a 0.1 lot is 1.2 (MinLimitPL 1.2 per MinLot 1000).
    EXPECT_THROW(Open(EURUSD, 1000, 13000, 119), LimitException);
    EXPECT_TRUE(Open().empty());
    EXPECT_DOUBLE_EQ(session->GetDeposit(), 5000.0);
    EXPECT_NO_THROW(Open(EURUSD, 1000, 13000, 120));
    ASSERT_EQ(Open().size(), 1u);
    EXPECT_EQ(Open()[0].LimitTP, 120);
    EXPECT_EQ(Open()[0].IsSetTP, 1);
}

TEST_F(EngineFixture, AddingToAPositionAveragesItsPrice)
{
    // By a change, and by a second open (which changes the open position).
    for (bool secondOpen : {false, true}) {
        // A separate engine for each pass keeps the first pass's position and history out of the
        // second. The session pointer is moved so the fixture helpers act on it.
        harness::Engine other {false};
        session = other.engine->FindOrCreateSession(QStringLiteral("a"), QStringLiteral("b"));
        Open(EURUSD, 1000, 13000);
        if (secondOpen)
            Open(EURUSD, 1000, 13100);
        else
            Change(EURUSD, 1000, 13100);
        const auto open = Open();
        ASSERT_EQ(open.size(), 1u) << "second open " << secondOpen;
        EXPECT_EQ(open[0].Lot, 2000);
        // Two equal lots average to (13000 + 13100) / 2 = 13050. The two charges of 0.4 add up to
        // 0.8, so the deposit is 5000 − 0.8 = 4999.2.
        EXPECT_DOUBLE_EQ(open[0].Price, 13050);
        EXPECT_DOUBLE_EQ(open[0].Comission, 0.8);
        EXPECT_DOUBLE_EQ(session->GetDeposit(), 4999.2);
        // Both ways of adding leave the same three report texts.
        EXPECT_EQ(Texts(), (std::vector<QString> {"DDM001", "DDM007", "DDM002"}));
    }
}

TEST_F(EngineFixture, ALossPaysTheCommissionBackAProfitDoesNot)
{
    struct Case {
        double closePoints;
        double deposit;
        std::vector<QString> texts;
    };
    const Case cases[] = {
        // 5000 - 0.4 commission - 1.00 loss + 0.4 back
        {12990, 4999.0, {"DDM001", "DDM003", "DDM004"}},
        // 5000 - 0.4 + 1.00 profit
        {13010, 5000.6, {"DDM001", "DDM003"}},
    };
    for (const Case& c : cases) {
        harness::Engine other {false};
        session = other.engine->FindOrCreateSession(QStringLiteral("a"), QStringLiteral("b"));
        Open(EURUSD, 1000, 13000);
        // Closing at 12990 is 10 points against a tenth of a lot, a loss of 1.00; closing at 13010
        // is the same distance as a profit.
        const DealResult result = Close(EURUSD, 1000, c.closePoints);
        EXPECT_NEAR(session->GetDeposit(), c.deposit, 1e-9) << c.closePoints;
        EXPECT_EQ(Texts(), c.texts) << c.closePoints;
        EXPECT_TRUE(session->GetRecords().empty());
        // Only the loss case writes a third line, and its commission is booked as a negative
        // amount.
        if (c.texts.size() == 3) {
            EXPECT_DOUBLE_EQ(result.CommissionPaidBack, 0.4);
            EXPECT_DOUBLE_EQ(session->GetHistory()[2].line.commission, -0.4);
        }
    }
}

TEST_F(EngineFixture, ADecreaseAtAProfitClearsTheCommission)
{
    Open(EURUSD, 2000, 13000);
    CPositionNlf record = Request(EURUSD, -1000, 13100);
    // The position shows a profit at the current price.
    engine.SetPrice(EURUSD, 1.3100);
    session->OnQuote(*engine.Item(EURUSD));
    DealResult result;
    // Half of the 0.2 lot is taken off at 13100, 100 points above the open price.
    session->ChangePosition(record, result);
    ASSERT_EQ(Open().size(), 1u);
    EXPECT_EQ(Open()[0].Lot, 1000);
    EXPECT_EQ(Open()[0].Comission, 0.0);
    EXPECT_EQ(result.CommissionPaidBack, 0.0);
    // The remaining 0.1 lot carries the profit fixed so far in its price (12900 points). Closing
    // it below that profit books the result and pays nothing back.
    EXPECT_DOUBLE_EQ(Open()[0].Price, 12900);
    EXPECT_DOUBLE_EQ(Open()[0].FixedPL, 20.0);
    const double before = session->GetDeposit();
    Close(EURUSD, 1000, 12990);
    // 12990 − 12900 = 90 points on 0.1 lot books +9.0, and the last text is the plain close rather
    // than a payback.
    EXPECT_NEAR(session->GetDeposit(), before + 9.0, 1e-9);
    EXPECT_EQ(Texts().back(), QStringLiteral("DDM003"));
}

TEST_F(EngineFixture, TheCommissionARequestNamesIsNeverPaidBack)
{
    Open(EURUSD, 2000, 13000);
    engine.SetPrice(EURUSD, 1.3100);
    session->OnQuote(*engine.Item(EURUSD));
    Change(EURUSD, -1000, 13100); // at a profit: the commission is cleared
    engine.SetPrice(EURUSD, 1.2800);
    session->OnQuote(*engine.Item(EURUSD));
    const double before = session->GetDeposit();
    // A decrease at a loss whose request names a commission of 1000.
    CPositionNlf record = Request(EURUSD, -500, 12800);
    // The request's Comission is set by hand. The expected result is no payback and no change of
    // deposit, because the position's own commission was cleared by the earlier decrease at a
    // profit.
    record.Comission = 1000;
    DealResult result;
    session->ChangePosition(record, result);
    EXPECT_EQ(result.CommissionPaidBack, 0.0);
    EXPECT_EQ(session->GetDeposit(), before);
    EXPECT_NE(Texts().back(), QStringLiteral("DDM004"));
}

TEST_F(EngineFixture, AChangeToLotZeroClosesAtTheRequestsPrice)
{
    // −1000 nets the 0.1 lot to zero, and a lot of 0 is treated the same way. Both close at 13010,
    // 10 points up, so the deposit is 5000 − 0.4 + 1.00 = 5000.6.
    for (int64_t lot : {int64_t(-1000), int64_t(0)}) {
        harness::Engine other {false};
        session = other.engine->FindOrCreateSession(QStringLiteral("a"), QStringLiteral("b"));
        Open(EURUSD, 1000, 13000);
        Change(EURUSD, lot, 13010);
        EXPECT_TRUE(session->GetRecords().empty()) << lot;
        EXPECT_NEAR(session->GetDeposit(), 5000.6, 1e-9) << lot;
        EXPECT_EQ(Texts(), (std::vector<QString> {"DDM001", "DDM003"})) << lot;
    }
}

TEST_F(EngineFixture, AChangeWithoutAPositionOpensOne)
{
    // With no position on EURUSD, the change opens one and charges the same 0.4 as an open would.
    Change(EURUSD, 1000, 13000);
    ASSERT_EQ(Open().size(), 1u);
    EXPECT_EQ(Open()[0].Lot, 1000);
    EXPECT_DOUBLE_EQ(session->GetDeposit(), 4999.6);
    EXPECT_EQ(Texts(), (std::vector<QString> {"DDM001"}));
}

TEST_F(EngineFixture, MarginLimitsOpensAndReversals)
{
    // Leverage 200 on 5000: 1,000,000 may be opened.
    EXPECT_THROW(Open(EURUSD, 1000001, 13000), ShortageDepoException);
    EXPECT_TRUE(session->GetRecords().empty());

    Open(EURUSD, 1000, 13000);
    // With 0.1 lot open (margin 5) on 4999.6, 200 x 4994.6 = 998,920 more may be opened: a
    // reversal may go that far past the position's own volume (1000 + 998,920 + 1000), no further.
    EXPECT_THROW(Change(EURUSD, -1000922, 13000), ShortageDepoException);
    ASSERT_EQ(Open().size(), 1u);
    EXPECT_EQ(Open()[0].Lot, 1000);
    // −1000918 is within the bound and leaves 1000 − 1000918 = −999918. The refused attempt before
    // it left the position as it was.
    EXPECT_NO_THROW(Change(EURUSD, -1000918, 13000));
    ASSERT_EQ(Open().size(), 1u);
    EXPECT_EQ(Open()[0].Lot, -999918);
    // The second report text is the reversal line, which follows the opening one.
    EXPECT_EQ(Texts().at(1), QStringLiteral("DDM009"));
}

TEST_F(EngineFixture, NothingOfTheAccountBecomesNotANumber)
{
    Open(EURUSD, 1000, 13000);
    // A zero quote followed by a zero close price runs every division on the close path.
    engine.SetPrice(EURUSD, 0.0);
    session->OnQuote(*engine.Item(EURUSD));
    Close(EURUSD, 1000, 0);
    EXPECT_TRUE(std::isfinite(session->GetDeposit()));
    for (const auto& entry : session->GetHistory()) {
        for (double v : {entry.line.lot, entry.line.price, entry.line.commission, entry.line.amount,
                         entry.line.deposit, entry.line.value})
            EXPECT_TRUE(std::isfinite(v)) << entry.line.text.toStdString();
    }
}

TEST_F(EngineFixture, ALimitsChangeSetsTheOpenPositionsLimits)
{
    Open(EURUSD, 1000, 13000);
    // The limit in this request is plain money, not money × 100, so 2.5 is stored on the position
    // as 250.
    LimitsRequest limits;
    limits.InstrumentId = EURUSD;
    limits.Lot = 1000;
    limits.IsSetTP = true;
    limits.LimitTP = 2.5;
    QDomDocument document;
    document.appendChild(document.createElement(QStringLiteral("P")));
    Tamveld::DomSettingsElement root(document.documentElement());
    // ChangeLimits also writes the accepted value into the settings element under LimitTP.
    ASSERT_TRUE(session->ChangeLimits(limits, root));
    EXPECT_EQ(Open()[0].LimitTP, 250);
    EXPECT_EQ(root.GetValue(QStringLiteral("LimitTP"), 0.0).toDouble(), 2.5);
    EXPECT_EQ(Texts().back(), QStringLiteral("DDM005"));

    limits.LimitTP = 1.19; // below the minimum of 1.2
    // A refused limits change returns false instead of throwing, and the earlier 250 stays.
    EXPECT_FALSE(session->ChangeLimits(limits, root));
    EXPECT_EQ(Open()[0].LimitTP, 250);
}

TEST_F(EngineFixture, DepositChangesWriteABalanceLine)
{
    session->ChangeDeposit(1234);
    const auto history = session->GetHistory();
    ASSERT_EQ(history.size(), 1u);
    // Key −1 marks a line that belongs to no instrument. The lot field carries the change, 1234 −
    // 5000 = −3766, and the deposit field carries the new total.
    EXPECT_EQ(history[0].key, -1);
    EXPECT_EQ(history[0].line.kind, 1);
    EXPECT_EQ(history[0].line.code, 8);
    EXPECT_DOUBLE_EQ(history[0].line.lot, 1234.0 - 5000.0);
    EXPECT_DOUBLE_EQ(history[0].line.deposit, 1234.0);
    EXPECT_EQ(history[0].line.text, QStringLiteral("DDM006"));
}

TEST(BitFlags, BitValuesCountAcrossTheBytes)
{
    const uint8_t bytes[2] = {0x9E, 0x01};
    CBitFlags flags(bytes, 2);
    struct Case {
        uint64_t value;
        bool set;
    };
    // Values are bit masks counted across the bytes, with the second byte starting at 256. 3
    // covers two bits and reads as not set, and 65536 lies past both bytes.
    for (const Case c : {Case {1, false}, Case {2, true}, Case {8, true}, Case {128, true}, Case {256, true},
                         Case {512, false}, Case {3, false}, Case {65536, false}})
        EXPECT_EQ(flags.IsSet(c.value), c.set) << c.value;
    uint8_t out[4] = {};
    // GetBytes copies no more than the bytes it holds and no more than the space given, and
    // returns the count: 2 into a space of 4, 1 into a space of 1.
    EXPECT_EQ(flags.GetBytes(out, 4), 2);
    EXPECT_EQ(out[0], 0x9E);
    EXPECT_EQ(out[1], 0x01);
    EXPECT_EQ(flags.GetBytes(out, 1), 1);
    // A zero length gives no set bit and nothing to copy.
    CBitFlags empty(bytes, 0);
    EXPECT_FALSE(empty.IsSet(2));
    EXPECT_EQ(empty.GetBytes(out, 4), 0);
}

} // namespace

namespace {

TEST_F(EngineFixture, ClosedLinesByCode)
{
    // TP 250 and SL 300, in money × 100, appear on the line as 2.5 and 3.0, and the close rate of
    // 13123 points appears as 1.3123.
    CPositionNlf record = Request(EURUSD, 1000, 13000, 250, 300);
    record.ClosedRate = 13123;
    record.ClosedPL = 12.3;
    record.Comission = 0.4;
    struct Case {
        int code;
        double lot;
        double commission;
        double amount;
    };
    // Codes 3 and 14 report the lot negated and code 12 keeps it. Code 26 reports the commission
    // as −0.4 with no amount, while the other codes report the closed profit/loss of 12.3 and no
    // commission.
    const Case cases[] = {
        {3, -1000, 0, 12.3},    // take-profit or stop-loss: minus the lot
        {14, -1000, 0, 12.3},   // stop-out
        {12, 1000, 0, 12.3},    // resulting position of a change
        {26, 1000, -0.4, 0},    // commission payback
    };
    for (const Case& c : cases) {
        ReportHistory history;
        // The date 44000.5, the deposit 4999.6 and the last value 7.5 are passed in, and each is
        // checked at its own offset below.
        appendClosedLine(history, &engine.server->Subscribers(), c.code, QStringLiteral("T"), record, 44000.5, 4999.6, 7.5);
        ASSERT_EQ(history.size(), 1u);
        // An encoded line is 85 fixed bytes followed by the text. Here the one-character text
        // takes 4 bytes, as the length byte at offset 84 says.
        const QByteArray bytes = Packet::EncodeReportLine(history[0].line);
        ASSERT_EQ(bytes.size(), 85 + 4) << c.code;
        auto f64 = [&](int offset) {
            double v;
            std::memcpy(&v, bytes.constData() + offset, 8);
            return v;
        };
        int32_t code;
        // The fixed layout read below is: kind at 0, date at 1, code at 9, lot at 13, six-letter
        // name at 21, price at 27, decimals + 2 at 35, TP at 36, SL at 44, commission at 52,
        // amount at 60, deposit at 68, value at 76, text length at 84.
        std::memcpy(&code, bytes.constData() + 9, 4);
        EXPECT_EQ(uint8_t(bytes[0]), 0) << c.code;
        EXPECT_EQ(f64(1), 44000.5) << c.code;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(f64(13), c.lot) << c.code;
        EXPECT_EQ(bytes.mid(21, 6), QByteArray("EURUSD")) << c.code;
        EXPECT_DOUBLE_EQ(f64(27), 1.3123) << c.code;  // close price, plain
        EXPECT_EQ(uint8_t(bytes[35]), 6) << c.code;    // 4 decimals + 2
        EXPECT_EQ(f64(36), 2.5) << c.code;
        EXPECT_EQ(f64(44), 3.0) << c.code;
        EXPECT_EQ(f64(52), c.commission) << c.code;
        EXPECT_EQ(f64(60), c.amount) << c.code;
        EXPECT_EQ(f64(68), 4999.6) << c.code;
        EXPECT_EQ(f64(76), 7.5) << c.code;
        EXPECT_EQ(uint8_t(bytes[84]), 4) << c.code;
        EXPECT_EQ(bytes.mid(85), QByteArray("T\0\0\0", 4)) << c.code;
    }
}

} // namespace

namespace {

// The dates and codes of the lines that the 203 packets of a report carry.
std::vector<std::pair<double, int>> reportedLines(const std::vector<CIdsPacket>& packets)
{
    std::vector<std::pair<double, int>> lines;
    for (const auto& packet : packets) {
        // Only packets of type 203 hold report lines; the opening 198 and the closing 199 are
        // skipped.
        if (packet.GetType() != 203)
            continue;
        const QByteArray body = packet.BodyBytes();
        // Lines start after a 4-byte prefix, and each one is 85 fixed bytes plus the text length
        // stored in its byte 84. A tail shorter than 85 bytes ends the walk.
        for (int offset = 4; offset + 85 <= body.size();) {
            double date;
            int32_t code;
            std::memcpy(&date, body.constData() + offset + 1, 8);
            std::memcpy(&code, body.constData() + offset + 9, 4);
            lines.emplace_back(date, code);
            offset += 85 + uint8_t(body[offset + 84]);
        }
    }
    return lines;
}

TEST(Report, RangeAndGrouping)
{
    ReportHistory history;
    auto deal = [&](int instrument, double date, int code) {
        CPositionNlf record;
        record.InstrId = static_cast<uint8_t>(instrument);
        appendDealLine(history, nullptr, code, QStringLiteral("D"), record, date, 0, 0, 0, 0);
    };
    // Dates rise from 10.0 to 14.0, so each case can name its lines by date and code; the balance
    // line is reported with code 8.
    deal(3, 10.0, 1);
    appendBalanceLine(history, QStringLiteral("B"), 11.0, 5, 5005);
    deal(1, 12.0, 2);
    deal(3, 13.0, 7);
    deal(99, 14.0, 1); // not in the instrument list: left out of the grouped form
    const std::vector<int32_t> order {1, 3};

    struct Case {
        double from;
        double to;
        bool grouped;
        std::vector<std::pair<double, int>> expected;
    };
    // In the grouped case the lines follow the instrument order, 1 then 3, and then the balance
    // line comes; instrument 99 is dropped.
    const Case cases[] = {
        {10.0, 13.0, false, {{10.0, 1}, {11.0, 8}, {12.0, 2}, {13.0, 7}}}, // both ends included
        {10.5, 12.0, false, {{11.0, 8}, {12.0, 2}}},
        {20.0, 30.0, false, {}},
        {0.0, 100.0, true, {{12.0, 2}, {10.0, 1}, {13.0, 7}, {11.0, 8}}},
    };
    for (const Case& c : cases) {
        ReportRequest request;
        request.Id = 9;
        request.From = c.from;
        request.To = c.to;
        // 4321.0 is passed as the current deposit and comes back at offset 14 of the opening
        // packet.
        const auto packets = buildReport(history, request, 4321.0, c.grouped ? &order : nullptr);
        ASSERT_GE(packets.size(), 2u);
        EXPECT_EQ(packets.front().GetType(), 198);
        EXPECT_EQ(packets.back().GetType(), 199);
        EXPECT_EQ(reportedLines(packets), c.expected) << c.from << " " << c.to;
        double current;
        std::memcpy(&current, packets.front().BodyBytes().constData() + 14, 8);
        EXPECT_EQ(current, 4321.0);
        // An empty range still yields the opening and closing packets, with nothing between them.
        if (c.expected.empty()) {
            EXPECT_EQ(packets.size(), 2u);
        }
    }
}

} // namespace
