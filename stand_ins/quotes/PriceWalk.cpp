/*
 * Keeps one entry per instrument code, holding its anchor and a whole-number offset in pips, and
 * derives every price from the two. Anchor adds or resets an entry, Step moves each offset and
 * reports the new prices, and Price reads one price; Step and Price both compute it through
 * PriceOf.
 */
#include "PriceWalk.h"

#include <cmath>
#include <cstdlib>

namespace standin {

void PriceWalk::Anchor(const QString& code, double price)
{
    if (!std::isfinite(price) || price <= 0.0)
        return;
    for (Entry& entry : m_entries) {
        if (entry.code == code) {
            entry.anchor = price;
            entry.offset = 0;
            return;
        }
    }
    m_entries.push_back({code, price, 0});
}

std::vector<PriceWalk::Move> PriceWalk::Step()
{
    std::vector<Move> moved;
    for (Entry& entry : m_entries) {
        // Within the band, and never down to 0 (a price of a few pips).
        const auto allowed = [&entry](int offset) {
            return std::abs(offset) <= kBandPips && entry.anchor + offset * Pip(entry.anchor) > 0.0;
        };
        // bounded(3u) yields 0, 1 or 2, so the move is -1, 0 or +1 pip.
        int move = int(m_random.bounded(3u)) - 1;
        // At offset 40 a draw of +1 would reach 41, outside the band, so it becomes -1 and lands
        // at 39.
        if (!allowed(entry.offset + move))
            move = -move;
        // A zero move, or one still refused after reversing, reports nothing for this entry.
        if (move == 0 || !allowed(entry.offset + move))
            continue;
        entry.offset += move;
        const double price = PriceOf(entry);
        moved.push_back({entry.code, price, QString::number(price, 'f', Decimals(entry.anchor))});
    }
    return moved;
}

std::optional<double> PriceWalk::Price(const QString& code) const
{
    for (const Entry& entry : m_entries)
        if (entry.code == code)
            return PriceOf(entry);
    return std::nullopt;
}

double PriceWalk::Pip(double anchor)
{
    return anchor < 10.0 ? 0.0001 : 0.01;
}

int PriceWalk::Decimals(double anchor)
{
    return anchor < 10.0 ? 4 : 2;
}

double PriceWalk::PriceOf(const Entry& entry)
{
    // On the pip's grid, so that the price reads as the file would write it.
    const double scale = std::pow(10.0, Decimals(entry.anchor));
    // Anchor 1.3 with offset 1 gives 1.3001 × 10000, rounded to 13001, then divided back to
    // 1.3001.
    return std::round((entry.anchor + entry.offset * Pip(entry.anchor)) * scale) / scale;
}

std::optional<quint32> priceWalkSeed(const QString& value)
{
    bool ok = false;
    const quint32 seed = value.trimmed().toUInt(&ok);
    return ok ? std::optional<quint32>(seed) : std::nullopt;
}

} // namespace standin
