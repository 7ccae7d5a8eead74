#include "tamveld/server/Positions.h"

#include "tamveld/dealing/DateFunctions.h"
#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/Rounding.h"
#include "tamveld/net/ByteWriter.h"

#include <QDateTime>
#include <QTimeZone>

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
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return false;
    out = std::llround(value);
    return true;
}

template <typename T>
T readAt(const uint8_t* body, int offset)
{
    T value;
    std::memcpy(&value, body + offset, sizeof(T));
    return value;
}

// A take-profit or stop-loss of a deal request: unset for -1.0 and 0, the amount x 100.
bool readLimit(double value, uint8_t& isSet, int64_t& limit)
{
    if (!std::isfinite(value))
        return false;
    isSet = (Tamveld::approxEqual(value, -1.0, Tamveld::DoubleEpsilon) || value == 0.0) ? 0 : 1;
    if (value == 0.0) {
        limit = 0;
        return true;
    }
    return roundToInt64(value * 100.0, limit);
}

} // namespace

bool PositionRequest::Parse(const uint8_t* body, int length, PositionRequest& out)
{
    if (!body || length < kSize)
        return false;
    PositionRequest r;
    r.InstrId = body[0];
    const float lot = readAt<float>(body, 1);
    const float price = readAt<float>(body, 5);
    r.Comission = readAt<double>(body, 25);
    r.OperationDate = readAt<double>(body, 34);
    r.RequestByte = body[42];
    if (!roundToInt64(double(lot) * 10000.0, r.Lot) || !std::isfinite(price) || !std::isfinite(r.Comission)
        || !std::isfinite(r.OperationDate))
        return false;
    r.Price = price;
    if (!readLimit(readAt<double>(body, 9), r.IsSetTP, r.LimitTP)
        || !readLimit(readAt<double>(body, 17), r.IsSetSL, r.LimitSL))
        return false;
    out = r;
    return true;
}

CPositionNlf::CPositionNlf() : DateLastChange(oleNow()) {}

int CPositionNlf::Divider() const
{
    return Instrument ? Instrument->GetDivider() : static_cast<int>(pow10(NumDigits));
}

int CPositionNlf::Decimals() const
{
    return NumDigits;
}

void CPositionNlf::UpdateSumVal()
{
    const double value = -Price * 10000.0 * double(Lot) / pow10(NumDigits);
    SumVal = std::isfinite(value) && std::fabs(value) < 9.0e18 ? static_cast<int64_t>(std::trunc(value)) : 0;
}

void CPositionNlf::CalcProfit(double price)
{
    if (!std::isfinite(price))
        return;
    CurrentPrice = price;
    const double divider = Divider();
    double points = Tamveld::roundToDecimals(divider * (price - Price / divider), 1);
    if (Lot < 0)
        points = -points;
    const int decimals = Conversion1 ? Conversion1->GetPrecision() : (Instrument ? Instrument->GetPrecision() : NumDigits);
    const double amount = std::fabs(double(Lot)) * pow10(-decimals);
    double value = 0;
    if (Conversion1) {
        double t = 0;
        if (!Conversion1->Snapshot(t))
            return;
        value = Conversion1->IsReverse() ? amount * t * points : amount / t * points;
    } else {
        const bool reverse = Instrument ? Instrument->IsReverse() : true;
        value = reverse ? amount * points : amount / price * points;
    }
    // A zero price gives no profit/loss, never an infinite one.
    if (std::isfinite(value))
        ProfitLoss = Tamveld::roundToDecimals(value, 2);
}

double CPositionNlf::GetCloseRate() const
{
    if (CurrentPrice == 0)
        return Price;
    return std::round(CurrentPrice * pow10(NumDigits));
}

// ---------------------------------------------------------------------------------------------

