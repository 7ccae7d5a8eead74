// Position records of a game-mode account and the list that holds them.
//
// Units: lots are the client's lot x 10000 (positive buys, negative sells); position prices are in
// points (price x 10^decimals); take-profit and stop-loss are money x 100; dates are OLE dates.
#pragma once

#include "tamveld/dealing/SettingsElement.h"
#include "tamveld/dealing/Subscribers.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <deque>
#include <vector>

struct CReportLine;
using ReportHistory = std::deque<CReportLine>;
// The translated text of an answer or history text id.
using TextLookup = std::function<QString(const char*)>;

// The deal request of packets 174, 175 and 176 as read from its 43 bytes.
struct PositionRequest {
    static constexpr int kSize = 43;
    uint8_t InstrId = 0;
    int64_t Lot = 0;         // float lot x 10000, halves away from zero
    double Price = 0;        // the float at byte 5
    uint8_t IsSetTP = 0;
    int64_t LimitTP = 0;     // amount x 100, halves away from zero
    uint8_t IsSetSL = 0;
    int64_t LimitSL = 0;
    double Comission = 0;
    double OperationDate = 0;
    uint8_t RequestByte = 0;

    // False for fewer than kSize bytes (nothing is read then).
    static bool Parse(const uint8_t* body, int length, PositionRequest& out);
};

// The limits request of an XML deal-quote request (kind 14).
struct LimitsRequest {
    int32_t InstrumentId = 0;
    int64_t Lot = 0;
    double Price = 0;
    bool IsSetTP = false;
    double LimitTP = 0;
    bool IsSetSL = false;
    double LimitSL = 0;
    double Commission = 0;
    int32_t SubCode = 0;
};

// Commission charged, commission paid back and realised profit/loss of one deal.
struct DealResult {
    double CommissionCharged = 0;
    double CommissionPaidBack = 0;
    double RealisedPL = 0;
    double ProfitLoss = 0; // the deal's profit/loss (the position's)
};

class CPositionNlf {
public:
    subs::SubscriberPtr Instrument;   // subscription item of InstrId
    subs::SubscriberPtr Conversion1;  // cross: the item of the cross's CrossValCode
    subs::SubscriberPtr Conversion2;  // cross: the item of the pair's base currency

    uint8_t InstrId = 0;
    int64_t Lot = 0;
    double Price = 0;
    uint8_t NumDigits = 0;
    uint8_t IsSetTP = 0;
    int64_t LimitTP = 0;
    uint8_t IsSetSL = 0;
    int64_t LimitSL = 0;
    uint8_t HitTP = 0;
    uint8_t HitSL = 0;
    double Comission = 0;
    int32_t ClosedId = 0;
    double ClosedRate = 0;
    double ClosedPL = 0;
    double ClosedDate = 0;
    double FixedPL = 0;
    int64_t SumVal = 0;
    double DateLastChange = 0;
    double RateBaseVal = 1.0;
    double ProfitLoss = 0;
    double SumComiss = 0;
    double SumSwapComis = 0;
    double CurrentPrice = 0;
    uint8_t RequestByte = 0;

    // Every field 0 except DateLastChange (now) and RateBaseVal (1.0).
    CPositionNlf();

    bool IsOpen() const { return ClosedId == 0; }
    // The quoted item is its instrument or one of its conversion links.
    bool Concerns(const subs::CSubscriberItem& item) const
    {
        return Instrument.get() == &item || Conversion1.get() == &item || Conversion2.get() == &item;
    }
    int Divider() const;
    int Decimals() const;
    void UpdateSumVal();
    // Profit/loss at a plain price, in the deposit currency, rounded to 2 decimals. Unchanged when
    // a conversion item has no price yet. Stores the price as the current price.
    void CalcProfit(double price);
    // Close price in points: Price while no quote arrived, else the current price in points.
    double GetCloseRate() const;
};

class CListPositionNlf {
public:
    explicit CListPositionNlf(const CListSubscruber* subscribers = nullptr) : m_subscribers(subscribers) {}

    // The instrument links of a record; IdsException when its instrument has no subscription item.
    void ConnectPosInstrumrnt(CPositionNlf& record) const;
    CPositionNlf FromRequest(const PositionRequest& request) const;
    CPositionNlf FromLimitsRequest(const LimitsRequest& request) const;

    const CPositionNlf* FindOpenRecord(int instrId) const;
    CPositionNlf* FindOpenRecordForUpdate(int instrId);
    bool FindOpen(int instrId, CPositionNlf& out) const;
    // Charges the instrument's commission on the record and appends it.
    void Add(CPositionNlf record, DealResult& answer);
    bool Update(const CPositionNlf& record);
    // Closes the first open record of the instrument at a price in points and erases it.
    bool CloseAt(int instrId, double pricePoints, double& realisedPL, double& commission, double& paidBack,
                 CPositionNlf& closed);
    bool RemoveClosed(int closedId);
    // The change of Part "change of a position": kind 0 increase, 1 decrease, 2 reversal.
    void Change(CPositionNlf& request, int& kind, DealResult& result, double& fixedBefore, double& fixedAfter,
                double now);
    // Limits of the open position from the request; writes the answer keys on the node.
    bool SetLimits(const LimitsRequest& request, Tamveld::ISettingsElement& answer);

    double OpenProfitLoss() const;

    // The quote's pass over the account. UpdateOnQuote recomputes the records the item concerns
    // (instrument or either conversion link, when the instrument has a price) and returns the sum
    // of every open record's profit/loss.
    double UpdateOnQuote(const subs::CSubscriberItem& item);
    // Closes the concerned records whose take-profit or stop-loss (each only when set) is reached,
    // booking the limit amount; true when one closed.
    bool CheckLimitHits(const subs::CSubscriberItem& item, double& deposit, ReportHistory& history,
                        const TextLookup& text, double now);
    // Closes open records, the largest profit/loss first, then each time the nearest lower one on
    // another instrument; the loss of the last record it closes is capped at what the deposit
    // still holds.
    void StopOut(double& deposit, ReportHistory& history, const TextLookup& text, double now);
    // Closed ids of records closed in place come from here (the server's counter).
    void SetClosedIdSource(std::function<int()> source) { m_nextClosedId = std::move(source); }
    // Closes the record in place at its close price: closed id, rate, P/L and date.
    void CloseInPlace(CPositionNlf& record, double closedPL, double now, uint8_t hitTP, uint8_t hitSL);
    double CommissionRate(int instrId) const;

    std::vector<CPositionNlf>& Records() { return m_records; }
    const std::vector<CPositionNlf>& Records() const { return m_records; }
    const CListSubscruber* Subscribers() const { return m_subscribers; }

private:
    const CListSubscruber* m_subscribers;
    std::vector<CPositionNlf> m_records;
    std::function<int()> m_nextClosedId;
};

// "1900-01-01" for 0; otherwise "yyyy-MM-dd hh:mm:ss.zzz" in UTC.
QString formatDealDate(double oleDate);
double oleNow();
