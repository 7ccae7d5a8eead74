/*
 * Converts between margin and trade volume. CLeverageInstrument holds one instrument's sorted
 * intervals and walks them tier by tier, each tier with its own leverage or margin requirement.
 * The default calculator uses a flat ratio of 100 or 20 on either side of Threshold.
 * MarginInfoDeliverer caches one calculator per instrument and refills them from an init iterator.
 * For each selected position it uses the instrument's own table when leverage is on and the table
 * is not empty, and the default otherwise. The Select calls must come before UsedMargin, which
 * walks positions by index. One running margin is carried across all positions, so each position
 * continues in the tiers where the previous one stopped.
 */
#include "tamveld/dealing/Leverage.h"

#include "tamveld/dealing/Rounding.h"

#include <algorithm>
#include <cmath>

namespace Leverage {

namespace {

// a <= b, allowing for rounding.
bool lessOrEqualFuzzy(double a, double b)
{
    // Counts a and b as equal when they differ by at most DoubleEpsilon times the larger
    // magnitude, so a sum that lands a hair above a bound still counts as reaching it.
    return a == b || std::fabs(a - b) <= Tamveld::DoubleEpsilon * std::max(std::fabs(a), std::fabs(b)) || a < b;
}

bool isUsable(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

double DefaultMarginRequirementsCalculator::VolumeForMargin(double margin, double usedMargin) const
{
    // Example: a margin of 50 gives a volume of 5000 while margin plus used margin stays below
    // Threshold, and 1000 otherwise.
    return margin + usedMargin < Threshold ? margin * 100.0 : margin * 20.0;
}

double DefaultMarginRequirementsCalculator::MarginForVolume(double volume, double funds, double*) const
{
    // The running margin is ignored, so positions priced here do not move the tiers for positions
    // priced by their own tables.
    return funds < Threshold ? volume / 100.0 : volume / 20.0;
}

CLeverageInstrument::CLeverageInstrument(int instrumentId, const CLeverageInputInterface* input)
    : m_instrumentId(instrumentId)
    , m_input(input)
{
}

void CLeverageInstrument::AddInterval(const LeverageInterval& interval)
{
    m_intervals.push_back(interval);
    // Sorting after every insert keeps the order that the tier walks below rely on.
    std::sort(m_intervals.begin(), m_intervals.end());
}

// Returns the margin for one step of volume. Example for a currency: step 1000, rate 1.2 and
// leverage 100 give 12. Otherwise the result is the interval's MarginRequirement itself. A result
// of 0 marks the tier as unusable.
double CLeverageInstrument::UnitMargin(const LeverageInterval& interval, double step, double rate, bool currency) const
{
    if (!isUsable(step))
        return 0.0;
    if (currency)
        return isUsable(rate) && interval.Leverage > 0 ? step * rate / interval.Leverage : 0.0;
    return interval.MarginRequirement > 0 ? static_cast<double>(interval.MarginRequirement) : 0.0;
}

double CLeverageInstrument::VolumeFor(double amount, const LeverageInterval& interval, double step, double rate,
                                      bool currency) const
{
    if (!isUsable(step))
        return 0.0;
    if (currency)
        return isUsable(rate) && interval.Leverage > 0 ? interval.Leverage * amount / rate : 0.0;
    return interval.MarginRequirement > 0 ? step * amount / interval.MarginRequirement : 0.0;
}

double CLeverageInstrument::VolumeForMargin(double margin, double usedMargin) const
{
    if (!m_input)
        return 0.0;
    const double step = static_cast<double>(m_input->GetStepLot(m_instrumentId));
    const double rate = m_input->GetPositionRate(m_instrumentId);
    const bool currency = m_input->IsCurrency(m_instrumentId);
    double result = 0.0;
    // Example: intervals ending at 100 and 1000, used margin 40 and margin 200. The first tier
    // takes 60 at its rate, leaving used margin 100 and margin 140, which the second tier converts
    // whole. Intervals ending below usedMargin add nothing, and margin beyond the last To gives no
    // volume.
    for (const LeverageInterval& interval : m_intervals) {
        if (interval.To >= margin + usedMargin) {
            result += VolumeFor(margin, interval, step, rate, currency);
            break;
        }
        if (interval.To >= usedMargin) {
            const double part = interval.To - usedMargin;
            result += VolumeFor(part, interval, step, rate, currency);
            usedMargin += part;
            margin -= part;
        }
    }
    return result;
}

double CLeverageInstrument::MarginForVolume(double volume, double, double* runningMargin) const
{
    if (!m_input || !runningMargin)
        return 0.0;
    const double step = static_cast<double>(m_input->GetStepLot(m_instrumentId));
    const double rate = m_input->GetPositionRate(m_instrumentId);
    const bool currency = m_input->IsCurrency(m_instrumentId);
    double& running = *runningMargin;
    double sum = 0.0;
    for (const LeverageInterval& interval : m_intervals) {
        if (lessOrEqualFuzzy(volume, 0.0))
            break;
        // Only the interval holding the running margin is priced. Once running reaches that
        // interval's To, a following interval starting there picks up the rest.
        if (!(interval.From <= running && running < interval.To))
            continue;
        const double unit = UnitMargin(interval, step, rate, currency);
        if (!isUsable(unit))
            continue;
        const double add = unit * volume / step;
        double take = 0.0;
        // Example: step 1000, unit 12 and volume 10000 give add = 120. With running at 40 and To
        // at 100, the tier takes 60, and the volume drops by 1000 * 60 / 12 = 5000, which is left
        // for later tiers.
        if (lessOrEqualFuzzy(interval.To, running + add)) {
            take = interval.To - running;
            volume -= step * take / unit;
        } else {
            take = add;
            volume = 0.0;
        }
        sum += take;
        running += take;
    }
    return sum;
}

MarginInfoDeliverer::MarginInfoDeliverer(std::shared_ptr<CLeverageInputInterface> input)
    : m_input(std::move(input))
    , m_default(std::make_shared<DefaultMarginRequirementsCalculator>())
{
}

CalculatorPtr MarginInfoDeliverer::GetCalculator(int instrumentId)
{
    auto found = m_calculators.find(instrumentId);
    if (found != m_calculators.end())
        return found->second;
    CalculatorPtr calculator = CreateCalculator(instrumentId);
    // The result is cached even when it is null, so CreateCalculator runs once per instrument.
    m_calculators.emplace(instrumentId, calculator);
    return calculator;
}

void MarginInfoDeliverer::Fill(const CLeverageInitInterface& init)
{
    // Clearing first keeps intervals from a previous fill from adding up.
    m_calculators.clear();
    for (auto it = init.GetIterator(); it && it->HasCurrent(); it->Next()) {
        if (CalculatorPtr calculator = GetCalculator(it->GetInstrumentId()))
            calculator->AddInterval(it->GetInterval());
    }
}

const MarginRequirementsCalculator* MarginInfoDeliverer::OwnCalculator(int instrumentId) const
{
    if (!m_input || !m_input->IsLeverageOn())
        return nullptr;
    const auto found = m_calculators.find(instrumentId);
    if (found == m_calculators.end() || !found->second || found->second->IsEmpty())
        return nullptr;
    return found->second.get();
}

bool MarginInfoDeliverer::HasOwnTable(int instrumentId) const
{
    return OwnCalculator(instrumentId) != nullptr;
}

double MarginInfoDeliverer::UsedMargin(double funds)
{
    if (!m_input)
        return 0.0;
    double sum = 0.0;
    double running = 0.0;
    for (unsigned i = 0; i < m_input->GetPositionCount(); ++i) {
        const int id = m_input->GetPositionInstrument(i);
        // Volume is taken as an absolute value, so short and long positions weigh the same.
        const double volume = std::fabs(m_input->GetPositionVolume(i));
        if (const MarginRequirementsCalculator* own = OwnCalculator(id))
            sum += CallMarginForVolume(*own, volume, funds, &running);
        else
            sum += m_default->MarginForVolume(volume, funds, &running);
    }
    return sum;
}

double MarginInfoDeliverer::GetMargin(double deposit)
{
    if (m_input)
        m_input->SelectAllPositions();
    return UsedMargin(deposit);
}

double MarginInfoDeliverer::GetFreeMargin(double deposit)
{
    if (m_input)
        m_input->SelectAllPositions();
    const double free = deposit - UsedMargin(deposit);
    return free < 0.0 ? 0.0 : free;
}

double MarginInfoDeliverer::GetMarginFor(double deposit, int instrumentId)
{
    if (m_input)
        m_input->SelectPositionsFor(instrumentId);
    return UsedMargin(deposit);
}

double MarginInfoDeliverer::GetMaxVolume(int instrumentId, double funds)
{
    if (m_input)
        m_input->SelectPositionsFor(instrumentId);
    const double used = UsedMargin(funds);
    double free = funds - used;
    // A near-zero or negative free margin counts as 0.
    if (lessOrEqualFuzzy(free, 0.0))
        free = 0.0;
    if (const MarginRequirementsCalculator* own = OwnCalculator(instrumentId))
        return CallVolumeForMargin(*own, free, used);
    return m_default->VolumeForMargin(free, used);
}

double CLeverageManager::CallVolumeForMargin(const MarginRequirementsCalculator& calculator, double margin,
                                             double usedMargin)
{
    return calculator.VolumeForMargin(margin, usedMargin);
}

CalculatorPtr CLeverageManager::CreateCalculator(int instrumentId)
{
    // The calculator keeps only the raw input pointer, so it must not outlive the input this
    // object holds.
    return std::make_shared<CLeverageInstrument>(instrumentId, m_input.get());
}

double CLeverageManager::CallMarginForVolume(const MarginRequirementsCalculator& calculator, double volume,
                                             double funds, double* runningMargin)
{
    return calculator.MarginForVolume(volume, funds, runningMargin);
}

} // namespace Leverage
