/*
 * Keeps one client's trading account and applies its requests: deposit changes, opening, changing
 * and closing positions, take-profit and stop-loss limits, quote-type settings and reports. Public
 * entry points take m_lock and call the *Locked helpers, which expect the lock held. Each deal
 * checks margin through the leverage manager and the limit minimums, books commission and realised
 * profit into the deposit, and appends history lines with texts from the engine. Quote updates go
 * through CClientAccount::OnQuote, which may hit limits or stop out; the session then pushes
 * positions and account XML through the engine. Without an engine, sends are dropped and texts
 * fall back to their ids.
 */
#include "tamveld/server/ClientSession.h"

#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/Rounding.h"
#include "tamveld/net/AnswerPackets.h"
#include "tamveld/server/GameEngine.h"

#include <atomic>
#include <cmath>
#include <cstring>

using Tamveld::roundToDecimals;

namespace {

// Starting contents of the account flag set and the second flag set, loaded by the constructor.
const uint8_t kAccountModeBytes[2] = {0x9E, 0x01};
const uint8_t kSecondFlagsByte = 0x0A;

// a below b, allowing for rounding.
bool below(double a, double b)
{
    // Values within DoubleEpsilon of b count as equal, so a limit that falls short only by
    // rounding passes.
    return a < b && !Tamveld::approxEqual(a, b, Tamveld::DoubleEpsilon);
}

// |lot| as a double: exact for every lot a deal may carry, and defined for INT64_MIN.
double lotMagnitude(int64_t lot)
{
    return std::fabs(double(lot));
}

} // namespace

double CClientAccount::AddToDeposit(double amount)
{
    // Stops at zero and returns the new deposit. Example: deposit 5, amount -8 gives 0. Callers
    // compare the earlier deposit with a charge to find what was really paid.
    const double sum = Deposit + amount;
    Deposit = sum < 0 ? 0.0 : sum;
    return Deposit;
}

namespace {
// Atomic, so sessions built on different threads still get distinct handles, starting from 1.
std::atomic<uint32_t> g_sessionHandles {0};
}

// The engine may be null; the session then has no subscribers, no closed-id source, and an
// unfilled leverage manager.
CClientSession::CClientSession(CGameEngine* engine, const QString& login, const QString& password)
    : m_engine(engine), m_handle(++g_sessionHandles), m_subscribers(engine ? &engine->Subscribers() : nullptr)
{
    m_account = std::make_unique<CClientAccount>(login, password, m_subscribers);
    if (engine)
        m_account->Positions.SetClosedIdSource([engine] { return engine->NextClosedId(); });
    m_accountFlags.SetBytes(kAccountModeBytes, 2);
    m_secondFlags.SetBytes(&kSecondFlagsByte, 1);
    // Quote block layout: bytes 0–3 an int32 word, 4–5 the quote type, 6–7 the range, 8–11 fixed
    // trailing bytes. Values are copied in host byte order; ChangeQuoteType replaces only the
    // first eight bytes.
    const int32_t word = -1;
    const int16_t quoteType = 1;
    const int16_t range = -1;
    std::memcpy(m_quoteBlock.data(), &word, 4);
    std::memcpy(m_quoteBlock.data() + 4, &quoteType, 2);
    std::memcpy(m_quoteBlock.data() + 6, &range, 2);
    m_quoteBlock[8] = 0x00;
    m_quoteBlock[9] = 0x00;
    m_quoteBlock[10] = 0x63;
    m_quoteBlock[11] = 0x00;
    // The leverage input reads back from this session and from the subscribers.
    auto input = std::make_shared<Leverage::GMLeverageInputInterface>(this, m_subscribers);
    m_leverage = std::make_unique<Leverage::CLeverageManager>(input);
    if (engine)
        m_leverage->Fill(Leverage::GMXmlLeverageInitInterface(engine->Instruments()));
}

CClientSession::~CClientSession() = default;

bool CClientSession::CheckLogin(const QString& login, const QString& password) const
{
    // Login and password never change: no lock needed.
    return m_account && m_account->LoginName == login && m_account->Password == password;
}

QString CClientSession::GetLogin() const
{
    return m_account ? m_account->LoginName : QString();
}

// Without an engine, the text id itself is the text.
QString CClientSession::Text(const char* id) const
{
    return m_engine ? m_engine->Text(id) : QString::fromLatin1(id);
}

