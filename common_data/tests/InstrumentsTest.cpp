// Instruments in a module: quote direction, quote subscriptions, the storage's answers, the volume
// list and link opening.
#include "common_data/Instruments.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Tests cover instruments, their storage and the volume list. A fake bus records every message
// sent through a bare module, which lets the tests count quote subscriptions and read back the
// record a storage sends when it adds an instrument. Quote tests write prices straight into byte
// 32 of the quote structure and watch the reported direction. The storage tests check that names
// are de-duplicated, that quote changes are routed by the word taken from that record, and that
// removal leads to an unsubscription. The last tests run `makeVolumeList` over a table of expected
// lists, near the limits of `int64_t`, and against its entry cap.
struct Sent {
    int id;
    intptr_t first;
    intptr_t second;
};
// Holds every bus message except the component lookup, in the order sent. Each test phase clears
// it before it counts.
std::vector<Sent> g_sent;

// Answers the component lookup by filling in one handle, so that lookups through this bus find
// something. Every other message is recorded and answered with 0.
int bus(intptr_t target, int id, intptr_t first, intptr_t second)
{
    if (id == MSG_FIND_COMPONENTS) {
        auto* query = reinterpret_cast<ComponentQuery*>(first);
        query->handles[0] = 0x600;
        query->count = 1;
        return 0;
    }
    g_sent.push_back({id, first, second});
    return 0;
}

// A module with empty overrides. It only carries the bus attachment and the identity for the
// storage and subscription tests.
class Module : public CModule {
public:
    void FillModuleInfo() override {}
    void CreateServices(bool) override {}
    int ProcessMessage(intptr_t, int, FX_WPARAM, FX_LPARAM) override { return 0; }
};

// Keeps a dealing record and a descriptor in memory. The symbol fills both the record's symbol and
// the descriptor's name, and the id is cut to `uint8_t`. Both getters copy into the caller's
// buffer and return that buffer.
class Info : public Common::InstrumentInfo {
public:
    Info(const char* symbol, int id)
    {
        copyCString(record.symbol, sizeof(record.symbol), symbol);
        record.id = uint8_t(id);
        record.enabled = 1;
        copyQStringToUtf16Bounded(descriptor.name, 255, QString::fromLatin1(symbol));
    }
    int GetId() const override { return record.id; }
    DealingRecord* GetDealingRecord(DealingRecord* b) const override { return &(*b = record); }
    DataDescriptor* GetDescriptor(DataDescriptor* b) const override { return &(*b = descriptor); }
    DealingRecord record {};
    DataDescriptor descriptor {};
};

// Builds an inclusive range, so `decade(10, 10, 90)` gives the nine values 10, 20, …, 90.
std::vector<int64_t> decade(int64_t from, int64_t step, int64_t to)
{
    std::vector<int64_t> list;
    for (int64_t v = from; v <= to; v += step)
        list.push_back(v);
    return list;
}

} // namespace

TEST(Instruments, QuoteDirectionFollowsTheDoubleAtByte32)
{
    Info info("EURUSD", 1);
    Common::DealingInstrument instrument(1, nullptr, info.record, info.descriptor);
    std::vector<int> directions;
    QObject::connect(&instrument, &Common::CommonInstrument::QuoteChanged,
                     [&](coreCalcDpa, Common::CommonInstrument::QuoteDirection d) { directions.push_back(int(d)); });
    // Expected directions trace as follows: the first quote gives 0, 1.0 to 2.0 gives 1, 2.0 to
    // 1.5 gives 2, and an unchanged 1.5 gives 0 again.
    for (double price : {1.0, 2.0, 1.5, 1.5}) {
        coreCalcDpa quote {};
        // Places the price at byte offset 32 of the quote, whatever field sits there, because that
        // is the value the direction is taken from.
        std::memcpy(reinterpret_cast<char*>(&quote) + 32, &price, sizeof price);
        instrument.SetQuote(quote);
    }
    EXPECT_EQ(directions, (std::vector<int> {0, 1, 2, 0}));
    EXPECT_EQ(instrument.GetName(), QStringLiteral("EURUSD"));
}

