/*
 * Keeps a session's positions. Deal packet bodies are parsed into requests, turned into records
 * priced in points and linked to their instrument and cross-conversion subscribers, and CalcProfit
 * turns a plain quote into a profit or loss. CListPositionNlf adds records and changes open ones;
 * a change averages the entry price and splits or pays back commission. On a quote it recomputes
 * profit/loss, closes records whose take-profit or stop-loss was reached and can stop out the open
 * records, booking each close into the deposit and the report history. Limit hits and stop-outs
 * close records in place with a closed id; CloseAt erases its record.
 */
#include "tamveld/server/Positions.h"

#include "tamveld/dealing/DateFunctions.h"
#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/Rounding.h"
#include "common_data/ids/ByteWriter.h"
#include "tamveld/server/History.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

double pow10(int n)
{
    return std::pow(10.0, n);
}

// Rounds half away from zero into an int64; false when the value is not a finite number that fits.
bool roundToInt64(double value, int64_t& out)
{
    // The 9e18 bound keeps llround inside int64, whose maximum is about 9.22e18. Halves round away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return false;
    out = std::llround(value);
    return true;
}

template <typename T>
T readAt(const uint8_t* body, int offset)
{
    // memcpy reads the possibly unaligned bytes in host byte order.
    T value;
    std::memcpy(&value, body + offset, sizeof(T));
    return value;
}

// A take-profit or stop-loss of a deal request: unset for -1.0 and 0, the amount x 100.
bool readLimit(double value, uint8_t& isSet, int64_t& limit)
{
    // A non-finite limit makes the whole request fail to parse.
    if (!std::isfinite(value))
        return false;
    // -1.0 (within DoubleEpsilon) and 0 leave the limit unset; any other value, negative ones
    // included, sets it.
    isSet = (Tamveld::approxEqual(value, -1.0, Tamveld::DoubleEpsilon) || value == 0.0) ? 0 : 1;
    if (value == 0.0) {
        limit = 0;
        return true;
    }
    // -1.0 leaves isSet at 0 but stores -100 as the limit; 12.5 stores 1250.
    return roundToInt64(value * 100.0, limit);
}

} // namespace

bool PositionRequest::Parse(const uint8_t* body, int length, PositionRequest& out)
{
    // On any failure, out is left untouched.
    if (!body || length < kSize)
        return false;
    PositionRequest r;
    // Body layout: byte 0 instrument id, float lot at 1, float price at 5, doubles take-profit at
    // 9, stop-loss at 17, commission at 25, operation date at 34, and the request byte at 42.
    r.InstrId = body[0];
    const float lot = readAt<float>(body, 1);
    const float price = readAt<float>(body, 5);
    r.Comission = readAt<double>(body, 25);
    r.OperationDate = readAt<double>(body, 34);
    r.RequestByte = body[42];
    // The lot is scaled by 10000 and rounded, so a float lot of 0.5 becomes 5000.
    if (!roundToInt64(double(lot) * 10000.0, r.Lot) || !std::isfinite(price) || !std::isfinite(r.Comission)
        || !std::isfinite(r.OperationDate))
        return false;
    // The price stays in points as sent; Deal compares it against the offered points.
    r.Price = price;
    if (!readLimit(readAt<double>(body, 9), r.IsSetTP, r.LimitTP)
        || !readLimit(readAt<double>(body, 17), r.IsSetSL, r.LimitSL))
        return false;
    out = r;
    return true;
}

// DateLastChange starts at the record's creation time.
CPositionNlf::CPositionNlf() : DateLastChange(oleNow()) {}

int CPositionNlf::Divider() const
{
    // Without an instrument, the divider is 10^NumDigits: 4 digits give 10000.
    return Instrument ? Instrument->GetDivider() : static_cast<int>(pow10(NumDigits));
}

int CPositionNlf::Decimals() const
{
    return NumDigits;
}

void CPositionNlf::UpdateSumVal()
{
    // Price 12345 points, NumDigits 4, Lot 5000: -12345 × 10000 × 5000 / 10000 = -61725000. A
    // non-finite result or one of magnitude 9e18 or more gives 0; fractions are truncated toward
    // zero.
    const double value = -Price * 10000.0 * double(Lot) / pow10(NumDigits);
    SumVal = std::isfinite(value) && std::fabs(value) < 9.0e18 ? static_cast<int64_t>(std::trunc(value)) : 0;
}

