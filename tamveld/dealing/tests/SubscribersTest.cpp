/*
 * Tests CListSubscruber, which holds one subscriber item per added instrument, found by id or by
 * currency code. A quote is stored through SetQuote, whose handle is the address of one of the
 * list's own items. From the stored price the list derives points, rounded rates and USD
 * conversion rates, including crosses that use another item's price. SubscribeAll and
 * UnsubscribeAll send one record per item to an IQuoteBus and track each item's subscribed state,
 * and the last test checks that concurrent readers only ever get whole quotes.
 */
#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/Subscribers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using ::testing::_;
using ::testing::Invoke;
using ::testing::Return;

namespace {

// The gmock bus; records sent through it are inspected in place, during the call.
class MockQuoteBus : public subs::IQuoteBus {
public:
    MOCK_METHOD(intptr_t, GetRegistrationId, (), (const, override));
    MOCK_METHOD(int, SendToQuotes, (int id, intptr_t first, intptr_t second), (override));
};

// The pointer-sized word at a byte offset of a bus record, read from the raw bytes.
intptr_t recordWordAt(const unsigned char* bytes, std::size_t offset)
{
    intptr_t word = 0;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

// firstWord is nonzero so the byte comparison later covers more than the price field.
coreCalcDpa quoteAt(double price)
{
    coreCalcDpa q{};
    q.firstWord = 7;
    q.value4 = price;
    return q;
}

class SubscriberListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& instrument : Tamveld::createBuiltInInstrumentList())
            list.Add(*instrument);
    }

    // Returns SetQuote's code: 0 when accepted, 1 when refused.
    int quote(const char* code, double price)
    {
        const coreCalcDpa q = quoteAt(price);
        return list.SetQuote(reinterpret_cast<intptr_t>(list.FindByName(code).get()), &q);
    }

    CListSubscruber list;
};

} // namespace

// GetPrice fails and leaves points as they were; every rate is 0 until a price exists, even for a
// USD-based pair.
TEST_F(SubscriberListTest, NothingIsPricedBeforeTheFirstQuote)
{
    double price = -1;
    int points = -1;
    EXPECT_FALSE(list.GetPrice(1, price, points));
    EXPECT_EQ(-1, points);
    EXPECT_EQ(0.0, list.GetConversionRate(1)); // EUR/USD
    EXPECT_EQ(0.0, list.GetConversionRate(0)); // USD/CHF: the price check comes first
    EXPECT_EQ(0.0, list.GetConversionRate(4)); // EUR/JPY through EUR/USD
}

TEST_F(SubscriberListTest, PricesPointsAndConversionRates)
{
    ASSERT_EQ(0, quote("EUR", 1.35679));
    ASSERT_EQ(0, quote("CHF", 0.9));
    ASSERT_EQ(0, quote("JPY", 80.123));
    ASSERT_EQ(0, quote("CAD", 1.25));

    // Points are the price counted in units of its last decimal and rounded: 1.35679 gives 13568,
    // and 80.123 gives 8012.
    double price = 0;
    int points = 0;
    ASSERT_TRUE(list.GetPrice(1, price, points));
    EXPECT_EQ(1.35679, price);
    EXPECT_EQ(13568, points);
    ASSERT_TRUE(list.GetPrice(3, price, points));
    EXPECT_EQ(8012, points);

    struct Case {
        int id;
        double rate;
    } cases[] = {
        {1, 1.3568},       // EUR/USD: rounded to its four decimals
        {0, 1.0},          // USD/CHF: USD is the base
        {3, 1.0},          // USD/JPY
        {4, 1.3568},       // EUR/JPY: EUR/USD's price
        {14, 1.0 / 0.9},   // CHF/JPY: 1 / USD/CHF
        {21, 1.0 / 1.25},  // CAD/JPY: 1 / USD/CAD
        {5, 1.3568},       // EUR/CHF: EUR/USD's price
        {99, 1.0},         // unknown instrument
        {2, 0.0},          // GBP/USD has no quote yet
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.rate, list.GetConversionRate(c.id)) << c.id;
}

