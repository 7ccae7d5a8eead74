/*
 * Implements the game server's leverage tables and its margin input. GMXmlLeverageInitInterface
 * builds two range records from the catalogue, hands out iterators that walk the entries of all
 * records as one flat sequence, and writes the same records into a settings tree.
 * GMLeverageInitInterface keeps a flat list of per-instrument steps, each ending where the next
 * step of that instrument begins. GMLeverageInputInterface answers the margin engine from a
 * session view and the subscriber list: a Select call snapshots the open positions in order, and
 * the position getters read that snapshot until the next Select.
 */
#include "tamveld/dealing/GameServerLeverage.h"

#include "tamveld/dealing/Subscribers.h"

#include <algorithm>
#include <limits>

namespace Leverage {

namespace {

constexpr double LowerTierTop = 5000000.0;
constexpr double TableTop = 2147483647.0;
constexpr int32_t SilverId = 26;
constexpr int32_t GoldId = 27;

bool isMetalCode(const QString& code)
{
    return Tamveld::GetInstrumentKind(code) == 2;
}

} // namespace

// --- GMXmlLeverageInitInterface ---

GMXmlLeverageInitInterface::GMXmlLeverageInitInterface(const Tamveld::InstrumentVector& catalogue)
    : m_storage(std::make_shared<IntervalsStorage>())
{
    const std::pair<double, int32_t> tiers[] = {{0.0, 200}, {LowerTierTop, 100}};
    const double tops[] = {LowerTierTop, TableTop};
    for (int t = 0; t < 2; ++t) {
        IntervalRecord record{tiers[t].first, tops[t], {}};
        for (const auto& instrument : catalogue) {
            // Null catalogue items and codes of kind 2 get no leverage row; the rows added here
            // carry a margin requirement of 0.
            if (instrument && !isMetalCode(instrument->GetValCode()))
                record.Entries.push_back({instrument->GetId(), tiers[t].second, 0});
        }
        // The record must be stored before AddEntry runs, because AddEntry finds it by its range
        // bounds; the silver and gold entries carry leverage 0 and a margin requirement instead.
        m_storage->push_back(std::move(record));
        AddEntry(tiers[t].first, tops[t], {SilverId, 0, 27});
        AddEntry(tiers[t].first, tops[t], {GoldId, 0, 16});
    }
}

void GMXmlLeverageInitInterface::AddEntry(double from, double to, const Entry& entry)
{
    for (IntervalRecord& record : *m_storage) {
        // Bounds are compared with exact double equality, so the caller must pass the same
        // constants the record was built with; when no record matches, the entry is silently
        // dropped.
        if (record.RangeOf == from && record.RangeTo == to) {
            record.Entries.push_back(entry);
            return;
        }
    }
}

std::shared_ptr<CLeverageInitInterface::Iterator> GMXmlLeverageInitInterface::GetIterator() const
{
    // The iterator shares ownership of the storage, so it stays valid after this table is
    // destroyed.
    return std::make_shared<Iterator>(m_storage);
}

void GMXmlLeverageInitInterface::WriteTo(Tamveld::ISettingsElement& node) const
{
    auto list = node.AddChild(QStringLiteral("IntervalList"));
    for (const IntervalRecord& record : *m_storage) {
        auto item = list->AddChild(QStringLiteral("IntervalItem"));
        item->SetValue(QStringLiteral("RangeOf"), record.RangeOf);
        item->SetValue(QStringLiteral("RangeTo"), record.RangeTo);
        auto instruments = item->AddChild(QStringLiteral("InstrumentList"));
        // An item whose instrument list node is null gets no instrument items.
        if (instruments->IsNull())
            continue;
        for (const Entry& entry : record.Entries) {
            auto instrument = instruments->AddChild(QStringLiteral("InstrumentItem"));
            instrument->SetValue(QStringLiteral("InstrId"), entry.InstrId);
            instrument->SetValue(QStringLiteral("Leverage"), entry.Leverage);
            instrument->SetValue(QStringLiteral("MarginRequirement"), entry.MarginRequirement);
        }
    }
}

GMXmlLeverageInitInterface::Iterator::Iterator(std::shared_ptr<const IntervalsStorage> storage)
    : m_storage(std::move(storage))
{
    if (m_storage) {
        // m_total is the number of entries across all records; HasCurrent compares the flat
        // position against it.
        for (const IntervalRecord& record : *m_storage)
            m_total += record.Entries.size();
    }
}

bool GMXmlLeverageInitInterface::Iterator::HasCurrent() const
{
    return m_position < m_total;
}

const GMXmlLeverageInitInterface::IntervalRecord*
GMXmlLeverageInitInterface::Iterator::CurrentRecord(std::size_t* entry) const
{
    if (!m_storage)
        return nullptr;
    std::size_t position = m_position;
    // The flat position is mapped to a record by subtracting each record's size in turn: with
    // records of 3 and 2 entries, position 4 skips the first (4 - 3 = 1) and gives entry 1 of the
    // second.
    for (const IntervalRecord& record : *m_storage) {
        if (position < record.Entries.size()) {
            *entry = position;
            return &record;
        }
        position -= record.Entries.size();
    }
    return nullptr;
}

int GMXmlLeverageInitInterface::Iterator::GetInstrumentId() const
{
    std::size_t entry = 0;
    const IntervalRecord* record = CurrentRecord(&entry);
    // -1 marks a position past the end or an iterator without storage.
    return record ? record->Entries[entry].InstrId : -1;
}

LeverageInterval GMXmlLeverageInitInterface::Iterator::GetInterval() const
{
    std::size_t entry = 0;
    const IntervalRecord* record = CurrentRecord(&entry);
    if (!record)
        return {};
    const Entry& e = record->Entries[entry];
    return {record->RangeOf, record->RangeTo, e.Leverage, e.MarginRequirement};
}

void GMXmlLeverageInitInterface::Iterator::Next()
{
    ++m_position;
}

// --- GMLeverageInitInterface ---

GMLeverageInitInterface::GMLeverageInitInterface(const Tamveld::InstrumentVector& catalogue)
{
    for (const auto& instrument : catalogue) {
        if (!instrument)
            continue;
        const auto id = static_cast<uint8_t>(instrument->GetId());
        // Each instrument gets two adjacent steps, from 0 and from 30,000,000, so GetTo can read a
        // step's upper bound from the next entry.
        m_entries.push_back({id, 0, 100});
        m_entries.push_back({id, 30000000, 20});
    }
}

std::shared_ptr<CLeverageInitInterface::Iterator> GMLeverageInitInterface::GetIterator() const
{
    return std::make_shared<Iterator>(*this);
}

double GMLeverageInitInterface::GetTo(std::size_t index) const
{
    const Entry& entry = m_entries.at(index);
    // For one instrument's two steps, GetTo(0) is 30,000,000 from the following entry, and
    // GetTo(1) has no following step of that instrument, so it runs to 2147483647.
    if (index + 1 < m_entries.size() && m_entries[index + 1].InstrId == entry.InstrId)
        return m_entries[index + 1].From;
    return TableTop;
}

int32_t GMLeverageInitInterface::GetMarginRequirement(std::size_t index) const
{
    (void)m_entries.at(index);
    return 0;
}

LeverageInterval GMLeverageInitInterface::Iterator::GetInterval() const
{
    // Each getter checks the index, so calling this after HasCurrent has turned false throws
    // std::out_of_range.
    return {m_table.GetFrom(m_index), m_table.GetTo(m_index), m_table.GetLeverage(m_index),
            m_table.GetMarginRequirement(m_index)};
}

// --- GMLeverageInputInterface ---

GMLeverageInputInterface::GMLeverageInputInterface(const ISessionLeverageView* session, const CListSubscruber* prices)
    : m_session(session)
    , m_prices(prices)
{
}

bool GMLeverageInputInterface::IsLeverageOn() const
{
    return m_session && m_session->IsLeverageOn();
}

bool GMLeverageInputInterface::Select(const int* lastInstrument)
{
    if (!m_session || !m_session->HasAccount()) {
        // Without an account nothing is selected; an earlier account's positions must not count.
        m_selection.clear();
        return false;
    }
    std::vector<PositionView> selection;
    for (const PositionView& position : m_session->GetPositions()) {
        // Only open positions, those with ClosedId 0, are copied into the new selection.
        if (position.ClosedId == 0)
            selection.push_back(position);
    }
    // Oldest change first; the asked instrument's own position is counted last.
    std::vector<std::pair<double, std::size_t>> keys;
    keys.reserve(selection.size());
    bool movedLast = false;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        double key = selection[i].DateLastChange;
        // Only the first open position of the asked instrument gets the maximum key, which moves
        // it behind every other position.
        if (lastInstrument && !movedLast && selection[i].InstrId == *lastInstrument) {
            key = std::numeric_limits<double>::max();
            movedLast = true;
        }
        keys.emplace_back(key, i);
    }
    // stable_sort keeps the view's order among equal dates. For example, A dated 5, B of the asked
    // instrument dated 3 and C dated 4 get keys 5, max and 4, giving the order C, A, B.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The old selection is replaced only once the new order is complete.
    m_selection.clear();
    m_selection.reserve(selection.size());
    for (const auto& key : keys)
        m_selection.push_back(selection[key.second]);
    return true;
}