void CClientSession::Send(CIdsPacket packet)
{
    if (m_engine)
        m_engine->SendPacket(Owner(), packet);
}

double CClientSession::GetDeposit() const
{
    std::lock_guard lock(m_lock);
    return m_account ? m_account->Deposit : 0.0;
}

void CClientSession::ChangeDeposit(double value)
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    // Taken before SetDeposit overwrites the old value, for the balance line. Example: deposit
    // 1000 set to 1500 logs +500 and 1500.
    const double difference = value - m_account->Deposit;
    m_account->SetDeposit(value);
    Send(Packet::MakeDepositChangedPacket());
    Send(Packet::MakeDepositPacket(value));
    appendBalanceLine(m_history, Text("DDM006"), oleNow(), difference, value);
}

void CClientSession::SendDepositLimitError()
{
    // Both deposit errors use the ChangeDepo type and code 102; only the text id differs.
    if (m_engine)
        m_engine->SendErrorText(Owner(), idsType(IdsPacketType::ChangeDepo), Text("DDM020"), 102);
}

void CClientSession::SendDepositInvalidError()
{
    if (m_engine)
        m_engine->SendErrorText(Owner(), idsType(IdsPacketType::ChangeDepo), Text("DDM022"), 102);
}

void CClientSession::ChangeQuoteType(const uint8_t* request, std::array<uint8_t, 12>& answer)
{
    // request must hold at least 8 bytes. Quote type 1 needs range -1; otherwise the exception is
    // thrown before the lock, leaving the block unchanged.
    int16_t quoteType = 0;
    int16_t range = 0;
    std::memcpy(&quoteType, request + 4, 2);
    std::memcpy(&range, request + 6, 2);
    if (quoteType == 1 && range != -1)
        throw MarketRangeException();
    std::lock_guard lock(m_lock);
    // Only bytes 0–7 come from the request; bytes 8–11 keep their fixed values, and the whole
    // 12-byte block is the answer.
    std::memcpy(m_quoteBlock.data(), request, 8);
    answer = m_quoteBlock;
}

std::array<uint8_t, 12> CClientSession::GetQuoteBlock() const
{
    std::lock_guard lock(m_lock);
    return m_quoteBlock;
}

std::array<uint8_t, 2> CClientSession::GetAccountModeBytes() const
{
    std::lock_guard lock(m_lock);
    std::array<uint8_t, 2> bytes {};
    // GetBytes copies at most the stored bytes; any byte it does not fill stays 0.
    m_accountFlags.GetBytes(bytes.data(), 2);
    return bytes;
}

uint8_t CClientSession::GetSecondFlagsByte() const
{
    std::lock_guard lock(m_lock);
    uint8_t byte = 0;
    m_secondFlags.GetBytes(&byte, 1);
    return byte;
}

double CClientSession::Funds() const
{
    // Reads the account without locking; the deal paths reach it through MaxVolume while holding
    // m_lock. Open P/L counts unless value 4 is set in the second flags.
    double funds = m_account->Deposit;
    if (!m_secondFlags.IsSet(4))
        funds += m_account->Positions.OpenProfitLoss();
    return funds;
}

double CClientSession::MaxVolume(int instrId)
{
    return m_leverage->GetMaxVolume(instrId, Funds());
}

void CClientSession::OpenPosition(CPositionNlf& record, DealResult& result)
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    // An open position on the instrument turns an open into a change of that position.
    if (m_account->Positions.FindOpenRecord(record.InstrId))
        ChangeLocked(record, result);
    else
        OpenLocked(record, result);
}

void CClientSession::OpenLocked(CPositionNlf& record, DealResult& result)
{
    result = DealResult();
    if (record.Lot == 0)
        return; // nothing to open
    // The allowed volume is rounded to the nearest whole lot. Example: 1499.6 becomes 1500, so a
    // lot of ±1500 passes and 1501 throws before anything changes.
    const double most = std::trunc(MaxVolume(record.InstrId) + 0.5);
    if (lotMagnitude(record.Lot) > most)
        throw ShortageDepoException();
    CheckPositionLimits(record);
    // The conversion rate is fixed on the record when it opens; GetPositionRate later returns it.
    record.RateBaseVal = m_subscribers ? m_subscribers->GetConversionRate(record.InstrId) : 1.0;
    m_account->Positions.Add(record, result);
    // The last record is taken as the one Add just stored.
    CPositionNlf& added = m_account->Positions.Records().back();
    const double before = m_account->Deposit;
    // Commission is rounded to cents. Example: deposit 3.00 and charge 5.00 leave deposit 0.00,
    // with stored and reported commission 3.00.
    const double charge = roundToDecimals(result.CommissionCharged, 2);
    const double deposit = m_account->AddToDeposit(-charge);
    // The deposit stops at 0: the position keeps only the commission it really paid, which is all
    // a later payback may return.
    if (before < charge) {
        added.Comission = std::max(0.0, before);
        result.CommissionCharged = added.Comission;
    }
    // The caller's record becomes the stored one.
    record = added;
    appendDealLine(m_history, m_subscribers, 1, Text("DDM001"), added, oleNow(), 0, result.CommissionCharged, deposit,
                   result.ProfitLoss);
}