void CPositionNlf::CalcProfit(double price)
{
    // A non-finite quote changes nothing, not even CurrentPrice.
    if (!std::isfinite(price))
        return;
    CurrentPrice = price;
    const double divider = Divider();
    // Price is in points and the quote is plain. With divider 10000, Price 12345 and a quote of
    // 1.2355, the move is 10.0 points, rounded to one decimal. A short lot flips the sign.
    double points = Tamveld::roundToDecimals(divider * (price - Price / divider), 1);
    if (Lot < 0)
        points = -points;
    const int decimals = Conversion1 ? Conversion1->GetPrecision() : (Instrument ? Instrument->GetPrecision() : NumDigits);
    const double amount = std::fabs(double(Lot)) * pow10(-decimals);
    double value = 0;
    if (Conversion1) {
        double t = 0;
        // A conversion without a snapshot returns here with CurrentPrice updated but ProfitLoss
        // unchanged.
        if (!Conversion1->Snapshot(t))
            return;
        value = Conversion1->IsReverse() ? amount * t * points : amount / t * points;
    } else {
        const bool reverse = Instrument ? Instrument->IsReverse() : true;
        // Lot 5000 with precision 4 gives an amount of 0.5. A reverse instrument makes 10 points
        // worth 5.00; otherwise the value is 0.5 / 1.2355 × 10, about 4.05. A record without an
        // instrument counts as reverse.
        value = reverse ? amount * points : amount / price * points;
    }
    // A zero price gives no profit/loss, never an infinite one.
    if (std::isfinite(value))
        ProfitLoss = Tamveld::roundToDecimals(value, 2);
}

double CPositionNlf::GetCloseRate() const
{
    // Before any quote, the close rate is the entry price, already in points.
    if (CurrentPrice == 0)
        return Price;
    // A quote of 1.2355 with 4 digits gives 12355 points.
    return std::round(CurrentPrice * pow10(NumDigits));
}

// ---------------------------------------------------------------------------------------------

void CListPositionNlf::ConnectPosInstrumrnt(CPositionNlf& record) const
{
    // Without a subscriber list the instrument is null, so the record is refused with
    // IdsException.
    record.Instrument = m_subscribers ? m_subscribers->FindSubscriber(record.InstrId) : nullptr;
    // Conversions are cleared first, so relinking never keeps those of a previous instrument.
    record.Conversion1.reset();
    record.Conversion2.reset();
    if (!record.Instrument)
        throw IdsException();
    if (record.Instrument->IsCross()) {
        // For a cross, Conversion1 comes from the cross currency code and drives CalcProfit;
        // Conversion2 comes from the pair's first currency.
        record.Conversion1 = m_subscribers->FindByName(record.Instrument->GetCrossValCode());
        QString first;
        QString second;
        record.Instrument->GetCurrencyPair(first, second);
        record.Conversion2 = m_subscribers->FindByName(first);
    }
}

CPositionNlf CListPositionNlf::FromRequest(const PositionRequest& request) const
{
    if (!m_subscribers)
        throw InstrException();
    CPositionNlf record;
    record.InstrId = request.InstrId;
    record.NumDigits = static_cast<uint8_t>(m_subscribers->getPrecis(request.InstrId));
    record.Lot = request.Lot;
    record.Price = request.Price;
    record.IsSetTP = request.IsSetTP;
    record.LimitTP = request.LimitTP;
    record.IsSetSL = request.IsSetSL;
    record.LimitSL = request.LimitSL;
    record.Comission = request.Comission;
    // The request's operation date is stored as ClosedDate.
    record.ClosedDate = request.OperationDate;
    record.RequestByte = request.RequestByte;
    record.UpdateSumVal();
    // Linking may throw, so a record is returned only with its instrument found.
    ConnectPosInstrumrnt(record);
    return record;
}