bool GMLeverageInputInterface::SelectPositionsFor(int instrumentId)
{
    return Select(&instrumentId);
}

bool GMLeverageInputInterface::SelectAllPositions()
{
    return Select(nullptr);
}

double GMLeverageInputInterface::GameServerRate(int instrumentId) const
{
    // Without a subscriber list the rate is 1.0, the same as with conversion off.
    return m_prices ? m_prices->GetConversionRate(instrumentId) : 1.0;
}

double GMLeverageInputInterface::GetCurrentRate(int instrumentId) const
{
    if (!m_session || !m_session->IsRateConversionOn())
        return 1.0;
    return GameServerRate(instrumentId);
}

double GMLeverageInputInterface::GetPositionRate(int instrumentId) const
{
    if (!m_session || !m_session->IsRateConversionOn())
        return 1.0;
    if (m_session->HasAccount()) {
        for (const PositionView& position : m_session->GetPositions()) {
            // The rate stored on the first open position of the instrument wins, so margin uses
            // the rate fixed at opening; with no open position the current rate is used instead.
            if (position.ClosedId == 0 && position.InstrId == instrumentId)
                return position.RateBaseVal;
        }
    }
    return GameServerRate(instrumentId);
}

int GMLeverageInputInterface::GetPositionInstrument(unsigned index) const
{
    // Indexes beyond the last Select's snapshot give 0 rather than failing.
    return index < m_selection.size() ? m_selection[index].InstrId : 0;
}

