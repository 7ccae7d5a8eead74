/*
 * Keeps a session's report history and turns it into report packets. Deal, closing and balance
 * changes each become a ReportLine in a history that drops its oldest entries beyond
 * kMaxHistoryLines. Deal and closing lines are keyed by instrument id, balance lines by -1.
 * buildReport filters by an inclusive date range and encodes the lines, optionally grouped by
 * instrument.
 */
#include "tamveld/server/History.h"

#include "tamveld/dealing/Rounding.h"

#include <cmath>
#include <cstring>

namespace {

void setCurrency(std::array<char, 3>& out, const QString& code)
{
    out.fill(0);
    const QByteArray ascii = code.toLatin1();
    for (int i = 0; i < 3 && i < ascii.size(); ++i)
        out[static_cast<size_t>(i)] = ascii[i];
}

Packet::ReportLine recordLine(const CListSubscruber* subscribers, int code, const QString& text,
                              const CPositionNlf& record, double date)
{
    Packet::ReportLine line;
    line.kind = 0;
    line.date = date;
    line.code = code;
    line.lot = double(record.Lot);
    if (const auto instrument = subscribers ? subscribers->FindInstrument(record.InstrId) : nullptr) {
        setCurrency(line.baseCurrency, instrument->GetBaseVal());
        setCurrency(line.quoteCurrency, instrument->GetQuoteVal());
    }
    line.decimalsPlus2 = static_cast<uint8_t>(record.NumDigits + 2);
    line.takeProfit = double(record.LimitTP) / 100.0;
    line.stopLoss = double(record.LimitSL) / 100.0;
    line.text = text;
    return line;
}

} // namespace

namespace {

void keepNewest(ReportHistory& history, CReportLine entry)
{
    history.push_back(std::move(entry));
    while (history.size() > kMaxHistoryLines)
        history.pop_front();
}

} // namespace

void appendDealLine(ReportHistory& history, const CListSubscruber* subscribers, int code, const QString& text,
                    const CPositionNlf& record, double date, double amount, double commission, double deposit,
                    double value)
{
    CReportLine entry;
    entry.key = record.InstrId;
    entry.line = recordLine(subscribers, code, text, record, date);
    // The price is stored as an integer scaled by 10^NumDigits: Price 112345 with 5 digits gives
    // 1.12345.
    entry.line.price = record.Price / std::pow(10.0, record.NumDigits);
    entry.line.amount = amount;
    entry.line.commission = commission;
    entry.line.deposit = deposit;
    entry.line.value = value;
    keepNewest(history, std::move(entry));
}

void appendClosedLine(ReportHistory& history, const CListSubscruber* subscribers, int code, const QString& text,
                      const CPositionNlf& record, double date, double deposit, double value)
{
    CReportLine entry;
    entry.key = record.InstrId;
    entry.line = recordLine(subscribers, code, text, record, date);
    // The closing rate is scaled the same way and then rounded to NumDigits decimals.
    entry.line.price = Tamveld::roundToDecimals(record.ClosedRate / std::pow(10.0, record.NumDigits), record.NumDigits);
    entry.line.commission = record.Comission;
    entry.line.amount = record.ClosedPL;
    // Some codes change the defaults: 3 and 14 zero the commission and negate the lot, 12 zeroes
    // the commission, and 26 negates the commission and zeroes the amount.
    switch (code) {
    case 3:
    case 14:
        entry.line.commission = 0;
        entry.line.lot = -entry.line.lot;
        break;
    case 12: entry.line.commission = 0; break;
    case 26:
        entry.line.commission = -record.Comission;
        entry.line.amount = 0;
        break;
    default: break;
    }
    entry.line.deposit = deposit;
    entry.line.value = value;
    keepNewest(history, std::move(entry));
}

void appendBalanceLine(ReportHistory& history, const QString& text, double date, double difference, double deposit)
{
    CReportLine entry;
    // Key -1 and kind 1 mark balance lines, so a grouped report picks them up in its second pass
    // whatever the group order is.
    entry.key = -1;
    entry.line.kind = 1;
    entry.line.code = 8;
    entry.line.date = date;
    // For balance lines the lot field carries the balance difference.
    entry.line.lot = difference;
    entry.line.deposit = deposit;
    entry.line.text = text;
    keepNewest(history, std::move(entry));
}

bool ReportRequest::Parse(const uint8_t* body, int length, ReportRequest& out)
{
    // The layout is id at bytes 0-3, From at 4-11, To at 12-19, then two option bytes; the fields
    // are copied in host byte order.
    if (!body || length < kSize)
        return false;
    std::memcpy(&out.Id, body, 4);
    std::memcpy(&out.From, body + 4, 8);
    std::memcpy(&out.To, body + 12, 8);
    out.Option20 = body[20];
    out.Option21 = body[21];
    return true;
}

std::vector<CIdsPacket> buildReport(const ReportHistory& history, const ReportRequest& request, double deposit,
                                    const std::vector<int32_t>* groupOrder)
{
    auto inRange = [&](const CReportLine& entry) {
        return entry.line.date >= request.From && entry.line.date <= request.To;
    };
    std::vector<QByteArray> lines;
    // With a group order, deal lines follow it id by id. An id listed twice repeats its lines, and
    // unlisted ids are left out. Balance lines then follow in history order. Without a group
    // order, lines keep history order.
    if (groupOrder) {
        for (const int32_t id : *groupOrder)
            for (const auto& entry : history)
                if (entry.line.kind == 0 && entry.key == id && inRange(entry))
                    lines.push_back(Packet::EncodeReportLine(entry.line));
        for (const auto& entry : history)
            if (entry.line.kind == 1 && inRange(entry))
                lines.push_back(Packet::EncodeReportLine(entry.line));
    } else {
        for (const auto& entry : history)
            if (inRange(entry))
                lines.push_back(Packet::EncodeReportLine(entry.line));
    }
    return Packet::MakeReportPackets(request.Id, request.Option20, request.Option21, 5000.0, deposit, lines);
}
