/*
 * Runs the dealing engine's pending operations. An operation made for a session's price request is
 * priced once its instrument has a quote, then takes one deal at the offered price or expires
 * after its lifetime. An instant execution is priced and dealt in a single call.
 * CGameOperationList owns the operations under its mutex. Each ProcessDue pass prices new
 * operations, expires overdue priced ones, deletes finished ones and returns how long the
 * operation thread may sleep. Accepted deals and refusals are answered to the session through the
 * engine.
 */
#include "tamveld/server/Operations.h"

#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/net/AnswerPackets.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "tamveld/server/ClientSession.h"
#include "tamveld/server/GameEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace dl_operation {

namespace {

// Whole seconds since 1970; the list's default clock.
int64_t systemSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Wall clock in milliseconds, used only to turn the next expiry second into a wait.
int64_t systemMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A price that is not finite or does not fit an int32 goes out as 0, and a fractional price is
// truncated toward zero (12345.9 becomes 12345).
Packet::DealRecord dealRecordOf(const CPositionNlf& record, int32_t requestWord)
{
    Packet::DealRecord deal;
    deal.requestWord = requestWord;
    deal.instrumentId = record.InstrId;
    deal.lot = record.Lot;
    deal.pricePoints = std::isfinite(record.Price) && std::fabs(record.Price) < 2147483647.0
        ? static_cast<int32_t>(record.Price)
        : 0;
    deal.isSetTP = record.IsSetTP;
    deal.limitTP = record.LimitTP;
    deal.isSetSL = record.IsSetSL;
    deal.limitSL = record.LimitSL;
    deal.commission = record.Comission;
    deal.dateLastChange = record.DateLastChange;
    deal.sumVal = record.SumVal;
    return deal;
}

// A lot a deal may carry: its magnitude at most the instrument's largest lot, and not 0 where the
// deal needs a volume (an open or a change; a close takes the whole position whatever it names).
// Checked before anything else, so no later rule sees a lot whose magnitude overflows.
void checkLot(CGameEngine& engine, int instrId, int64_t lot, bool zeroAllowed)
{
    // Without the instrument, or with a largest lot that is not positive, the limit is 50000000.
    const auto instrument = engine.Server().FindInstrument(instrId);
    const int64_t largest = instrument && instrument->GetMaxLot() > 0 ? instrument->GetMaxLot() : 50000000;
    // With a largest lot of 1000000, a lot of -1000001 is refused, and a lot of 0 is refused
    // unless zeroAllowed.
    if (lot == 0 ? !zeroAllowed : (lot < -largest || lot > largest))
        throw ShortageDepoException();
}

} // namespace

// The first expiry is creation time plus lifetime, but it matters only once the operation is
// priced, because only priced operations expire.
COperation::COperation(CClientSession* session, const std::array<uint8_t, 21>& request, int lifetime, int requestType,
                       int state, int64_t now)
    : m_session(session), m_request(request), m_lifetime(lifetime), m_expiry(now + lifetime), m_state(state),
      m_requestType(requestType)
{
}

void COperation::Price(CGameEngine& engine, int64_t now)
{
    double price = 0;
    int known = 0;
    // m_request[0] is the instrument id, the same byte GetInstrumentId returns.
    if (!engine.Server().GetPrice(m_request[0], price, known))
        return; // no price yet: stays new
    // A negative point count from SendPrice leaves the operation New, so the next pass tries it
    // again.
    const int64_t points = engine.SendPrice(m_request.data(), m_session->Owner(), m_session->Handle());
    if (points < 0)
        return;
    m_offeredPoints = points;
    // Expiry counts from the price answer. Priced at second 100 with lifetime 5, the operation
    // expires at second 105.
    m_expiry = now + m_lifetime;
    m_state = Priced;
}

void COperation::AddPosition(CGameEngine& engine, const PositionRequest& request, int requestType)
{
    Deal(engine, request, requestType, 0);
}

void COperation::ChangePosition(CGameEngine& engine, const PositionRequest& request, int requestType)
{
    Deal(engine, request, requestType, 1);
}

void COperation::ClosePosition(CGameEngine& engine, const PositionRequest& request)
{
    // A close is answered with the DelPosition type, whatever type the client sent.
    Deal(engine, request, idsType(IdsPacketType::DelPosition), 2);
}

