#include "tamveld/server/GameEngine.h"

#include "tamveld/dealing/DealingExceptions.h"
#include "tamveld/dealing/GameServerLeverage.h"
#include "tamveld/dealing/SettingsAdapter.h"
#include "tamveld/net/AnswerPackets.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "tamveld/server/Queries.h"

#include "common_data/settings/Settings.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

CGameEngine::CGameEngine(CGameServer& server, const Packet::ScramblerKey& key)
    : m_server(server), m_key(key), m_assembler(key, kMaxXmlRequestBytes)
{
    std::unique_ptr<dl_operation::COperationList> operations = std::make_unique<dl_operation::CGameOperationList>(*this);
    m_operations = static_cast<dl_operation::CGameOperationList*>(operations.get());
    // A server that already runs keeps its list; this one then serves the requests unthreaded
    // (nothing is priced later or expires), which only a misuse can bring about.
    if (!m_server.SetOperations(std::move(operations)))
        m_unservedOperations = std::move(operations);
}

CGameEngine::~CGameEngine() = default;

void CGameEngine::SetTexts(std::map<QString, QString> texts)
{
    std::lock_guard lock(m_textLock);
    m_texts = std::move(texts);
}

QString CGameEngine::Text(const char* id) const
{
    const QString key = QString::fromLatin1(id);
    std::lock_guard lock(m_textLock);
    const auto it = m_texts.find(key);
    return it != m_texts.end() ? it->second : key;
}

// ---- sessions ---------------------------------------------------------------------------------