void CListPositionNlf::ConnectPosInstrumrnt(CPositionNlf& record) const
{
    record.Instrument = m_subscribers ? m_subscribers->FindSubscriber(record.InstrId) : nullptr;
    record.Conversion1.reset();
    record.Conversion2.reset();
    if (!record.Instrument)
        throw IdsException();
    if (record.Instrument->IsCross()) {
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
    record.ClosedDate = request.OperationDate;
    record.RequestByte = request.RequestByte;
    record.UpdateSumVal();
    ConnectPosInstrumrnt(record);
    return record;
}

CPositionNlf CListPositionNlf::FromLimitsRequest(const LimitsRequest& request) const
{
    if (!m_subscribers)
        throw InstrException();
    CPositionNlf record;
    record.InstrId = static_cast<uint8_t>(request.InstrumentId);
    if (request.InstrumentId < 0 || request.InstrumentId > 255)
        throw InstrException();
    record.NumDigits = static_cast<uint8_t>(m_subscribers->getPrecis(request.InstrumentId));
    record.Lot = request.Lot;
    const double price = pow10(record.NumDigits) * request.Price;
    record.Price = std::isfinite(price) ? price : 0.0;
    int64_t amount = 0;
    if (request.LimitTP > 0 && roundToInt64(request.LimitTP * 100.0, amount)) {
        record.IsSetTP = request.IsSetTP ? 1 : 0;
        record.LimitTP = amount;
    }
    if (request.LimitSL > 0 && roundToInt64(request.LimitSL * 100.0, amount)) {
        record.IsSetSL = request.IsSetSL ? 1 : 0;
        record.LimitSL = amount;
    }
    record.Comission = std::isfinite(request.Commission) ? request.Commission : 0.0;
    record.UpdateSumVal();
    ConnectPosInstrumrnt(record);
    return record;
}

const CPositionNlf* CListPositionNlf::FindOpenRecord(int instrId) const
{
    for (const auto& record : m_records)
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
    return instrument ? instrument->GetCommission() : 0.0004;
}

void CListPositionNlf::Add(CPositionNlf record, DealResult& answer)
{
    const double commission = std::fabs(CommissionRate(record.InstrId) * double(record.Lot));
    record.Comission = commission;
    record.SumComiss = commission;
    record.UpdateSumVal();
    m_records.push_back(record);
    answer = DealResult();
    answer.CommissionCharged = commission;
    if (const CPositionNlf* open = FindOpenRecord(record.InstrId))
        answer.ProfitLoss = open->ProfitLoss;
}

bool CListPositionNlf::Update(const CPositionNlf& record)
{
    for (auto& own : m_records) {
        if (own.IsOpen() && own.InstrId == record.InstrId) {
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
        it->CalcProfit(Tamveld::roundToDecimals(pricePoints / pow10(decimals), decimals));
        closed = *it;
        realisedPL = it->ProfitLoss;
        commission = it->Comission;
        paidBack = it->ProfitLoss <= it->FixedPL ? it->Comission : 0.0;
        m_records.erase(it);
        return true;
    }
    return false;
}

bool CListPositionNlf::RemoveClosed(int closedId)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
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
    if (position.CurrentPrice != 0)
        position.CalcProfit(position.CurrentPrice);
    fixedBefore = position.FixedPL;
    const bool loss = position.ProfitLoss <= position.FixedPL;
    const double rate = CommissionRate(request.InstrId);

    result = DealResult();
    if (exists && ((request.Lot > 0 && position.Lot > 0) || (request.Lot < 0 && position.Lot < 0)))
        kind = 0;
    else if (exists && std::llabs(request.Lot) <= std::llabs(position.Lot))
        kind = 1;
    else
        kind = 2;

    switch (kind) {
    case 0:
        request.Comission = std::fabs(rate * double(request.Lot));
        result.CommissionCharged = request.Comission;
        break;
    case 1:
        // The share of the position's commission that the decrease takes; none when the position
        // has no commission left (the commission a request names is never paid back).
        request.Comission = position.Comission != 0 && position.Lot != 0
            ? -std::fabs(Tamveld::roundToDecimals(double(request.Lot) * position.Comission / double(position.Lot), 2))
            : 0.0;
        if (loss) {
            result.CommissionPaidBack = std::fabs(request.Comission);
        } else {
            position.Comission = 0;
            request.Comission = 0;
        }
        position.FixedPL = position.ProfitLoss;
        break;
    default:
        request.Comission = std::fabs(rate * double(position.Lot + request.Lot));
        result.CommissionCharged = request.Comission;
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
    Update(position);
    fixedAfter = position.FixedPL;
}

bool CListPositionNlf::SetLimits(const LimitsRequest& request, Tamveld::ISettingsElement& answer)
{
    CPositionNlf position;
    if (!FindOpen(request.InstrumentId, position))
        return false;
    int64_t amount = 0;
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
    answer.SetValue(QStringLiteral("InstrumentId"), int(position.InstrId));
    answer.SetValue(QStringLiteral("Lot"), qlonglong(position.Lot));
    answer.SetValue(QStringLiteral("LimitTP"), double(position.LimitTP) / 100.0);
    answer.SetValue(QStringLiteral("LimitSL"), double(position.LimitSL) / 100.0);
    answer.SetValue(QStringLiteral("Commission"), position.Comission);
    answer.SetValue(QStringLiteral("OperationDate"), formatDealDate(oleNow()));
    return Update(position);
}

bool CListPositionNlf::OnQuote(const subs::CSubscriberItem& item)
{
    bool changed = false;
    for (auto& record : m_records) {
        if (!record.IsOpen() || !record.Instrument)
            continue;
        if (record.Instrument.get() != &item && record.Conversion1.get() != &item)
            continue;
        double price = 0;
        if (!record.Instrument->Snapshot(price))
            continue;
        const double before = record.ProfitLoss;
        record.CalcProfit(price);
        changed = changed || before != record.ProfitLoss;
    }
    return changed;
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
    if (oleDate == 0)
        return QStringLiteral("1900-01-01");
    const int64_t seconds = Tamveld::timeFromOleDate(oleDate);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

double oleNow()
{
    return Tamveld::oleDateFromTime(Tamveld::currentTime());
}
