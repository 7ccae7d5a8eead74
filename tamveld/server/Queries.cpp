/*
 * Turns client requests into query objects and runs them against the game engine. Binary packets
 * are first checked against a minimum body size for their type, then parsed into fixed fields in
 * each constructor; XML requests read their root attributes once, lazily, in Read().
 * makeBinaryQuery and makeXmlQuery choose the query class by packet type or XML kind. Each Run
 * looks up the owner's session and either answers directly or changes the engine's operation list
 * under its mutex, calling Notify only after the lock is released. The binary and XML
 * instant-execution paths both end in runInstant, and bad XML values become a refusal text id or a
 * validity flag instead of an exception.
 */
#include "tamveld/server/Queries.h"

#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/SettingsAdapter.h"
#include "common_data/ids/ByteWriter.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "tamveld/server/GameEngine.h"
#include "tamveld/server/Operations.h"

#include "common_data/settings/Settings.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copies sizeof(T) bytes with memcpy, so fields at unaligned offsets (an int64 at offset 6) can be
// read; bytes are taken in host order. The caller must already know the body covers offset +
// sizeof(T).
template <typename T>
T readAt(const uint8_t* body, int offset)
{
    T value;
    std::memcpy(&value, body + offset, sizeof(T));
    return value;
}

} // namespace

// The last field read ends at byte 48: a word at 0, two bytes at 4 and 5, the lot at 6, rate 14,
// range 18, TP flag 20, TP 21, SL flag 29, SL 30, requotes 38 and date 40. Fields go into a local
// first, so out is untouched when the length check fails.
bool InstantRequest::Parse(const uint8_t* body, int length, InstantRequest& out)
{
    if (!body || length < kSize)
        return false;
    InstantRequest r;
    r.RequestWord = readAt<int32_t>(body, 0);
    r.OperationType = body[4];
    r.InstrumentId = body[5];
    r.Lot = readAt<int64_t>(body, 6);
    r.RatePoints = readAt<int32_t>(body, 14);
    r.MarketRange = readAt<int16_t>(body, 18);
    r.IsSetTP = body[20];
    r.LimitTP = readAt<int64_t>(body, 21);
    r.IsSetSL = body[29];
    r.LimitSL = readAt<int64_t>(body, 30);
    r.RequoteCount = readAt<int16_t>(body, 38);
    r.OperationDateTime = readAt<double>(body, 40);
    out = r;
    return true;
}

// Writes the same fields in the same order and widths that Parse reads. The two signed 16-bit
// fields pass through u16 casts that keep their bit pattern.
QByteArray InstantRequest::Encode() const
{
    Packet::ByteWriter w(kSize);
    w.i32(RequestWord)
        .u8(OperationType)
        .u8(InstrumentId)
        .i64(Lot)
        .i32(RatePoints)
        .u16(static_cast<uint16_t>(MarketRange))
        .u8(IsSetTP)
        .i64(LimitTP)
        .u8(IsSetSL)
        .i64(LimitSL)
        .u16(static_cast<uint16_t>(RequoteCount))
        .f64(OperationDateTime);
    return w.data();
}

