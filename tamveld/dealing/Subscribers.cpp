/*
 * Keeps one subscriber item per server instrument and answers price, precision and conversion-rate
 * queries by instrument id or currency code. CListSubscruber owns the items as shared pointers and
 * finds them by linear search. SubscribeAll and UnsubscribeAll send through an IQuoteBus, passing
 * each item's own address as the identity that SetQuote later matches before storing a quote.
 */
#include "tamveld/dealing/Subscribers.h"

#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/Rounding.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace subs {

CSubscriberItem::CSubscriberItem(const Tamveld::ServersInstrument& instrument)
    : m_instrument(std::make_shared<Tamveld::ServersInstrument>(instrument))
{
}

int CSubscriberItem::Subscribe(IQuoteBus& bus)
{
    if (m_subscribed)
        return 0;
    std::array<char, QUOTE_DESCRIPTOR_SIZE> descriptor{};
    m_instrument->FillQuoteDescriptor(descriptor.data());
    // The item's own address is the identity in the record; SetQuote later compares the first word
    // of a quote message with these addresses.
    QuoteSubscriptionRecord record{bus.GetRegistrationId(), reinterpret_cast<intptr_t>(this)};
    const int result = bus.SendToQuotes(MSG_SUBSCRIBE_QUOTES, reinterpret_cast<intptr_t>(&record),
                                        reinterpret_cast<intptr_t>(descriptor.data()));
    // Marked subscribed whatever the send returned; the result only goes back to the caller.
    m_subscribed = 1;
    return result;
}

int CSubscriberItem::Unsubscribe(IQuoteBus& bus)
{
    if (!m_subscribed)
        return 0;
    std::array<char, QUOTE_DESCRIPTOR_SIZE> descriptor{};
    m_instrument->FillQuoteDescriptor(descriptor.data());
    QuoteSubscriptionRecord record{bus.GetRegistrationId(), reinterpret_cast<intptr_t>(this)};
    const int result = bus.SendToQuotes(MSG_UNSUBSCRIBE_QUOTES, reinterpret_cast<intptr_t>(descriptor.data()),
                                        reinterpret_cast<intptr_t>(&record));
    m_subscribed = 0;
    // The priced flag is cleared under the quote lock, so a reader sees no price once the
    // subscription has ended.
    std::lock_guard<std::mutex> lock(m_quoteLock);
    m_priced = 0;
    return result;
}

void CSubscriberItem::StoreQuote(const coreCalcDpa& quote)
{
    std::lock_guard<std::mutex> lock(m_quoteLock);
    m_quote = quote;
    // Quote and flag change under one lock, so HasPrice never turns true before the quote is in
    // place.
    m_priced = 1;
}

bool CSubscriberItem::HasPrice() const
{
    std::lock_guard<std::mutex> lock(m_quoteLock);
    return m_priced != 0;
}

double CSubscriberItem::GetPrice() const
{
    std::lock_guard<std::mutex> lock(m_quoteLock);
    return m_quote.value4;
}

coreCalcDpa CSubscriberItem::GetQuote() const
{
    std::lock_guard<std::mutex> lock(m_quoteLock);
    return m_quote;
}

bool CSubscriberItem::Snapshot(double& price) const
{
    std::lock_guard<std::mutex> lock(m_quoteLock);
    price = m_quote.value4;
    return m_priced != 0;
}

double CSubscriberItem::GetRate(bool inverse) const
{
    double p = 0.0;
    if (!Snapshot(p))
        return 0.0;
    const bool reverse = m_instrument->IsReverse();
    const int decimals = m_instrument->GetPrecision();
    // Three cases. Inverse on a direct instrument gives 1/price. Inverse on a reverse instrument,
    // or a reverse one without inverse, gives the price. A direct one without inverse gives 1.0.
    // Example: price 1.25, inverse, not reverse, gives 0.8.
    if (inverse && !reverse) {
        // A zero price would make the reciprocal infinite, so it gives 0, the same as having no
        // quote.
        if (Tamveld::approxEqual(p, 0.0, Tamveld::DoubleEpsilon))
            return 0.0;
        return 1.0 / Tamveld::roundToDecimals(p, decimals);
    }
    if (inverse || reverse)
        return Tamveld::roundToDecimals(p, decimals);
    return 1.0;
}

void CSubscriberItem::FillInfoRecord(char* buffer) const
{
    if (!buffer)
        return;
    std::memset(buffer, 0, Tamveld::INSTRUMENT_INFO_RECORD_SIZE);
    m_instrument->FillInfoRecord(buffer);
}

} // namespace subs

