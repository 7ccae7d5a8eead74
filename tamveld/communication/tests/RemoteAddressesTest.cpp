// Address rotation with a fake lookup and injected draws (all addresses on 127.0.0.0/8).
#include "tamveld/communication/RemoteAddresses.h"

#include "common_data/tests/support/LoopbackServers.h"

#include <gtest/gtest.h>

#include <deque>

using namespace Communication;
using loopback::FakeHostLookup;

namespace {

// Hands IpShuffler a fixed sequence of draws and records the bound n of every request. A test can
// then check both the resulting order and how many draws the shuffle took.
class ScriptedRandomizer : public IpRandomizer {
public:
    explicit ScriptedRandomizer(std::deque<int> draws = {}) : m_draws(std::move(draws)) {}
    int NextIndex(int n) override
    {
        asked.push_back(n);
        // Once the script runs out, every draw is 0. A default-constructed instance therefore
        // always draws 0, and other tests rely on that to keep the resolver's order.
        if (m_draws.empty())
            return 0;
        const int value = m_draws.front();
        m_draws.pop_front();
        return value;
    }
    std::vector<int> asked;
    // True when every scripted draw was consumed, so a shuffle that draws fewer times than
    // scripted is caught.
    bool Used() const { return m_draws.empty(); }

private:
    std::deque<int> m_draws;
};

std::vector<std::string> hosts(const std::vector<RemoteAddress>& list)
{
    std::vector<std::string> out;
    for (const RemoteAddress& address : list)
        out.push_back(address.GetHost().toStdString());
    return out;
}

// All entries get port 1059, so only the host text differs between them.
std::vector<RemoteAddress> addresses(std::initializer_list<const char*> texts)
{
    std::vector<RemoteAddress> out;
    for (const char* text : texts)
        out.emplace_back(QString::fromLatin1(text), 1059);
    return out;
}

} // namespace

// In the second case group a comes out as a2 a3 a1. Interleaving gives a2 b1 a3 a1, and rotation 3
// starts at the fourth entry, giving a1 a2 b1 a3. In the first case the same steps give a3 b1 a1
// a2 with rotation 0. In asked, group a's bounds shrink 3, 2, 1 as members are taken, group b asks
// 1, and the final 4 picks the rotation over the whole list.
TEST(Rotation, ThreeInOneNetworkAndOneInAnotherInterleave)
{
    // a1 a2 a3 in 127.0.1.x, b1 in 127.0.2.x.
    struct Case {
        std::deque<int> draws;
        std::vector<std::string> order;
        std::vector<int> asked;
    };
    const Case cases[] = {
        // Group a: the first draw 0 is drawn again (2: a3), then 0 (a1), 0 (a2); group b: 0; rotation 0.
        {{0, 2, 0, 0, 0, 0}, {"127.0.1.3", "127.0.2.1", "127.0.1.1", "127.0.1.2"}, {3, 3, 2, 1, 1, 4}},
        // Group a: 1 (a2), 1 (a3), 0 (a1); group b: 0; rotation 3.
        {{1, 1, 0, 0, 3}, {"127.0.1.1", "127.0.1.2", "127.0.2.1", "127.0.1.3"}, {3, 2, 1, 1, 4}},
    };
    // Each case starts from a fresh list and randomizer, so draws from one case cannot leak into
    // the next.
    for (const Case& c : cases) {
        std::vector<RemoteAddress> list = addresses({"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.2.1"});
        ScriptedRandomizer randomizer(c.draws);
        IpShuffler::ShuffleBySubnet(list, randomizer);
        EXPECT_EQ(hosts(list), c.order);
        EXPECT_EQ(randomizer.asked, c.asked);
        EXPECT_TRUE(randomizer.Used());
    }
}

TEST(Rotation, OneSeedGivesOneOrderTwice)
{
    std::vector<std::string> orders[2];
    for (auto& order : orders) {
        std::vector<RemoteAddress> list = addresses({"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4", "127.0.2.1",
                                                     "127.0.2.2", "127.0.3.1", "127.0.3.2"});
        // Two randomizers seeded alike must give the same order. The sort and unique checks below
        // confirm the shuffle only reorders the eight hosts, dropping or duplicating none.
        IpRandomizer randomizer(77);
        IpShuffler::ShuffleBySubnet(list, randomizer);
        order = hosts(list);
    }
    EXPECT_EQ(orders[0], orders[1]);
    std::vector<std::string> sorted = orders[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.size(), 8u);
}

