// dealing::Accounts: the main window's client of the dealing component. It mirrors the current
// account (the 312-byte record of "DealingEvent"), keeps this module's subscriptions to the
// account's instruments, sends the trading requests of the tool bar and menus and answers the
// account questions of the window.
//
// Subscriptions go to the module named by an instrument item's first word: 3231 with a
// SubscriptionRequest {key; callback}, 3232 with the key. A logout (16003) ends every
// subscription with 3232 before the list is emptied, so a later login never holds two.
#pragma once

#include "common_data/InstrumentSubscriptions.h"
#include "common_data/WrapperMessages.h"

#include <QByteArray>
#include <QString>

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace brisolt {
class AccountsHost;
}

namespace dealing {

inline constexpr int EVT_ACCOUNT_SET = 16002;
inline constexpr int EVT_ACCOUNT_RESET = 16003;
inline constexpr int EVT_INSTRUMENT_ADDED = 16011;
inline constexpr int EVT_INSTRUMENT_REMOVED = 16012;
inline constexpr int MSG_CHANGE_LIMITS = bus::MSG_DEALING_CHANGE_LIMITS;
inline constexpr int MSG_TRADE = bus::MSG_DEALING_TRADE;
inline constexpr int MSG_CLOSE_SESSION = 16024;
inline constexpr int MSG_GET_ACCOUNT_ACTIONS_LOCKED = 16045; // byte: set, the account entries of the menu stay disabled
inline constexpr int MSG_CHANGE_POSITION = bus::MSG_DEALING_CHANGE_POSITION;
inline constexpr int MSG_GET_RESTRICTION = bus::MSG_DEALING_GET_RESTRICTION;
inline constexpr int MSG_OPEN_DIALOG = bus::MSG_DEALING_COMMAND;
inline constexpr int EVT_ACCOUNT_UPDATED = 16053;
inline constexpr int MSG_IS_LEVEL_ALLOWED = 16057;
inline constexpr int EVT_ACCOUNT_CHANGED = 16063;

using bus::ACCOUNT_RECORD_SIZE;
// The 44-byte trading request of 16014, 16015 and 16048.
using TradingRequest = bus::TradingRequest;

#pragma pack(push, 1)
// 16057: level in, answer byte out.
struct LevelQuery {
    int32_t level;
    uint8_t answer;
};
static_assert(sizeof(LevelQuery) == 5);
#pragma pack(pop)

class Accounts {
public:
    explicit Accounts(brisolt::AccountsHost& host);
    ~Accounts();

    // Stores the handle and fills the current record with the dealing module's first account
    // (16001); the no-account flag stays set until an event says otherwise.
    void Init(intptr_t dealingHandle);
    intptr_t DealingHandle() const { return m_dealing; }
    // Tests drive the client without a core.
    void SetDealingHandleForTest(intptr_t handle) { m_dealing = handle; }

    static bool IsAccountEventCode(int code);
    // payload: the event's data, size its byte count (a shorter account record is zero-filled).
    int OnDealingEvent(int code, intptr_t payload, int size = int(ACCOUNT_RECORD_SIZE));

    bool HasAccount() const { return !m_noAccount; }
    bool IsAccountTypeOne() const { return m_accountType == 1; }
    int AccountType() const { return m_accountType; }
    const QByteArray& Record() const { return m_record; }
    int32_t AccountId() const;
    int32_t KeyWord() const;
    QString AccountName() const;
    int TraderLevel() const;

    bool GetRestriction();
    bool AreAccountActionsLocked();
    bool IsLevelAllowed(int level);
    bool IsTypeZeroOrRestricted();
    bool IsUnrestricted();

    // Requests: each asks the user to log in first when no account is connected.
    bool Trade();
    bool ChangeLimits();
    bool ChangePosition();
    bool ClosePosition();
    bool CloseSession();
    bool OpenDialog(int code);

    // Whether the account currently offers instruments to deal in (16004 after every event).
    bool DealButtonsEnabled() const { return m_dealButtons; }
    // Asks again (16004) and enables the toolbar's deal buttons exactly when the account has
    // instruments.
    void UpdateDealButtons();

    int OnSubscriptionUpdate(const std::any& value);
    const std::vector<SubscriptionEntry>& Subscriptions() const { return m_subscriptions; }

    // How the "log in first" notice reaches the user; tests replace it.
    using Notice = std::function<void(const QString& title, const QString& text)>;
    void SetNotice(Notice notice) { m_notice = std::move(notice); }
    // Called with the direction of an instrument whenever an update or unsubscription names it.
    using DirectionSink = std::function<void(const QString& name, int direction)>;
    void SetDirectionSink(DirectionSink sink) { m_directionSink = std::move(sink); }

    // True when the account id is non-zero; otherwise shows the notice.
    bool CheckConnected();

private:
    void TakeRecord(intptr_t payload, int size);
    void SubscribeAccountInstruments();
    void Subscribe(const char* item);
    void Unsubscribe(const char* item);
    void UnsubscribeAll();
    int InstrumentCount();
    bool SendTrading(int id, int closeFlag, int openFlag);
    bool QueryByte(int id);
    SubscriptionEntry MakeEntry(const char* item) const;
    std::vector<SubscriptionEntry>::iterator FindEntry(const SubscriptionEntry& entry, bool fourWords);

    brisolt::AccountsHost& m_host;
    intptr_t m_dealing = 0;
    QByteArray m_record;
    std::vector<SubscriptionEntry> m_subscriptions;
    bool m_noAccount = true;
    int m_accountType = 4;
    bool m_dealButtons = false;
    Notice m_notice;
    DirectionSink m_directionSink;
    intptr_t m_clientNumber = 0;
};

// The name of an instrument item or entry cut to the compared length.
QByteArray subscriptionName(const char* name, std::size_t room);

} // namespace dealing
