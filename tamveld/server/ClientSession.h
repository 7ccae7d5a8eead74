// One trading session of the game server per login and password: the account (deposit and
// positions), its history, the account-mode flags, the quote-type settings and the margin engine.
//
// Locks: the session's own lock guards account, history, flags and quote settings on every thread
// (query, operation and GUI threads). It comes after the session-list mutex and before the output
// mutex: a session sends its answers while holding it, and nothing that holds the output mutex
// takes it. The bound connection is written only with the session-list and output mutexes held.
#pragma once

#include "tamveld/dealing/GameServerLeverage.h"
#include "tamveld/server/BitFlags.h"
#include "tamveld/server/History.h"
#include "tamveld/server/Positions.h"
#include "tamveld/server/ServerQueues.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

class CGameEngine;

namespace Communication {
class DealingClient;
}

// What one quote did to an account.
struct QuoteResult {
    bool changed = false;
    bool stoppedOut = false;
    bool limitHit = false;
};

class CClientAccount {
public:
    CClientAccount(const QString& login, const QString& password, const CListSubscruber* subscribers)
        : LoginName(login), Password(password), Positions(subscribers) {}

    // deposit := deposit + amount, 0 when that is below 0; the new deposit.
    double AddToDeposit(double amount);
    // Profit/loss, limit hits and stop-out for one quote; bookings go to the history.
    QuoteResult OnQuote(const subs::CSubscriberItem& item, ReportHistory& history,
                        const std::function<QString(const char*)>& text);
    void SetDeposit(double value) { Deposit = value; }

    double Deposit = 5000.0;
    int Margin = 100;
    int BankId = 14;
    uint8_t Virtuall = 21;
    bool IsTemporary = false;
    QString LoginName;
    QString Password;
    CListPositionNlf Positions;
};

class CClientSession : public Leverage::ISessionLeverageView {
public:
    static constexpr double kMaxDeposit = 50000.0;

    CClientSession(CGameEngine* engine, const QString& login, const QString& password);
    ~CClientSession() override;
    CClientSession(const CClientSession&) = delete;
    CClientSession& operator=(const CClientSession&) = delete;

    bool CheckLogin(const QString& login, const QString& password) const;
    COwnerClient Owner() { return COwnerClient {this, false}; }
    // The 32-bit value that names this session in price answers (from a counter; unique while
    // fewer than 2^32 sessions were made).
    uint32_t Handle() const { return m_handle; }

    // The bound connection: read with the session-list or the output mutex held, written with both.
    Communication::DealingClient* m_DealerSocket = nullptr;
    // Steady-clock milliseconds since which the session has had no connection (session-list
    // mutex); a session idle long enough without one is freed by the engine.
    int64_t m_unboundSinceMs = 0;

    // Deposit change (requests 162 and XML kind 12): the caller checks the value first.
    void ChangeDeposit(double value);
    void SendDepositLimitError();
    // A value that is no deposit at all (negative, not a number, infinite, missing).
    void SendDepositInvalidError();
    double GetDeposit() const;

    // Request 186 (8 bytes): MarketRangeException for quote type 1 with a market range other than
    // -1; otherwise stores the request and copies the 12-byte block into answer.
    void ChangeQuoteType(const uint8_t* request, std::array<uint8_t, 12>& answer);
    std::array<uint8_t, 12> GetQuoteBlock() const;
    std::array<uint8_t, 2> GetAccountModeBytes() const;
    uint8_t GetSecondFlagsByte() const;

    // Deals. Refusals throw before anything changes: ShortageDepoException, LimitException,
    // InstrException. An open on an instrument with an open position changes it; a change without
    // an open position opens one; a change that leaves lot 0 (or asks for lot 0) closes at the
    // request's price.
    void OpenPosition(CPositionNlf& record, DealResult& result);
    void ChangePosition(CPositionNlf& record, DealResult& result);
    void ClosePosition(CPositionNlf& record, DealResult& result);
    // Limits of the open position (XML deal-quote request, SubCode 3); false when refused.
    bool ChangeLimits(const LimitsRequest& request, Tamveld::ISettingsElement& answer);
    bool CheckLimits(const LimitsRequest& request);
    void CheckPositionLimits(const CPositionNlf& record);
    void GetMinLimits(int instrId, int64_t lot, double& minTP, double& minSL);
    // Request 155.
    void RemoveDeadPosition(int closedId);
    double GetPositionRate(int instrId) const;

    // Documents of answer kinds 2 and 3.
    void WriteAccount(Tamveld::ISettingsElement& node) const;
    void WritePositions(Tamveld::ISettingsElement& node) const;
    // Request 200.
    std::vector<CIdsPacket> BuildReport(const ReportRequest& request) const;

    // A new price (GUI thread, session-list mutex held): recomputes the profit/loss of the
    // positions it concerns, closes those whose take-profit or stop-loss it reaches, applies the
    // stop-out and, when anything closed, sends the positions and then the account document.
    void OnQuote(const subs::CSubscriberItem& item);

    // Copies for tests and reports.
    ReportHistory GetHistory() const;
    std::vector<CPositionNlf> GetRecords() const;
    CListPositionNlf CopyPositions() const;
    QString GetLogin() const;

    // ISessionLeverageView
    bool HasAccount() const override { return true; }
    bool IsLeverageOn() const override;
    bool IsRateConversionOn() const override;
    std::vector<Leverage::PositionView> GetPositions() const override;

    std::recursive_mutex& Lock() const { return m_lock; }

private:
    double Funds() const;
    double MaxVolume(int instrId);
    void Send(CIdsPacket packet);
    QString Text(const char* id) const;
    void ClosePositionLocked(CPositionNlf& record, DealResult& result);
    void ChangeLocked(CPositionNlf& record, DealResult& result);
    void OpenLocked(CPositionNlf& record, DealResult& result);

    CGameEngine* m_engine;
    uint32_t m_handle;
    const CListSubscruber* m_subscribers;
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<CClientAccount> m_account;
    ReportHistory m_history;
    CBitFlags m_accountFlags;
    CBitFlags m_secondFlags;
    std::array<uint8_t, 12> m_quoteBlock {};
    std::unique_ptr<Leverage::CLeverageManager> m_leverage;
};
