/*
 * Mirrors the dealing component's current account, keeps this client's instrument subscriptions
 * and sends the account's trading requests. Init asks the dealing module for one account record.
 * OnDealingEvent then replaces or clears that record, or adds and removes instrument
 * subscriptions. TakeRecord copies a record and maps its kind to the account type. Subscribe and
 * Unsubscribe build entries with MakeEntry, skip duplicates with FindEntry and message the module
 * named by each item. Updates return through OnSubscriptionUpdate to the direction sink, and every
 * trading request first passes CheckConnected.
 */
#include "brisolt/accounts/Accounts.h"

#include "brisolt/BrisoltMessages.h"
#include "brisolt/accounts/AccountsHost.h"
#include "common_data/CountedFill.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace dealing {

namespace {

// Pre-incremented in each constructor, so clients are numbered 1, 2, 3… and FindEntry's four-word
// match can tell two clients' entries apart.
intptr_t s_nextClientNumber = 0;

// memcpy reads four bytes at any offset without needing alignment; the caller keeps offset + 4
// within the data.
int32_t readInt(const char* data, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, data + offset, 4);
    return value;
}

} // namespace

// The length stops at the first NUL within room and at SUBSCRIPTION_NAME_CHARS, so names that
// agree on that prefix compare equal.
QByteArray subscriptionName(const char* name, std::size_t room)
{
    const std::size_t length = std::min({qstrnlen(name, room), SUBSCRIPTION_NAME_CHARS});
    return QByteArray(name, qsizetype(length));
}

// The record starts as ACCOUNT_RECORD_SIZE zero bytes, so before any event AccountId reads 0 and
// CheckConnected refuses. The default notice is a modal box whose OK text is "ma0802", parented to
// the main window or to nothing.
Accounts::Accounts(brisolt::AccountsHost& host)
    : m_host(host), m_record(qsizetype(ACCOUNT_RECORD_SIZE), '\0'), m_clientNumber(++s_nextClientNumber)
{
    m_notice = [this](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, m_host.MainWindowWidget());
        box.button(QMessageBox::Ok)->setText(m_host.Text("ma0802"));
        box.exec();
    };
}

Accounts::~Accounts() = default;

// With a zero handle nothing is asked and the record stays zeroed. The request {1, record} lets
// the dealing module write one account into m_record; m_noAccount is left as it was.
void Accounts::Init(intptr_t dealingHandle)
{
    m_dealing = dealingHandle;
    if (!m_dealing)
        return;
    bus::AccountListRequest request {1, reinterpret_cast<intptr_t>(m_record.data())};
    m_host.SendToComponent(m_dealing, bus::MSG_DEALING_GET_ACCOUNTS, reinterpret_cast<intptr_t>(&request), 0);
}

// These are exactly the codes OnDealingEvent acts on.
bool Accounts::IsAccountEventCode(int code)
{
    switch (code) {
    case EVT_ACCOUNT_SET:
    case EVT_ACCOUNT_RESET:
    case EVT_INSTRUMENT_ADDED:
    case EVT_INSTRUMENT_REMOVED:
    case EVT_ACCOUNT_UPDATED:
    case EVT_ACCOUNT_CHANGED:
        return true;
    default:
        return false;
    }
}

int32_t Accounts::AccountId() const
{
    return readInt(m_record.constData(), bus::ACCOUNT_ID_OFFSET);
}

int32_t Accounts::KeyWord() const
{
    return readInt(m_record.constData(), offsetof(bus::AccountRecord, keyWord));
}

QString Accounts::AccountName() const
{
    const char* name = m_record.constData() + bus::ACCOUNT_NAME_OFFSET;
    return QString::fromLocal8Bit(name, int(qstrnlen(name, bus::ACCOUNT_NAME_SIZE)));
}

int Accounts::TraderLevel() const
{
    return readInt(m_record.constData(), bus::ACCOUNT_LEVEL_OFFSET);
}

