// Instrument names as the demo's stand-ins show them and pass them on: the quotes stand-in's price
// file names an instrument by its quote code ("EUR" for EUR/USD, "JPY" for USD/JPY, "EURJPY" for
// EUR/JPY), the instrument strip of the main window by its pair ("EUR/USD"). The quote table and
// the chart name the instrument of a double click in the trading request (16015) they send to the
// dealing stand-in.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace standin {

// The pair of a quote code or a symbol: "EUR" -> "EUR/USD", "CHF" -> "USD/CHF", "EURJPY" ->
// "EUR/JPY", "EUR/USD" as it is; anything else as it is.
inline QString instrumentName(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.contains(QLatin1Char('/')))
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

} // namespace standin
