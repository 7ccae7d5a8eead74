/*
 * Keeps the dealing instruments the dealing component reports, sorted by sort key, and tells
 * subscribed observers what was added, removed, changed or regrouped. It registers through the
 * core as listener of the dealing named event, then reloads on account, reload and level messages
 * by asking the component for a count and then the records. Start must run first: while stopped or
 * unregistered every fetch fails and the list stays as it is. Observers get raw pointers to
 * instruments that the list owns.
 */
#include "terminal/core/InstrumentsManager.h"

#include "common_data/CountedFill.h"
#include "common_data/SharedHelpers.h"
#include "common_data/WrapperMessages.h"

#include <algorithm>
#include <cstring>

namespace Core {

namespace {

QString recordKeyName(const DealingRecord& record)
{
    // The symbol field need not end in a zero byte; strnlen stops at the field's size, and the
    // bytes are read as Latin-1.
    return QString::fromLatin1(record.symbol, qsizetype(strnlen(record.symbol, sizeof(record.symbol))));
}

} // namespace

DealingInstrument::DealingInstrument(const DealingRecord& record) : m_record(record)
{
    // Zeroing first leaves every descriptor field not set below at zero, including what follows
    // the copied name.
    std::memset(&m_descriptor, 0, sizeof(m_descriptor));
    const QString name = KeyName();
    // At most 254 UTF-16 code units of the name are copied.
    for (qsizetype i = 0; i < name.size() && i < 254; ++i)
        m_descriptor.name[i] = name.at(i).unicode();
    copyCString(m_descriptor.priceType, sizeof(m_descriptor.priceType), "Middle");
    m_descriptor.period = 'I';
    std::memcpy(m_descriptor.description, m_record.description, sizeof(m_descriptor.description));
    // Forces index 254 to zero, so the description ends there even when the record's text fills
    // the field.
    m_descriptor.description[254] = 0;
}

DealingRecord* DealingInstrument::GetDealingRecord(DealingRecord* buffer) const
{
    // A null buffer copies nothing, and null comes back.
    if (buffer)
        std::memcpy(buffer, &m_record, sizeof(m_record));
    return buffer;
}

DataDescriptor* DealingInstrument::GetDescriptor(DataDescriptor* buffer) const
{
    if (buffer)
        std::memcpy(buffer, &m_descriptor, sizeof(m_descriptor));
    return buffer;
}

QString DealingInstrument::KeyName() const
{
    return recordKeyName(m_record);
}

InstrumentsManager::InstrumentsManager(CCore& core) : m_core(core)
{
}

void InstrumentsManager::Start()
{
    m_stopped = false;
    EnsureRegistered();
}

void InstrumentsManager::Stop()
{
    m_stopped = true;
    // Observers stay subscribed and are not told about the cleared list.
    m_instruments.clear();
}

void InstrumentsManager::OnCoreMessage(intptr_t core, int id, intptr_t first, intptr_t second)
{
    HandleCoreMessage(core, id, first, second);
}

int InstrumentsManager::HandleCoreMessage(intptr_t, int id, intptr_t first, intptr_t)
{
    switch (id) {
    case MSG_EVENT_NOTIFY:
        return OnEvent(reinterpret_cast<const FXEvent*>(first));
    // A new observer is told at once of every current instrument with its index.
    case bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER: {
        auto* observer = reinterpret_cast<Common::InstrumentsManagerObserver*>(first);
        // A null observer is refused with 1; unknown ids answer 0.
        if (!observer)
            return 1;
        m_observers.push_back(observer);
        Common::InstrumentPairs pairs;
        for (std::size_t i = 0; i < m_instruments.size(); ++i)
            pairs.emplace_back(int(i), m_instruments[i].get());
        observer->OnInstrumentsAdded(pairs);
        return 0;
    }
    case bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER: {
        auto* observer = reinterpret_cast<Common::InstrumentsManagerObserver*>(first);
        if (!observer)
            return 1;
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
        return 0;
    }
    case MSG_LEVEL_CHANGED:
        // The level pointer is optional; registration is retried and the list reloaded either way.
        if (first)
            SetLevel(reinterpret_cast<const int32_t*>(first));
        EnsureRegistered();
        Reload();
        return 0;
    default:
        return 0;
    }
}

int InstrumentsManager::OnEvent(const FXEvent* event)
{
    // Only events whose identity is the core's handle and whose module is this manager are
    // handled; any other answers 1.
    if (!event || event->identity != m_core.Handle() || event->module != reinterpret_cast<intptr_t>(this))
        return 1;
    switch (event->code) {
    case EVT_ACCOUNT_SET:
        EnsureRegistered();
        // Registration is retried first; without account data nothing reloads and the event
        // answers 1.
        if (!event->data)
            return 1;
        Reload();
        return 0;
    case EVT_ACCOUNT_RESET:
        if (!event->data)
            return 1;
        Reload();
        return 0;
    case EVT_DEALING_INSTRUMENTS_RELOAD:
        EnsureRegistered();
        Reload();
        return 0;
    case EVT_DEALING_INSTRUMENTS_ENABLED_CHANGED:
        RefreshEnabled();
        return 0;
    default:
        return 0;
    }
}

void InstrumentsManager::EnsureRegistered()
{
    // Keeps trying until the core accepts the listener: a refusal leaves m_registered false, so
    // the next Start, level change, account set or reload event tries again.
    if (m_registered)
        return;
    EventListenerRecord record {};
    copyChars(record.name, sizeof(record.name), DEALING_EVENT_NAME);
    record.handle = 0;
    record.target = m_core.Handle();
    record.value = reinterpret_cast<intptr_t>(this);
    record.mask = -1;
    m_registered = m_core.ProcessMessage(m_core.Handle(), MSG_REGISTER_EVENT_LISTENER, reinterpret_cast<intptr_t>(&record), 0) == 0;
}

intptr_t InstrumentsManager::FindDealingComponent()
{
    // The first handle found is cached; 0 means none yet, so the search runs again on the next
    // call.
    if (m_dealing != 0)
        return m_dealing;
    intptr_t handle = 0;
    ComponentQuery query {};
    copyChars(query.id.interfaceName, sizeof(query.id.interfaceName), bus::DEALING_INTERFACE);
    copyChars(query.id.name, sizeof(query.id.name), bus::DEALING_NAME);
    query.count = 1;
    query.handles = &handle;
    if (m_core.FindComponents(&query) == 0 && query.count >= 1)
        m_dealing = handle;
    return m_dealing;
}

bool InstrumentsManager::GetInstruments(std::vector<DealingRecord>& records)
{
    records.clear();
    if (m_stopped || !m_registered)
        return false;
    const intptr_t dealing = FindDealingComponent();
    if (dealing == 0)
        return false;
    // A negative or oversized count is a refusal, not an empty list.
    auto filled = countedFill<DealingRecord>(
        [&](int32_t& count) {
            // Here the count pointer travels as the second parameter; for groups it is the first.
            return m_core.SendMessage(dealing, MSG_DEALING_GET_INSTRUMENT_COUNT, 0, reinterpret_cast<intptr_t>(&count)) == 0;
        },
        [&](DealingRecord* into, int32_t& count) {
            DealingRecordsRequest request {into, count};
            return m_core.SendMessage(dealing, MSG_DEALING_GET_INSTRUMENTS, 0, reinterpret_cast<intptr_t>(&request)) == 0;
        });
    if (!filled)
        return false;
    records = std::move(*filled);
    return true;
}

bool InstrumentsManager::GetGroups(std::vector<fxdGroup>& groups)
{
    groups.clear();
    if (m_stopped || !m_registered)
        return false;
    const intptr_t dealing = FindDealingComponent();
    if (dealing == 0)
        return false;
    // A count of no groups is a refusal too.
    auto filled = countedFill<fxdGroup>(
        [&](int32_t& count) {
            return m_core.SendMessage(dealing, MSG_DEALING_GET_GROUP_COUNT, reinterpret_cast<intptr_t>(&count), 0) == 0;
        },
        [&](fxdGroup* into, int32_t& count) {
            DealingGroupsRequest request {into, count};
            return m_core.SendMessage(dealing, MSG_DEALING_GET_GROUPS, reinterpret_cast<intptr_t>(&request), 0) == 0;
        });
    // A successful fetch with no groups also fails, so observers are never told of an empty group
    // list.
    if (!filled || filled->empty())
        return false;
    groups = std::move(*filled);
    return true;
}

void InstrumentsManager::Notify(const std::function<void(Common::InstrumentsManagerObserver*)>& call)
{
    // A copy, so that an observer may add or remove observers from inside its call; one removed
    // meanwhile (and perhaps destroyed) is not called any more.
    const auto observers = m_observers;
    for (auto* observer : observers) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            call(observer);
    }
}

