// The game server's request readers: the first byte is a packet type and the rest its body, made
// into the query the dispatcher would queue (bodies read at their offsets, the login text
// descrambled). Type 216 takes the rest as the text of an XML request whose kind is the second
// byte, read through its settings document. Queries are made and freed, never run.
#include "fuzz.h"

#include "tamveld/server/GameEngine.h"
#include "tamveld/server/Queries.h"

#include "common_data/settings/XercesInit.h"

#include <cstring>

namespace {

struct Engine {
    Common::XercesInit xerces;
    std::unique_ptr<CGameServer> server;
    std::unique_ptr<CGameEngine> engine;
    Engine()
    {
        Tamveld::ServerAddressRecord record;
        std::memset(&record, 0, sizeof(record));
        server = std::make_unique<CGameServer>(record, QString());
        engine = std::make_unique<CGameEngine>(*server, Packet::ScramblerKey::defaultKey());
    }
};

} // namespace

FUZZ_TARGET(ids_request)
{
    if (!data || size < 1)
        return;
    static Engine engine;
    const uint8_t type = data[0];
    if (type != 216) {
        const CIdsPacket packet(type, data + 1, static_cast<int>(size - 1));
        auto query = base_query::makeBinaryQuery(*engine.engine, COwnerClient {}, packet, nullptr);
        // A query without a session does nothing when it runs.
        if (query && type != 141 && type != 164)
            query->Run();
        return;
    }
    if (size < 2)
        return;
    CTerminalXmlReceived chunk;
    chunk.kind = data[1];
    chunk.flags = 0;
    chunk.last = true;
    chunk.payload = QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    auto request = std::make_shared<Packet::IdsXml>(Packet::ScramblerKey::defaultKey(), chunk);
    auto query = base_query::makeXmlQuery(*engine.engine, COwnerClient {}, request);
    if (query)
        query->Run();
}