void COperation::Deal(CGameEngine& engine, const PositionRequest& request, int requestType, int kind)
{
    const COwnerClient owner = m_session->Owner();
    const uint8_t type = static_cast<uint8_t>(requestType);
    // A deal runs only at the price this operation offered: an unpriced operation, or a request
    // whose price is off by half a point or more, is refused and books nothing.
    if (m_state != Priced || !(std::fabs(request.Price - double(m_offeredPoints)) < 0.5)
        || request.InstrId != m_request[0]) {
        // If 12345 points were offered, a request at 12345.4 passes and one at 12345.5 is refused.
        // A refusal also finishes the operation, so FindBySession no longer returns it.
        m_state = Done;
        engine.SendErrorText(owner, type, engine.Text("DDM014"), 106);
        return;
    }
    // The operation is finished before dealing, so an exception from any step below still leaves
    // it Done and it cannot deal twice.
    m_state = Done;
    // Each dealing error is answered with code 102 and a text. A SocketExistException is swallowed
    // and gets no answer.
    try {
        // A close may name lot 0; a ShortageDepoException from checkLot is answered as DDM016.
        checkLot(engine, request.InstrId, request.Lot, kind == 2);
        // The deal books at the price this operation offered, whatever the request rounds it to.
        PositionRequest offered = request;
        offered.Price = double(m_offeredPoints);
        // FromRequest throws InstrException or IdsException when the instrument list or the
        // instrument is missing; both are answered as DDM015.
        CPositionNlf record = CListPositionNlf(&engine.Subscribers()).FromRequest(offered);
        DealResult result;
        if (kind == 0)
            m_session->OpenPosition(record, result);
        else if (kind == 1)
            m_session->ChangePosition(record, result);
        else
            m_session->ClosePosition(record, result);
        // Only a deal that returned normally is answered with position, deposit and positions XML.
        SendDealResult(engine, result, record);
    } catch (const LimitException&) {
        engine.SendErrorText(owner, type, engine.Text("DDM015"), 102);
    } catch (const ShortageDepoException&) {
        engine.SendErrorText(owner, type, engine.Text("DDM016"), 102);
    } catch (const InstrException&) {
        engine.SendErrorText(owner, type, engine.Text("DDM015"), 102);
    } catch (const IdsException&) {
        engine.SendErrorText(owner, type, engine.Text("DDM015"), 102);
    } catch (const SocketExistException&) {
    }
}

void COperation::SendDealResult(CGameEngine& engine, const DealResult& result, const CPositionNlf& record)
{
    const COwnerClient owner = m_session->Owner();
    // The position answer of a priced deal carries request word -1; an instant execution carries
    // the client's request word.
    Packet::DealRecord deal = dealRecordOf(record, -1);
    deal.commissionPaidBack = result.CommissionPaidBack;
    deal.realisedPL = result.RealisedPL;
    CIdsPacket position = Packet::MakePositionPacket(deal);
    engine.SendPacket(owner, position);
    // The deposit is read after the deal, so the answer includes what the deal booked.
    CIdsPacket deposit = Packet::MakeDepositPacket(m_session->GetDeposit());
    engine.SendPacket(owner, deposit);
    engine.SendPositionsXml(owner, *m_session);
}

