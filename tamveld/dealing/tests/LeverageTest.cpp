/*
 * Tests the leverage margin calculation. A CLeverageManager is filled from a leverage table and
 * reads open positions through GMLeverageInputInterface, which joins a session view and a price
 * list; it then answers margin, free-margin and maximum-volume questions. The game-server table
 * gives the non-metal instruments two tiers, leverage 200 and then 100, and gives the two metals a
 * fixed requirement per step lot, while the fixed table gives 100 and then 20. When leverage is
 * off or an instrument has no table rows, DefaultMarginRequirementsCalculator applies. Tier bounds
 * are margin amounts, filled by positions in date order.
 */
#include "tamveld/dealing/DomSettingsElement.h"
#include "tamveld/dealing/GameServerLeverage.h"
#include "tamveld/dealing/Subscribers.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Leverage;

namespace {

// Built-in catalogue ids; 99 in the tests below is an id the catalogue does not have.
constexpr int CHF = 0, EUR = 1, GBP = 2, SILVER = 26, GOLD = 27;

class FakeSession : public ISessionLeverageView {
public:
    bool HasAccount() const override { return hasAccount; }
    bool IsLeverageOn() const override { return leverageOn; }
    bool IsRateConversionOn() const override { return conversionOn; }
    // Without an account no positions are reported, which the tests use to show that nothing is
    // tied up.
    std::vector<PositionView> GetPositions() const override { return hasAccount ? positions : std::vector<PositionView>(); }

    // The fourth field stays 0, which counts as an open position; a smaller date makes a position
    // older, and older positions fill the lower tier first.
    void open(int id, int64_t lot, double date, double rate = 1.0)
    {
        positions.push_back({id, lot, date, 0, rate});
    }

    bool hasAccount = true;
    bool leverageOn = true;
    bool conversionOn = false;
    std::vector<PositionView> positions;
};

class LeverageTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so manager goes before the session and price list
    // whose addresses it keeps.
    void SetUp() override
    {
        catalogue = Tamveld::createBuiltInInstrumentList();
        for (const auto& instrument : catalogue)
            prices.Add(*instrument);
        manager = std::make_unique<CLeverageManager>(std::make_shared<GMLeverageInputInterface>(&session, &prices));
        manager->Fill(GMXmlLeverageInitInterface(catalogue));
    }

    // SetQuote identifies the item by its own address; only value4 is filled, and that is the
    // field the list reads as the price.
    void quote(int id, double price)
    {
        coreCalcDpa q{};
        q.value4 = price;
        prices.SetQuote(reinterpret_cast<intptr_t>(prices.FindSubscriber(id).get()), &q);
    }

    Tamveld::InstrumentVector catalogue;
    CListSubscruber prices;
    FakeSession session;
    std::unique_ptr<CLeverageManager> manager;
};

} // namespace

// Below funds of 200000 the default rule uses leverage 100, and from 200000 on it uses leverage
// 20: a volume of 1000 costs 10 at 5000 funds and 50 at 200000. MarginForVolume leaves the running
// total it is given untouched.
TEST(DefaultMargin, LeverageHundredBelowTwoHundredThousandElseTwenty)
{
    const DefaultMarginRequirementsCalculator rule;
    double running = 123;
    struct MarginCase {
        double volume, funds, margin;
    } margins[] = {{1000, 5000, 10}, {1000, 250000, 50}, {1000, 200000, 50}, {1000, 199999.99, 10}};
    for (const auto& c : margins)
        EXPECT_DOUBLE_EQ(c.margin, rule.MarginForVolume(c.volume, c.funds, &running)) << c.funds;
    EXPECT_EQ(123, running);

    // VolumeForMargin picks the leverage from margin plus used: 150000 + 60000 = 210000 is not
    // below 200000, so the result is 150000 × 20 = 3000000, while 3000 + 0 gives 3000 × 100.
    struct VolumeCase {
        double margin, used, volume;
    } volumes[] = {{3000, 0, 300000}, {150000, 60000, 3000000}, {100000, 100000, 2000000}, {0, 0, 0}};
    for (const auto& c : volumes)
        EXPECT_DOUBLE_EQ(c.volume, rule.VolumeForMargin(c.margin, c.used)) << c.margin << "+" << c.used;
    // A NaN used margin makes the sum fail the below-200000 test, so leverage 20 applies.
    EXPECT_DOUBLE_EQ(20.0, rule.VolumeForMargin(1.0, std::nan("")));
    EXPECT_FALSE(rule.IsEmpty());
    // The default rule belongs to no instrument, hence id -1.
    EXPECT_EQ(-1, rule.GetInstrumentId());
}

