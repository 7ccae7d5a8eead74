// Host-name lookup (IPv4) behind an interface of our own, so that tests can answer lookups
// without a name service. Every socket class of the system resolves through hostLookup().
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace Common {

class HostLookup {
public:
    virtual ~HostLookup() = default;
    // IPv4 addresses of the name in the resolver's order, each in network byte order; empty when
    // the name does not resolve. May block.
    virtual std::vector<uint32_t> LookupIPv4(const QByteArray& name) = 0;
};

// getaddrinfo (AF_INET, stream sockets), duplicates dropped.
class SystemHostLookup final : public HostLookup {
public:
    std::vector<uint32_t> LookupIPv4(const QByteArray& name) override;
};

// The lookup in use: the one set by setHostLookup, else the system one.
HostLookup& hostLookup();
// Replaces the lookup (null restores the system one); returns the one replaced, or null when it
// was the system one. The caller keeps ownership and must restore before destroying it.
HostLookup* setHostLookup(HostLookup* lookup);

// The dotted text of an address in network byte order.
QString ipv4ToText(uint32_t address);
// True, with the address in network byte order, when text is a numeric IPv4 address
// (inet_aton forms); a host name gives false.
bool parseIPv4(const QByteArray& text, uint32_t* address);

} // namespace Common