void CClientSession::ChangePosition(CPositionNlf& record, DealResult& result)
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    const CPositionNlf* open = m_account->Positions.FindOpenRecord(record.InstrId);
    if (!open) {
        OpenLocked(record, result);
        return;
    }
    int64_t sum = 0;
    // A lot sum that overflows int64 is refused as a shortage. A request lot of 0, or a sum of 0,
    // closes the position instead. Example: open 1000 with request -1000 closes.
    if (__builtin_add_overflow(open->Lot, record.Lot, &sum))
        throw ShortageDepoException();
    if (record.Lot == 0 || sum == 0) {
        ClosePositionLocked(record, result);
        return;
    }
    ChangeLocked(record, result);
}

void CClientSession::ChangeLocked(CPositionNlf& record, DealResult& result)
{
    CPositionNlf position;
    m_account->Positions.FindOpen(record.InstrId, position);
    // Also entered straight from OpenPosition, so the overflow and close checks are repeated here.
    int64_t sum = 0;
    if (__builtin_add_overflow(position.Lot, record.Lot, &sum))
        throw ShortageDepoException();
    if (record.Lot == 0 || sum == 0) {
        ClosePositionLocked(record, result);
        return;
    }
    const double requestLot = lotMagnitude(record.Lot);
    const double positionLot = lotMagnitude(position.Lot);
    // Example reversal: position 1000 with request -3000 adds 2000 beyond the position, and passes
    // when 2000 ≤ MaxVolume + 1000. An opposite-sign request no larger than the position only
    // reduces it and needs no margin check.
    const bool sameSign = (record.Lot > 0) == (position.Lot > 0);
    // Margin: an increase as an open of the request lot; a reversal compares the volume it adds
    // beyond the position with the volume the funds allow on top of the position.
    if (sameSign) {
        if (requestLot > std::trunc(MaxVolume(record.InstrId) + 0.5))
            throw ShortageDepoException();
    } else if (requestLot > positionLot) {
        const double v = MaxVolume(record.InstrId);
        if (requestLot - positionLot > v + positionLot)
            throw ShortageDepoException();
    }
    CPositionNlf combined = record;
    combined.Lot = sum;
    // Limits are checked against the lot the position will have after the change.
    CheckPositionLimits(combined);

    int kind = 0;
    double fixedBefore = 0;
    double fixedAfter = 0;
    const double now = oleNow();
    // Change reports a kind (0, 1 or other), which picks the history text and whether commission
    // is charged. It also reports fixedBefore and fixedAfter, which decide the payback below.
    m_account->Positions.Change(record, kind, result, fixedBefore, fixedAfter, now);

    const char* text = kind == 0 ? "DDM007" : kind == 1 ? "DDM008" : "DDM009";
    double booked = 0;
    // For any kind but 1, the commission Change leaves in record is charged, rounded to cents.
    // Example: booked 4.00 against deposit 1.00 leaves deposit 0 and lowers the position's
    // commission by 3.00; 1.00 is logged.
    if (kind != 1) {
        booked = std::fabs(record.Comission);
        const double before = m_account->Deposit;
        const double charge = roundToDecimals(booked, 2);
        m_account->AddToDeposit(-charge);
        // As on opening: the position keeps only the commission the deposit really paid.
        if (before < charge) {
            const double paid = std::max(0.0, before);
            if (CPositionNlf* changed = m_account->Positions.FindOpenRecordForUpdate(record.InstrId))
                changed->Comission = std::max(0.0, changed->Comission - (booked - paid));
            booked = paid;
        }
    }
    appendDealLine(m_history, m_subscribers, 1, Text(text), record, now, 0, booked, m_account->Deposit,
                   result.ProfitLoss);
    CPositionNlf remaining;
    // Whatever stays open is also logged as a line closed at its own price.
    if (m_account->Positions.FindOpen(record.InstrId, remaining)) {
        remaining.ClosedRate = remaining.Price;
        appendClosedLine(m_history, m_subscribers, 12, Text("DDM002"), remaining, now, m_account->Deposit, 0);
    }
    // Commission is paid back only when kind is not 0, fixedAfter did not rise above fixedBefore,
    // and Change reported an amount; the history line shows it negated.
    if (kind != 0 && !(fixedBefore < fixedAfter) && result.CommissionPaidBack != 0) {
        const double deposit = m_account->AddToDeposit(roundToDecimals(result.CommissionPaidBack, 2));
        appendDealLine(m_history, m_subscribers, 26, Text("DDM004"), record, now, 0, -result.CommissionPaidBack,
                       deposit, 0);
    }
}