namespace base_query {

// The smallest body each packet type needs; -1 marks types that makeBinaryQuery refuses. For
// example, GetPrice needs 21, which matches the 21 bytes CGetPriceQuery copies.
int RequestBodySize(uint8_t type)
{
    switch (static_cast<IdsPacketType>(type)) {
    case IdsPacketType::CancelOperation: return 4;
    case IdsPacketType::Authorize:
    case IdsPacketType::AuthorizeAlt: return 2;
    case IdsPacketType::GetPrice: return 21;
    case IdsPacketType::CloseDeadPosition: return 4;
    case IdsPacketType::ChangeDepo: return 4;
    case IdsPacketType::AddPosition:
    case IdsPacketType::ChangePosition:
    case IdsPacketType::DelPosition: return PositionRequest::kSize;
    case IdsPacketType::ChangeQuoteType: return 8;
    case IdsPacketType::InstantExecute: return InstantRequest::kSize;
    case IdsPacketType::InstantExecuteProcessed: return 5;
    case IdsPacketType::GetReportEx: return ReportRequest::kSize;
    default: return -1;
    }
}

// A body shorter than 2 bytes leaves every field at its default. Otherwise the two leading bytes
// are kept, and the rest is descrambled with the engine key and decoded as local 8-bit text.
CAuthorizeQuery::CAuthorizeQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet,
                                 Communication::DealingClient* connection)
    : BinaryQuery(engine, owner, packet), m_connection(connection)
{
    const uint8_t* body = packet.GetBody();
    const int length = packet.GetBodyLength();
    if (!body || length < 2)
        return;
    m_first = body[0];
    m_second = body[1];
    // Cannot be negative, because bodies shorter than 2 bytes have already returned.
    const QByteArray scrambled(reinterpret_cast<const char*>(body + 2), length - 2);
    // 8-bit text up to its first zero byte, at most 199 characters.
    const QByteArray text = Packet::descrambleString(engine.Key(), scrambled).left(199);
    const QString words = QString::fromLocal8Bit(text);
    // The text is split at spaces: "ab cd" gives login "ab" and password "cd". A third word is
    // dropped, and text with no space gives an empty password.
    m_login = words.section(QLatin1Char(' '), 0, 0);
    m_password = words.section(QLatin1Char(' '), 1, 1);
}

void CAuthorizeQuery::Run()
{
    CClientSession* session = m_engine.FindOrCreateSession(m_login, m_password);
    if (!session) {
        // The registry is full: no answer, and the connection goes.
        if (m_connection)
            m_connection->RequestClose();
        return;
    }
    // The session is bound to this connection before the login answers go out.
    m_engine.BindConnection(session, m_connection);
    m_engine.SendLoginAnswers(*session);
}

CGetPriceQuery::CGetPriceQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    // A shorter body leaves m_request with its initial contents.
    if (packet.GetBodyLength() >= 21)
        std::memcpy(m_request.data(), packet.GetBody(), 21);
}

void CGetPriceQuery::Run()
{
    CClientSession* session = Session();
    // Byte 0 of the request is the instrument id. An unknown instrument, or no session, gets no
    // answer.
    if (!session || !m_engine.Server().FindSubscriber(m_request[0]))
        return;
    auto& operations = m_engine.Operations();
    bool wake = false;
    {
        std::lock_guard lock(operations.Mutex());
        dl_operation::COperation* operation
            = operations.AddLocked(session, m_request, idsType(IdsPacketType::GetPrice), dl_operation::COperation::New);
        // Priced at once when the instrument has a price; otherwise when the first quote comes.
        operation->Price(m_engine, operations.Now());
        // Whether to wake the operations thread is decided while the lock is held, but Notify is
        // called only after the scope closes.
        wake = operations.NeedsWakeLocked(*operation);
    }
    if (wake)
        operations.Notify();
}

CPositionQuery::CPositionQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    // A failed parse is not rejected here; Run answers it with the DDM014 error text, code 106,
    // and marks the operation Done.
    m_valid = PositionRequest::Parse(packet.GetBody(), packet.GetBodyLength(), m_request);
}

void CPositionQuery::Run()
{
    CClientSession* session = Session();
    if (!session)
        return;
    // The packet type picks the action. Every type other than AddPosition and ChangePosition, in
    // practice DelPosition, goes to ClosePosition.
    const uint8_t type = m_packet.GetType();
    auto& operations = m_engine.Operations();
    bool wasNew = false;
    {
        std::lock_guard lock(operations.Mutex());
        dl_operation::COperation* operation = operations.FindBySession(session);
        if (!operation)
            return; // never priced, expired or cancelled: no answer
        // Read before the operation's handler runs, because the handlers may change its state.
        wasNew = operation->GetState() == dl_operation::COperation::New;
        if (!m_valid) {
            operation->SetState(dl_operation::COperation::Done);
            m_engine.SendErrorText(session->Owner(), type, m_engine.Text("DDM014"), 106);
        } else if (type == idsType(IdsPacketType::AddPosition)) {
            operation->AddPosition(m_engine, m_request, type);
        } else if (type == idsType(IdsPacketType::ChangePosition)) {
            operation->ChangePosition(m_engine, m_request, type);
        } else {
            operation->ClosePosition(m_engine, m_request);
        }
    }
    // The finished operation goes with the thread's next pass; a priced one wakes the thread by
    // its expiry at the latest, an unpriced one may wait for nothing.
    if (wasNew)
        operations.Notify();
}