TEST(Rotation, ShufflerResolvesOnceAndWalksItsList)
{
    FakeHostLookup lookup;
    lookup.Add("three.test", {"127.0.1.1", "127.0.1.2", "127.0.1.3"});
    // IsEmpty is true before the first NextAddress, because resolution happens on that first call;
    // Asked having size 1 below confirms it.
    IpShuffler shuffler(RemoteAddress("three.test", 1059), 0, nullptr, std::make_shared<ScriptedRandomizer>());
    EXPECT_TRUE(shuffler.IsEmpty());
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        const RemoteAddress next = shuffler.NextAddress();
        EXPECT_EQ(next.GetPort(), 1059);
        EXPECT_TRUE(next.HasIpAddress());
        seen.push_back(next.GetHost().toStdString());
    }
    // Draws of 0 keep the resolver's order; the rotation starts again at the first address.
    const std::vector<std::string> expected = {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.1",
                                               "127.0.1.2", "127.0.1.3", "127.0.1.1"};
    EXPECT_EQ(seen, expected);
    // Seven calls but only one lookup: the resolved list is reused as the rotation wraps around.
    EXPECT_EQ(lookup.Asked().size(), 1u);
    // The seventh call wrapped back to the first address, so the shuffler does not report itself
    // exhausted.
    EXPECT_FALSE(shuffler.IsExhausted());
    QStringList listed;
    // One entry is appended per resolved address, three here.
    shuffler.AppendHosts(listed);
    EXPECT_EQ(listed.size(), 3);

    shuffler.SetAddress(RemoteAddress("three.test", 1060)); // empties: the next call resolves again
    EXPECT_TRUE(shuffler.IsEmpty());
    EXPECT_EQ(shuffler.NextAddress().GetPort(), 1060);
    EXPECT_EQ(lookup.Asked().size(), 2u);
}

TEST(Rotation, DottedAddressIsUsedWithoutLookupAndUnresolvableNameYieldsItself)
{
    FakeHostLookup lookup;
    // A dotted host needs no resolution: Asked stays empty and every call yields the same address.
    IpShuffler dotted(RemoteAddress("127.0.0.5", 1059));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dotted.NextAddress(), RemoteAddress("127.0.0.5", 1059));
    EXPECT_TRUE(lookup.Asked().empty());

    // With no lookup entry for this name, each call hands back the original address unchanged,
    // still without an IP.
    IpShuffler unknown(RemoteAddress("nowhere.test", 1059));
    for (int i = 0; i < 3; ++i) {
        const RemoteAddress next = unknown.NextAddress();
        EXPECT_EQ(next, RemoteAddress("nowhere.test", 1059));
        EXPECT_FALSE(next.HasIpAddress());
    }
}

TEST(Rotation, EmptyCursorThrows)
{
    // A default shuffler has no addresses, so CurrentAddress throws with the text checked below.
    IpShuffler shuffler;
    try {
        shuffler.CurrentAddress();
        FAIL() << "no exception";
    } catch (const IpShufflerException& error) {
        EXPECT_STREQ(error.what(), "getCurrentServer");
    }
    EXPECT_THROW(shuffler.GetCurrentIpAdress(), IpShufflerException);
    std::vector<int> empty;
    // list is a pointer to a vector owned by the caller, so the cursor reads whichever vector it
    // is pointed at.
    AddressCursor<int> cursor;
    cursor.list = &empty;
    EXPECT_THROW(cursor.getNextServer(), IpShufflerException);

    std::vector<int> three = {10, 20, 30};
    cursor.list = &three;
    // Index 7 is past a three-element list; getCurrentServer resets it to 0 and returns 10.
    cursor.index = 7;
    EXPECT_EQ(cursor.getCurrentServer(), 10); // out of range reads as the first
    EXPECT_EQ(cursor.index, 0);
    EXPECT_EQ(cursor.getNextServer(), 10); // mode 0: the first call after a rewind stays
    EXPECT_EQ(cursor.getNextServer(), 20);
    EXPECT_EQ(cursor.getNextServer(), 30);
    EXPECT_EQ(cursor.getNextServer(), 10); // wraps
}

TEST(Rotation, GetCurrentIpAdressRefusesTheLastAddress)
{
    FakeHostLookup lookup;
    lookup.Add("two.test", {"127.0.1.1", "127.0.1.2"});
    IpShuffler shuffler(RemoteAddress("two.test", 1), 0, nullptr, std::make_shared<ScriptedRandomizer>());
    const RemoteAddress first = shuffler.NextAddress();
    EXPECT_EQ(shuffler.GetCurrentIpAdress(), first.GetHost());
    shuffler.NextAddress();
    // After the second of two addresses the shuffler reports exhausted, and GetCurrentIpAdress
    // then throws instead of returning the last host.
    EXPECT_TRUE(shuffler.IsExhausted());
    EXPECT_THROW(shuffler.GetCurrentIpAdress(), IpShufflerException);
    EXPECT_EQ(shuffler.CurrentAddressNoAdvance(), first); // rewinds to the first
}