void CClientSession::ClosePosition(CPositionNlf& record, DealResult& result)
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    ClosePositionLocked(record, result);
}

void CClientSession::ClosePositionLocked(CPositionNlf& record, DealResult& result)
{
    result = DealResult();
    double realised = 0;
    double commission = 0;
    double paidBack = 0;
    CPositionNlf closed;
    // CloseAt reports realised P/L, the position's commission and the closed record. When nothing
    // is open, result stays reset and the deposit is untouched.
    if (!m_account->Positions.CloseAt(record.InstrId, record.Price, realised, commission, paidBack, closed))
        return; // nothing open on the instrument
    record.Comission = commission;
    result.RealisedPL = realised;
    result.ProfitLoss = closed.ProfitLoss;
    const double now = oleNow();
    // Realised P/L is rounded to cents before booking; AddToDeposit stops a loss at 0.
    double deposit = m_account->AddToDeposit(roundToDecimals(realised, 2));
    appendDealLine(m_history, m_subscribers, 2, Text("DDM003"), record, now, realised, 0, deposit, result.ProfitLoss);
    // The commission goes back when the position closes at a loss (measured at the close price).
    if (closed.ProfitLoss <= closed.FixedPL && commission != 0) {
        result.CommissionPaidBack = commission;
        deposit = m_account->AddToDeposit(roundToDecimals(commission, 2));
        appendDealLine(m_history, m_subscribers, 26, Text("DDM004"), record, now, 0, -commission, deposit, 0);
    }
}

// Minimum take-profit and stop-loss amounts for a lot. base = |minLimitPL × lot / minLot| rounded
// to cents, widened on one side by the open position's P/L. Example with 1.2, 1000 and lot 5000:
// base 6.00; P/L +2.50 gives minTP 8.50 and minSL 6.00, while P/L -2.50 gives minTP 6.00 and minSL
// 8.50.
void CClientSession::GetMinLimits(int instrId, int64_t lot, double& minTP, double& minSL)
{
    std::lock_guard lock(m_lock);
    // Used when there are no subscribers or the instrument is unknown.
    double minLimitPL = 1.2;
    double minLot = 1000;
    if (const auto instrument = m_subscribers ? m_subscribers->FindInstrument(instrId) : nullptr) {
        minLimitPL = instrument->GetMinLimitPL();
        minLot = instrument->GetMinLot();
    }
    // A minLot of 0 gives base 0, and base 0 keeps the widened side at 0 too, so no minimum
    // applies.
    double base = minLot != 0 ? roundToDecimals(std::fabs(minLimitPL * double(lot) / minLot), 2) : 0.0;
    if (!std::isfinite(base))
        base = 0;
    // The session's own open position, read under the session's lock.
    double p = 0;
    if (m_account)
        if (const CPositionNlf* open = m_account->Positions.FindOpenRecord(instrId))
            p = open->ProfitLoss;
    if (p > 0) {
        minTP = base == 0 ? 0.0 : base + p;
        minSL = base;
    } else {
        minTP = base;
        minSL = base == 0 ? 0.0 : base + std::fabs(p);
    }
}

