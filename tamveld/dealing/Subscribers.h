// Quote subscriptions of the game server and the price access of the dealing engine.
//
// Threads: quotes are stored on the GUI thread (message 4022) while the query and operation
// threads read prices and rates. Each item guards its quote and its priced flag with its own
// mutex, so a reader always sees one whole quote. The list itself does not change once the
// game server has filled it.
#pragma once

#include "common_data/QuoteMessages.h"
#include "tamveld/dealing/ServersInstrument.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace subs {

// The module's side of the quote subscription: its registration identity and a bus send to the
// quotes component ("CANDLE", "QUILLMAR", "CANDLE_QUILLMAR"); -1 when that component is missing.
class IQuoteBus {
public:
    virtual ~IQuoteBus() = default;
    virtual intptr_t GetRegistrationId() const = 0;
    virtual int SendToQuotes(int id, intptr_t first, intptr_t second) = 0;
};

class CSubscriberItem {
public:
    explicit CSubscriberItem(const Tamveld::ServersInstrument& instrument);
    CSubscriberItem(const CSubscriberItem&) = delete;
    CSubscriberItem& operator=(const CSubscriberItem&) = delete;

    // Sends 4006 once; 0 without sending when already subscribed.
    int Subscribe(IQuoteBus& bus);
    // Sends 4007 when subscribed and clears the subscribed and priced flags; 0 when not subscribed.
    int Unsubscribe(IQuoteBus& bus);

    void StoreQuote(const coreCalcDpa& quote);
    bool HasPrice() const;
    double GetPrice() const;
    coreCalcDpa GetQuote() const;
    // Priced flag and price read together.
    bool Snapshot(double& price) const;
    // The rate of the item's price: with inverse set, the USD value of one unit of the
    // instrument's non-USD currency; 0 before the first quote.
    double GetRate(bool inverse) const;

    const std::shared_ptr<Tamveld::ServersInstrument>& GetInstrument() const { return m_instrument; }
    int32_t GetInstrumentId() const { return m_instrument->GetId(); }
    int32_t GetDivider() const { return m_instrument->GetDivider(); }
    bool IsReverse() const { return m_instrument->IsReverse(); }
    int GetPrecision() const { return m_instrument->GetPrecision(); }
    bool IsCross() const { return m_instrument->IsCross(); }
    QString GetCrossValCode() const { return m_instrument->GetCrossValCode(); }
    void GetCurrencyPair(QString& first, QString& second) const { m_instrument->GetCurrencyPair(first, second); }
    // Zeroes the 25 bytes, then fills the info record.
    void FillInfoRecord(char* buffer) const;
    bool IsInstrument(const QString& valCode) const { return m_instrument->GetValCode() == valCode; }

    int IsSubscribed() const { return m_subscribed; }
    void SetSubscribed(int subscribed) { m_subscribed = subscribed; }

private:
    std::shared_ptr<Tamveld::ServersInstrument> m_instrument;
    mutable std::mutex m_quoteLock;
    coreCalcDpa m_quote{};
    int m_priced = 0;
    int m_subscribed = 0;
};

using SubscriberPtr = std::shared_ptr<CSubscriberItem>;

} // namespace subs

class CListSubscruber {
public:
    void Add(const Tamveld::ServersInstrument& instrument);

    subs::SubscriberPtr FindSubscriber(int32_t id) const;
    subs::SubscriberPtr FindByName(const QString& valCode) const;
    std::shared_ptr<Tamveld::ServersInstrument> FindInstrument(int32_t id) const;
    // Pointer comparison only: the item is never dereferenced before it is found in the list.
    bool Contains(const subs::CSubscriberItem* item) const;

    bool GetCurrencyPair(int32_t id, QString& first, QString& second) const;
    // Price and price in points (10^decimals x price, rounded); false for an unknown id, for an
    // instrument without a quote yet, or when the points do not fit an int.
    bool GetPrice(int32_t id, double& price, int& points) const;
    // Decimals of the instrument; InstrException for an unknown id.
    int getPrecis(int32_t id) const;
    // USD value of one unit of the instrument's base currency; 1.0 for an unknown id, 0 while the
    // price it depends on is missing.
    double GetConversionRate(int32_t id) const;

    // The quote path of message 4022: item = the message's first word, quote = its second. 0 when
    // stored; 1 for a null quote, a price that is not a finite number, or an item that is not ours.
    int SetQuote(intptr_t item, const coreCalcDpa* quote);

    void SubscribeAll(subs::IQuoteBus& bus);
    void UnsubscribeAll(subs::IQuoteBus& bus);

    std::vector<int32_t> GetInstrumentIds() const;
    const std::vector<subs::SubscriberPtr>& Items() const { return m_items; }

private:
    std::vector<subs::SubscriberPtr> m_items;
};
