// The game server's request readers: the first byte is a packet type and the rest its body, made
// into the query the dispatcher would queue (bodies read at their offsets, the login text
// descrambled). Type 216 takes the rest as the text of an XML request whose kind is the second
// byte, read through its settings document. Every query runs for a fresh logged-in session, with
// prices standing on instruments 1 and 2, so that the readers behind the session check are reached.
// The authorisations (141, 164) are made and freed, never run: they need a connection.
#include "fuzz.h"

#include "game_session.h"

#include "tamveld/server/Queries.h"

FUZZ_TARGET(ids_request)
{
    if (!data || size < 1)
        return;
    static fuzz::GameSession game;
    CClientSession* session = game.NewSession();
    if (!session)
        return;
    const COwnerClient owner = session->Owner();
    const uint8_t type = data[0];
    if (type != 216) {
        const CIdsPacket packet(type, data + 1, static_cast<int>(size - 1));
        auto query = base_query::makeBinaryQuery(*game.engine, owner, packet, nullptr);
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
    auto query = base_query::makeXmlQuery(*game.engine, owner, request);
    if (query)
        query->Run();
}
