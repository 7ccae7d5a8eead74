/*
 * Resolves server names to IPv4 addresses and hands them out in turn. IpShuffler resolves its
 * configured address on first use, orders the results so one network's addresses are spread apart,
 * and walks them with a cursor. RemoteSession rotates over several IpShufflers, moving on when the
 * current one is exhausted. RemoteAddressList and RemoteAddressBook keep unshuffled lookups, each
 * list with a flag, and step through the lists in order. Each class guards its state with its own
 * recursive Mutex.
 */
#include "tamveld/communication/RemoteAddresses.h"

#include "common_data/platform/HostLookup.h"
#include "tamveld/communication/TextTokens.h"

#include <arpa/inet.h>

namespace Communication {

namespace {

// Each IPv4 entry is stored as is in s_addr, which holds network byte order, with the configured
// port converted by htons; a name that does not resolve gives an empty vector.
std::vector<RemoteAddress> lookupAll(const RemoteAddress& address)
{
    std::vector<RemoteAddress> found;
    const std::vector<uint32_t> entries = Common::hostLookup().LookupIPv4(address.GetHost().toLocal8Bit());
    for (uint32_t entry : entries) {
        sockaddr_in socketAddress {};
        socketAddress.sin_family = AF_INET;
        socketAddress.sin_port = htons(static_cast<uint16_t>(address.GetPort()));
        socketAddress.sin_addr.s_addr = entry;
        found.emplace_back(socketAddress);
    }
    return found;
}

} // namespace

// Appends to out and keeps its earlier contents; returns only the number found by this call.
int DNSResolver::Resolve(const RemoteAddress& address, std::vector<RemoteAddress>& out)
{
    const std::vector<RemoteAddress> found = lookupAll(address);
    out.insert(out.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

IpRandomizer::IpRandomizer() : m_random(QRandomGenerator::securelySeeded()) {}

// A fixed seed gives a repeatable sequence of orders.
IpRandomizer::IpRandomizer(quint32 seed) : m_random(seed) {}

int IpRandomizer::NextIndex(int n)
{
    // Results lie in [0, n); n of 0 or less gives 0.
    if (n <= 0)
        return 0;
    return static_cast<int>(m_random.bounded(static_cast<quint32>(n)));
}

// ---------------------------------------------------------------------------------------------

IpShuffler::IpShuffler(int advanceMode)
    : IpShuffler(RemoteAddress(), advanceMode)
{
}

IpShuffler::IpShuffler(const RemoteAddress& address, int advanceMode)
    : IpShuffler(address, advanceMode, nullptr, nullptr)
{
}

IpShuffler::IpShuffler(const RemoteAddress& address, int advanceMode, std::shared_ptr<DNSResolver> resolver,
                       std::shared_ptr<IpRandomizer> randomizer)
    : m_address(address), m_resolver(resolver ? std::move(resolver) : std::make_shared<DNSResolver>()),
      m_randomizer(randomizer ? std::move(randomizer) : std::make_shared<IpRandomizer>())
{
    // The cursor walks this object's own vector, so copies must point it again at their own.
    m_cursor.list = &m_resolved;
    m_cursor.advanceMode = advanceMode;
}

IpShuffler::IpShuffler(const IpShuffler& other)
    : m_resolver(other.m_resolver), m_randomizer(other.m_randomizer)
{
    // The source is locked through const_cast because Lock is not const; the copy's cursor is
    // rewound rather than copied, unlike in operator=.
    IpShuffler& source = const_cast<IpShuffler&>(other);
    MutexLocker lock(&source.m_lock);
    m_address = other.m_address;
    m_resolved = other.m_resolved;
    m_cursor.list = &m_resolved;
    m_cursor.advanceMode = other.m_cursor.advanceMode;
    m_cursor.Rewind();
}

IpShuffler& IpShuffler::operator=(const IpShuffler& other)
{
    if (this == &other)
        return *this;
    IpShuffler& source = const_cast<IpShuffler&>(other);
    MutexLocker lockOther(&source.m_lock);
    MutexLocker lock(&m_lock);
    m_address = other.m_address;
    m_resolved = other.m_resolved;
    m_resolver = other.m_resolver;
    m_randomizer = other.m_randomizer;
    m_cursor.index = other.m_cursor.index;
    m_cursor.started = other.m_cursor.started;
    m_cursor.advanceMode = other.m_cursor.advanceMode;
    m_cursor.list = &m_resolved;
    return *this;
}

void IpShuffler::SetAddress(const RemoteAddress& address)
{
    MutexLocker lock(&m_lock);
    m_address = address;
    // Clearing makes the next NextAddress resolve again.
    m_resolved.clear();
    m_cursor.Rewind();
}

void IpShuffler::ResetAddress()
{
    SetAddress(RemoteAddress());
}

bool IpShuffler::IsEmpty()
{
    MutexLocker lock(&m_lock);
    return m_resolved.empty();
}

bool IpShuffler::IsExhausted()
{
    MutexLocker lock(&m_lock);
    // With 3 addresses and the cursor index at 2, 2 + 1 >= 3 counts as exhausted.
    return m_resolved.empty() || m_cursor.index + 1 >= static_cast<int>(m_resolved.size());
}

// Example: hosts A1, A2 of one key and B1 of another form groups [A1, A2] and [B1]; each group is
// shuffled, then rounds take one from each group, giving for instance A2, B1, A1, and a random
// rotation follows.
void IpShuffler::ShuffleBySubnet(std::vector<RemoteAddress>& list, IpRandomizer& randomizer)
{
    const int n = static_cast<int>(list.size());
    if (n <= 1)
        return;
    // Groups of one /24 network, in the order of their first members.
    std::vector<std::string> keys;
    std::vector<std::vector<RemoteAddress>> groups;
    for (const RemoteAddress& address : list) {
        const std::string key = joinTokens(address.GetHost().toStdString(), ".", 0, 2);
        size_t g = 0;
        while (g < keys.size() && keys[g] != key)
            ++g;
        if (g == keys.size()) {
            keys.push_back(key);
            groups.emplace_back();
        }
        groups[g].push_back(address);
    }
    for (std::vector<RemoteAddress>& group : groups) {
        std::vector<RemoteAddress> shuffled;
        const bool several = group.size() > 1;
        bool first = true;
        while (!group.empty()) {
            const int remaining = static_cast<int>(group.size());
            int i = randomizer.NextIndex(remaining);
            // Redrawing a first draw of 0 once lowers the chance that the group's first address
            // stays first: for two addresses from 1/2 to 1/4.
            if (first && several && i == 0)
                i = randomizer.NextIndex(remaining);
            first = false;
            if (i < 0 || i >= remaining)
                i = 0;
            shuffled.push_back(group[static_cast<size_t>(i)]);
            group.erase(group.begin() + i);
        }
        group.swap(shuffled);
    }
    std::vector<RemoteAddress> result;
    result.reserve(list.size());
    // Ends because the groups together hold exactly list.size() addresses.
    for (size_t round = 0; result.size() < list.size(); ++round) {
        for (const std::vector<RemoteAddress>& group : groups) {
            if (round < group.size())
                result.push_back(group[round]);
        }
    }
    // r of 0 leaves the order as built.
    const int r = randomizer.NextIndex(n);
    if (r > 0 && r < n)
        std::rotate(result.begin(), result.begin() + r, result.end());
    list.swap(result);
}

RemoteAddress IpShuffler::ResolveAndShuffle()
{
    RemoteAddress configured;
    std::shared_ptr<DNSResolver> resolver;
    std::shared_ptr<IpRandomizer> randomizer;
    {
        MutexLocker lock(&m_lock);
        configured = m_address;
        resolver = m_resolver;
        randomizer = m_randomizer;
    }
    std::vector<RemoteAddress> list;
    // Only a valid host name is looked up; a single result is not shuffled.
    if (configured.IsValid() && !configured.HasIpAddress()) {
        if (resolver->Resolve(configured, list) > 0 && list.size() > 1)
            ShuffleBySubnet(list, *randomizer);
    }
    if (list.empty())
        list.push_back(configured);
    MutexLocker lock(&m_lock);
    m_resolved = list;
    m_cursor.Rewind();
    return m_cursor.getNextServer();
}

RemoteAddress IpShuffler::NextAddress()
{
    // Resolves lazily on first use; at the last entry the cursor wraps around.
    if (IsEmpty())
        return ResolveAndShuffle();
    MutexLocker lock(&m_lock);
    if (m_cursor.index + 1 >= static_cast<int>(m_resolved.size()))
        m_cursor.Rewind();
    return m_cursor.getNextServer();
}

RemoteAddress IpShuffler::CurrentAddress()
{
    MutexLocker lock(&m_lock);
    return m_cursor.getCurrentServer();
}

RemoteAddress IpShuffler::CurrentAddressNoAdvance()
{
    // Like NextAddress, but reads the entry through getCurrentServer.
    if (IsEmpty())
        return ResolveAndShuffle();
    MutexLocker lock(&m_lock);
    if (m_cursor.index + 1 >= static_cast<int>(m_resolved.size()))
        m_cursor.Rewind();
    return m_cursor.getCurrentServer();
}

QString IpShuffler::GetCurrentIpAdress()
{
    MutexLocker lock(&m_lock);
    // Throws when nothing is resolved or the cursor is at the last entry.
    if (m_resolved.empty() || m_cursor.index + 1 >= static_cast<int>(m_resolved.size()))
        throw IpShufflerException("GetCurrentIpAdress()");
    return m_cursor.getCurrentServer().GetHost();
}

void IpShuffler::AppendHosts(QStringList& hosts)
{
    MutexLocker lock(&m_lock);
    // Nothing is appended before the first resolution.
    for (const RemoteAddress& address : m_resolved)
        hosts.append(address.GetHost());
}

// ---------------------------------------------------------------------------------------------

RemoteSession::RemoteSession()
{
    m_cursor.list = &m_servers;
    m_cursor.advanceMode = 1;
}

void RemoteSession::AddServer(const RemoteAddress& address)
{
    MutexLocker lock(&m_lock);
    // Each server shares the session's resolver and randomizer; null ones are replaced by defaults
    // in the IpShuffler constructor.
    m_servers.emplace_back(address, 0, m_resolver, m_randomizer);
    m_cursor.Rewind();
}

void RemoteSession::ClearServers()
{
    MutexLocker lock(&m_lock);
    m_servers.clear();
    m_cursor.Rewind();
}

RemoteAddress RemoteSession::NextAddress()
{
    MutexLocker lock(&m_lock);
    if (m_servers.empty())
        return RemoteAddress();
    bool anyResolved = false;
    // The || skips IsEmpty once one server has resolved.
    for (IpShuffler& server : m_servers)
        anyResolved = anyResolved || !server.IsEmpty();
    // Before any server has resolved, the cursor stays put and the current server resolves in its
    // own NextAddress; after the last server the cursor wraps.
    if (anyResolved && m_cursor.getCurrentServer().IsExhausted()) {
        if (m_cursor.index >= static_cast<int>(m_servers.size()) - 1)
            m_cursor.Rewind();
        else
            m_cursor.getNextServer();
    }
    return m_cursor.getCurrentServer().NextAddress();
}

RemoteAddress RemoteSession::CurrentAddress()
{
    MutexLocker lock(&m_lock);
    if (m_servers.empty())
        return RemoteAddress();
    if (m_cursor.index >= static_cast<int>(m_servers.size()) - 1)
        m_cursor.Rewind();
    try {
        return m_cursor.getCurrentServer().CurrentAddress();
    } catch (const IpShufflerException&) {
        return RemoteAddress();
    }
}

bool RemoteSession::IsServerExhausted()
{
    MutexLocker lock(&m_lock);
    if (m_servers.empty())
        return true;
    // The first server never counts as exhausted.
    if (m_cursor.index == 0)
        return false;
    return m_cursor.getCurrentServer().IsExhausted();
}

bool RemoteSession::IsAtFirstServer()
{
    MutexLocker lock(&m_lock);
    return m_servers.empty() || m_cursor.index == 0;
}

void RemoteSession::SelectLastServer()
{
    MutexLocker lock(&m_lock);
    if (!m_servers.empty())
        m_cursor.index = static_cast<int>(m_servers.size()) - 1;
}

bool RemoteSession::AllServersEmpty()
{
    MutexLocker lock(&m_lock);
    for (IpShuffler& server : m_servers) {
        if (!server.IsEmpty())
            return false;
    }
    return true;
}

void RemoteSession::NextServer()
{
    MutexLocker lock(&m_lock);
    if (!m_servers.empty())
        m_cursor.getNextServer();
}

size_t RemoteSession::ServerCount()
{
    MutexLocker lock(&m_lock);
    return m_servers.size();
}

// ---------------------------------------------------------------------------------------------

RemoteAddressList::RemoteAddressList(const RemoteAddress& address, unsigned char flag)
    : m_flag(flag)
{
    // A literal IP is kept only when valid, a name is looked up without shuffling, and an empty
    // host gives an empty list.
    if (address.HasIpAddress()) {
        if (address.IsValid())
            m_addresses.push_back(address);
    } else if (!address.GetHost().isEmpty()) {
        m_addresses = lookupAll(address);
    }
}

void RemoteAddressList::Rewind()
{
    MutexLocker lock(&m_lock);
    m_index = 0;
}

RemoteAddress RemoteAddressList::Current()
{
    MutexLocker lock(&m_lock);
    if (m_index < 0 || m_index >= static_cast<int>(m_addresses.size()))
        return RemoteAddress();
    return m_addresses[static_cast<size_t>(m_index)];
}

RemoteAddress RemoteAddressList::Next()
{
    MutexLocker lock(&m_lock);
    // Past the end this returns an empty address; IsPastEnd tells the caller to rewind.
    ++m_index;
    return Current();
}

bool RemoteAddressList::IsPastEnd()
{
    MutexLocker lock(&m_lock);
    return m_index >= static_cast<int>(m_addresses.size());
}

size_t RemoteAddressList::Size()
{
    MutexLocker lock(&m_lock);
    return m_addresses.size();
}

void RemoteAddressBook::Add(const RemoteAddress& address, unsigned char flag)
{
    auto list = std::make_shared<RemoteAddressList>(address, flag);
    // An invalid address, an unresolved name and an empty host all leave the list with no current
    // host, so the list is not added.
    if (list->Current().GetHost().isEmpty())
        return; // the name did not resolve
    MutexLocker lock(&m_lock);
    m_lists.push_back(std::move(list));
}

RemoteAddress RemoteAddressBook::Current()
{
    MutexLocker lock(&m_lock);
    if (m_lists.empty())
        return RemoteAddress();
    // An out-of-range index falls back to the first list.
    if (m_index < 0 || m_index >= static_cast<int>(m_lists.size()))
        m_index = 0;
    return m_lists[static_cast<size_t>(m_index)]->Current();
}

// With lists [a1, a2] and [b1] at a1: Next gives a2, then b1, then wraps to a1. Current locks
// m_lock again, which the recursive mutex allows.
RemoteAddress RemoteAddressBook::Next()
{
    MutexLocker lock(&m_lock);
    if (m_lists.empty())
        return RemoteAddress();
    if (m_index < 0 || m_index >= static_cast<int>(m_lists.size()))
        m_index = 0;
    RemoteAddressList& list = *m_lists[static_cast<size_t>(m_index)];
    list.Next();
    if (list.IsPastEnd()) {
        list.Rewind();
        m_index = (m_index + 1) % static_cast<int>(m_lists.size());
        m_lists[static_cast<size_t>(m_index)]->Rewind();
    }
    return Current();
}

unsigned char RemoteAddressBook::CurrentFlag()
{
    MutexLocker lock(&m_lock);
    if (m_lists.empty())
        return 0;
    if (m_index < 0 || m_index >= static_cast<int>(m_lists.size()))
        m_index = 0;
    return m_lists[static_cast<size_t>(m_index)]->GetFlag();
}

void RemoteAddressBook::RewindAll()
{
    MutexLocker lock(&m_lock);
    for (const auto& list : m_lists)
        list->Rewind();
    // Every list and the book restart at their first entries.
    m_index = 0;
}

size_t RemoteAddressBook::ListCount()
{
    MutexLocker lock(&m_lock);
    return m_lists.size();
}

} // namespace Communication