// EUR 100000 at leverage 200 costs 500; 1e9 costs exactly 5,000,000 and fills the lower tier;
// 1.1e9 adds 1e8 / 100 = 1,000,000 on top. Metals cost a fixed amount per step lot: gold 10 × 16 =
// 160, and silver 100 / 50 = 2 steps × 27 = 54. Instrument 99 falls to the default rule, 100000 /
// 100.
TEST_F(LeverageTest, TieredMarginOfOnePosition)
{
    struct Case {
        const char* name;
        int id;
        int64_t lot;
        double margin;
    } cases[] = {
        {"currency, leverage 200", EUR, 100000, 500},
        {"sold lots count by size", EUR, -100000, 500},
        {"lower tier filled exactly", EUR, 1000000000, 5000000},
        {"beyond the lower tier at leverage 100", EUR, 1100000000, 6000000},
        {"gold, 16 per step lot", GOLD, 10, 160},
        {"silver, 27 per step of 50", SILVER, 100, 54},
        {"instrument without table: default rule", 99, 100000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.positions.clear();
        session.open(c.id, c.lot, 1.0);
        // The funds argument matters only for the default rule's choice of leverage.
        EXPECT_DOUBLE_EQ(c.margin, manager->GetMargin(5000));
    }
}

TEST_F(LeverageTest, OlderPositionsFillTheLowerTierFirstAndTheAskedInstrumentComesLast)
{
    session.open(EUR, 1000000000, 1.0); // fills the 200 tier alone: 5,000,000
    session.open(GOLD, 100000, 2.0);     // 1,600,000 wherever it lands
    // In the EUR question that follows, gold's 1.6M leaves 3.4M of the lower tier, which covers
    // 680,000,000 of EUR at 200; the remaining 320,000,000 at 100 costs 3,200,000. EUR thus costs
    // 6.6M, and with gold's 1.6M the total is 8.2M.
    EXPECT_DOUBLE_EQ(6600000, manager->GetMargin(0));
    // Asked about EUR, its own position is counted last: gold takes 1.6M of the lower tier first.
    EXPECT_DOUBLE_EQ(8200000, manager->GetMarginFor(0, EUR));
    // Gold is already the newest position, so asking about it keeps the date order and the total.
    EXPECT_DOUBLE_EQ(6600000, manager->GetMarginFor(0, GOLD));

    auto& input = *manager->Input();
    // SelectPositionsFor reorders the input's position list so the asked instrument comes last;
    // indices past the end read as instrument 0 with volume 0.
    ASSERT_TRUE(input.SelectPositionsFor(EUR));
    ASSERT_EQ(2u, input.GetPositionCount());
    EXPECT_EQ(GOLD, input.GetPositionInstrument(0));
    EXPECT_EQ(EUR, input.GetPositionInstrument(1));
    EXPECT_EQ(0, input.GetPositionInstrument(5));
    EXPECT_EQ(0.0, input.GetPositionVolume(5));
}

// The expected volumes work out as follows. 10000 × 200 = 2,000,000. Funds of 6,000,000 buy
// 5,000,000 × 200 plus 1,000,000 × 100 = 1.1e9. An older GBP position already holding the lower
// tier leaves only the 100 tier, 1,000,000 × 100. Gold gives 1600 / 16 = 100. An EUR position of
// 1,000,000 already costs 5000, more than funds of 1000, so the result is 0. A nonzero fourth
// field makes the GBP record closed.
TEST_F(LeverageTest, MaximumVolume)
{
    struct Case {
        const char* name;
        std::vector<PositionView> positions;
        int id;
        double funds;
        double volume;
    } cases[] = {
        {"no positions", {}, EUR, 10000, 2000000},
        {"funds across both tiers", {}, EUR, 6000000, 1100000000},
        {"older position took the lower tier", {{GBP, 1000000000, 1.0, 0, 1.0}}, EUR, 6000000, 100000000},
        {"gold by margin requirement", {}, GOLD, 1600, 100},
        {"funds below the used margin", {{EUR, 1000000, 1.0, 0, 1.0}}, EUR, 1000, 0},
        {"closed records tie up nothing", {{GBP, 1000000000, 1.0, 5, 1.0}}, EUR, 10000, 2000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.positions = c.positions;
        EXPECT_DOUBLE_EQ(c.volume, manager->GetMaxVolume(c.id, c.funds));
    }
}

// With leverage off the default rule prices EUR at 100000 / 100 with 5000 funds and at / 20 with
// 250000. Maximum volume is the free funds times 100, (5000 − 1000) × 100 = 400000, and funds
// below the used 1000 give 0. HasOwnTable follows the leverage flag as well as the table.
TEST_F(LeverageTest, DefaultRuleWhenLeverageIsOffOrThereIsNoTable)
{
    session.leverageOn = false;
    session.open(EUR, 100000, 1.0);
    EXPECT_FALSE(manager->HasOwnTable(EUR));
    EXPECT_DOUBLE_EQ(1000, manager->GetMargin(5000));
    EXPECT_DOUBLE_EQ(5000, manager->GetMargin(250000));
    EXPECT_DOUBLE_EQ(0, manager->GetMaxVolume(EUR, 500)); // funds below used margin
    EXPECT_DOUBLE_EQ(400000, manager->GetMaxVolume(EUR, 5000));

    session.leverageOn = true;
    EXPECT_TRUE(manager->HasOwnTable(EUR));
    EXPECT_FALSE(manager->HasOwnTable(99));
    EXPECT_DOUBLE_EQ(500, manager->GetMargin(5000));
}

// Free margin is funds minus margin, floored at 0: 5000 − 500 = 4500, while funds of 100 against a
// margin of 500 give 0.
TEST_F(LeverageTest, FreeMarginIsNeverNegativeAndNoAccountTiesNothing)
{
    session.open(EUR, 100000, 1.0);
    EXPECT_DOUBLE_EQ(4500, manager->GetFreeMargin(5000));
    EXPECT_DOUBLE_EQ(0, manager->GetFreeMargin(100));

    // Hiding the positions makes the margin 0, so all funds are free.
    session.hasAccount = false;
    EXPECT_DOUBLE_EQ(0, manager->GetMargin(5000));
    EXPECT_DOUBLE_EQ(5000, manager->GetFreeMargin(5000));
    EXPECT_EQ(0.0, manager->Input()->GetInstrumentVolume(EUR));
}

// With conversion on, currency tiers are scaled by a rate. Maximum volume divides by the current
// rate, rounded to four decimals (1.35679 becomes 1.3568). Margin multiplies by the rate stored in
// the position: 100000 × 1.25 / 200 = 625.
TEST_F(LeverageTest, ConversionRatesScaleCurrencyTiers)
{
    session.conversionOn = true;
    // No price yet: the volume cannot be priced and none is granted.
    EXPECT_EQ(0.0, manager->GetMaxVolume(EUR, 10000));

    quote(EUR, 1.35679);
    EXPECT_DOUBLE_EQ(200 * 10000 / 1.3568, manager->GetMaxVolume(EUR, 10000));
    // An open position keeps the rate it was opened at.
    session.open(EUR, 100000, 1.0, 1.25);
    EXPECT_DOUBLE_EQ(1.25, manager->Input()->GetPositionRate(EUR));
    EXPECT_DOUBLE_EQ(1.3568, manager->Input()->GetCurrentRate(EUR));
    EXPECT_DOUBLE_EQ(1000 * 1.25 / 200 * 100, manager->GetMargin(10000));
    // USD-based pairs convert at 1.
    quote(CHF, 0.9);
    EXPECT_DOUBLE_EQ(1.0, manager->Input()->GetPositionRate(CHF));
}

// Without a price list the input answers fixed defaults: EUR reads as a currency with step lot
// 1000, no lot limits and rate 1, even with conversion on.
TEST_F(LeverageTest, InputDefaultsForUnknownInstruments)
{
    GMLeverageInputInterface withoutServer(&session, nullptr);
    EXPECT_TRUE(withoutServer.IsCurrency(EUR));
    EXPECT_EQ(1000, withoutServer.GetStepLot(EUR));
    EXPECT_EQ(0, withoutServer.GetMaxLot(EUR));
    EXPECT_EQ(0, withoutServer.GetMaxLotDeal(EUR));
    session.conversionOn = true;
    EXPECT_EQ(1.0, withoutServer.GetCurrentRate(EUR));

    // GetOpenVolume is 0 because the fixture session has no positions yet.
    const auto& input = *manager->Input();
    EXPECT_FALSE(input.IsCurrency(GOLD));
    EXPECT_EQ(50, input.GetStepLot(SILVER));
    EXPECT_EQ(1000, input.GetMaxLot(GOLD));
    EXPECT_EQ(50000000, input.GetMaxLotDeal(EUR));
    EXPECT_EQ(0.0, input.GetOpenVolume());
}

// Intervals stay sorted by From after each AddInterval, and a second interval with the same From
// is kept beside the first rather than replacing it.
TEST(LeverageInstrument, IntervalsStaySortedAndEqualStartsAreKept)
{
    CLeverageInstrument calculator(1, nullptr);
    EXPECT_TRUE(calculator.IsEmpty());
    calculator.AddInterval({100, 200, 50, 0});
    calculator.AddInterval({0, 100, 200, 0});
    calculator.AddInterval({0, 100, 100, 0});
    ASSERT_EQ(3u, calculator.Intervals().size());
    EXPECT_EQ(0, calculator.Intervals()[0].From);
    EXPECT_EQ(0, calculator.Intervals()[1].From);
    EXPECT_EQ(100, calculator.Intervals()[2].From);
    EXPECT_EQ(1, calculator.GetInstrumentId());
}

// Each tier holds 13 entries. The first 11 catalogue instruments get the tier's leverage and no
// requirement. Silver (id 26) follows with leverage 0 and requirement 27, and gold (id 27) with
// requirement 16. 2147483647 is the largest 32-bit int.
TEST(LeverageTable, GameServerTableHasTheDocumentedTiers)
{
    const auto catalogue = Tamveld::createBuiltInInstrumentList();
    const GMXmlLeverageInitInterface table(catalogue);
    const auto& storage = table.Storage();
    ASSERT_EQ(2u, storage.size());
    const std::pair<double, double> bounds[] = {{0, 5000000}, {5000000, 2147483647}};
    const int leverage[] = {200, 100};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(bounds[t].first, storage[t].RangeOf);
        EXPECT_EQ(bounds[t].second, storage[t].RangeTo);
        ASSERT_EQ(13u, storage[t].Entries.size());
        for (std::size_t i = 0; i < 11; ++i) {
            EXPECT_EQ(catalogue[i]->GetId(), storage[t].Entries[i].InstrId);
            EXPECT_EQ(leverage[t], storage[t].Entries[i].Leverage);
            EXPECT_EQ(0, storage[t].Entries[i].MarginRequirement);
        }
        EXPECT_EQ(26, storage[t].Entries[11].InstrId);
        EXPECT_EQ(0, storage[t].Entries[11].Leverage);
        EXPECT_EQ(27, storage[t].Entries[11].MarginRequirement);
        EXPECT_EQ(27, storage[t].Entries[12].InstrId);
        EXPECT_EQ(16, storage[t].Entries[12].MarginRequirement);
    }

    // The iterator walks the entries tier by tier, so there are 2 × 13 = 26 steps, and step 13 is
    // the first entry of the upper tier.
    int count = 0;
    for (auto it = table.GetIterator(); it->HasCurrent(); it->Next()) {
        if (count == 13) {
            EXPECT_EQ(0, it->GetInstrumentId());
            EXPECT_EQ(5000000, it->GetInterval().From);
            EXPECT_EQ(100, it->GetInterval().Leverage);
        }
        ++count;
    }
    EXPECT_EQ(26, count);

    // Metals get their rows even when the catalogue lacks them.
    const GMXmlLeverageInitInterface empty(Tamveld::InstrumentVector{});
    EXPECT_EQ(2u, empty.Storage()[0].Entries.size());
}

TEST(LeverageTable, DocumentSentToTheClient)
{
    Tamveld::InstrumentVector catalogue = Tamveld::createBuiltInInstrumentList();
    // Erasing [2, 11) leaves ids 0 and 1 and the two metals.
    catalogue.erase(catalogue.begin() + 2, catalogue.begin() + 11); // CHF, EUR, silver, gold
    QDomDocument doc;
    doc.appendChild(doc.createElement("P"));
    Tamveld::DomSettingsElement root(doc.documentElement());
    GMXmlLeverageInitInterface(catalogue).WriteTo(root);

    // Each interval becomes "RangeOf-RangeTo" followed by its entries as
    // InstrId:Leverage:MarginRequirement.
    const QDomElement list = doc.documentElement().firstChildElement("IntervalList");
    QStringList items;
    for (QDomElement interval = list.firstChildElement("IntervalItem"); !interval.isNull();
         interval = interval.nextSiblingElement()) {
        QStringList entries;
        const QDomElement instruments = interval.firstChildElement("InstrumentList");
        for (QDomElement e = instruments.firstChildElement("InstrumentItem"); !e.isNull(); e = e.nextSiblingElement())
            entries << e.attribute("InstrId") + ":" + e.attribute("Leverage") + ":" + e.attribute("MarginRequirement");
        items << interval.attribute("RangeOf") + "-" + interval.attribute("RangeTo") + " " + entries.join(",");
    }
    EXPECT_EQ(QStringList({"0-5000000 0:200:0,1:200:0,26:0:27,27:0:16",
                           "5000000-2147483647 0:100:0,1:100:0,26:0:27,27:0:16"}),
              items);
}

// Two instruments give 4 entries, grouped by instrument. Entries 0 and 1 are instrument 0's tiers,
// 0 to 30,000,000 at 100 and then at 20. Entries 2 and 3 belong to instrument 1, and index 4
// throws std::out_of_range.
TEST(LeverageTable, FixedTableOfHundredAndTwenty)
{
    auto catalogue = Tamveld::createBuiltInInstrumentList();
    catalogue.resize(2);
    const GMLeverageInitInterface table(catalogue);
    ASSERT_EQ(4u, table.GetEntryCount());
    EXPECT_EQ(0, table.GetInstrumentId(0));
    EXPECT_EQ(0, table.GetFrom(0));
    EXPECT_EQ(30000000, table.GetTo(0));
    EXPECT_EQ(100, table.GetLeverage(0));
    EXPECT_EQ(30000000, table.GetFrom(1));
    EXPECT_EQ(2147483647, table.GetTo(1));
    EXPECT_EQ(20, table.GetLeverage(1));
    EXPECT_EQ(1, table.GetInstrumentId(2));
    EXPECT_EQ(0, table.GetMarginRequirement(3));
    EXPECT_THROW(table.GetFrom(4), std::out_of_range);
    EXPECT_THROW(table.GetMarginRequirement(4), std::out_of_range);

    // This manager has no price list; after Fill, instrument 1 has its own table rows and the
    // session's single position is priced from them.
    FakeSession session;
    session.open(1, 100000, 1.0);
    CLeverageManager manager(std::make_shared<GMLeverageInputInterface>(&session, nullptr));
    manager.Fill(table);
    EXPECT_TRUE(manager.HasOwnTable(1));
    EXPECT_DOUBLE_EQ(100000.0 / 100, manager.GetMargin(5000)); // step 1000, rate 1, leverage 100
}