namespace {

int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CClientSession* CGameEngine::FindSession(const Communication::DealingClient* connection)
{
    if (!connection)
        return nullptr;
    for (const auto& session : m_sessions)
        if (session->m_DealerSocket == connection)
            return session.get();
    return nullptr;
}

CClientSession* CGameEngine::DetachSocket(const Communication::DealingClient* connection)
{
    if (!connection)
        return nullptr;
    CClientSession* first = nullptr;
    for (const auto& session : m_sessions) {
        if (session->m_DealerSocket == connection) {
            if (!first)
                first = session.get();
            session->m_DealerSocket = nullptr;
            session->m_unboundSinceMs = steadyMilliseconds();
        }
    }
    return first;
}

int CGameEngine::OutData(const COwnerClient& owner, const char* bytes, int length)
{
    if (!owner.session)
        return 0;
    if (owner.dead)
        throw SocketOwnerException();
    Communication::DealingClient* connection = owner.session->m_DealerSocket;
    if (!connection)
        throw SocketExistException();
    return connection->Send(bytes, length);
}

void CGameEngine::DistributeQuote(const subs::CSubscriberItem& item)
{
    {
        std::lock_guard lock(m_server.SessionMutex());
        for (const auto& session : m_sessions)
            session->OnQuote(item);
    }
    // Operations waiting for this price are priced now (the operation list comes before the
    // session list, so only after the sessions are let go).
    m_operations->Notify();
}

CClientSession* CGameEngine::FindSessionByLogin(const QString& login, const QString& password)
{
    std::lock_guard lock(m_server.SessionMutex());
    for (const auto& session : m_sessions)
        if (session->CheckLogin(login, password))
            return session.get();
    return nullptr;
}

CClientSession* CGameEngine::FindOrCreateSession(const QString& login, const QString& password)
{
    // In the server's lock order: the operation list before the session list (freeing a session
    // drops its pending operations).
    std::lock_guard operations(m_operations->Mutex());
    std::lock_guard lock(m_server.SessionMutex());
    for (const auto& session : m_sessions)
        if (session->CheckLogin(login, password))
            return session.get();
    if (!MakeRoomLocked())
        return nullptr;
    m_sessions.push_back(std::make_unique<CClientSession>(this, login, password));
    m_sessions.back()->m_unboundSinceMs = steadyMilliseconds();
    return m_sessions.back().get();
}

bool CGameEngine::MakeRoomLocked()
{
    const int64_t now = steadyMilliseconds();
    auto idle = [this](const std::unique_ptr<CClientSession>& session) { return !session->m_DealerSocket; };
    std::vector<CClientSession*> freed;
    for (const auto& session : m_sessions)
        if (idle(session) && now - session->m_unboundSinceMs >= m_sessionIdleMs)
            freed.push_back(session.get());
    if (m_sessions.size() - freed.size() >= m_maxSessions) {
        CClientSession* longest = nullptr;
        for (const auto& session : m_sessions)
            if (idle(session) && std::find(freed.begin(), freed.end(), session.get()) == freed.end()
                && (!longest || session->m_unboundSinceMs < longest->m_unboundSinceMs))
                longest = session.get();
        if (!longest)
            return false; // every session has its connection
        freed.push_back(longest);
    }
    for (CClientSession* session : freed) {
        // Nothing may keep the session: its operations, queued queries and output go with it.
        m_operations->RemoveSessionLocked(session);
        m_server.Queries().RemoveOwner(COwnerClient {session, false});
        m_server.Output().RemoveOwner(COwnerClient {session, false});
    }
    std::erase_if(m_sessions, [&freed](const std::unique_ptr<CClientSession>& session) {
        return std::find(freed.begin(), freed.end(), session.get()) != freed.end();
    });
    return true;
}

size_t CGameEngine::SessionCount()
{
    std::lock_guard lock(m_server.SessionMutex());
    return m_sessions.size();
}

bool CGameEngine::FindOpenPosition(CClientSession* session, int instrId, CPositionNlf& out)
{
    std::lock_guard lock(m_server.SessionMutex());
    for (const auto& own : m_sessions) {
        if (own.get() == session) {
            std::lock_guard sessionLock(session->Lock());
            return session->CopyPositions().FindOpen(instrId, out);
        }
    }
    return false;
}

void CGameEngine::BindConnection(CClientSession* session, Communication::DealingClient* connection)
{
    if (!session)
        return;
    Communication::DealingClient* previous = nullptr;
    {
        std::lock_guard sessions(m_server.SessionMutex());
        std::lock_guard output(m_server.Output().Mutex());
        previous = session->m_DealerSocket;
        session->m_DealerSocket = connection;
    }
    // The connection that held the session closes; its close detaches nothing any more. It is
    // alive here: its close waits for the query list, which the running query holds.
    if (previous && previous != connection)
        previous->RequestClose();
}

// ---- answers ----------------------------------------------------------------------------------

void CGameEngine::SendPacket(const COwnerClient& owner, CIdsPacket& packet)
{
    // The send buffer's capacity is the most an answer may take: a bigger one is refused, not cut.
    // Sized to the answer, not kept between answers: a buffer that outlived the call in a thread's
    // storage would keep this library loaded after the core unloads it, until the process ends.
    std::vector<char> buffer(static_cast<size_t>(std::min(packet.GetWireSize(), CGameServer::kAnswerBufferSize)));
    int written = 0;
    if (CGameServer::SerializePacket(packet, buffer, written) == 0 && written > 0)
        m_server.QueueOutput(owner, buffer.data(), written);
}

void CGameEngine::SendErrorText(const COwnerClient& owner, uint8_t requestType, const QString& text, uint16_t code)
{
    CIdsPacket packet = Packet::MakeErrorTextPacket(idsType(IdsPacketType::ErrorText), requestType, code, text);
    SendPacket(owner, packet);
}

void CGameEngine::SendMessageText(const COwnerClient& owner, uint32_t code, uint32_t secondWord, const QString& text)
{
    CIdsPacket packet = Packet::MakeMessagePacket(idsType(IdsPacketType::MessageText), code, secondWord, text);
    SendPacket(owner, packet);
}

QString CGameEngine::AnswerText(const std::function<void(Tamveld::ISettingsElement&)>& fill)
{
    Common::CSettingsIO document(Common::CSettings::CreateMissing, QStringLiteral("P"));
    Tamveld::SettingsAdapter root {Common::CSettings(document)};
    if (fill)
        fill(root);
    QString text;
    document.SaveToString(text);
    return text;
}

void CGameEngine::SendXml(const COwnerClient& owner, uint32_t kind, uint32_t messageId,
                          const std::function<void(Tamveld::ISettingsElement&)>& fill)
{
    for (CIdsPacket& packet : Packet::MakeXmlAnswerPackets(AnswerText(fill), messageId, kind, m_key))
        SendPacket(owner, packet);
}

void CGameEngine::SendAccountXml(const COwnerClient& owner, const CClientSession& session)
{
    SendXml(owner, XmlKind::Account, Packet::kNoMessageId,
            [&](Tamveld::ISettingsElement& root) { session.WriteAccount(root); });
}

void CGameEngine::SendPositionsXml(const COwnerClient& owner, const CClientSession& session)
{
    SendXml(owner, XmlKind::Positions, Packet::kNoMessageId,
            [&](Tamveld::ISettingsElement& root) { session.WritePositions(root); });
}

void CGameEngine::SendSkillXml(const COwnerClient& owner)
{
    SendXml(owner, XmlKind::Skill, Packet::kNoMessageId, [](Tamveld::ISettingsElement& root) {
        root.SetValue(QStringLiteral("OfferSkillLevel"), 2);
        root.SetValue(QStringLiteral("SkillLevel"), 2);
        root.SetValue(QStringLiteral("IsStudy"), 0);
    });
}

void CGameEngine::SendLeverageXml(const COwnerClient& owner)
{
    SendXml(owner, XmlKind::Leverage, Packet::kNoMessageId, [this](Tamveld::ISettingsElement& root) {
        Leverage::GMXmlLeverageInitInterface(Instruments()).WriteTo(root);
    });
}

void CGameEngine::SendInstrumentsXml(const COwnerClient& owner)
{
    SendXml(owner, XmlKind::Instruments, Packet::kNoMessageId, [this](Tamveld::ISettingsElement& root) {
        root.SetValue(QStringLiteral("AssetsDataId"), 1);
        // The metals' built-in names in the interface language.
        Tamveld::writeInstrumentList(Instruments(), root, [this](const char* id) { return Text(id); });
    });
}

void CGameEngine::SendClientSettings(const COwnerClient& owner)
{
    const QString text = AnswerText([](Tamveld::ISettingsElement& root) {
        root.SetValue(QStringLiteral("BtnCancelInstant"), 30000);
        root.SetValue(QStringLiteral("AnalyticsWebRefreshCode"), 499);
    });
    CIdsPacket packet = Packet::MakeClientSettingsPacket(text.toLocal8Bit(), m_key);
    SendPacket(owner, packet);
}

int64_t CGameEngine::SendPrice(const uint8_t* request, const COwnerClient& owner, uint32_t sessionHandle)
{
    if (!request)
        return -1;
    Packet::PriceAnswer answer;
    answer.instrumentId = request[0];
    answer.sessionHandle = sessionHandle;
    double price = 0;
    int points = 0;
    const bool priced = m_server.GetPrice(request[0], price, points);
    answer.pricePoints = priced ? points : 0;
    if (const auto instrument = m_server.FindInstrument(request[0]))
        answer.commission = instrument->GetMinLot() * instrument->GetCommission();
    CIdsPacket packet = Packet::MakePricePacket(answer);
    SendPacket(owner, packet);
    return priced ? points : -1;
}

void CGameEngine::SendLoginAnswers(CClientSession& session)
{
    const COwnerClient owner = session.Owner();
    auto send = [&](CIdsPacket packet) { SendPacket(owner, packet); };
    send(Packet::MakeLoginStatePacket(session.GetAccountModeBytes()));
    send(Packet::MakeVersionPacket());
    send(Packet::MakeLoginBeginPacket());
    SendAccountXml(owner, session);
    SendPositionsXml(owner, session);
    SendLeverageXml(owner);
    send(Packet::MakeLoginTextLinePacket());
    send(Packet::MakeQuoteSettingsPacket(session.GetQuoteBlock()));
    SendSkillXml(owner);
    SendInstrumentsXml(owner);
    send(Packet::MakeFlagsPacket(session.GetSecondFlagsByte()));
    send(Packet::MakeQuoteSettingsPacket(session.GetQuoteBlock()));
    SendClientSettings(owner);
    send(Packet::MakeFlagsPacket(session.GetSecondFlagsByte()));
    send(Packet::MakeLoginEndPacket());
}

void CGameEngine::ChangeLimits(CClientSession& session, const LimitsRequest& request, uint32_t messageId)
{
    const COwnerClient owner = session.Owner();
    try {
        // The answer document is built and sent under the session's lock, so the positions and
        // account documents that follow show this change and no later one.
        std::lock_guard lock(session.Lock());
        bool accepted = false;
        const QString text = AnswerText(
            [&](Tamveld::ISettingsElement& root) { accepted = session.ChangeLimits(request, root); });
        if (!accepted) {
            SendErrorText(owner, 177, Text("DDM015"), 102);
            return;
        }
        for (CIdsPacket& packet : Packet::MakeXmlAnswerPackets(text, messageId, XmlKind::LimitsChange, m_key))
            SendPacket(owner, packet);
        SendPositionsXml(owner, session);
        SendAccountXml(owner, session);
    } catch (const SocketExistException&) {
    } catch (const InstrException&) {
        SendErrorText(owner, 177, Text("DDM015"), 102);
    } catch (const IdsException&) {
        SendErrorText(owner, 177, Text("DDM015"), 102);
    }
}

void CGameEngine::ChangeQuoteType(CClientSession& session, const uint8_t* request)
{
    const COwnerClient owner = session.Owner();
    try {
        std::array<uint8_t, 12> answer {};
        session.ChangeQuoteType(request, answer);
        CIdsPacket packet = Packet::MakeQuoteSettingsPacket(answer);
        SendPacket(owner, packet);
    } catch (const MarketRangeException&) {
        uint32_t word = 0;
        std::memcpy(&word, request, 4);
        SendMessageText(owner, word, 3100, Text("DDM021"));
    } catch (const SocketExistException&) {
    }
}

// ---- dispatch ---------------------------------------------------------------------------------

void CGameEngine::Dispatch(CGameServer& server, Communication::DealingClient* connection, const COwnerClient& owner,
                           const CIdsPacket& packet)
{
    if (!connection)
        return;
    const uint8_t type = packet.GetType();
    if (type == idsType(IdsPacketType::XmlChunk)) {
        OnXmlChunk(connection, owner, packet);
        return;
    }
    // Unknown types, and bodies shorter than their type's layout, are dropped unanswered.
    if (auto query = base_query::makeBinaryQuery(*this, owner, packet, connection))
        Queue(connection, std::move(query));
}

void CGameEngine::Queue(Communication::DealingClient* connection, std::unique_ptr<base_query::CBaseQuery> query)
{
    // The connection reads no further while its share of the queue is full.
    query->CountIn(connection->QueuedQueries());
    // A client that waits for this answer (nothing more of it is buffered) gets it from this thread
    // when the query thread is idle: one wake-up less on the way. A client that sends ahead goes
    // through the queue, so the worker stays free for the other connections.
    if (connection->BufferedBytes() == 0)
        m_server.Queries().RunOrPush(std::move(query));
    else
        m_server.Queries().Push(std::move(query));
}

qsizetype CGameEngine::PartialRequestBytes(const Communication::DealingClient* connection)
{
    return m_assembler.HeldBytes(reinterpret_cast<Packet::XmlRequestAssembler::ConnectionKey>(connection));
}

void CGameEngine::ConnectionClosed(const Communication::DealingClient* connection)
{
    m_assembler.ConnectionClosed(reinterpret_cast<Packet::XmlRequestAssembler::ConnectionKey>(connection));
}

void CGameEngine::OnXmlChunk(Communication::DealingClient* connection, const COwnerClient& owner,
                             const CIdsPacket& packet)
{
    // An invalid chunk raises to the connection, which logs it and reads on.
    auto result = m_assembler.Feed(reinterpret_cast<Packet::XmlRequestAssembler::ConnectionKey>(connection), packet);
    // A request past the size limit, or one whose elements carry more attributes than any request
    // has values, is refused as unparseable before anything parses it; the rest of a too large
    // request is skipped without another word.
    if (result.status == Packet::XmlRequestAssembler::Status::TooLarge)
        throw std::runtime_error(CTerminalXmlReceived::kParseError);
    if (result.status != Packet::XmlRequestAssembler::Status::Complete || !result.request)
        return;
    if (Packet::MostAttributesPerElement(result.request->GetText()) > kMaxXmlAttributes)
        throw std::runtime_error(CTerminalXmlReceived::kParseError);
    // The document itself is parsed by its query, on the query thread.
    DispatchXmlRequest(connection, result.request, owner);
}

void CGameEngine::DispatchXmlRequest(Communication::DealingClient* connection,
                                     const std::shared_ptr<Packet::IdsXml>& request, const COwnerClient& owner)
{
    if (auto query = base_query::makeXmlQuery(*this, owner, request))
        Queue(connection, std::move(query));
}
