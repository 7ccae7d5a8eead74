// The history of an account: one line per booking, sent back by the account report (packets 198,
// 203 and 199).
#pragma once

#include "tamveld/net/AnswerPackets.h"
#include "tamveld/server/Positions.h"

#include <deque>
#include <vector>

// One history line: the instrument id (-1 for a balance line) and the line as packet 203 carries it.
struct CReportLine {
    int key = -1;
    Packet::ReportLine line;
};

using ReportHistory = std::deque<CReportLine>;

// A history keeps its newest lines only: appending past this many drops the oldest (the report
// shows what is kept).
inline constexpr size_t kMaxHistoryLines = 10000;

// Lot, price (Price / 10^decimals), take-profit, stop-loss and currency codes from the record;
// the four amounts from the arguments.
void appendDealLine(ReportHistory& history, const CListSubscruber* subscribers, int code, const QString& text,
                    const CPositionNlf& record, double date, double amount, double commission, double deposit,
                    double value);
// Lot, limits, currency codes and commission from the record; price := ClosedRate / 10^decimals;
// amount := ClosedPL; codes 3 and 14 negate the lot and clear the commission, 12 clears the
// commission, 26 books minus the record's commission and no amount.
void appendClosedLine(ReportHistory& history, const CListSubscruber* subscribers, int code, const QString& text,
                      const CPositionNlf& record, double date, double deposit, double value);
// Kind 1, code 8, key -1, the difference in the lot field.
void appendBalanceLine(ReportHistory& history, const QString& text, double date, double difference, double deposit);

// The report request of packet 200 (22 bytes).
struct ReportRequest {
    static constexpr int kSize = 22;
    int32_t Id = 0;
    double From = 0;
    double To = 0;
    uint8_t Option20 = 0;
    uint8_t Option21 = 0;
    static bool Parse(const uint8_t* body, int length, ReportRequest& out);
    bool Filtered() const { return Option20 != 0 || Option21 != 0; }
};

// Header, lines of the range (both ends included) and end packet. The grouped form orders the
// dealing lines by the given instrument ids (each group in history order; other instruments left
// out), then the balance lines.
std::vector<CIdsPacket> buildReport(const ReportHistory& history, const ReportRequest& request, double deposit,
                                    const std::vector<int32_t>* groupOrder);
