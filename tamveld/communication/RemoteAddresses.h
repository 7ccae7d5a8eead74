// Remote addresses of outgoing connections and their rotation: a server's host name is resolved
// to all its IPv4 addresses, which are spread over their /24 networks in random order and handed
// out one per connection attempt; a session moves on to its next server once one server's
// addresses are used up.
//
// Lookups go through Common::hostLookup() (tests replace it); random draws come from
// QRandomGenerator (seeded from the system unless a seed is given).
#pragma once

#include "tamveld/communication/FxSocket.h"
#include "tamveld/communication/Jobs.h"

#include <QRandomGenerator>
#include <QStringList>

#include <memory>
#include <vector>

namespace Communication {

class IpShufflerException : public FxModernException {
public:
    using FxModernException::FxModernException;
};

class DNSResolver {
public:
    virtual ~DNSResolver() = default;
    // Appends one address per IPv4 entry of the host's lookup, with the address's port; returns
    // the number appended (0 when the name does not resolve).
    virtual int Resolve(const RemoteAddress& address, std::vector<RemoteAddress>& out);
};

class IpRandomizer {
public:
    IpRandomizer();
    explicit IpRandomizer(quint32 seed);
    virtual ~IpRandomizer() = default;
    // An index below n (0 when n is not above 0).
    virtual int NextIndex(int n);

private:
    QRandomGenerator m_random;
};

// A cursor over a vector of entries.
template <class T>
struct AddressCursor {
    int index = 0;
    std::vector<T>* list = nullptr;
    bool started = false;
    int advanceMode = 0; // 1: getNextServer always advances

    void Rewind()
    {
        index = 0;
        started = false;
    }
    T& getCurrentServer()
    {
        if (!list || list->empty())
            throw IpShufflerException("getCurrentServer");
        if (index < 0 || index >= static_cast<int>(list->size()))
            index = 0;
        return (*list)[static_cast<size_t>(index)];
    }
    T& getNextServer()
    {
        if (!list || list->empty())
            throw IpShufflerException("getCurrentServer");
        if (index < 0)
            index = 0;
        if (index >= static_cast<int>(list->size()) - 1)
            index = 0;
        else if (advanceMode == 1 || started)
            ++index;
        started = true;
        return (*list)[static_cast<size_t>(index)];
    }
};

// One configured server and its resolved addresses in rotation order.
class IpShuffler {
public:
    explicit IpShuffler(int advanceMode = 0);
    IpShuffler(const RemoteAddress& address, int advanceMode = 0);
    IpShuffler(const RemoteAddress& address, int advanceMode, std::shared_ptr<DNSResolver> resolver,
               std::shared_ptr<IpRandomizer> randomizer);
    IpShuffler(const IpShuffler& other);
    IpShuffler& operator=(const IpShuffler& other);

    void SetAddress(const RemoteAddress& address);
    void ResetAddress();
    bool IsEmpty();
    bool IsExhausted();
    // The next address; the first call after construction or SetAddress resolves the name.
    RemoteAddress NextAddress();
    RemoteAddress CurrentAddress();
    // Like NextAddress but without advancing (on the last address it rewinds to the first).
    RemoteAddress CurrentAddressNoAdvance();
    QString GetCurrentIpAdress();
    void AppendHosts(QStringList& hosts);
    const RemoteAddress& GetAddress() const { return m_address; }

    // Groups by /24 network, shuffles each group, interleaves the groups and rotates the result.
    static void ShuffleBySubnet(std::vector<RemoteAddress>& list, IpRandomizer& randomizer);

private:
    RemoteAddress ResolveAndShuffle();

    RemoteAddress m_address;
    std::vector<RemoteAddress> m_resolved;
    Mutex m_lock;
    AddressCursor<RemoteAddress> m_cursor;
    std::shared_ptr<DNSResolver> m_resolver;
    std::shared_ptr<IpRandomizer> m_randomizer;
};

// The server list of one socket subject.
class RemoteSession {
public:
    RemoteSession();
    virtual ~RemoteSession() = default;
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    void AddServer(const RemoteAddress& address);
    void ClearServers();
    RemoteAddress NextAddress();
    RemoteAddress CurrentAddress();
    bool IsServerExhausted();
    bool IsAtFirstServer();
    void SelectLastServer();
    bool AllServersEmpty();
    void NextServer();
    size_t ServerCount();

    // Resolver and random source of the servers added from now on (tests).
    void SetResolver(std::shared_ptr<DNSResolver> resolver) { m_resolver = std::move(resolver); }
    void SetRandomizer(std::shared_ptr<IpRandomizer> randomizer) { m_randomizer = std::move(randomizer); }

private:
    Mutex m_lock;
    std::vector<IpShuffler> m_servers;
    AddressCursor<IpShuffler> m_cursor;
    std::shared_ptr<DNSResolver> m_resolver;
    std::shared_ptr<IpRandomizer> m_randomizer;
};

// The resolved addresses of one host, walked in resolver order.
class RemoteAddressList {
public:
    RemoteAddressList(const RemoteAddress& address, unsigned char flag);
    void Rewind();
    RemoteAddress Current();
    RemoteAddress Next();
    bool IsPastEnd();
    unsigned char GetFlag() const { return m_flag; }
    size_t Size();

private:
    Mutex m_lock;
    std::vector<RemoteAddress> m_addresses;
    int m_index = 0;
    unsigned char m_flag;
};

// Several hosts' address lists, walked one list after the other.
class RemoteAddressBook {
public:
    void Add(const RemoteAddress& address, unsigned char flag);
    RemoteAddress Current();
    RemoteAddress Next();
    unsigned char CurrentFlag();
    void RewindAll();
    size_t ListCount();

private:
    Mutex m_lock;
    std::vector<std::shared_ptr<RemoteAddressList>> m_lists;
    int m_index = 0;
};

} // namespace Communication