void CListSubscruber::Add(const Tamveld::ServersInstrument& instrument)
{
    m_items.push_back(std::make_shared<subs::CSubscriberItem>(instrument));
}

subs::SubscriberPtr CListSubscruber::FindSubscriber(int32_t id) const
{
    // Linear search; with duplicate ids the first item added wins.
    for (const auto& item : m_items) {
        if (item && item->GetInstrumentId() == id)
            return item;
    }
    return nullptr;
}

subs::SubscriberPtr CListSubscruber::FindByName(const QString& valCode) const
{
    for (const auto& item : m_items) {
        if (item && item->IsInstrument(valCode))
            return item;
    }
    return nullptr;
}

std::shared_ptr<Tamveld::ServersInstrument> CListSubscruber::FindInstrument(int32_t id) const
{
    const auto item = FindSubscriber(id);
    return item ? item->GetInstrument() : nullptr;
}

bool CListSubscruber::Contains(const subs::CSubscriberItem* item) const
{
    if (!item)
        return false;
    for (const auto& own : m_items) {
        if (own.get() == item)
            return true;
    }
    return false;
}

bool CListSubscruber::GetCurrencyPair(int32_t id, QString& first, QString& second) const
{
    const auto item = FindSubscriber(id);
    if (!item)
        return false;
    item->GetCurrencyPair(first, second);
    return true;
}

bool CListSubscruber::GetPrice(int32_t id, double& price, int& points) const
{
    const auto item = FindSubscriber(id);
    if (!item)
        return false;
    double p = 0.0;
    if (!item->Snapshot(p))
        return false;
    // Points are the price scaled by 10^decimals and rounded: price 1.23456 at 5 decimals gives
    // 123456.
    const double scaled = Tamveld::roundToDecimals(std::pow(10.0, item->GetPrecision()) * p, 0);
    // A point value that is infinite, NaN or outside int range gives false instead of an undefined
    // conversion.
    if (!std::isfinite(scaled) || scaled > INT_MAX || scaled < INT_MIN)
        return false;
    price = p;
    points = static_cast<int>(scaled);
    return true;
}

int CListSubscruber::getPrecis(int32_t id) const
{
    const auto item = FindSubscriber(id);
    if (!item)
        throw InstrException("Error instr in <CListSubscruber::getPrecis>");
    return item->GetPrecision();
}

double CListSubscruber::GetConversionRate(int32_t id) const
{
    const auto item = FindSubscriber(id);
    if (!item)
        return 1.0;
    // A cross instrument is valued through the item whose code equals the first currency of its
    // pair, using that item's inverted rate.
    if (item->IsCross()) {
        QString first;
        QString second;
        item->GetCurrencyPair(first, second);
        const auto base = FindByName(first);
        // Without an item for the base currency there is no price to convert with: no rate yet.
        return base ? base->GetRate(true) : 0.0;
    }
    double p = 0.0;
    // The price check comes first, so even a direct instrument gives 0 until its first quote.
    if (!item->Snapshot(p))
        return 0.0;
    if (!item->IsReverse())
        return 1.0;
    return Tamveld::roundToDecimals(p, item->GetPrecision());
}

int CListSubscruber::SetQuote(intptr_t item, const coreCalcDpa* quote)
{
    if (!quote)
        return 1;
    // The integer is only compared as a pointer and is used through own after a list item with the
    // same address is found, so a foreign value returns 1 without being dereferenced.
    const auto* candidate = reinterpret_cast<const subs::CSubscriberItem*>(item);
    for (const auto& own : m_items) {
        if (own.get() == candidate) {
            // A non-finite price is refused; the previous quote and priced flag stay as they were.
            if (!std::isfinite(quote->value4))
                return 1;
            own->StoreQuote(*quote);
            return 0;
        }
    }
    return 1;
}

void CListSubscruber::SubscribeAll(subs::IQuoteBus& bus)
{
    for (const auto& item : m_items) {
        if (item)
            item->Subscribe(bus);
    }
}

void CListSubscruber::UnsubscribeAll(subs::IQuoteBus& bus)
{
    for (const auto& item : m_items) {
        if (item)
            item->Unsubscribe(bus);
    }
}

std::vector<int32_t> CListSubscruber::GetInstrumentIds() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_items.size());
    for (const auto& item : m_items) {
        if (item)
            ids.push_back(item->GetInstrumentId());
    }
    return ids;
}