CPositionNlf CListPositionNlf::FromLimitsRequest(const LimitsRequest& request) const
{
    if (!m_subscribers)
        throw InstrException();
    CPositionNlf record;
    // The id is cast before the range check, but an out-of-range id throws just after, so the
    // truncated id is never used.
    record.InstrId = static_cast<uint8_t>(request.InstrumentId);
    if (request.InstrumentId < 0 || request.InstrumentId > 255)
        throw InstrException();
    record.NumDigits = static_cast<uint8_t>(m_subscribers->getPrecis(request.InstrumentId));
    record.Lot = request.Lot;
    // The plain price becomes points: 1.2345 with 4 digits gives 12345.
    const double price = pow10(record.NumDigits) * request.Price;
    record.Price = std::isfinite(price) ? price : 0.0;
    int64_t amount = 0;
    // A limit is taken only when positive and representable; otherwise the record keeps its
    // default.
    if (request.LimitTP > 0 && roundToInt64(request.LimitTP * 100.0, amount)) {
        record.IsSetTP = request.IsSetTP ? 1 : 0;
        record.LimitTP = amount;
    }
    if (request.LimitSL > 0 && roundToInt64(request.LimitSL * 100.0, amount)) {
        record.IsSetSL = request.IsSetSL ? 1 : 0;
        record.LimitSL = amount;
    }
    // A non-finite commission is stored as 0.
    record.Comission = std::isfinite(request.Commission) ? request.Commission : 0.0;
    record.UpdateSumVal();
    ConnectPosInstrumrnt(record);
    return record;
}

const CPositionNlf* CListPositionNlf::FindOpenRecord(int instrId) const
{
    // The first open record of the instrument wins.
    for (const auto& record : m_records)
        if (record.IsOpen() && record.InstrId == instrId)
            return &record;
    return nullptr;
}

CPositionNlf* CListPositionNlf::FindOpenRecordForUpdate(int instrId)
{
    for (auto& record : m_records)
        if (record.IsOpen() && record.InstrId == instrId)
            return &record;
    return nullptr;
}

bool CListPositionNlf::FindOpen(int instrId, CPositionNlf& out) const
{
    const CPositionNlf* record = FindOpenRecord(instrId);
    if (!record)
        return false;
    out = *record;
    return true;
}

double CListPositionNlf::CommissionRate(int instrId) const
{
    const auto instrument = m_subscribers ? m_subscribers->FindInstrument(instrId) : nullptr;
    // Without an instrument, the commission rate is 0.0004.
    return instrument ? instrument->GetCommission() : 0.0004;
}

void CListPositionNlf::Add(CPositionNlf record, DealResult& answer)
{
    // 0.0004 × 5000 gives 2, and the sign of a short lot is dropped. This replaces any commission
    // the record carried.
    const double commission = std::fabs(CommissionRate(record.InstrId) * double(record.Lot));
    record.Comission = commission;
    record.SumComiss = commission;
    record.UpdateSumVal();
    m_records.push_back(record);
    answer = DealResult();
    answer.CommissionCharged = commission;
    // ProfitLoss comes from the first open record of the instrument, which is the added one only
    // if no earlier one is open.
    if (const CPositionNlf* open = FindOpenRecord(record.InstrId))
        answer.ProfitLoss = open->ProfitLoss;
}

bool CListPositionNlf::Update(const CPositionNlf& record)
{
    for (auto& own : m_records) {
        if (own.IsOpen() && own.InstrId == record.InstrId) {
            // The whole stored record is replaced, then its SumVal is recomputed.
            own = record;
            own.UpdateSumVal();
            return true;
        }
    }
    return false;
}

bool CListPositionNlf::CloseAt(int instrId, double pricePoints, double& realisedPL, double& commission,
                               double& paidBack, CPositionNlf& closed)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (!it->IsOpen() || it->InstrId != instrId)
            continue;
        const int decimals = it->NumDigits;
        // Points become a plain price rounded to the record's digits: 12355 with 4 digits gives
        // 1.2355.
        it->CalcProfit(Tamveld::roundToDecimals(pricePoints / pow10(decimals), decimals));
        closed = *it;
        realisedPL = it->ProfitLoss;
        commission = it->Comission;
        // The commission is paid back when profit/loss has not risen above FixedPL. The record is
        // erased; the caller keeps the copy in closed.
        paidBack = it->ProfitLoss <= it->FixedPL ? it->Comission : 0.0;
        m_records.erase(it);
        return true;
    }
    return false;
}

