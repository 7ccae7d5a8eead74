// The game server's dealing engine as a whole, behind a logged-in session: the input is a run of
// records (one byte choosing the request, one byte of length, that many body bytes), each made
// into the query the dispatcher would queue and run at once, in the order given. Requests of every
// type reach the engine: the binary ones, the XML kinds, the operation list's due work after the
// clock moved on, and a quote at the standing price. The market stands still, so the money
// invariant holds after every record: the deposit is finite, never negative, and never above the
// largest deposit the run set plus every commission booked.
#include "fuzz.h"

#include "game_session.h"

#include "tamveld/server/Queries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

constexpr uint8_t kBinaryTypes[] = {18, 146, 155, 162, 174, 175, 176, 186, 190, 193, 200};
constexpr uint32_t kXmlKinds[] = {XmlKind::ChangeDemoDeposit, XmlKind::DealQuote, XmlKind::MakeDealInstant,
                                  XmlKind::Report};
constexpr int kChoices = int(std::size(kBinaryTypes)) + int(std::size(kXmlKinds)) + 2;

double commissionsBooked(const CClientSession& session)
{
    double sum = 0;
    for (const CReportLine& line : session.GetHistory()) {
        if (!std::isfinite(line.line.commission))
            std::abort();
        sum += std::fabs(line.line.commission);
    }
    return sum;
}

} // namespace

FUZZ_TARGET(game_engine)
{
    if (!data)
        return;
    static fuzz::GameSession game;
    static int64_t clock = 1700000000;
    static const bool clockSet = (game.engine->Operations().SetClock([] { return clock; }), true);
    (void)clockSet;
    clock = 1700000000;
    CClientSession* session = game.NewSession();
    if (!session)
        return;
    const COwnerClient owner = session->Owner();
    double largestSet = session->GetDeposit();

    size_t pos = 0;
    while (pos + 2 <= size) {
        const int choice = data[pos] % kChoices;
        const size_t length = std::min<size_t>(data[pos + 1], size - pos - 2);
        const uint8_t* body = data + pos + 2;
        pos += 2 + length;

        bool setsDeposit = false;
        if (choice < int(std::size(kBinaryTypes))) {
            const uint8_t type = kBinaryTypes[choice];
            const CIdsPacket packet(type, body, static_cast<int>(length));
            if (auto query = base_query::makeBinaryQuery(*game.engine, owner, packet, nullptr))
                query->Run();
            setsDeposit = type == 162;
        } else if (choice < int(std::size(kBinaryTypes) + std::size(kXmlKinds))) {
            CTerminalXmlReceived chunk;
            chunk.kind = kXmlKinds[choice - std::size(kBinaryTypes)];
            chunk.flags = 0;
            chunk.last = true;
            chunk.payload = QByteArray(reinterpret_cast<const char*>(body), static_cast<qsizetype>(length));
            auto request = std::make_shared<Packet::IdsXml>(Packet::ScramblerKey::defaultKey(), chunk);
            if (auto query = base_query::makeXmlQuery(*game.engine, owner, request))
                query->Run();
            setsDeposit = chunk.kind == XmlKind::ChangeDemoDeposit;
        } else if (choice == kChoices - 2) {
            // Time passes (up to 255 s) and the operation thread's due work runs.
            clock += length ? body[0] : 1;
            game.engine->Operations().ProcessDue();
        } else {
            // A quote at the standing price of one of the two instruments.
            const int id = 1 + (length ? body[0] & 1 : 0);
            if (auto item = game.server->Subscribers().FindSubscriber(id))
                game.engine->DistributeQuote(*item);
        }

        const double deposit = session->GetDeposit();
        if (!std::isfinite(deposit) || deposit < 0)
            std::abort();
        if (setsDeposit)
            largestSet = std::max(largestSet, std::min(deposit, CClientSession::kMaxDeposit));
        if (deposit > largestSet + commissionsBooked(*session) + 1e-6)
            std::abort();
    }
}