CCancelOperation::CCancelOperation(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    if (packet.GetBodyLength() >= 4)
        m_word = readAt<uint32_t>(packet.GetBody(), 0);
}

void CCancelOperation::Run()
{
    if (!Session())
        return;
    // Only runs for a known session; the whole cancellation is left to the operation list's
    // RemoveSession.
    m_engine.Operations().RemoveSession(Session());
}

CInstantExecute::CInstantExecute(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    // makeBinaryQuery builds this query only after the body has reached InstantRequest::kSize, the
    // length Parse needs.
    InstantRequest::Parse(packet.GetBody(), packet.GetBodyLength(), m_request);
}

// Builds a 21-byte body in the GetPrice layout: instrument at byte 0 and the lot as a 4-byte float
// at byte 1. A lot of 15000 becomes 15000.0f, and lots beyond float precision are rounded. Notify
// is always called after the lock is released.
void runInstant(CGameEngine& engine, CClientSession* session, const InstantRequest& request)
{
    if (!session || !engine.Server().FindSubscriber(request.InstrumentId))
        return;
    std::array<uint8_t, 21> body {};
    body[0] = request.InstrumentId;
    const float lot = static_cast<float>(double(request.Lot));
    std::memcpy(body.data() + 1, &lot, 4);
    auto& operations = engine.Operations();
    {
        std::lock_guard lock(operations.Mutex());
        // The execution runs the operation it adds, not an older one of the session.
        dl_operation::COperation* operation = operations.AddLocked(
            session, body, idsType(IdsPacketType::InstantExecute), dl_operation::COperation::New);
        operation->ExecuteInstant(engine, request, operations.Now());
    }
    operations.Notify();
}

void CInstantExecute::Run()
{
    runInstant(m_engine, Session(), m_request);
}

void XmlMakeDealInstantRequest::Run()
{
    CClientSession* session = Session();
    if (!session)
        return;
    // Read runs once however often Run is called.
    Read();
    if (!m_knownInstrument)
        return; // as any request for an instrument the server does not know: no answer
    if (m_refusal) {
        // The refusal is answered as message text tagged with RequestWord, which Read takes from
        // the XML message id.
        m_engine.SendMessageText(session->Owner(), static_cast<uint32_t>(m_instant.RequestWord), 0,
                                 m_engine.Text(m_refusal));
        return;
    }
    runInstant(m_engine, session, m_instant);
}

CInstantExecuteProcessed::CInstantExecuteProcessed(CGameEngine& engine, const COwnerClient& owner,
                                                   const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    // A body shorter than 5 bytes leaves m_word and m_byte at their defaults.
    if (packet.GetBodyLength() >= 5) {
        m_word = readAt<uint32_t>(packet.GetBody(), 0);
        m_byte = packet.GetBody()[4];
    }
}

void CInstantExecuteProcessed::Run()
{
    CClientSession* session = Session();
    if (!session)
        return;
    auto& operations = m_engine.Operations();
    {
        std::lock_guard lock(operations.Mutex());
        // Marks the session's operation Done, if it has one. Notify runs either way, so the
        // thread's next pass can finish it.
        if (dl_operation::COperation* operation = operations.FindBySession(session))
            operation->SetState(dl_operation::COperation::Done);
    }
    operations.Notify();
}

CChangeDepo::CChangeDepo(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    // Reads the deposit as a 4-byte float.
    if (packet.GetBodyLength() >= 4)
        m_value = readAt<float>(packet.GetBody(), 0);
}

