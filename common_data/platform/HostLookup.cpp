/*
 * Resolves host names to IPv4 addresses through getaddrinfo, lets a process-wide replacement
 * answer in place of the resolver, and converts between addresses and dotted text. hostLookup
 * reads an atomic pointer on each call and falls back to a function-local SystemHostLookup when it
 * is null; setHostLookup swaps that pointer and hands back the previous one. Addresses keep the
 * s_addr value unchanged from lookup to text, so they stay in network byte order.
 */
#include "common_data/platform/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>

namespace Common {

namespace {
// Null means the system lookup is in use; being atomic, it can be swapped on one thread while
// hostLookup reads it on another.
std::atomic<HostLookup*> g_lookup {nullptr};
} // namespace

std::vector<uint32_t> SystemHostLookup::LookupIPv4(const QByteArray& name)
{
    std::vector<uint32_t> result;
    if (name.isEmpty())
        return result;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    // Asking for one socket type cuts the repeated entries getaddrinfo returns per socket type;
    // the find below drops any repeats that remain.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &list) != 0 || !list)
        return result;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        // Entries too short to read as sockaddr_in are skipped rather than read past their end.
        if (entry->ai_family != AF_INET || !entry->ai_addr || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        const uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        // The linear search keeps the resolver's order: entries A, B, A give [A, B].
        if (std::find(result.begin(), result.end(), address) == result.end())
            result.push_back(address);
    }
    ::freeaddrinfo(list);
    return result;
}

HostLookup& hostLookup()
{
    static SystemHostLookup system;
    HostLookup* replaced = g_lookup.load();
    return replaced ? *replaced : system;
}

HostLookup* setHostLookup(HostLookup* lookup)
{
    return g_lookup.exchange(lookup);
}

QString ipv4ToText(uint32_t address)
{
    in_addr value {};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] {};
    if (!::inet_ntop(AF_INET, &value, text, sizeof(text)))
        return {};
    return QString::fromLatin1(text);
}

bool parseIPv4(const QByteArray& text, uint32_t* address)
{
    if (text.isEmpty())
        return false;
    in_addr value {};
    if (::inet_aton(text.constData(), &value) == 0)
        return false;
    // A null address lets a caller only test whether the text is numeric.
    if (address)
        *address = value.s_addr;
    return true;
}

} // namespace Common
