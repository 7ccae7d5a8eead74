// Instrument names as the demo's stand-ins show them and pass them on: the quotes stand-in's price
// file names an instrument by its quote code ("EUR" for EUR/USD, "JPY" for USD/JPY, "EURJPY" for
// EUR/JPY), the instrument list of the dealing component by its symbol ("EURUSD") and a name to
// show ("EUR/USD", "Silver" for XAG/USD in game mode), which the main window's instrument strip
// shows. The stand-ins show that name too (ListedNames) and pass the pair ("XAG/USD") on: the
// quote table and the chart name the instrument of a double click in the trading request (16015)
// they send to the dealing stand-in.
#pragma once

#include "common_data/Instruments.h"
#include "common_data/SharedHelpers.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <map>
#include <utility>

namespace standin {

namespace detail {

inline bool isCurrencyCode(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    return !text.isEmpty();
}

} // namespace detail

// The pair of a quote code or a symbol: "EUR" -> "EUR/USD", "CHF" -> "USD/CHF", "EURJPY" ->
// "EUR/JPY", "EUR/USD" as it is; anything else ("Silver", "eurusd") as it is.
inline QString instrumentName(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (!detail::isCurrencyCode(trimmed))
        return trimmed;
    if (trimmed.size() == 6)
        return trimmed.left(3) + QLatin1Char('/') + trimmed.mid(3);
    if (trimmed.size() == 3) {
        // The currencies quoted against the dollar; the others are priced in dollars.
        static const QStringList againstDollar {QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("AUD"),
                                                QStringLiteral("NZD"), QStringLiteral("XAU"), QStringLiteral("XAG")};
        return againstDollar.contains(trimmed) ? trimmed + QStringLiteral("/USD") : QStringLiteral("USD/") + trimmed;
    }
    return trimmed;
}

// The base and quote currencies of a pair name ("EUR/USD"); empty ones for anything else.
inline std::pair<QString, QString> currenciesOf(const QString& name)
{
    const QStringList parts = instrumentName(name).split(QLatin1Char('/'));
    if (parts.size() != 2 || parts[0].size() != 3 || parts[1].size() != 3)
        return {};
    return {parts[0], parts[1]};
}

// The names the instrument list gives, by pair: filled from the dealing component's records (as
// the core's instruments manager hands them to its observers).
class ListedNames {
public:
    void Add(const DealingRecord& record)
    {
        const QString pair = PairOf(record);
        const QString shown = boundedUtf16(record.description, int(sizeof(record.description) / sizeof(char16_t))).trimmed();
        if (pair.isEmpty())
            return;
        if (shown.isEmpty())
            m_names.erase(pair);
        else
            m_names[pair] = shown;
    }
    void Remove(const DealingRecord& record) { m_names.erase(PairOf(record)); }
    void Clear() { m_names.clear(); }

    // The listed name of a quote code, symbol or pair ("XAGUSD" -> "Silver"); its pair name when
    // the list has none.
    QString Name(const QString& code) const
    {
        const QString pair = instrumentName(code);
        const auto found = m_names.find(pair);
        return found == m_names.end() ? pair : found->second;
    }

private:
    static QString PairOf(const DealingRecord& record)
    {
        return instrumentName(QString::fromLatin1(record.symbol, qsizetype(strnlen(record.symbol, sizeof(record.symbol)))));
    }

    std::map<QString, QString> m_names;
};

} // namespace standin