TEST(Instruments, BaseTypeComparesTheQuoteCurrencyExactly)
{
    struct Quoted : Common::DealingInstrument {
        using DealingInstrument::DealingInstrument;
        // Calls the base class's `GetInstrumentType` by name, which skips any override in
        // `DealingInstrument`.
        int BaseType() const { return CommonInstrument::GetInstrumentType(); }
    };
    // "Brent" gives 4 but "brent" gives 1, so the match on the quote currency is case-sensitive.
    for (auto [currency, type] : std::vector<std::pair<const char*, int>> {{"Brent", 4}, {"brent", 1}, {"XAU", 4}, {"USD", 1}}) {
        Info info("X", 1);
        copyQStringToUtf16Bounded(info.record.quoteCurrency, 255, QString::fromLatin1(currency));
        EXPECT_EQ(Quoted(1, nullptr, info.record, info.descriptor).BaseType(), type) << currency;
    }
}

TEST(Instruments, SubscriptionsAndTheStorageAnswers)
{
    g_sent.clear();
    Module module;
    module.Attach(&bus, 0x100, 0x1);
    // Packs 5 into the high 32 bits of the identity and 7 into the low 32 bits.
    module.SetIdentity((intptr_t(5) << 32) | 7);
    Info info("EURUSD", 4);
    Common::DealingInstrument instrument(4, &module, info.record, info.descriptor);
    instrument.AddQuoteSubscriber();
    instrument.AddQuoteSubscriber();
    // With one holder still left, this removal sends nothing, so the count stays at 2. Only the
    // removal of the last holder sends the unsubscription.
    instrument.RemoveQuoteSubscriber();
    ASSERT_EQ(g_sent.size(), 2u);
    instrument.RemoveQuoteSubscriber();
    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0].id, MSG_SUBSCRIBE_QUOTES);
    EXPECT_EQ(g_sent[2].id, MSG_UNSUBSCRIBE_QUOTES);

    g_sent.clear();
    std::vector<std::pair<int, Common::InstrumentPtr>> added;
    // The callback receives only the pairs that were actually added.
    Common::InstrumentsStorage storage(module, [&](const std::vector<std::pair<int, Common::InstrumentPtr>>& pairs) { added = pairs; });
    Info eur("EURUSD", 1), usd("USDJPY", 2), again("EURUSD", 3);
    // The third pair repeats the name EURUSD under a new id, so only the keys 5 and 6 are expected
    // to come through.
    Common::InstrumentPairs pairs {{5, &eur}, {6, &usd}, {7, &again}};
    storage.OnAdded(pairs);
    ASSERT_EQ(added.size(), 2u); // the second EURUSD is skipped
    EXPECT_EQ(added[0].first, 5);
    EXPECT_EQ(added[1].first, 6);
    EXPECT_EQ(storage.FindByName(QStringLiteral("USDJPY"))->GetId(), 2);
    EXPECT_FALSE(storage.FindByName(QStringLiteral("GBPUSD")));

    // 4022: the word from the instrument's own 4006 record, never an id or an address.
    ASSERT_EQ(g_sent.size(), 2u);
    intptr_t word = 0;
    // Reads the 8 bytes at offset 8 of the record that the second sent message points to. That
    // record must still be alive at this point.
    std::memcpy(&word, reinterpret_cast<const char*>(g_sent[1].first) + 8, 8);
    coreCalcDpa quote {};
    quote.value4 = 110.5;
    // Neither the instrument's id nor its address is the routing word, so each of these returns 1
    // and the quote is not applied.
    EXPECT_EQ(storage.HandleMessage(MSG_QUOTE_CHANGED, 2, reinterpret_cast<intptr_t>(&quote)), 1);
    EXPECT_EQ(storage.HandleMessage(MSG_QUOTE_CHANGED, reinterpret_cast<intptr_t>(added[1].second.get()), reinterpret_cast<intptr_t>(&quote)), 1);
    // The right word with a null quote also returns 1 and leaves the instrument without a quote.
    EXPECT_EQ(storage.HandleMessage(MSG_QUOTE_CHANGED, word, 0), 1);
    EXPECT_FALSE(added[1].second->HasQuote());
    // Only the right word together with a quote returns 0. The quote then lands on USDJPY alone,
    // and EURUSD stays empty.
    EXPECT_EQ(storage.HandleMessage(MSG_QUOTE_CHANGED, word, reinterpret_cast<intptr_t>(&quote)), 0);
    EXPECT_DOUBLE_EQ(added[1].second->GetQuote().value4, 110.5);
    EXPECT_FALSE(added[0].second->HasQuote());

    // Removal by id; the unsubscription follows when the last holder lets go.
    g_sent.clear();
    // The pair's key is 0 here; the storage matches by the id in the info.
    Common::InstrumentPairs gone {{0, &usd}};
    storage.OnRemoved(gone);
    EXPECT_FALSE(storage.FindByName(QStringLiteral("USDJPY")));
    EXPECT_TRUE(g_sent.empty()); // `added` still holds it
    // Dropping the last shared reference is what sends the unsubscription.
    added.clear();
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].id, MSG_UNSUBSCRIBE_QUOTES);
}