void CClientSession::CheckPositionLimits(const CPositionNlf& record)
{
    // Stored limits are in hundredths: 850 means 8.50, and a stored -100 (-1.00) counts as unset.
    // A limit below its minimum at cent precision throws LimitException.
    const bool tp = record.IsSetTP && double(record.LimitTP) / 100.0 != -1.0;
    const bool sl = record.IsSetSL && double(record.LimitSL) / 100.0 != -1.0;
    if (!tp && !sl)
        return;
    double minTP = 0;
    double minSL = 0;
    GetMinLimits(record.InstrId, record.Lot, minTP, minSL);
    if ((tp && below(roundToDecimals(double(record.LimitTP) / 100.0, 2), minTP))
        || (sl && below(roundToDecimals(double(record.LimitSL) / 100.0, 2), minSL)))
        throw LimitException();
}

bool CClientSession::CheckLimits(const LimitsRequest& request)
{
    // Request limits are already amounts; 0 and -1 count as unset. A non-finite limit fails even
    // when its flag is clear. This check returns false rather than throwing.
    if (!request.IsSetTP && !request.IsSetSL)
        return true;
    if (!std::isfinite(request.LimitTP) || !std::isfinite(request.LimitSL))
        return false;
    double minTP = 0;
    double minSL = 0;
    GetMinLimits(request.InstrumentId, request.Lot, minTP, minSL);
    const double tp = roundToDecimals(request.LimitTP, 2);
    const double sl = roundToDecimals(request.LimitSL, 2);
    if (request.IsSetTP && tp != 0 && tp != -1 && below(tp, minTP))
        return false;
    if (request.IsSetSL && sl != 0 && sl != -1 && below(sl, minSL))
        return false;
    return true;
}

bool CClientSession::ChangeLimits(const LimitsRequest& request, Tamveld::ISettingsElement& answer)
{
    std::lock_guard lock(m_lock);
    if (!m_account || !CheckLimits(request))
        return false;
    // The history record comes from the request; nothing is logged when CheckLimits or SetLimits
    // refuses.
    const CPositionNlf record = m_account->Positions.FromLimitsRequest(request);
    if (!m_account->Positions.SetLimits(request, answer))
        return false;
    appendDealLine(m_history, m_subscribers, 7, Text("DDM005"), record, oleNow(), 0, 0, m_account->Deposit, 0);
    return true;
}

void CClientSession::RemoveDeadPosition(int closedId)
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    // Drops the closed record with that id, then sends the client the current deposit.
    m_account->Positions.RemoveClosed(closedId);
    Send(Packet::MakeDepositPacket(m_account->Deposit));
}

double CClientSession::GetPositionRate(int instrId) const
{
    std::lock_guard lock(m_lock);
    // The open position's stored rate comes first, then the current conversion rate, then 1.0.
    if (m_account)
        if (const CPositionNlf* open = m_account->Positions.FindOpenRecord(instrId))
            return open->RateBaseVal;
    return m_subscribers ? m_subscribers->GetConversionRate(instrId) : 1.0;
}

void CClientSession::WriteAccount(Tamveld::ISettingsElement& node) const
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    node.SetValue(QStringLiteral("Deposit"), m_account->Deposit);
    node.SetValue(QStringLiteral("Margin"), m_account->Margin);
    node.SetValue(QStringLiteral("BankId"), m_account->BankId);
    node.SetValue(QStringLiteral("Virtuall"), int(m_account->Virtuall));
    node.SetValue(QStringLiteral("LoginName"), m_account->LoginName);
    node.SetValue(QStringLiteral("IsTemporary"), m_account->IsTemporary);
}

void CClientSession::WritePositions(Tamveld::ISettingsElement& node) const
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    auto list = node.AddChild(QStringLiteral("PositionsList"));
    for (const CPositionNlf& r : m_account->Positions.Records()) {
        auto item = list->AddChild(QStringLiteral("PositionsItem"));
        item->SetValue(QStringLiteral("InstrId"), int(r.InstrId));
        item->SetValue(QStringLiteral("Lot"), qlonglong(r.Lot));
        item->SetValue(QStringLiteral("Price"), r.Price);
        item->SetValue(QStringLiteral("NumDigits"), int(r.NumDigits));
        item->SetValue(QStringLiteral("LimitTP"), qlonglong(r.LimitTP));
        item->SetValue(QStringLiteral("LimitSL"), qlonglong(r.LimitSL));
        item->SetValue(QStringLiteral("HitTP"), int(r.HitTP));
        item->SetValue(QStringLiteral("HitSL"), int(r.HitSL));
        item->SetValue(QStringLiteral("Comission"), r.Comission);
        item->SetValue(QStringLiteral("ClosedId"), r.ClosedId);
        item->SetValue(QStringLiteral("ClosedRate"), r.ClosedRate);
        item->SetValue(QStringLiteral("ClosedPL"), r.ClosedPL);
        item->SetValue(QStringLiteral("ClosedDate"), formatDealDate(r.ClosedDate));
        item->SetValue(QStringLiteral("FixedPL"), r.FixedPL);
        item->SetValue(QStringLiteral("SumVal"), qlonglong(r.SumVal));
        item->SetValue(QStringLiteral("DateLastChange"), formatDealDate(r.DateLastChange));
        item->SetValue(QStringLiteral("SumComiss"), r.SumComiss);
        item->SetValue(QStringLiteral("SumSwapComis"), r.SumSwapComis);
        item->SetValue(QStringLiteral("RateBaseVal"), r.RateBaseVal);
    }
}