// GetRate(true) inverts a USD-based pair's rounded price, 1 / 0.9124, while false gives 1; a zero
// price yields 0 rather than a division by zero.
TEST_F(SubscriberListTest, ItemRates)
{
    quote("EUR", 1.35679);
    quote("CHF", 0.91237);
    const auto eur = list.FindSubscriber(1);
    const auto chf = list.FindSubscriber(0);
    EXPECT_DOUBLE_EQ(1.3568, eur->GetRate(true));
    EXPECT_DOUBLE_EQ(1.3568, eur->GetRate(false));
    EXPECT_DOUBLE_EQ(1.0 / 0.9124, chf->GetRate(true));
    EXPECT_DOUBLE_EQ(1.0, chf->GetRate(false));
    quote("CHF", 0.0);
    EXPECT_EQ(0.0, chf->GetRate(true));
}

// SetQuote accepts only the addresses of this list's own items, so an item of another list, 0 or
// an arbitrary number are all refused with 1. A null or NaN quote is refused too, and none of
// these leaves a price.
TEST_F(SubscriberListTest, QuotesThatAreNotOursChangeNothing)
{
    const coreCalcDpa q = quoteAt(1.5);
    const coreCalcDpa nan = quoteAt(std::nan(""));
    CListSubscruber other;
    other.Add(*list.FindInstrument(1));
    const intptr_t eur = reinterpret_cast<intptr_t>(list.FindSubscriber(1).get());

    EXPECT_EQ(1, list.SetQuote(reinterpret_cast<intptr_t>(other.FindSubscriber(1).get()), &q));
    EXPECT_EQ(1, list.SetQuote(0, &q));
    EXPECT_EQ(1, list.SetQuote(0x1234, &q)); // never dereferenced
    EXPECT_EQ(1, list.SetQuote(eur, nullptr));
    EXPECT_EQ(1, list.SetQuote(eur, &nan));
    EXPECT_FALSE(list.FindSubscriber(1)->HasPrice());

    // An accepted quote is stored byte for byte.
    EXPECT_EQ(0, list.SetQuote(eur, &q));
    const coreCalcDpa stored = list.FindSubscriber(1)->GetQuote();
    EXPECT_EQ(0, std::memcmp(&q, &stored, sizeof q));
}

TEST_F(SubscriberListTest, SubscribesOnceAndUnsubscribesWithSwappedRecords)
{
    MockQuoteBus bus;
    // An identity above 2^32 must reach the quotes component whole: the record is 16 bytes,
    // identity at byte 0 and subscriber at byte 8.
    const intptr_t identity = (intptr_t(0x1234) << 32) | 0x5678;
    EXPECT_CALL(bus, GetRegistrationId()).WillRepeatedly(Return(identity));
    std::vector<const subs::CSubscriberItem*> subscribed;
    // Every subscribe record carries the bus identity and an item's address, and the descriptor's
    // first byte matches the first character of the instrument's code.
    EXPECT_CALL(bus, SendToQuotes(MSG_SUBSCRIBE_QUOTES, _, _))
        .Times(13)
        .WillRepeatedly(Invoke([&](int, intptr_t first, intptr_t second) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(first);
            EXPECT_EQ(identity, recordWordAt(bytes, 0));
            const auto* item = reinterpret_cast<const subs::CSubscriberItem*>(recordWordAt(bytes, 8));
            subscribed.push_back(item);
            const char* descriptor = reinterpret_cast<const char*>(second);
            EXPECT_EQ('I', descriptor[765]);
            EXPECT_EQ(item->GetInstrument()->GetValCode().at(0).unicode(), static_cast<unsigned char>(descriptor[0]));
            return 0;
        }));
    // The second call sends nothing, so there are 13 subscribes in all, one per built-in
    // instrument, in id order from 0 to 27.
    list.SubscribeAll(bus);
    list.SubscribeAll(bus);
    ASSERT_EQ(13u, subscribed.size());
    EXPECT_EQ(list.FindSubscriber(0).get(), subscribed.front());
    EXPECT_EQ(list.FindSubscriber(27).get(), subscribed.back());
    // A 4022 carrying a subscriber handed out above is accepted.
    const coreCalcDpa q = quoteAt(1.2);
    EXPECT_EQ(0, list.SetQuote(reinterpret_cast<intptr_t>(subscribed[1]), &q));

    std::vector<const subs::CSubscriberItem*> unsubscribed;
    // Unsubscribing swaps the arguments: the descriptor comes first and the record second.
    EXPECT_CALL(bus, SendToQuotes(MSG_UNSUBSCRIBE_QUOTES, _, _))
        .Times(13)
        .WillRepeatedly(Invoke([&](int, intptr_t first, intptr_t second) {
            EXPECT_EQ('I', reinterpret_cast<const char*>(first)[765]);
            const auto* bytes = reinterpret_cast<const unsigned char*>(second);
            EXPECT_EQ(identity, recordWordAt(bytes, 0));
            unsubscribed.push_back(reinterpret_cast<const subs::CSubscriberItem*>(recordWordAt(bytes, 8)));
            // Even a failing send leaves the item unsubscribed and without a price, as the checks
            // after the calls show.
            return -1;
        }));
    list.UnsubscribeAll(bus);
    list.UnsubscribeAll(bus); // sends nothing for items already unsubscribed
    EXPECT_EQ(subscribed, unsubscribed);
    EXPECT_FALSE(list.FindSubscriber(1)->HasPrice());
    EXPECT_EQ(0, list.FindSubscriber(1)->IsSubscribed());
}

