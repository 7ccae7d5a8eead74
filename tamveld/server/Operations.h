// Pending operations of the dealing engine: a price request (146) becomes an operation that is
// priced as soon as its instrument has a quote, waits for the client's deal (174 open, 175 change,
// 176 close) and expires when no deal came within its lifetime. Instant executions (190 and XML
// kind 16) add an operation and run at once.
//
// The list's mutex is the "operation list" of the server's lock order (query list, operation list,
// session list, a session's own lock, output list). Deals run with it held.
#pragma once

#include "tamveld/server/Positions.h"
#include "tamveld/server/Queries.h"
#include "tamveld/server/ServerQueues.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

class CGameEngine;
class CClientSession;

namespace dl_operation {

class COperation {
public:
    enum State { New = 1, Priced = 2, Done = 3 };
    static constexpr int kLifetimeSeconds = 5;

    COperation(CClientSession* session, const std::array<uint8_t, 21>& request, int lifetime, int requestType,
               int state, int64_t now);

    CClientSession* Session() const { return m_session; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int64_t GetExpiry() const { return m_expiry; }
    int GetRequestType() const { return m_requestType; }
    int GetInstrumentId() const { return m_request[0]; }
    const std::array<uint8_t, 21>& Request() const { return m_request; }
    // The price in points offered by the last price answer (valid in state 2).
    int64_t OfferedPoints() const { return m_offeredPoints; }

    // Sends the price answer when the instrument has a price: state 2, expiry renewed.
    void Price(CGameEngine& engine, int64_t now);
    // Deals 174 and 175 (and the close 176) at the request's price. Refusals are answered here.
    void AddPosition(CGameEngine& engine, const PositionRequest& request, int requestType);
    void ChangePosition(CGameEngine& engine, const PositionRequest& request, int requestType);
    void ClosePosition(CGameEngine& engine, const PositionRequest& request);
    void ExecuteInstant(CGameEngine& engine, const InstantRequest& request, int64_t now);

private:
    void Deal(CGameEngine& engine, const PositionRequest& request, int requestType, int kind);
    void SendDealResult(CGameEngine& engine, const DealResult& result, const CPositionNlf& record);

    CClientSession* m_session;
    std::array<uint8_t, 21> m_request;
    int m_lifetime;
    int64_t m_expiry;
    int m_state;
    int m_requestType;
    int64_t m_offeredPoints = 0;
};

// The engine's list of pending operations, served by the operation thread.
class CGameOperationList : public COperationList {
public:
    // Most operations one session holds; a new one past it replaces the session's oldest.
    static constexpr size_t kMaxPerSession = 64;

    explicit CGameOperationList(CGameEngine& engine);
    ~CGameOperationList() override;

    // Clock in whole seconds since 1970 (tests replace it).
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
    int64_t Now() const { return m_clock(); }

    // Caller holds the mutex for the *Locked forms.
    COperation* AddLocked(CClientSession* session, const std::array<uint8_t, 21>& request, int requestType, int state);
    COperation* FindBySession(CClientSession* session);
    void RemoveSessionLocked(CClientSession* session);
    void PriceNewLocked();
    void ExpireCheckLocked();
    void DeleteDoneLocked();

    // Whether the operation thread must be woken for this operation (caller holds the mutex): a
    // new operation waits for a quote, a priced one may expire before what the thread waits for.
    bool NeedsWakeLocked(const COperation& operation) const;

    // Takes the mutex.
    COperation* Add(CClientSession* session, const std::array<uint8_t, 21>& request, int requestType, int state);
    void RemoveSession(CClientSession* session) override;
    int ProcessDue() override;
    size_t Count();
    // State of every operation of a session, oldest first (for tests and diagnostics).
    std::vector<int> States(CClientSession* session);

private:
    CGameEngine& m_engine;
    std::function<int64_t()> m_clock;
    std::vector<std::unique_ptr<COperation>> m_operations; // under the mutex
    int64_t m_awaitedExpiry = -1; // the expiry the thread waits for (-1: none), under the mutex
};

} // namespace dl_operation