bool CListPositionNlf::RemoveClosed(int closedId)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        // Closed id 0 never matches, so records that are still open are never removed here.
        if (it->ClosedId != 0 && it->ClosedId == closedId) {
            m_records.erase(it);
            return true;
        }
    }
    return false;
}

void CListPositionNlf::Change(CPositionNlf& request, int& kind, DealResult& result, double& fixedBefore,
                              double& fixedAfter, double now)
{
    CPositionNlf position;
    const bool exists = FindOpen(request.InstrId, position);
    // With no open position, a zero-lot position carrying the request's instrument links stands in
    // for the arithmetic.
    if (!exists) {
        position.InstrId = request.InstrId;
        position.NumDigits = request.NumDigits;
        position.Instrument = request.Instrument;
        position.Conversion1 = request.Conversion1;
        position.Conversion2 = request.Conversion2;
        position.Lot = 0;
        position.Price = 0;
        position.FixedPL = 0;
    }
    // Profit/loss is refreshed at the last quote before the loss test.
    if (position.CurrentPrice != 0)
        position.CalcProfit(position.CurrentPrice);
    fixedBefore = position.FixedPL;
    const bool loss = position.ProfitLoss <= position.FixedPL;
    const double rate = CommissionRate(request.InstrId);

    result = DealResult();
    // With an open lot of 10000: a request of 5000 is kind 0, -5000 or -10000 is kind 1, and
    // -15000 is kind 2. With no open position every request is kind 2. A request lot of 0 against
    // an open position is kind 1.
    if (exists && ((request.Lot > 0 && position.Lot > 0) || (request.Lot < 0 && position.Lot < 0)))
        kind = 0;
    else if (exists && std::fabs(double(request.Lot)) <= std::fabs(double(position.Lot)))
        kind = 1;
    else
        kind = 2;

    switch (kind) {
    case 0:
        // An increase charges the full rate on the added lot only.
        request.Comission = std::fabs(rate * double(request.Lot));
        result.CommissionCharged = request.Comission;
        break;
    case 1:
        // The share of the position's commission that the decrease takes; none when the position
        // has no commission left (the commission a request names is never paid back).
        request.Comission = position.Comission != 0 && position.Lot != 0
            ? -std::fabs(Tamveld::roundToDecimals(double(request.Lot) * position.Comission / double(position.Lot), 2))
            : 0.0;
        // Rounding never pays back more than the position was charged.
        if (std::fabs(request.Comission) > std::fabs(position.Comission))
            request.Comission = -std::fabs(position.Comission);
        // Position lot 10000 with commission 4 and a request of -5000 gives a share of -2.00. At a
        // loss, 2 is paid back and the position keeps 4 - 2 = 2. Otherwise the position's whole
        // commission is dropped.
        if (loss) {
            result.CommissionPaidBack = std::fabs(request.Comission);
        } else {
            position.Comission = 0;
            request.Comission = 0;
        }
        // FixedPL moves to the current profit/loss, so later loss tests compare against this
        // point.
        position.FixedPL = position.ProfitLoss;
        break;
    default:
        // Commission is charged on the net lot: 5000 open and -15000 requested leave -10000, which
        // costs 4 at 0.0004.
        request.Comission = std::fabs(rate * double(position.Lot + request.Lot));
        result.CommissionCharged = request.Comission;
        // At a loss, the position's whole commission is paid back, then the position's commission
        // is cleared.
        if (loss && position.Comission != 0)
            result.CommissionPaidBack = position.Comission;
        position.Comission = 0;
        position.FixedPL = position.ProfitLoss;
        break;
    }
    result.ProfitLoss = position.ProfitLoss;

    const int d = request.NumDigits;
    const double scale = pow10(d);
    const int64_t lot = position.Lot + request.Lot;
    // Lot 10000 at 12000 points plus 10000 at 12200 (4 digits) averages 1.21, stored as 12100. A
    // flat result takes the request's price.
    if (lot != 0) {
        const double average = (request.Price / scale * double(request.Lot) + position.Price / scale * double(position.Lot))
            / double(lot);
        position.Price = Tamveld::roundToDecimals(Tamveld::roundToDecimals(average, d) * scale, d);
    } else {
        position.Price = request.Price;
    }
    position.Lot = lot;
    position.DateLastChange = now;
    position.Comission = position.Comission + request.Comission;
    position.IsSetTP = request.IsSetTP;
    position.LimitTP = request.LimitTP;
    position.IsSetSL = request.IsSetSL;
    position.LimitSL = request.LimitSL;
    position.UpdateSumVal();
    // Update replaces only an open record, so with no position open nothing is stored here; its
    // result is ignored.
    Update(position);
    fixedAfter = position.FixedPL;
}