std::vector<CIdsPacket> CClientSession::BuildReport(const ReportRequest& request) const
{
    std::lock_guard lock(m_lock);
    const double deposit = m_account ? m_account->Deposit : 0.0;
    // A filtered report takes the subscribers' instrument id list as its order; otherwise no order
    // is given.
    if (request.Filtered() && m_subscribers) {
        const std::vector<int32_t> order = m_subscribers->GetInstrumentIds();
        return buildReport(m_history, request, deposit, &order);
    }
    return buildReport(m_history, request, deposit, nullptr);
}

QuoteResult CClientAccount::OnQuote(const subs::CSubscriberItem& item, ReportHistory& history,
                                    const std::function<QString(const char*)>& text)
{
    QuoteResult result;
    // P/L is updated first and limit hits processed next; then the account stops out when the open
    // loss exceeds the deposit. Example: deposit 100 with open P/L -150 stops out, and that result
    // replaces any limit-hit flag.
    const double openPL = Positions.UpdateOnQuote(item);
    const double now = oleNow();
    const bool hit = Positions.CheckLimitHits(item, Deposit, history, text, now);
    if (openPL < 0 && -openPL > Deposit) {
        result.changed = true;
        result.stoppedOut = true;
        Positions.StopOut(Deposit, history, text, now);
    } else if (hit) {
        result.changed = true;
        result.limitHit = true;
    }
    return result;
}

void CClientSession::OnQuote(const subs::CSubscriberItem& item)
{
    std::lock_guard lock(m_lock);
    if (!m_account)
        return;
    // History texts are looked up through the session's engine.
    const QuoteResult result
        = m_account->OnQuote(item, m_history, [this](const char* id) { return Text(id); });
    if (!result.changed || !m_engine)
        return;
    // Positions are sent before the account. A SocketExistException from either send ends the
    // sends quietly, and the account changes stay.
    try {
        const COwnerClient owner = Owner();
        m_engine->SendPositionsXml(owner, *this);
        m_engine->SendAccountXml(owner, *this);
    } catch (const SocketExistException&) {
        // No client connected: the account changed all the same.
    }
}

ReportHistory CClientSession::GetHistory() const
{
    std::lock_guard lock(m_lock);
    return m_history;
}

std::vector<CPositionNlf> CClientSession::GetRecords() const
{
    std::lock_guard lock(m_lock);
    return m_account ? m_account->Positions.Records() : std::vector<CPositionNlf>();
}

CListPositionNlf CClientSession::CopyPositions() const
{
    std::lock_guard lock(m_lock);
    return m_account->Positions;
}

bool CClientSession::IsLeverageOn() const
{
    std::lock_guard lock(m_lock);
    // IsSet matches one exact bit value, here 8 in the account flags.
    return m_accountFlags.IsSet(8);
}

bool CClientSession::IsRateConversionOn() const
{
    std::lock_guard lock(m_lock);
    // Value 16 in the second flag set.
    return m_secondFlags.IsSet(16);
}

std::vector<Leverage::PositionView> CClientSession::GetPositions() const
{
    std::lock_guard lock(m_lock);
    // A snapshot taken under the lock, so later account changes do not affect the returned views.
    std::vector<Leverage::PositionView> views;
    if (!m_account)
        return views;
    for (const CPositionNlf& r : m_account->Positions.Records())
        views.push_back({r.InstrId, r.Lot, r.DateLastChange, r.ClosedId, r.RateBaseVal});
    return views;
}