// getPrecis throws for an unknown id, while lookups by id or name return null; names match
// case-sensitively.
TEST_F(SubscriberListTest, LookupsAndPrecision)
{
    EXPECT_EQ(2, list.getPrecis(27));
    EXPECT_EQ(4, list.getPrecis(1));
    try {
        list.getPrecis(99);
        FAIL() << "no exception";
    } catch (const ServDealingException& e) {
        EXPECT_STREQ("Error instr in <CListSubscruber::getPrecis>", e.what());
    }
    EXPECT_EQ(nullptr, list.FindSubscriber(99));
    EXPECT_EQ(nullptr, list.FindByName("eur"));
    EXPECT_EQ(nullptr, list.FindInstrument(99));
    QString first, second;
    EXPECT_FALSE(list.GetCurrencyPair(99, first, second));
    ASSERT_TRUE(list.GetCurrencyPair(4, first, second));
    EXPECT_EQ("EUR", first);
    EXPECT_EQ("JPY", second);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 8, 9, 11, 14, 21, 26, 27}), list.GetInstrumentIds());

    // Filling with 0x7F first makes untouched bytes visible: the record starts with the code,
    // padded with NULs to 14 bytes.
    char info[25];
    std::memset(info, 0x7F, sizeof info);
    list.FindSubscriber(0)->FillInfoRecord(info);
    EXPECT_EQ(0, std::memcmp(info, "CHF\0\0\0\0\0\0\0\0\0\0\0", 14));
}

// EUR/JPY's rate comes from the EUR item's price, so without that item its own quote gives no
// rate.
TEST(SubscriberList, CrossWithoutItsBaseCurrencyHasNoRate)
{
    CListSubscruber list;
    for (const auto& instrument : Tamveld::createBuiltInInstrumentList()) {
        if (instrument->GetValCode() != "EUR")
            list.Add(*instrument);
    }
    const coreCalcDpa q = quoteAt(110.0);
    list.SetQuote(reinterpret_cast<intptr_t>(list.FindSubscriber(4).get()), &q);
    EXPECT_EQ(0.0, list.GetConversionRate(4));
}

// The writer stores records whose five values are all equal, alternating two prices, so a reader
// that sees differing values has caught a record mid-write; each GetQuote must return a whole
// record from one SetQuote.
TEST(SubscriberList, ReadersNeverSeeHalfAQuote)
{
    CListSubscruber list;
    list.Add(*Tamveld::createBuiltInInstrumentList()[1]);
    const intptr_t item = reinterpret_cast<intptr_t>(list.FindSubscriber(1).get());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            coreCalcDpa q{};
            q.value1 = q.value2 = q.value3 = q.value4 = q.value5 = (i % 2) ? 1.25 : 2.5;
            list.SetQuote(item, &q);
        }
    });
    int torn = 0;
    for (int i = 0; i < 20000; ++i) {
        const coreCalcDpa q = list.FindSubscriber(1)->GetQuote();
        if (q.value1 != q.value4 || q.value4 != q.value5)
            ++torn;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(0, torn);
}