void COperation::ExecuteInstant(CGameEngine& engine, const InstantRequest& request, int64_t now)
{
    const COwnerClient owner = m_session->Owner();
    // An instant execution is finished before anything is checked, so the next ProcessDue pass
    // deletes it whatever the outcome.
    m_expiry = now + m_lifetime;
    m_state = Done;
    const uint32_t word = static_cast<uint32_t>(request.RequestWord);
    // Operation types 0, 1 and 2 select open, change and close below; a higher type gets DDM023.
    // Refusals here are message texts keyed by the request word, not error texts with a code.
    if (request.OperationType > 2) {
        engine.SendMessageText(owner, word, 0, engine.Text("DDM023"));
        return;
    }
    try {
        // Only a close (type 2) may name lot 0.
        checkLot(engine, request.InstrumentId, request.Lot, request.OperationType == 2);
        // An instant execution runs at the instrument's current price. Without one it is refused;
        // a requested rate farther from it than the request's market range (half a point when the
        // range is -1 or 0) is refused as a requote, as a deal off its offered price is.
        double plain = 0;
        int points = 0;
        if (!engine.Server().GetPrice(request.InstrumentId, plain, points)) {
            engine.SendMessageText(owner, word, 0, engine.Text("DDM014"));
            return;
        }
        // Current price 12345 points and requested rate 12347: accepted with MarketRange 2 or
        // more. With MarketRange 0 or -1 the range is 0.5, so it is refused. A difference exactly
        // equal to the range passes.
        const double range = request.MarketRange > 0 ? double(request.MarketRange) : 0.5;
        if (std::fabs(double(request.RatePoints) - double(points)) > range) {
            engine.SendMessageText(owner, word, 0, engine.Text("DDM014"));
            return;
        }
        PositionRequest asDeal;
        asDeal.InstrId = request.InstrumentId;
        asDeal.Lot = request.Lot;
        // The deal books at the current points, not at the requested rate.
        asDeal.Price = points;
        asDeal.IsSetTP = request.IsSetTP;
        asDeal.LimitTP = request.LimitTP;
        asDeal.IsSetSL = request.IsSetSL;
        asDeal.LimitSL = request.LimitSL;
        CPositionNlf record = CListPositionNlf(&engine.Subscribers()).FromRequest(asDeal);
        DealResult result;
        switch (request.OperationType) {
        case 0: m_session->OpenPosition(record, result); break;
        case 1: m_session->ChangePosition(record, result); break;
        default: m_session->ClosePosition(record, result); break;
        }
        // The answer shows the position as it now stands, or the request when none is open.
        CPositionNlf shown = record;
        CPositionNlf open;
        if (engine.FindOpenPosition(m_session, request.InstrumentId, open))
            shown = open;
        Packet::DealRecord deal = dealRecordOf(shown, request.RequestWord);
        // The paid-back commission is sent as a non-negative amount.
        deal.commissionPaidBack = std::fabs(result.CommissionPaidBack);
        deal.realisedPL = result.RealisedPL;
        CIdsPacket position = Packet::MakePositionPacket(deal);
        engine.SendPacket(owner, position);
        CIdsPacket deposit = Packet::MakeDepositPacket(m_session->GetDeposit());
        engine.SendPacket(owner, deposit);
        engine.SendPositionsXml(owner, *m_session);
        // Unlike a priced deal, an instant execution also sends the account XML.
        engine.SendAccountXml(owner, *m_session);
    } catch (const LimitException&) {
        engine.SendMessageText(owner, word, 0, engine.Text("DDM015"));
    } catch (const ShortageDepoException&) {
        engine.SendMessageText(owner, word, 0, engine.Text("DDM016"));
    } catch (const InstrException&) {
        engine.SendMessageText(owner, word, 0, engine.Text("DDM015"));
    } catch (const IdsException&) {
        engine.SendMessageText(owner, word, 0, engine.Text("DDM015"));
    } catch (const SocketExistException&) {
    }
}

// ---- list -------------------------------------------------------------------------------------

CGameOperationList::CGameOperationList(CGameEngine& engine) : m_engine(engine), m_clock(systemSeconds) {}

CGameOperationList::~CGameOperationList() = default;

COperation* CGameOperationList::AddLocked(CClientSession* session, const std::array<uint8_t, 21>& request,
                                          int requestType, int state)
{
    // A session that keeps asking holds its newest offers only: the oldest gives way.
    size_t held = 0;
    for (const auto& operation : m_operations)
        held += operation->Session() == session ? 1 : 0;
    // The list keeps insertion order, so the first match is the session's oldest operation. When a
    // session already holds 64, a new request erases and destroys the oldest, whatever its state,
    // and the session still holds 64.
    if (held >= kMaxPerSession) {
        const auto oldest = std::find_if(m_operations.begin(), m_operations.end(),
                                         [session](const auto& operation) { return operation->Session() == session; });
        m_operations.erase(oldest);
    }
    m_operations.push_back(
        std::make_unique<COperation>(session, request, COperation::kLifetimeSeconds, requestType, state, Now()));
    // The list owns the operation. The pointer is valid until the operation is erased by the cap
    // above, DeleteDoneLocked or RemoveSession.
    return m_operations.back().get();
}

bool CGameOperationList::NeedsWakeLocked(const COperation& operation) const
{
    // Suppose the thread waits for expiry 105. A priced operation expiring at 103 needs a wake and
    // one expiring at 107 does not. With nothing awaited (-1), every priced operation needs one.
    if (operation.GetState() == COperation::Priced)
        return m_awaitedExpiry < 0 || operation.GetExpiry() < m_awaitedExpiry;
    // A New operation needs the thread to price it, and a Done one needs it to be deleted.
    return true;
}