void CChangeDepo::Run()
{
    CClientSession* session = Session();
    if (!session)
        return;
    // !(m_value > 0) also catches NaN; zero, negatives and infinities give the invalid-deposit
    // error. The limit is compared after casting it to float.
    if (!std::isfinite(m_value) || !(m_value > 0.0f))
        session->SendDepositInvalidError();
    else if (m_value > static_cast<float>(CClientSession::kMaxDeposit))
        session->SendDepositLimitError();
    else
        session->ChangeDeposit(double(m_value));
}

CCloseDeadPosition::CCloseDeadPosition(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    if (packet.GetBodyLength() >= 4)
        m_closedId = readAt<uint32_t>(packet.GetBody(), 0);
}

void CCloseDeadPosition::Run()
{
    if (Session())
        Session()->RemoveDeadPosition(static_cast<int>(m_closedId));
}

CChangeQuoteType::CChangeQuoteType(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    if (packet.GetBodyLength() >= 8)
        std::memcpy(m_request.data(), packet.GetBody(), 8);
}

void CChangeQuoteType::Run()
{
    if (Session())
        m_engine.ChangeQuoteType(*Session(), m_request.data());
}

CGetReportEx::CGetReportEx(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
    : BinaryQuery(engine, owner, packet)
{
    ReportRequest::Parse(packet.GetBody(), packet.GetBodyLength(), m_request);
}

void CGetReportEx::Run()
{
    CClientSession* session = Session();
    if (!session)
        return;
    // A report may take several packets; each one goes to the owner in the order BuildReport
    // returns them.
    for (CIdsPacket& packet : session->BuildReport(m_request))
        m_engine.SendPacket(GetOwner(), packet);
}

namespace {

Tamveld::SettingsAdapter rootOf(Packet::IdsXml& request)
{
    return Tamveld::SettingsAdapter(Common::CSettings(request.GetDocument()));
}

} // namespace

namespace {

// The text of an attribute of the request's root; null when it is absent.
QString attributeText(const Tamveld::SettingsAdapter& root, const QString& name)
{
    // An absent attribute gives a null QString, while a present but blank one gives an empty,
    // non-null string. The readers below then fail to parse the blank one, instead of treating it
    // as absent.
    if (!root.HasAttribute(name))
        return QString();
    return root.Element().GetAttribute(name).trimmed();
}

// An integer attribute: the default when absent; false when present but not an integer within
// [low, high].
bool readInteger(const Tamveld::SettingsAdapter& root, const char* name, qint64 low, qint64 high, qint64& out)
{
    // With range 0..255, "300" or "7x" returns false. An absent attribute returns true and leaves
    // out at the caller's default.
    const QString text = attributeText(root, QString::fromLatin1(name));
    if (text.isNull())
        return true;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return false;
    out = value;
    return true;
}

// A number attribute: the default when absent; false when present but not a finite number.
bool readNumber(const Tamveld::SettingsAdapter& root, const char* name, double& out)
{
    const QString text = attributeText(root, QString::fromLatin1(name));
    if (text.isNull())
        return true;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// value truncated toward zero into T; false when it does not fit.
template <typename T>
bool truncatedInto(double value, T& out)
{
    // The bounds exclude min-1 and max+1, so for int32 the value -2147483648.9 is accepted and
    // truncates to -2147483648, while -2147483649 is refused. Infinities and NaN are refused.
    if (!std::isfinite(value) || value <= double(std::numeric_limits<T>::min()) - 1.0
        || value >= double(std::numeric_limits<T>::max()) + 1.0)
        return false;
    // (For int64 both bounds are +-2^63 exactly as doubles: the ends themselves are refused.)
    out = static_cast<T>(std::trunc(value));
    return true;
}

} // namespace

void XmlChangeDemoDepositRequest::Read()
{
    // m_read makes repeated calls read the document only once.
    if (m_read)
        return;
    m_read = true;
    const auto root = rootOf(*m_request);
    // Without DepositValue, m_numeric keeps its initial value.
    if (!root.HasAttribute(QStringLiteral("DepositValue")))
        return;
    bool ok = false;
    m_value = root.Element().GetAttribute(QStringLiteral("DepositValue")).trimmed().toDouble(&ok);
    m_numeric = ok && std::isfinite(m_value);
}

void XmlChangeDemoDepositRequest::Run()
{
    CClientSession* session = Session();
    if (!session)
        return;
    Read();
    // A value that is not numeric, or not above zero, gets the invalid error; one above
    // kMaxDeposit gets the limit error.
    if (!m_numeric || !(m_value > 0))
        session->SendDepositInvalidError();
    else if (m_value > CClientSession::kMaxDeposit)
        session->SendDepositLimitError();
    else
        session->ChangeDeposit(m_value);
}

void XmlDealQuoteRequest::Read()
{
    if (m_read)
        return;
    m_read = true;
    const auto root = rootOf(*m_request);
    qint64 instrument = 0;
    qint64 lot = 0;
    qint64 subCode = 0;
    // The && chain stops at the first bad attribute, so the later outputs keep their defaults. The
    // three integers are still copied into m_limits below, whatever m_valid ends as. Here the
    // take-profit and stop-loss stay plain doubles.
    m_valid = readInteger(root, "InstrumentId", 0, 255, instrument)
        && readInteger(root, "Lot", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), lot)
        && readNumber(root, "Price", m_limits.Price) && readNumber(root, "LimitTP", m_limits.LimitTP)
        && readNumber(root, "LimitSL", m_limits.LimitSL) && readNumber(root, "Commission", m_limits.Commission)
        && readInteger(root, "SubCode", INT_MIN, INT_MAX, subCode);
    m_limits.InstrumentId = static_cast<int>(instrument);
    m_limits.Lot = lot;
    // Flags: "true", "1" and the like as the settings reader takes them.
    m_limits.IsSetTP = root.GetValue(QStringLiteral("IsSetTP"), false).toBool();
    m_limits.IsSetSL = root.GetValue(QStringLiteral("IsSetSL"), false).toBool();
    m_limits.SubCode = static_cast<int>(subCode);
}

void XmlDealQuoteRequest::Run()
{
    if (!Session())
        return;
    Read();
    // Only sub-code 3 is acted on. Any other value, including an absent SubCode (0), gets no
    // answer.
    if (m_limits.SubCode != 3)
        return;
    if (!m_valid) {
        m_engine.SendErrorText(Session()->Owner(), 177, m_engine.Text("DDM015"), 102);
        return;
    }
    // The XML message id goes with the change, so the answer can refer to the request.
    m_engine.ChangeLimits(*Session(), m_limits, m_request->GetMessageId());
}

void XmlMakeDealInstantRequest::Read()
{
    if (m_read)
        return;
    m_read = true;
    const auto root = rootOf(*m_request);
    m_instant.RequestWord = static_cast<int32_t>(m_request->GetMessageId());
    qint64 operation = 0;
    qint64 instrument = 0;
    qint64 lot = 0;
    double rate = 0;
    qint64 range = 0;
    qint64 isSetTP = 0;
    double limitTP = 0;
    qint64 isSetSL = 0;
    double limitSL = 0;
    qint64 requotes = 0;
    double date = 0;
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 highest = std::numeric_limits<qint64>::max();
    // Each refused value gets the refusal of the rule it would have met.
    m_knownInstrument = readInteger(root, "InstrumentId", 0, 255, instrument)
        && m_engine.Server().FindSubscriber(int32_t(instrument)) != nullptr;
    // The else-if chain keeps only the first failing group's refusal id; later groups are then not
    // read and keep their zero defaults.
    if (!readInteger(root, "OperationType", 0, 255, operation))
        m_refusal = "DDM023";
    else if (!readInteger(root, "Lot", lowest, highest, lot))
        m_refusal = "DDM016";
    else if (!readNumber(root, "Rate", rate) || !readInteger(root, "MarketRange", INT16_MIN, INT16_MAX, range)
             || !readInteger(root, "RequoteCount", INT16_MIN, INT16_MAX, requotes))
        m_refusal = "DDM014";
    else if (!readInteger(root, "IsSetTP", INT_MIN, INT_MAX, isSetTP) || !readNumber(root, "LimitTP", limitTP)
             || !readInteger(root, "IsSetSL", INT_MIN, INT_MAX, isSetSL) || !readNumber(root, "LimitSL", limitSL)
             || !truncatedInto<int64_t>(limitTP * 100.0, m_instant.LimitTP)
             || !truncatedInto<int64_t>(limitSL * 100.0, m_instant.LimitSL))
        m_refusal = "DDM015";
    else if (!readNumber(root, "OperationDateTime", date))
        m_refusal = "DDM023";
    // The fields are copied even when a refusal is set; in that case Run sends the refusal and
    // never executes them.
    m_instant.OperationType = static_cast<uint8_t>(operation);
    m_instant.InstrumentId = static_cast<uint8_t>(instrument);
    m_instant.Lot = lot;
    const auto known = m_engine.Subscribers().FindInstrument(int32_t(instrument));
    // The rate is converted to points with the instrument's divider, so rate 1.5 with divider 100
    // gives 150. A result outside int32 refuses with DDM014, but only when no earlier refusal
    // exists.
    if (!m_refusal && !truncatedInto<int32_t>(known ? rate * known->GetDivider() : rate, m_instant.RatePoints))
        m_refusal = "DDM014";
    m_instant.MarketRange = static_cast<int16_t>(range);
    // Any non-zero flag, such as "5", is stored as 1.
    m_instant.IsSetTP = isSetTP != 0 ? 1 : 0;
    m_instant.IsSetSL = isSetSL != 0 ? 1 : 0;
    m_instant.RequoteCount = static_cast<int16_t>(requotes);
    m_instant.OperationDateTime = date;
}

std::unique_ptr<CBaseQuery> makeBinaryQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet,
                                            Communication::DealingClient* connection)
{
    const uint8_t type = packet.GetType();
    const int size = RequestBodySize(type);
    // An unknown type, or a body shorter than RequestBodySize, yields null, so no constructor ever
    // sees a too-short body.
    if (size < 0 || packet.GetBodyLength() < size)
        return nullptr;
    switch (static_cast<IdsPacketType>(type)) {
    case IdsPacketType::Authorize:
    case IdsPacketType::AuthorizeAlt: return std::make_unique<CAuthorizeQuery>(engine, owner, packet, connection);
    case IdsPacketType::CancelOperation: return std::make_unique<CCancelOperation>(engine, owner, packet);
    case IdsPacketType::GetPrice: return std::make_unique<CGetPriceQuery>(engine, owner, packet);
    case IdsPacketType::CloseDeadPosition: return std::make_unique<CCloseDeadPosition>(engine, owner, packet);
    case IdsPacketType::ChangeDepo: return std::make_unique<CChangeDepo>(engine, owner, packet);
    case IdsPacketType::AddPosition:
    case IdsPacketType::ChangePosition:
    case IdsPacketType::DelPosition: return std::make_unique<CPositionQuery>(engine, owner, packet);
    case IdsPacketType::ChangeQuoteType: return std::make_unique<CChangeQuoteType>(engine, owner, packet);
    case IdsPacketType::InstantExecute: return std::make_unique<CInstantExecute>(engine, owner, packet);
    case IdsPacketType::InstantExecuteProcessed:
        return std::make_unique<CInstantExecuteProcessed>(engine, owner, packet);
    case IdsPacketType::GetReportEx: return std::make_unique<CGetReportEx>(engine, owner, packet);
    default: return nullptr;
    }
}

std::unique_ptr<CBaseQuery> makeXmlQuery(CGameEngine& engine, const COwnerClient& owner,
                                         const std::shared_ptr<Packet::IdsXml>& request)
{
    // A null request, or a kind that is not handled, yields null.
    if (!request)
        return nullptr;
    switch (request->GetKind()) {
    case XmlKind::ChangeDemoDeposit: return std::make_unique<XmlChangeDemoDepositRequest>(engine, owner, request);
    case XmlKind::DealQuote: return std::make_unique<XmlDealQuoteRequest>(engine, owner, request);
    case XmlKind::MakeDealInstant: return std::make_unique<XmlMakeDealInstantRequest>(engine, owner, request);
    case XmlKind::Report: return std::make_unique<XmlReportRequest>(engine, owner, request);
    default: return nullptr;
    }
}

} // namespace base_query