// Negative sizes copy nothing and large ones stop at ACCOUNT_RECORD_SIZE: size 100 copies 100
// bytes and leaves the rest zero. Kind 0 becomes type 1 and kind 1 becomes type 0. Kinds 2 and 3
// keep their value, and any other kind becomes 4, the same as having no account.
void Accounts::TakeRecord(intptr_t payload, int size)
{
    if (!m_dealing || !payload)
        return;
    // Never read past the event's data.
    const std::size_t length = std::min<std::size_t>(std::size_t(std::max(size, 0)), ACCOUNT_RECORD_SIZE);
    m_record.fill('\0');
    std::memcpy(m_record.data(), reinterpret_cast<const char*>(payload), length);
    switch (readInt(m_record.constData(), bus::ACCOUNT_KIND_OFFSET)) {
    case 0: m_accountType = 1; break;
    case 1: m_accountType = 0; break;
    case 2: m_accountType = 2; break;
    case 3: m_accountType = 3; break;
    default: m_accountType = 4; break;
    }
    m_noAccount = false;
}

// Every handled code recomputes the cached deal-button flag but does not tell the host, while
// unknown codes leave it untouched. The answer is 0 either way. For the update and change codes,
// TakeRecord does its own handle and payload checks.
int Accounts::OnDealingEvent(int code, intptr_t payload, int size)
{
    switch (code) {
    case EVT_ACCOUNT_SET:
        if (m_dealing && payload) {
            TakeRecord(payload, size);
            SubscribeAccountInstruments();
        }
        break;
    case EVT_ACCOUNT_RESET:
        // A logout with or without the account's record: the account is gone either way. Every
        // subscription ends at the module that holds it before the list is emptied.
        UnsubscribeAll();
        m_record.fill('\0');
        m_accountType = 4;
        m_noAccount = true;
        break;
    case EVT_INSTRUMENT_ADDED:
        if (payload)
            Subscribe(reinterpret_cast<const char*>(payload));
        break;
    case EVT_INSTRUMENT_REMOVED:
        if (payload)
            Unsubscribe(reinterpret_cast<const char*>(payload));
        break;
    case EVT_ACCOUNT_UPDATED:
    case EVT_ACCOUNT_CHANGED:
        TakeRecord(payload, size);
        break;
    default:
        return 0;
    }
    m_dealButtons = InstrumentCount() > 0;
    return 0;
}

// Unlike OnDealingEvent, this also pushes the flag to the toolbar.
void Accounts::UpdateDealButtons()
{
    m_dealButtons = InstrumentCount() > 0;
    m_host.SetDealButtonsEnabled(m_dealButtons);
}

// The count stays 0 when the dealing module does not fill it.
int Accounts::InstrumentCount()
{
    int32_t count = 0;
    m_host.SendToComponent(m_dealing, MSG_GET_INSTRUMENT_COUNT, AccountId(), reinterpret_cast<intptr_t>(&count));
    return count;
}

// countedFill asks for the count first and then fills that many items. When it yields no list
// nothing is subscribed, and items already held are skipped by Subscribe, so a repeated 16002 adds
// nothing.
void Accounts::SubscribeAccountInstruments()
{
    // The dealing component's items are opaque bytes to the list; Subscribe reads its fields.
    struct Item {
        char bytes[INSTRUMENT_ITEM_SIZE];
    };
    const auto items = countedFill<Item>(
        [this](int32_t& count) {
            count = InstrumentCount();
            return true;
        },
        [this](Item* records, int32_t& filled) {
            InstrumentItemsRequest request {filled, reinterpret_cast<intptr_t>(records)};
            m_host.SendToComponent(m_dealing, MSG_GET_INSTRUMENT_ITEMS, AccountId(), reinterpret_cast<intptr_t>(&request));
            return true;
        });
    if (!items)
        return;
    for (const Item& item : *items)
        Subscribe(item.bytes);
}

