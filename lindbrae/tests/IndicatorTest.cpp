// The news indicator's reading of a news data block: big timeframes by trader level and what a
// viewer's cursor hands out bar by bar, never beyond the bar array.
#include "TestSupport.h"

#include "lindbrae/indicators/NewsIndicators.h"
#include "lindbrae/model/NewsListModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using Lindbrae::NewsDataBlock;

namespace {

// A bar array of exactly count bars on the heap (AddressSanitizer sees any read past it).
struct Bars {
    // The bytes start zeroed, so every bar's record count reads 0 and unwritten records read as
    // zero bytes; the buffer is exactly count times NEWS_BAR_SIZE long, with no slack after the
    // last bar.
    explicit Bars(int count) : bytes(size_t(count) * Lindbrae::NEWS_BAR_SIZE, 0), count(count) {}
    void SetCount(int bar, int32_t n)
    {
        // The count is copied in as four raw bytes at the bar's NEWS_BAR_COUNT offset, and memcpy
        // puts no alignment demand on that offset.
        std::memcpy(bytes.data() + size_t(bar) * Lindbrae::NEWS_BAR_SIZE + Lindbrae::NEWS_BAR_COUNT, &n, 4);
    }
    // Record i of a bar, when it fits.
    void SetRecord(int bar, int i, const TNewsTitleData& record)
    {
        // Record i of a bar starts at NEWS_BAR_RECORDS inside that bar. A large i runs on into the
        // bytes of the following bars, which is how Bars(3) holds three records of bar 0.
        const size_t offset = size_t(bar) * Lindbrae::NEWS_BAR_SIZE + Lindbrae::NEWS_BAR_RECORDS + size_t(i) * sizeof(TNewsTitleData);
        // A fatal gtest assertion in a void helper returns only from SetRecord, so a record that
        // would end past the buffer is not written and the test carries on marked as failed.
        ASSERT_LE(offset + sizeof(record), bytes.size());
        std::memcpy(bytes.data() + offset, &record, sizeof(record));
    }
    std::vector<char> bytes;
    int count;
};

// Each test starts from a zeroed block with unit 'I' and length 60, an indicator bound to that
// block, and level 1. TearDown sets level 1 again because the level lives in the module from
// testModule, which outlives every test.
class IndicatorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ensureApplication();
        std::memset(&block, 0, sizeof(block));
        block.periodUnit = 'I';
        block.periodLength = 60;
        indicator = std::make_unique<Components::NewsIndicator>(testModule());
        // The indicator keeps the block's address, so the tests can change block fields later
        // without calling SetData again.
        indicator->SetData(&block);
        SetLevel(1);
    }
    void TearDown() override { SetLevel(1); }

    static void SetLevel(int level) { testModule().GetLevelsManager()->SetLevel(level); }

    // Only the address and the count go into the block, so the Bars object must stay alive through
    // every CollectNews call that reads it.
    void Use(Bars& bars)
    {
        block.bars = reinterpret_cast<intptr_t>(bars.bytes.data());
        block.barCount = bars.count;
    }

    // The groups are flattened in order, group by group and then record by record, so comparing
    // the result checks both which records came out and in what order.
    static std::vector<int> Ids(const std::vector<Components::NewsGroup>& groups)
    {
        std::vector<int> ids;
        for (const auto& group : groups)
            for (const auto& record : group.records)
                ids.push_back(record.id);
        return ids;
    }

    NewsDataBlock block;
    std::unique_ptr<Components::NewsIndicator> indicator;
};

// The table expects 'I' with length 180 to be big at levels 1 and 3 but not at 4 or 5, 'I' with 60
// never to be big, 'D', 'W', 'M' and 'Y' to be big at the levels tried, and 'H' with 180 not to be
// big. An indicator that has no block answers false.
TEST_F(IndicatorTest, BigTimeframeByUnitLengthAndLevel)
{
    struct Case {
        char unit;
        int32_t length;
        int level;
        bool big;
    };
    const Case cases[] = {
        {'I', 180, 1, true},  {'I', 180, 3, true},  {'I', 180, 4, false}, {'I', 180, 5, false},
        {'I', 60, 1, false},  {'I', 60, 5, false},  {'D', 1, 1, true},    {'D', 1, 5, true},
        {'W', 1, 4, true},    {'M', 1, 5, true},    {'Y', 1, 2, true},    {'H', 180, 1, false},
    };
    for (const Case& c : cases) {
        block.periodUnit = c.unit;
        block.periodLength = c.length;
        SetLevel(c.level);
        EXPECT_EQ(indicator->IsBigTimeframe(), c.big) << c.unit << c.length << " level " << c.level;
    }
    Components::NewsIndicator empty(testModule());
    EXPECT_FALSE(empty.IsBigTimeframe());
}

