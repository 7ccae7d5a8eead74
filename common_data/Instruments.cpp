/*
 * Keeps a list of dealing instruments in step with the core module's instrument notifications and
 * passes quotes to them. InstrumentsStorage::Subscribe creates an InstrumentsManagerSubscriber,
 * which registers with the core module and forwards added, removed, changed and group
 * notifications back to the storage. The storage builds a DealingInstrument from each
 * notification's record and descriptor, subscribes it to quotes under its own subscriber word, and
 * hands it to its callbacks. HandleMessage routes a quote message to the instrument holding the
 * word it carries; that instrument works out the direction and emits QuoteChanged. makeVolumeList
 * builds the volume choices from a minimum, a maximum and a step.
 */
#include "common_data/Instruments.h"

#include "common_data/ModuleWrappers.h"
#include "common_data/SharedHelpers.h"


#include <atomic>
#include <cstring>
#include <limits>

namespace Common {

namespace {

// Subscriber words start high so that they are never mistaken for small ids.
intptr_t nextSubscriberWord()
{
    // Shared by every instrument and safe across threads; because of the pre-increment, the first
    // word handed out is 0x10001.
    static std::atomic<intptr_t> counter {0x10000};
    return ++counter;
}

QString asciiField(const char* field, size_t size)
{
    // Reads up to the first NUL or up to size bytes, whichever comes first, so a field that fills
    // its whole buffer is still read within bounds.
    return QString::fromLatin1(field, qsizetype(strnlen(field, size)));
}

} // namespace

// Each instrument takes a fresh word, so HandleMessage can tell instruments apart by word alone.
CommonInstrument::CommonInstrument(int id, CModule* module)
    : m_id(id), m_module(module), m_subscriberWord(nextSubscriberWord())
{
}

CommonInstrument::~CommonInstrument() = default;

int CommonInstrument::GetInstrumentType() const
{
    const QString quote = GetQuoteCurrency();
    // Exact, case-sensitive match on the whole quote currency.
    for (const char* name : {"XAUUSD", "XAGUSD", "XAU", "XAG", "Brent", "Gas"}) {
        if (quote == QLatin1String(name))
            return 4;
    }
    return 1;
}

void CommonInstrument::SetQuote(const coreCalcDpa& quote)
{
    m_previous = m_quote;
    m_quote = quote;
    QuoteDirection direction = Unchanged;
    // The first quote has nothing to compare with and is always reported as Unchanged; after that,
    // the direction comes from value4 alone.
    if (m_hasQuote) {
        if (m_previous.value4 < m_quote.value4)
            direction = Up;
        else if (m_previous.value4 > m_quote.value4)
            direction = Down;
    }
    m_hasQuote = true;
    emit QuoteChanged(m_quote, direction);
}

void CommonInstrument::AddQuoteSubscriber()
{
    // Each call counts and subscribes at the module again. Without a module, only the count
    // changes.
    ++m_subscriptions;
    if (!m_module)
        return;
    DataDescriptor descriptor {};
    GetDescriptor(&descriptor);
    TransportModuleWrapper(*m_module).SubscribeQuotes(m_subscriberWord, reinterpret_cast<const char*>(&descriptor));
}

void CommonInstrument::RemoveQuoteSubscriber()
{
    --m_subscriptions;
    // Unsubscribes only when the count falls below 1, so an instrument added several times stays
    // subscribed until the last removal.
    if (m_subscriptions >= 1 || !m_module)
        return;
    DataDescriptor descriptor {};
    GetDescriptor(&descriptor);
    TransportModuleWrapper(*m_module).UnsubscribeQuotes(m_subscriberWord, reinterpret_cast<const char*>(&descriptor));
}

bool CommonInstrument::MatchesName(const char16_t* name) const
{
    // A null name never matches.
    return name && GetName() == QString::fromUtf16(name);
}

DealingInstrument::DealingInstrument(int id, CModule* module, const DealingRecord& record, const DataDescriptor& descriptor)
    : CommonInstrument(id, module), m_record(record), m_descriptor(descriptor)
{
}

QString DealingInstrument::GetPriceType() const
{
    return asciiField(m_descriptor.priceType, sizeof(m_descriptor.priceType));
}

QString DealingInstrument::GetName() const
{
    // Names and the record's texts are read with a bound of 255 characters.
    return boundedUtf16(m_descriptor.name, 255);
}

QString DealingInstrument::GetDescription() const
{
    return boundedUtf16(m_record.description, 255);
}

QString DealingInstrument::GetTrailingText() const
{
    return boundedUtf16(m_record.trailingText, 255);
}

QString DealingInstrument::GetQuoteCurrency() const
{
    return boundedUtf16(m_record.quoteCurrency, 255);
}

QString DealingInstrument::GetBaseCurrency() const
{
    return boundedUtf16(m_record.baseCurrency, 255);
}

DataDescriptor* DealingInstrument::GetDescriptor(DataDescriptor* buffer) const
{
    // With a null buffer nothing is copied and null is returned.
    if (buffer)
        std::memcpy(buffer, &m_descriptor, sizeof(m_descriptor));
    return buffer;
}

std::vector<int64_t> DealingInstrument::GetVolumeList() const
{
    return makeVolumeList(m_record.minVolume, m_record.maxVolume, m_record.volumeStep);
}

// ---- subscriber --------------------------------------------------------------------------------

InstrumentsManagerSubscriber::InstrumentsManagerSubscriber(CModule& module, PairsCallback added, PairsCallback removed,
                                                           PairsCallback changed, GroupsCallback groups)
    : m_module(module), m_added(std::move(added)), m_removed(std::move(removed)), m_changed(std::move(changed)),
      m_groups(std::move(groups))
{
    // Registration lasts for the object's lifetime; the destructor removes it from the same
    // module.
    CCoreModuleWrapper(m_module).AddInstrumentsSubscriber(this);
}

InstrumentsManagerSubscriber::~InstrumentsManagerSubscriber()
{
    CCoreModuleWrapper(m_module).RemoveInstrumentsSubscriber(this);
}

void InstrumentsManagerSubscriber::OnInstrumentsAdded(InstrumentPairs& pairs)
{
    if (m_added)
        m_added(pairs);
}

void InstrumentsManagerSubscriber::OnInstrumentsRemoved(InstrumentPairs& pairs)
{
    if (m_removed)
        m_removed(pairs);
}

void InstrumentsManagerSubscriber::OnInstrumentsChanged(InstrumentPairs& pairs)
{
    if (m_changed)
        m_changed(pairs);
}

void InstrumentsManagerSubscriber::OnGroupsChanged(Groups& groups)
{
    // An empty group list is never forwarded.
    if (m_groups && !groups.empty())
        m_groups(groups);
}

// ---- storage -----------------------------------------------------------------------------------

InstrumentsStorage::InstrumentsStorage(CModule& module, AddedCallback added, RemovedCallback removed, ChangedCallback changed)
    : m_module(module), m_added(std::move(added)), m_removed(std::move(removed)), m_changed(std::move(changed))
{
}

InstrumentsStorage::~InstrumentsStorage()
{
    m_subscriber.reset(); // 3237 before the instruments go
    m_instruments.clear();
}

void InstrumentsStorage::Subscribe()
{
    // Resetting first unregisters the old subscriber before the new one registers. Its callbacks
    // capture this, so the subscriber must not outlive the storage; the destructor resets it for
    // that reason.
    m_subscriber.reset();
    m_subscriber = std::make_shared<InstrumentsManagerSubscriber>(
        m_module, [this](InstrumentPairs& pairs) { OnAdded(pairs); }, [this](InstrumentPairs& pairs) { OnRemoved(pairs); },
        [this](InstrumentPairs& pairs) { OnChanged(pairs); }, [this](Groups& groups) { OnGroups(groups); });
}

int InstrumentsStorage::HandleMessage(int id, FX_WPARAM first, FX_LPARAM second)
{
    switch (id) {
    case MSG_MAIN_WINDOW_CLOSING:
        m_instruments.clear();
        return 0;
    case MSG_QUOTE_CHANGED: {
        // For a quote message, first carries the subscriber word and second points to the quote.
        // The result is 0 when the quote was delivered and 1 when the pointer is null or no
        // instrument holds the word.
        auto* quote = reinterpret_cast<const coreCalcDpa*>(second);
        if (!quote)
            return 1;
        // The word is matched against the words this storage handed out; it is never followed.
        for (const auto& instrument : m_instruments) {
            if (instrument && instrument->SubscriberWord() == first) {
                instrument->SetQuote(*quote);
                return 0;
            }
        }
        return 1;
    }
    default:
        return 0;
    }
}

void InstrumentsStorage::OnAdded(InstrumentPairs& pairs)
{
    std::vector<std::pair<int, InstrumentPtr>> added;
    for (const auto& [position, info] : pairs) {
        if (!info)
            continue;
        DealingRecord record {};
        info->GetDealingRecord(&record);
        // Duplicates are found by comparing this symbol with existing names. New instruments join
        // m_instruments inside the loop, so a repeat within the same batch is skipped too.
        const QString symbol = asciiField(record.symbol, sizeof(record.symbol));
        bool known = false;
        for (const auto& instrument : m_instruments)
            known = known || (instrument && instrument->GetName() == symbol);
        if (known)
            continue;
        DataDescriptor descriptor {};
        info->GetDescriptor(&descriptor);
        // The deleter unsubscribes from quotes before deleting, so quotes stop only when the last
        // shared owner lets go, not when the storage drops its entry.
        InstrumentPtr instrument(new DealingInstrument(info->GetId(), &m_module, record, descriptor), [](CommonInstrument* p) {
            p->RemoveQuoteSubscriber();
            delete p;
        });
        instrument->AddQuoteSubscriber();
        m_instruments.push_back(instrument);
        added.emplace_back(position, instrument);
    }
    if (added.empty())
        return;
    // The batch callback takes precedence; the per-item callback runs only when there is no batch
    // callback.
    if (m_added) {
        m_added(added);
    } else if (m_addedOne) {
        for (const auto& [position, instrument] : added)
            m_addedOne(position, instrument);
    }
}

void InstrumentsStorage::OnRemoved(InstrumentPairs& pairs)
{
    std::vector<InstrumentPtr> removed;
    for (const auto& instrument : m_instruments) {
        for (const auto& [position, info] : pairs) {
            if (info && instrument && instrument->GetId() == info->GetId()) {
                removed.push_back(instrument);
                break;
            }
        }
    }
    // The removed vector keeps each instrument alive through the callbacks below, so its deleter
    // runs only after they return.
    for (const auto& instrument : removed)
        m_instruments.erase(std::find(m_instruments.begin(), m_instruments.end(), instrument));
    if (removed.empty())
        return;
    if (m_removed) {
        m_removed(removed);
    } else if (m_removedOne) {
        for (const auto& instrument : removed)
            m_removedOne(instrument);
    }
}

void InstrumentsStorage::OnChanged(InstrumentPairs& pairs)
{
    std::vector<InstrumentPtr> changed;
    for (const auto& [position, info] : pairs) {
        if (!info)
            continue;
        // Every stored instrument with a matching id is updated. If an id appears twice in the
        // pairs, the instrument is reported twice.
        for (const auto& instrument : m_instruments) {
            if (instrument && instrument->GetId() == info->GetId()) {
                DealingRecord record {};
                info->GetDealingRecord(&record);
                instrument->SetEnabled(record.enabled != 0);
                changed.push_back(instrument);
            }
        }
    }
    if (m_changed)
        for (const auto& instrument : changed)
            m_changed(instrument);
}

std::shared_ptr<InstrumentsStorage> getInstrumentsStorageProvider(const CModule& module)
{
    // Null when the service is missing or is not an InstrumentsStorage.
    return std::dynamic_pointer_cast<InstrumentsStorage>(module.FindService(SERVICE_INSTRUMENTS));
}

} // namespace Common