// Zeroing the whole entry first matters because keys are raw copies of its first
// SUBSCRIPTION_KEY_SIZE bytes. Equal items therefore give byte-equal keys. The name is cut to the
// room before the price and to SUBSCRIPTION_NAME_CHARS.
SubscriptionEntry Accounts::MakeEntry(const char* item) const
{
    SubscriptionEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    intptr_t handle = 0;
    std::memcpy(&handle, item + ITEM_HANDLE_OFFSET, sizeof(handle));
    entry.itemHandle = handle;
    entry.itemWord = readInt(item, ITEM_WORD_OFFSET);
    entry.identity = m_host.Identity();
    entry.client = m_clientNumber;
    const QByteArray name = subscriptionName(item + ITEM_NAME_OFFSET, ITEM_PRICE_OFFSET - ITEM_NAME_OFFSET);
    std::memcpy(entry.name, name.constData(), std::size_t(name.size()));
    double price = 0;
    std::memcpy(&price, item + ITEM_PRICE_OFFSET, sizeof(price));
    entry.price = price;
    return entry;
}

// Handle, word and name must match. With fourWords, identity and client must match too; updates
// use this so that another client's entries are not taken as ours.
std::vector<SubscriptionEntry>::iterator Accounts::FindEntry(const SubscriptionEntry& entry, bool fourWords)
{
    const QByteArray name = subscriptionName(entry.name, sizeof(entry.name));
    return std::find_if(m_subscriptions.begin(), m_subscriptions.end(), [&](const SubscriptionEntry& held) {
        const intptr_t heldHandle = held.itemHandle, handle = entry.itemHandle;
        const int32_t heldWord = held.itemWord, word = entry.itemWord;
        if (heldHandle != handle || heldWord != word)
            return false;
        if (fourWords) {
            const intptr_t heldIdentity = held.identity, identity = entry.identity;
            const intptr_t heldClient = held.client, client = entry.client;
            if (heldIdentity != identity || heldClient != client)
                return false;
        }
        return subscriptionName(held.name, sizeof(held.name)) == name;
    });
}

// Duplicates do nothing. The entry is held only after 3231 went to the module whose handle is the
// item's first word, and the callback routes that module's updates back here.
void Accounts::Subscribe(const char* item)
{
    const SubscriptionEntry entry = MakeEntry(item);
    if (FindEntry(entry, false) != m_subscriptions.end())
        return;
    SubscriptionKey key {};
    std::memcpy(key.data(), &entry, SUBSCRIPTION_KEY_SIZE);
    SubscriptionRequest request {key, [this](const std::any& value) { return OnSubscriptionUpdate(value); }};
    m_host.SendToComponent(entry.itemHandle, MSG_SUBSCRIBE, reinterpret_cast<intptr_t>(&request), 0);
    m_subscriptions.push_back(entry);
}

// The held entry is copied before erase invalidates the iterator. Its key is the one sent at
// subscribe, and the sink then hears direction 0 for the name.
void Accounts::Unsubscribe(const char* item)
{
    const SubscriptionEntry entry = MakeEntry(item);
    auto found = FindEntry(entry, false);
    if (found == m_subscriptions.end())
        return;
    const SubscriptionEntry held = *found;
    SubscriptionKey key {};
    std::memcpy(key.data(), &held, SUBSCRIPTION_KEY_SIZE);
    SubscriptionRequest request {key, {}};
    m_subscriptions.erase(found);
    m_host.SendToComponent(held.itemHandle, MSG_UNSUBSCRIBE, reinterpret_cast<intptr_t>(&request), 0);
    if (m_directionSink)
        m_directionSink(QString::fromLocal8Bit(subscriptionName(held.name, sizeof(held.name))), 0);
}

// The list is taken and emptied before any 3232 is sent. Unlike Unsubscribe, the direction sink is
// not called.
void Accounts::UnsubscribeAll()
{
    const std::vector<SubscriptionEntry> held = std::move(m_subscriptions);
    m_subscriptions.clear();
    for (const SubscriptionEntry& entry : held) {
        SubscriptionKey key {};
        std::memcpy(key.data(), &entry, SUBSCRIPTION_KEY_SIZE);
        SubscriptionRequest request {key, {}};
        m_host.SendToComponent(entry.itemHandle, MSG_UNSUBSCRIBE, reinterpret_cast<intptr_t>(&request), 0);
    }
}