// At these levels a big timeframe gives one group at time 0 that holds only the special record.
// The raw offsets are those RecordLayoutTest checks: time at 0, id at 8 (here -1) and the special
// flag at 2570.
TEST_F(IndicatorTest, BigTimeframeGivesTheSpecialRecordOfTheLevel)
{
    block.periodUnit = 'D';
    for (int level : {3, 4}) {
        SetLevel(level);
        NewsReadCursor cursor {55, 2};
        const auto groups = indicator->CollectNews(cursor);
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(groups[0].records.size(), 1u);
        const TNewsTitleData& special = groups[0].records[0];
        EXPECT_EQ(groups[0].time, 0);
        EXPECT_EQ(rawAt<int32_t>(&special, 8), -1);
        EXPECT_EQ(rawAt<uint8_t>(&special, 2570), 1);
        EXPECT_EQ(rawAt<uint8_t>(&special, 2571), 0);
        EXPECT_EQ(rawAt<int64_t>(&special, 0), 0);
        // Level 3 or below expects the month wording and level 4 expects the hours wording.
        EXPECT_TRUE(Lindbrae::newsText(special).contains(QLatin1String(level <= 3 ? "\"For one month\"" : "\"3 hours\"")));
        EXPECT_EQ(cursor.barTime, 55); // the cursor is not moved
        EXPECT_EQ(cursor.count, 2);
    }
}

// The cursor keeps the last bar time and how many of that bar's records it has handed out. Trace:
// two records at 500 give ids 1 and 2 and a cursor of {500, 2}. An unchanged bar then gives
// nothing. Raising the count to 3 gives only id 3, and the cursor count becomes 3.
TEST_F(IndicatorTest, AGrowingBarHandsOutOnlyItsNewRecords)
{
    Bars bars(3); // room for three records of bar 0
    bars.SetRecord(0, 0, makeNews(1, 500, QStringLiteral("a")));
    bars.SetRecord(0, 1, makeNews(2, 500, QStringLiteral("b")));
    bars.SetCount(0, 2);
    Use(bars);
    NewsReadCursor cursor;
    EXPECT_EQ(Ids(indicator->CollectNews(cursor)), (std::vector<int> {1, 2}));
    EXPECT_EQ(cursor.barTime, 500);
    EXPECT_EQ(cursor.count, 2);

    // Unchanged data: nothing more.
    EXPECT_TRUE(Ids(indicator->CollectNews(cursor)).empty());

    bars.SetRecord(0, 2, makeNews(3, 500, QStringLiteral("c")));
    bars.SetCount(0, 3);
    EXPECT_EQ(Ids(indicator->CollectNews(cursor)), (std::vector<int> {3}));
    EXPECT_EQ(cursor.count, 3);
}

TEST_F(IndicatorTest, BarsOlderThanTheCursorAreSkipped)
{
    Bars bars(2);
    bars.SetRecord(0, 0, makeNews(1, 100, QStringLiteral("old")));
    bars.SetCount(0, 1);
    bars.SetRecord(1, 0, makeNews(2, 300, QStringLiteral("new")));
    bars.SetCount(1, 1);
    Use(bars);
    // The cursor {300, 0} means bar time 300 with nothing read yet. The bar at 100 is older and is
    // skipped, and the bar at 300 gives its one record in a group stamped with the bar's time.
    NewsReadCursor cursor {300, 0};
    const auto groups = indicator->CollectNews(cursor);
    EXPECT_EQ(Ids(groups), (std::vector<int> {2}));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].time, 300);
}

// A claimed count larger than what the array holds gives only the records that end inside the
// array. For {1, 5, 1} one bar fits one record, so one id comes out. For {2, INT32_MAX, 2} the
// huge count still gives two. Under AddressSanitizer any read past the buffer would stop the test.
TEST_F(IndicatorTest, RecordCountsPastTheArrayReadNothingBeyondIt)
{
    struct Case {
        int bars;
        int32_t claimed;
        size_t readable;
    };
    // One bar holds one whole record; three bars hold three records of the first bar.
    const Case cases[] = {{1, 5, 1}, {1, 1000000, 1}, {3, 4, 3}, {2, INT32_MAX, 2}};
    for (const Case& c : cases) {
        Bars bars(c.bars);
        for (int i = 0; size_t(i) < c.readable; ++i)
            bars.SetRecord(0, i, makeNews(10 + i, 700, QString()));
        bars.SetCount(0, c.claimed);
        Use(bars);
        NewsReadCursor cursor;
        EXPECT_EQ(Ids(indicator->CollectNews(cursor)).size(), c.readable) << c.bars << " bars, " << c.claimed;
    }
}

// A default cursor over a block with no bar array gives nothing, and so does an indicator that
// never got a block.
TEST_F(IndicatorTest, NoArrayOrNoBlockGivesNothing)
{
    NewsReadCursor cursor;
    EXPECT_TRUE(indicator->CollectNews(cursor).empty());
    Components::NewsIndicator empty(testModule());
    EXPECT_TRUE(empty.CollectNews(cursor).empty());
}

} // namespace