COperation* CGameOperationList::Add(CClientSession* session, const std::array<uint8_t, 21>& request, int requestType,
                                    int state)
{
    COperation* added = nullptr;
    {
        std::lock_guard lock(Mutex());
        added = AddLocked(session, request, requestType, state);
    }
    // Notify runs after the mutex is released, for every add, without consulting NeedsWakeLocked.
    Notify();
    return added;
}

// Takes no lock itself. Returns the session's oldest unfinished operation.
COperation* CGameOperationList::FindBySession(CClientSession* session)
{
    // A finished operation waits only for its deletion: it deals no more.
    for (const auto& operation : m_operations)
        if (operation->Session() == session && operation->GetState() != COperation::Done)
            return operation.get();
    return nullptr;
}

void CGameOperationList::RemoveSessionLocked(CClientSession* session)
{
    // Erases the session's operations in every state and sends no answer for them.
    std::erase_if(m_operations, [session](const auto& operation) { return operation->Session() == session; });
}

void CGameOperationList::RemoveSession(CClientSession* session)
{
    std::lock_guard lock(Mutex());
    RemoveSessionLocked(session);
}

void CGameOperationList::PriceNewLocked()
{
    const int64_t now = Now();
    for (const auto& operation : m_operations) {
        if (operation->GetState() != COperation::New)
            continue;
        // Socket exceptions are swallowed per operation, so one session's failure does not stop
        // the pricing of the rest.
        try {
            operation->Price(m_engine, now);
        } catch (const SocketExistException&) {
        } catch (const SocketOwnerException&) {
        }
    }
}

void CGameOperationList::ExpireCheckLocked()
{
    const int64_t now = Now();
    for (const auto& operation : m_operations) {
        // An operation expires once Now() reaches its expiry: expiry 105 is still waiting at 104
        // and expires at 105.
        if (operation->GetState() != COperation::Priced || operation->GetExpiry() > now)
            continue;
        // Done is set before the answer is sent, so a failing send still finishes the operation.
        // The client gets the same 106 DDM014 refusal as an off-price deal.
        operation->SetState(COperation::Done);
        try {
            m_engine.SendErrorText(operation->Session()->Owner(), static_cast<uint8_t>(operation->GetRequestType()),
                                   m_engine.Text("DDM014"), 106);
        } catch (const SocketExistException&) {
        } catch (const SocketOwnerException&) {
        }
    }
}

void CGameOperationList::DeleteDoneLocked()
{
    std::erase_if(m_operations, [](const auto& operation) { return operation->GetState() == COperation::Done; });
}

int CGameOperationList::ProcessDue()
{
    std::lock_guard lock(Mutex());
    // The awaited expiry is cleared first, so an empty list, which returns early, leaves nothing
    // awaited.
    m_awaitedExpiry = -1;
    if (m_operations.empty())
        return -1;
    // Pricing runs before expiry, so an operation priced in this pass has a fresh expiry and is
    // not expired at once. Deletion runs last, so operations just expired or dealt are removed in
    // the same pass.
    PriceNewLocked();
    ExpireCheckLocked();
    DeleteDoneLocked();
    int64_t next = -1;
    // Only priced operations have a deadline. New ones wait for a quote and add none.
    for (const auto& operation : m_operations)
        if (operation->GetState() == COperation::Priced && (next < 0 || operation->GetExpiry() < next))
            next = operation->GetExpiry();
    m_awaitedExpiry = next;
    if (next < 0)
        return -1; // new operations wait for a quote (Notify)
    // Expiry has one-second resolution: wake when the clock reaches the expiry's second.
    const int64_t waitMs = next * 1000 - systemMilliseconds();
    return static_cast<int>(std::clamp<int64_t>(waitMs, 10, 60000));
}

size_t CGameOperationList::Count()
{
    std::lock_guard lock(Mutex());
    return m_operations.size();
}

std::vector<int> CGameOperationList::States(CClientSession* session)
{
    std::lock_guard lock(Mutex());
    std::vector<int> states;
    for (const auto& operation : m_operations)
        if (operation->Session() == session)
            states.push_back(operation->GetState());
    return states;
}

} // namespace dl_operation
