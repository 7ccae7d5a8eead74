// The demo's market: a slow random walk of the quotes stand-in's prices around the prices of its
// file, so that a position closed a minute after it opened shows a profit or a loss.
//
// Every step moves each instrument's price by one pip up, one pip down or not at all, each a
// third of the time; a price stays within kBandPips pips of its anchor (the price the file gave):
// a step that would leave the band goes the other way. A pip is 0.0001 of a price below 10 and
// 0.01 of a higher one (EUR/USD 1.3000, USD/JPY 110.00, gold 1650.00). The steps follow from the
// seed alone: the same seed and the same anchors in the same order give the same walk.
#pragma once

#include <QRandomGenerator>
#include <QString>

#include <optional>
#include <vector>

namespace standin {

class PriceWalk {
public:
    static constexpr int kBandPips = 40;

    explicit PriceWalk(quint32 seed) : m_random(seed) {}

    // The instrument walks from this price (again): it is its anchor and its current price.
    // Instruments step in the order they were first anchored. A price that is not finite and
    // above 0 is not walked.
    void Anchor(const QString& code, double price);

    // What one step moved: the instrument, its new price and that price as the file would write
    // it ("1.3001", "110.01").
    struct Move {
        QString code;
        double price = 0.0;
        QString text;
    };
    // One step of every instrument: those whose price moved.
    std::vector<Move> Step();

    // The current price, or none for an instrument it does not walk.
    std::optional<double> Price(const QString& code) const;

    // The pip of an instrument anchored at that price, and the decimals of its prices: 4 below
    // 10, else 2.
    static double Pip(double anchor);
    static int Decimals(double anchor);

private:
    struct Entry {
        QString code;
        double anchor = 0.0;
        int offset = 0; // pips from the anchor
    };
    static double PriceOf(const Entry& entry);

    QRandomGenerator m_random;
    std::vector<Entry> m_entries;
};

// The seed of QUILL_STANDIN_PRICE_WALK's value (a whole number); none when the value is empty
// or no number.
std::optional<quint32> priceWalkSeed(const QString& value);

} // namespace standin