// Answers 1 only for a value that is not a SubscriptionEntry. Unmatched updates and directions
// other than 1 or 2 still answer 0 but reach no sink.
int Accounts::OnSubscriptionUpdate(const std::any& value)
{
    const auto* update = std::any_cast<SubscriptionEntry>(&value);
    if (!update)
        return 1;
    auto found = FindEntry(*update, true);
    if (found != m_subscriptions.end() && m_directionSink) {
        const int32_t direction = update->direction;
        if (direction == 1 || direction == 2)
            m_directionSink(QString::fromLocal8Bit(subscriptionName(update->name, sizeof(update->name))), direction);
    }
    return 0;
}

// The byte stays 0, so false, when the dealing module does not answer.
bool Accounts::QueryByte(int id)
{
    uint8_t answer = 0;
    m_host.SendToComponent(m_dealing, id, AccountId(), reinterpret_cast<intptr_t>(&answer));
    return answer != 0;
}

bool Accounts::GetRestriction()
{
    return QueryByte(MSG_GET_RESTRICTION);
}

bool Accounts::AreAccountActionsLocked()
{
    return QueryByte(MSG_GET_ACCOUNT_ACTIONS_LOCKED);
}

bool Accounts::IsLevelAllowed(int level)
{
    LevelQuery query {level, 0};
    m_host.SendToComponent(m_dealing, MSG_IS_LEVEL_ALLOWED, AccountId(), reinterpret_cast<intptr_t>(&query));
    return query.answer != 0;
}

// Without an account this answers false without asking. Type 0 (record kind 1) answers true before
// the restriction query.
bool Accounts::IsTypeZeroOrRestricted()
{
    if (!HasAccount())
        return false;
    return m_accountType == 0 || GetRestriction();
}

// The restriction query is sent even when no account is held.
bool Accounts::IsUnrestricted()
{
    const bool restricted = GetRestriction();
    return HasAccount() && !restricted;
}

// Goes by the record's account id, not by m_noAccount: a record whose id is 0 counts as not
// connected.
bool Accounts::CheckConnected()
{
    if (AccountId() != 0)
        return true;
    if (m_notice)
        m_notice(m_host.Text("ma0109"), m_host.Text("Main0002"));
    return false;
}

// The request is zeroed and carries the key word and account id. Success means the component
// answered 0. Trade sends close 0 and open 1, ClosePosition close 1 and open 0, both with
// MSG_TRADE.
bool Accounts::SendTrading(int id, int closeFlag, int openFlag)
{
    if (!CheckConnected())
        return false;
    TradingRequest request;
    std::memset(&request, 0, sizeof(request));
    request.keyWord = KeyWord();
    request.accountId = AccountId();
    request.closeFlag = closeFlag;
    request.openFlag = openFlag;
    request.value = 0.0;
    return m_host.SendToComponent(m_dealing, id, reinterpret_cast<intptr_t>(&request), 0) == 0;
}

bool Accounts::Trade()
{
    return SendTrading(MSG_TRADE, 0, 1);
}

bool Accounts::ChangeLimits()
{
    return SendTrading(MSG_CHANGE_LIMITS, 0, 0);
}

bool Accounts::ChangePosition()
{
    return SendTrading(MSG_CHANGE_POSITION, 0, 0);
}

bool Accounts::ClosePosition()
{
    return SendTrading(MSG_TRADE, 1, 0);
}

bool Accounts::CloseSession()
{
    if (!CheckConnected())
        return false;
    return m_host.SendToComponent(m_dealing, MSG_CLOSE_SESSION, AccountId(), 0) == 0;
}

// Skips CheckConnected; the code travels by pointer as an int32 with the account id as first word.
bool Accounts::OpenDialog(int code)
{
    int32_t value = code;
    return m_host.SendToComponent(m_dealing, bus::MSG_DEALING_COMMAND, AccountId(), reinterpret_cast<intptr_t>(&value)) == 0;
}

} // namespace dealing