bool CListPositionNlf::SetLimits(const LimitsRequest& request, Tamveld::ISettingsElement& answer)
{
    CPositionNlf position;
    // Without an open position it returns false and leaves the answer untouched.
    if (!FindOpen(request.InstrumentId, position))
        return false;
    int64_t amount = 0;
    // Unlike FromLimitsRequest, a limit that is not positive clears it.
    if (request.LimitTP > 0 && roundToInt64(request.LimitTP * 100.0, amount)) {
        position.IsSetTP = request.IsSetTP ? 1 : 0;
        position.LimitTP = amount;
    } else {
        position.IsSetTP = 0;
        position.LimitTP = 0;
    }
    if (request.LimitSL > 0 && roundToInt64(request.LimitSL * 100.0, amount)) {
        position.IsSetSL = request.IsSetSL ? 1 : 0;
        position.LimitSL = amount;
    } else {
        position.IsSetSL = 0;
        position.LimitSL = 0;
    }
    // The answer is filled before Update, stamped with the current time.
    answer.SetValue(QStringLiteral("InstrumentId"), int(position.InstrId));
    answer.SetValue(QStringLiteral("Lot"), qlonglong(position.Lot));
    answer.SetValue(QStringLiteral("LimitTP"), double(position.LimitTP) / 100.0);
    answer.SetValue(QStringLiteral("LimitSL"), double(position.LimitSL) / 100.0);
    answer.SetValue(QStringLiteral("Commission"), position.Comission);
    answer.SetValue(QStringLiteral("OperationDate"), formatDealDate(oleNow()));
    return Update(position);
}

double CListPositionNlf::UpdateOnQuote(const subs::CSubscriberItem& item)
{
    double open = 0;
    for (auto& record : m_records) {
        if (!record.IsOpen())
            continue;
        double price = 0;
        // Only records concerned by this quote, and with a snapshot, are recomputed; the others
        // add their last profit/loss to the sum.
        if (record.Instrument && record.Concerns(item) && record.Instrument->Snapshot(price))
            record.CalcProfit(price);
        open += record.ProfitLoss;
    }
    return open;
}

void CListPositionNlf::CloseInPlace(CPositionNlf& record, double closedPL, double now, uint8_t hitTP, uint8_t hitSL)
{
    record.ClosedRate = record.GetCloseRate();
    // If the counter is missing or returns 0, the id is one above the list's highest: closed ids 3
    // and 7 give 8.
    record.ClosedId = m_nextClosedId ? m_nextClosedId() : 0;
    if (record.ClosedId == 0) {
        // Without the server's counter: one above the highest id of the list.
        int highest = 0;
        for (const auto& other : m_records)
            highest = std::max(highest, other.ClosedId);
        record.ClosedId = highest + 1;
    }
    record.ClosedPL = closedPL;
    record.ClosedDate = now;
    record.HitTP = hitTP;
    record.HitSL = hitSL;
}

