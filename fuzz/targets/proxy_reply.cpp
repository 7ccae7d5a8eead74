// The reading of an HTTP proxy's reply to CONNECT, on arbitrary bytes. A decision never changes
// when more bytes arrive, and an accepted reply never takes more bytes than it was given.
#include "fuzz.h"

#include "common_data/ProxyTunnel.h"

#include <cstdlib>

FUZZ_TARGET(proxy_reply)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(std::min<size_t>(size, 64 * 1024));
    int used = -1;
    const int whole = ProxyTunnel::ParseConnectReply(bytes, length, &used);
    if (whole == ProxyTunnel::ReplyAccepted && (used < 4 || used > length || used > ProxyTunnel::kMaxReplyHeader))
        std::abort();
    if (whole != ProxyTunnel::ReplyAccepted && used != 0)
        std::abort();
    // Every prefix waits or decides the same way.
    for (int cut = 0; cut < length; cut += 1 + cut / 16) {
        int partUsed = -1;
        const int part = ProxyTunnel::ParseConnectReply(bytes, cut, &partUsed);
        if (part != ProxyTunnel::ReplyIncomplete && (part != whole || partUsed != used))
            std::abort();
    }
}