void InstrumentsManager::Reload()
{
    std::vector<DealingRecord> records;
    // When the instrument fetch fails, the list is left untouched and nothing is reported as added
    // or removed, but groups are still fetched.
    if (GetInstruments(records)) {
        // Removed: listed instruments whose name no record has. They stay alive until every
        // observer was told.
        std::vector<std::shared_ptr<DealingInstrument>> gone;
        for (const auto& instrument : m_instruments) {
            const bool listed = std::any_of(records.begin(), records.end(), [&](const DealingRecord& record) {
                return instrument->MatchesName(recordKeyName(record));
            });
            if (!listed)
                gone.push_back(instrument);
        }
        for (const auto& instrument : gone)
            m_instruments.erase(std::find(m_instruments.begin(), m_instruments.end(), instrument));
        Common::InstrumentPairs removed;
        for (const auto& instrument : gone)
            removed.emplace_back(0, instrument.get());
        // Observers are called even when nothing was removed, with an empty list.
        Notify([&](Common::InstrumentsManagerObserver* observer) { observer->OnInstrumentsRemoved(removed); });

        Common::InstrumentPairs added;
        for (const DealingRecord& record : records) {
            const QString name = recordKeyName(record);
            // A name already listed, or repeated in the records, is skipped.
            if (FindByName(name))
                continue;
            auto instrument = std::make_shared<DealingInstrument>(record);
            m_instruments.push_back(instrument);
            // Sorting after each insert makes each index the position at the moment of insertion:
            // with B and D listed, new A gets 0 and then C gets 2, giving A, B, C, D.
            std::stable_sort(m_instruments.begin(), m_instruments.end(),
                             [](const auto& a, const auto& b) { return a->SortKey() < b->SortKey(); });
            const auto position = std::find(m_instruments.begin(), m_instruments.end(), instrument) - m_instruments.begin();
            added.emplace_back(int(position), instrument.get());
        }
        Notify([&](Common::InstrumentsManagerObserver* observer) { observer->OnInstrumentsAdded(added); });
    }
    std::vector<fxdGroup> groups;
    if (GetGroups(groups)) {
        Notify([&](Common::InstrumentsManagerObserver* observer) { observer->OnGroupsChanged(groups); });
    }
}

void InstrumentsManager::RefreshEnabled()
{
    Common::InstrumentPairs changed;
    std::vector<DealingRecord> records;
    if (GetInstruments(records)) {
        for (const DealingRecord& record : records) {
            auto instrument = FindByName(recordKeyName(record));
            // Only listed instruments whose flag differs are changed; names not in the list are
            // ignored.
            if (instrument && instrument->IsEnabled() != (record.enabled != 0)) {
                instrument->SetEnabled(record.enabled != 0);
                changed.emplace_back(0, instrument.get());
            }
        }
    }
    // Observers are told even when nothing changed or the fetch failed, with an empty list.
    Notify([&](Common::InstrumentsManagerObserver* observer) { observer->OnInstrumentsChanged(changed); });
}

} // namespace Core