TEST(VolumeList, Table)
{
    struct Row {
        int64_t minimum, maximum, step;
        std::vector<int64_t> expected;
    };
    std::vector<int64_t> thousands;
    // Each decade from 1000 up to 1,000,000 gives nine values in steps of that decade's base, and
    // 10,000,000 closes the list. So the step grows tenfold at every power of ten.
    for (int64_t base = 1000, step = 1000; base <= 1000000; base *= 10, step *= 10)
        for (int64_t v = base; v < base * 10; v += step)
            thousands.push_back(v);
    thousands.push_back(10000000);
    std::vector<int64_t> ones = decade(1, 1, 9);
    for (auto part : {decade(10, 10, 90), decade(100, 100, 900)})
        ones.insert(ones.end(), part.begin(), part.end());
    ones.push_back(1000);
    std::vector<int64_t> fifties = decade(50, 50, 450);
    for (auto part : {decade(500, 500, 4500), decade(5000, 5000, 45000)})
        fifties.insert(fifties.end(), part.begin(), part.end());
    fifties.push_back(50000);
    // A minimum and maximum one step apart give just the two. A zero or negative minimum or step,
    // or a minimum above the maximum, gives an empty list. An equal minimum and maximum give one
    // entry.
    const std::vector<Row> rows = {
        {1000, 10000000, 1000, thousands},
        {1, 1000, 1, ones},
        {50, 50000, 50, fifties},
        {5, 15, 10, {5, 15}},
        {0, 100, 10, {}},
        {10, 100, 0, {}},
        {-10, 100, 10, {}},
        {10, 100, -1, {}},
        {100, 10, 10, {}},
        {7, 7, 1, {7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.minimum) + " " + std::to_string(row.maximum) + " " + std::to_string(row.step));
        EXPECT_EQ(makeVolumeList(row.minimum, row.maximum, row.step), row.expected);
    }
}

TEST(VolumeList, HugeMaximumEndsAtOnceWithoutOverflow)
{
    const int64_t top = std::numeric_limits<int64_t>::max();
    const auto start = std::chrono::steady_clock::now();
    // These cases start from 1, from five below the top and from half the top with a third of it
    // as the step. Each must end on the top exactly once, in order and with fewer than 1000
    // entries.
    for (auto [minimum, step] : std::vector<std::pair<int64_t, int64_t>> {{1, 1}, {top - 5, 1}, {top / 2, top / 3}}) {
        const std::vector<int64_t> list = makeVolumeList(minimum, top, step);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.back(), top);
        EXPECT_EQ(std::count(list.begin(), list.end(), top), 1);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        EXPECT_LT(list.size(), 1000u);
    }
    // Bounds the time for all three cases together, so the list cannot grow one step at a time up
    // to the top.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(VolumeList, ALongListEndsAtTheCapWithTheMaximumLast)
{
    struct Row {
        int64_t minimum, maximum, step;
        size_t size;
    };
    // Nine million steps of one; steps that fill exactly the cap; thirteen decades well under it.
    for (const Row& row : {Row {1000000, 10000000, 1, MAX_VOLUME_ENTRIES}, Row {1000, 1999, 1, MAX_VOLUME_ENTRIES},
                           Row {1, 1000000000000LL, 1, 109}}) {
        SCOPED_TRACE(std::to_string(row.minimum) + " " + std::to_string(row.maximum) + " " + std::to_string(row.step));
        const std::vector<int64_t> list = makeVolumeList(row.minimum, row.maximum, row.step);
        ASSERT_EQ(list.size(), row.size);
        EXPECT_EQ(list.front(), row.minimum);
        EXPECT_EQ(list.back(), row.maximum);
        EXPECT_EQ(std::count(list.begin(), list.end(), row.maximum), 1);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        if (row.size == MAX_VOLUME_ENTRIES) {
            // In a capped list, the entries advance by single steps up to the second-to-last slot,
            // and the maximum takes the last slot.
            EXPECT_EQ(list[MAX_VOLUME_ENTRIES - 2], row.minimum + int64_t(MAX_VOLUME_ENTRIES) - 2);
        }
    }
}