TEST(Rotation, SessionRotatesThroughItsServers)
{
    FakeHostLookup lookup;
    lookup.Add("s1.test", {"127.0.1.1", "127.0.1.2"});
    lookup.Add("s2.test", {"127.0.2.1", "127.0.2.2"});
    RemoteSession session;
    // Draws of 0: each server keeps its resolver order (s?a, s?b) and is not rotated.
    session.SetRandomizer(std::make_shared<ScriptedRandomizer>());
    // With no servers, NextAddress yields a default RemoteAddress and the session counts as
    // exhausted.
    EXPECT_EQ(session.NextAddress(), RemoteAddress()); // no servers
    EXPECT_TRUE(session.IsServerExhausted());
    session.AddServer(RemoteAddress("s1.test", 1059));
    session.AddServer(RemoteAddress("s2.test", 1059));
    EXPECT_TRUE(session.AllServersEmpty());
    EXPECT_EQ(session.CurrentAddress(), RemoteAddress()); // nothing resolved yet
    std::vector<std::string> seen;
    // Six calls walk s1's two addresses, then s2's two, then s1's again. Each server is resolved
    // once (Asked has size 2), and the session moves to the next server when the current server's
    // list ends.
    for (int i = 0; i < 6; ++i)
        seen.push_back(session.NextAddress().GetHost().toStdString());
    const std::vector<std::string> expected = {"127.0.1.1", "127.0.1.2", "127.0.2.1",
                                               "127.0.2.2", "127.0.1.1", "127.0.1.2"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lookup.Asked().size(), 2u);
    // After the sixth call the session is back at s1; SelectLastServer then moves it to s2.
    EXPECT_TRUE(session.IsAtFirstServer());
    session.SelectLastServer();
    EXPECT_FALSE(session.IsAtFirstServer());
    session.ClearServers();
    EXPECT_EQ(session.ServerCount(), 0u);
    // Clearing the servers also puts the session back at the first position.
    EXPECT_TRUE(session.IsAtFirstServer());
}

TEST(Rotation, SubjectSessionGivesUnresolvableServerItself)
{
    FakeHostLookup lookup;
    RemoteSession session;
    // The lookup has no entry for this name, so each NextAddress yields the server's own
    // unresolved address.
    session.AddServer(RemoteAddress("nowhere.test", 1059));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session.NextAddress(), RemoteAddress("nowhere.test", 1059));
}

TEST(AddressBook, ListsAndBookWalkTheirAddresses)
{
    FakeHostLookup lookup;
    lookup.Add("two.test", {"127.0.1.1", "127.0.1.2"});
    lookup.Add("one.test", {"127.0.2.1"});

    // Current already yields the first resolved address, and the list keeps the flag it was given.
    RemoteAddressList list(RemoteAddress("two.test", 80), 5);
    EXPECT_EQ(list.GetFlag(), 5);
    EXPECT_EQ(list.Current(), RemoteAddress("127.0.1.1", 80));
    EXPECT_EQ(list.Next(), RemoteAddress("127.0.1.2", 80));
    // Next past the last address yields a default RemoteAddress, and IsPastEnd stays true until
    // Rewind.
    EXPECT_EQ(list.Next(), RemoteAddress());
    EXPECT_TRUE(list.IsPastEnd());
    list.Rewind();
    EXPECT_FALSE(list.IsPastEnd());

    RemoteAddressBook book;
    EXPECT_EQ(book.Current(), RemoteAddress());
    EXPECT_EQ(book.CurrentFlag(), 0);
    book.Add(RemoteAddress("two.test", 80), 1);
    book.Add(RemoteAddress("nowhere.test", 80), 2); // does not resolve: left out
    book.Add(RemoteAddress("one.test", 81), 3);
    EXPECT_EQ(book.ListCount(), 2u);
    // The book starts at two.test's first address. Next moves to its second, then to one.test's
    // only address (flag 3), then wraps to the first list; CurrentFlag follows the list the
    // current address came from.
    const std::vector<std::pair<RemoteAddress, int>> walk = {
        {RemoteAddress("127.0.1.2", 80), 1}, {RemoteAddress("127.0.2.1", 81), 3},
        {RemoteAddress("127.0.1.1", 80), 1}, {RemoteAddress("127.0.1.2", 80), 1}};
    EXPECT_EQ(book.Current(), RemoteAddress("127.0.1.1", 80));
    for (const auto& [address, flag] : walk) {
        EXPECT_EQ(book.Next(), address);
        EXPECT_EQ(book.CurrentFlag(), flag);
    }
    // RewindAll puts the book back at its first list and first address.
    book.RewindAll();
    EXPECT_EQ(book.Current(), RemoteAddress("127.0.1.1", 80));
}