// ---- small functions ---------------------------------------------------------------------------

namespace {

constexpr int64_t INT64_LIMIT = std::numeric_limits<int64_t>::max();

int64_t timesTen(int64_t value)
{
    // Saturates at the int64 maximum instead of overflowing.
    return value > INT64_LIMIT / 10 ? INT64_LIMIT : value * 10;
}

} // namespace

std::vector<int64_t> makeVolumeList(int64_t minimum, int64_t maximum, int64_t step)
{
    std::vector<int64_t> list;
    if (minimum <= 0 || step <= 0 || maximum < minimum)
        return list;
    // Counts the powers of ten from minimum that stay at or below maximum; for example, minimum 1
    // and maximum 50 give 1 and 10, so decades is 2.
    int decades = 0;
    for (int64_t v = minimum; v <= maximum; v = timesTen(v)) {
        ++decades;
        // Past a tenth of the limit, the next step would saturate and repeat the same value
        // forever.
        if (v == INT64_LIMIT || v > INT64_LIMIT / 10)
            break;
    }
    // Each decade steps by s, and s grows tenfold per decade. For minimum 1, maximum 50 and step 1
    // the list is 1 to 9, then 10, 20, 30, 40, 50. One place is kept free so that maximum always
    // fits at the end.
    int64_t base = minimum;
    int64_t s = step;
    int64_t last = 0;
    // A small step over a wide range stops early: the maximum always takes the last place.
    for (int d = 0; d < decades && list.size() < MAX_VOLUME_ENTRIES - 1; ++d) {
        const int64_t end = timesTen(base);
        for (int64_t v = base; v < end && v <= maximum && list.size() < MAX_VOLUME_ENTRIES - 1;) {
            list.push_back(v);
            last = v;
            // Checking v against maximum - s before adding avoids overflow. In the example, 50 >
            // 40 stops the loop at 50.
            if (v > maximum - s)
                break;
            v += s;
        }
        base = end;
        s = timesTen(s);
    }
    // A maximum the steps did not land on is added; with maximum 55, the list ends 50, 55.
    if (last != maximum)
        list.push_back(maximum);
    return list;
}