double GMLeverageInputInterface::GetPositionVolume(unsigned index) const
{
    return index < m_selection.size() ? static_cast<double>(m_selection[index].Lot) : 0.0;
}

double GMLeverageInputInterface::GetInstrumentVolume(int instrumentId) const
{
    if (!m_session || !m_session->HasAccount())
        return 0.0;
    for (const PositionView& position : m_session->GetPositions()) {
        // Gives the lot of the first open position of the instrument, not a sum over several.
        if (position.ClosedId == 0 && position.InstrId == instrumentId)
            return static_cast<double>(position.Lot);
    }
    return 0.0;
}

bool GMLeverageInputInterface::IsCurrency(int instrumentId) const
{
    const auto instrument = m_prices ? m_prices->FindInstrument(instrumentId) : nullptr;
    // An instrument the subscriber list does not know, or no list at all, counts as a currency;
    // the getters below give a step lot of 1000 and maximum lots of 0 in that case.
    return instrument ? instrument->IsCurrency() : true;
}

int64_t GMLeverageInputInterface::GetStepLot(int instrumentId) const
{
    const auto instrument = m_prices ? m_prices->FindInstrument(instrumentId) : nullptr;
    return instrument ? instrument->GetStepLot() : 1000;
}

int64_t GMLeverageInputInterface::GetMaxLot(int instrumentId) const
{
    const auto instrument = m_prices ? m_prices->FindInstrument(instrumentId) : nullptr;
    return instrument ? instrument->GetMaxLot() : 0;
}

int64_t GMLeverageInputInterface::GetMaxLotDeal(int instrumentId) const
{
    const auto instrument = m_prices ? m_prices->FindInstrument(instrumentId) : nullptr;
    return instrument ? instrument->GetMaxLotDeal() : 0;
}

} // namespace Leverage