bool CListPositionNlf::CheckLimitHits(const subs::CSubscriberItem& item, double& deposit, ReportHistory& history,
                                      const TextLookup& text, double now)
{
    bool hit = false;
    auto book = [&deposit](double amount) {
        // Booking never takes the deposit below 0.
        deposit = deposit + amount < 0 ? 0.0 : deposit + amount;
    };
    for (auto& record : m_records) {
        if (!record.IsOpen() || !record.Instrument || !record.Concerns(item) || !record.Instrument->HasPrice())
            continue;
        const double tp = double(record.LimitTP) / 100.0;
        const double sl = double(record.LimitSL) / 100.0;
        // LimitTP 1500 is a take-profit of 15.00. A profit of 15.20 closes the record and books
        // 15; a profit of 14.99 does not.
        if (record.IsSetTP == 1 && tp > 0 && record.ProfitLoss > 0 && !(record.ProfitLoss < tp)) {
            // The take-profit amount is booked, not the profit/loss that reached it.
            book(tp);
            record.ProfitLoss = tp;
            CloseInPlace(record, tp, now, 1, 0);
            // A take-profit close clears the commission, so no refund line follows.
            record.Comission = 0;
            appendClosedLine(history, m_subscribers, 3, text("DDM012"), record, now, deposit, tp);
            hit = true;
            continue;
        }
        // LimitSL 1000 is a stop-loss of 10.00. A loss of -10.50 closes the record and books -10.
        if (record.IsSetSL == 1 && sl > 0 && record.ProfitLoss < 0 && !(-record.ProfitLoss < sl)) {
            book(-sl);
            record.ProfitLoss = -sl;
            CloseInPlace(record, -sl, now, 0, 1);
            appendClosedLine(history, m_subscribers, 3, text("DDM013"), record, now, deposit, -sl);
            // A position closed at a loss gets its commission back.
            book(record.Comission);
            appendClosedLine(history, m_subscribers, 26, text("DDM004"), record, now, deposit, 0);
            hit = true;
        }
    }
    // Closed records stay in the list, marked by their closed id.
    return hit;
}

void CListPositionNlf::StopOut(double& deposit, ReportHistory& history, const TextLookup& text, double now)
{
    // The order of the closes depends on the profit/loss values only: the chain is chosen first so
    // that the last record is known (its loss is capped at the remaining deposit).
    std::vector<size_t> chain;
    {
        long selected = -1;
        // The chain starts at the open record with the highest profit/loss.
        for (size_t i = 0; i < m_records.size(); ++i)
            if (m_records[i].IsOpen() && (selected < 0 || m_records[i].ProfitLoss > m_records[selected].ProfitLoss))
                selected = static_cast<long>(i);
        while (selected >= 0) {
            chain.push_back(static_cast<size_t>(selected));
            const CPositionNlf& last = m_records[selected];
            long next = -1;
            for (size_t i = 0; i < m_records.size(); ++i) {
                const CPositionNlf& r = m_records[i];
                // Each next record is on a different instrument from the previous one, has a
                // strictly lower profit/loss, is not yet chosen and is the closest below. Values
                // +5 (A), -2 (B) and -10 (C) give A, B, C. An open record never picked this way is
                // not closed.
                if (!r.IsOpen() || r.InstrId == last.InstrId || !(r.ProfitLoss < last.ProfitLoss))
                    continue;
                if (std::find(chain.begin(), chain.end(), i) != chain.end())
                    continue;
                if (next < 0 || last.ProfitLoss - r.ProfitLoss < last.ProfitLoss - m_records[next].ProfitLoss)
                    next = static_cast<long>(i);
            }
            selected = next;
        }
    }
    for (size_t n = 0; n < chain.size(); ++n) {
        CPositionNlf& record = m_records[chain[n]];
        double amount = record.ProfitLoss;
        // With a deposit of 8 when C's -10 closes last, -8 is booked and the deposit ends at 0.
        if (n + 1 == chain.size() && amount < 0 && -amount > deposit)
            amount = -deposit;
        deposit = deposit + amount < 0 ? 0.0 : deposit + amount;
        // ClosedPL is the booked amount rounded to 2 decimals.
        CloseInPlace(record, Tamveld::roundToDecimals(amount, 2), now, 0, 0);
        appendClosedLine(history, m_subscribers, 14, text("DDM011"), record, now, deposit, record.ProfitLoss);
        // A close without a profit books the commission back and adds a code 26 line.
        if (!(amount > 0)) {
            deposit += record.Comission;
            appendClosedLine(history, m_subscribers, 26, text("DDM004"), record, now, deposit, 0);
        }
    }
}

double CListPositionNlf::OpenProfitLoss() const
{
    double sum = 0;
    for (const auto& record : m_records)
        if (record.IsOpen())
            sum += record.ProfitLoss;
    return sum;
}

QString formatDealDate(double oleDate)
{
    // OLE date 0 is formatted as the fixed date 1900-01-01.
    if (oleDate == 0)
        return QStringLiteral("1900-01-01");
    const int64_t seconds = Tamveld::timeFromOleDate(oleDate);
    // The time is formatted in UTC from whole seconds, so the milliseconds always read .000.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

double oleNow()
{
    return Tamveld::oleDateFromTime(Tamveld::currentTime());
}
