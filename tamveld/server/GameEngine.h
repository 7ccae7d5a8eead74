// The dealing engine of the game server: the sessions (one per login and password), the packet
// dispatcher that turns requests into queries, and the answers the queries send.
//
// CGameEngine plugs into CGameServer as its IGameSessions and IPacketDispatcher; the module builds
// it with the server and deletes it after the server. Threads and locks follow the server's order
// (query list, operation list, session list, a session's own lock, output list).
#pragma once

#include "common_data/ids/IdsXml.h"
#include "tamveld/server/ClientSession.h"
#include "tamveld/server/GameServer.h"
#include "tamveld/server/Operations.h"

#include "common_data/settings/XercesInit.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CGameEngine : public IGameSessions, public IPacketDispatcher {
public:
    // Past this many sessions an authorisation is not answered and its connection closes.
    static constexpr size_t kMaxSessions = 10000;
    // A session without a connection for this long is freed at the next login; at the cap the
    // session that has been without one the longest makes room.
    static constexpr int64_t kSessionIdleMs = 10 * 60 * 1000;
    // An XML request larger than this (payload bytes), or with more attributes on one element, is
    // refused as unparseable: the four request kinds carry at most 11 values.
    static constexpr qsizetype kMaxXmlRequestBytes = 64 * 1024;
    static constexpr int kMaxXmlAttributes = 64;

    CGameEngine(CGameServer& server, const Packet::ScramblerKey& key);
    ~CGameEngine() override;
    CGameEngine(const CGameEngine&) = delete;
    CGameEngine& operator=(const CGameEngine&) = delete;

    // The texts of the answers and history lines (DDM001 ...), translated on the GUI thread; an id
    // without a text is used as it is.
    void SetTexts(std::map<QString, QString> texts);
    QString Text(const char* id) const;

    // IGameSessions (session-list or output mutex held by the caller, see there).
    CClientSession* FindSession(const Communication::DealingClient* connection) override;
    CClientSession* DetachSocket(const Communication::DealingClient* connection) override;
    int OutData(const COwnerClient& owner, const char* bytes, int length) override;
    void DistributeQuote(const subs::CSubscriberItem& item) override;

    // IPacketDispatcher (worker thread).
    void Dispatch(CGameServer& server, Communication::DealingClient* connection, const COwnerClient& owner,
                  const CIdsPacket& packet) override;
    void ConnectionClosed(const Communication::DealingClient* connection) override;
    qsizetype PartialRequestBytes(const Communication::DealingClient* connection) override;

    // Session registry; each takes the session-list mutex.
    CClientSession* FindSessionByLogin(const QString& login, const QString& password);
    // Null when the registry is full.
    CClientSession* FindOrCreateSession(const QString& login, const QString& password);
    size_t SessionCount();
    // Tests shorten these; set before the first login.
    void SetSessionLimits(size_t maxSessions, int64_t idleMs)
    {
        m_maxSessions = maxSessions;
        m_sessionIdleMs = idleMs;
    }
    // The open position of a session on the instrument, copied out; false for a session that is
    // not in the registry or has none. Takes the session-list mutex, then the session's lock.
    bool FindOpenPosition(CClientSession* session, int instrId, CPositionNlf& out);
    // Binds the connection to the session; a connection bound before is closed. Runs on the query
    // thread, which keeps both connections alive while it holds the query list.
    void BindConnection(CClientSession* session, Communication::DealingClient* connection);

    // Answers: serialised into one send buffer each and queued for the owner.
    void SendPacket(const COwnerClient& owner, CIdsPacket& packet);
    void SendErrorText(const COwnerClient& owner, uint8_t requestType, const QString& text, uint16_t code);
    void SendMessageText(const COwnerClient& owner, uint32_t code, uint32_t secondWord, const QString& text);
    // An XML answer rooted "P", filled by fill, scrambled, in chunks.
    void SendXml(const COwnerClient& owner, uint32_t kind, uint32_t messageId,
                 const std::function<void(Tamveld::ISettingsElement&)>& fill);
    void SendAccountXml(const COwnerClient& owner, const CClientSession& session);
    void SendPositionsXml(const COwnerClient& owner, const CClientSession& session);
    void SendSkillXml(const COwnerClient& owner);
    void SendLeverageXml(const COwnerClient& owner);
    void SendInstrumentsXml(const COwnerClient& owner);
    void SendClientSettings(const COwnerClient& owner);
    // 151 for a 21-byte price request: the instrument's price in points (lower 16 bits; 0 without
    // a price), a lifetime of 5 seconds and the commission of its minimum lot. Returns the price in
    // points it offered, -1 when it had none.
    int64_t SendPrice(const uint8_t* request, const COwnerClient& owner, uint32_t sessionHandle);
    // The login answers of one authorisation, in order.
    void SendLoginAnswers(CClientSession& session);
    // XML deal-quote request with SubCode 3: kind 27, 3 and 2, or 160/177/102/DDM015.
    void ChangeLimits(CClientSession& session, const LimitsRequest& request, uint32_t messageId);
    // Request 186: 185 with the stored block, or 194 (request word, 3100, DDM021).
    void ChangeQuoteType(CClientSession& session, const uint8_t* request);

    // The document text of a settings document rooted "P" filled by fill (the form every XML
    // answer carries).
    static QString AnswerText(const std::function<void(Tamveld::ISettingsElement&)>& fill);

    CGameServer& Server() { return m_server; }
    // The pending operations (owned by the server, which got them before it started).
    dl_operation::CGameOperationList& Operations() { return *m_operations; }
    const CListSubscruber& Subscribers() const { return m_server.Subscribers(); }
    const Tamveld::InstrumentVector& Instruments() const { return m_server.Instruments(); }
    const Packet::ScramblerKey& Key() const { return m_key; }
    int NextClosedId() { return m_server.NextClosedId(); }

private:
    void OnXmlChunk(Communication::DealingClient* connection, const COwnerClient& owner, const CIdsPacket& packet);
    void DispatchXmlRequest(Communication::DealingClient* connection, const std::shared_ptr<Packet::IdsXml>& request,
                            const COwnerClient& owner);
    // Queues the query of the connection, counted in the connection's waiting requests.
    void Queue(Communication::DealingClient* connection, std::unique_ptr<base_query::CBaseQuery> query);

    Common::XercesInit m_xerces;
    CGameServer& m_server;
    dl_operation::CGameOperationList* m_operations = nullptr;
    std::unique_ptr<dl_operation::COperationList> m_unservedOperations; // when the server refused it
    Packet::ScramblerKey m_key;
    std::vector<std::unique_ptr<CClientSession>> m_sessions; // under the session-list mutex
    Packet::XmlRequestAssembler m_assembler;                 // worker thread only
    // Frees sessions idle without a connection (caller holds the operation-list and session-list
    // mutexes); with room, true.
    bool MakeRoomLocked();

    size_t m_maxSessions = kMaxSessions;
    int64_t m_sessionIdleMs = kSessionIdleMs;
    mutable std::mutex m_textLock;
    std::map<QString, QString> m_texts;
};
