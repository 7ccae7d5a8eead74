// The queries of the game server: one per request the dispatcher accepts, each holding the values
// it read from the request's body (or document) when it was made. They run on the query thread,
// or, the short ones, on the socket worker when the query thread has nothing to do.
#pragma once

#include "common_data/ids/IdsXml.h"
#include "tamveld/server/ClientSession.h"
#include "tamveld/server/History.h"
#include "tamveld/server/ServerQueues.h"

#include <QString>

#include <array>
#include <memory>

class CGameEngine;

namespace Communication {
class DealingClient;
}

// The instant-execution request of packet 190 (48 bytes); XML kind 16 is converted into it.
struct InstantRequest {
    static constexpr int kSize = 48;
    int32_t RequestWord = 0;
    uint8_t OperationType = 0; // 0 open, 1 change, 2 close
    uint8_t InstrumentId = 0;
    int64_t Lot = 0;
    int32_t RatePoints = 0;
    int16_t MarketRange = 0;
    uint8_t IsSetTP = 0;
    int64_t LimitTP = 0; // amount x 100
    uint8_t IsSetSL = 0;
    int64_t LimitSL = 0;
    int16_t RequoteCount = 0;
    double OperationDateTime = 0;

    static bool Parse(const uint8_t* body, int length, InstantRequest& out);
    QByteArray Encode() const;
};

namespace base_query {

// The body size a request type needs; -1 for a type that makes no query.
int RequestBodySize(uint8_t type);

class EngineQuery : public CBaseQuery {
public:
    EngineQuery(CGameEngine& engine, const COwnerClient& owner) : CBaseQuery(owner), m_engine(engine) {}

protected:
    CClientSession* Session() const { return GetOwner().session; }
    CGameEngine& m_engine;
};

// A binary request: a copy of the packet.
class BinaryQuery : public EngineQuery {
public:
    BinaryQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet)
        : EngineQuery(engine, owner), m_packet(packet) {}

protected:
    CIdsPacket m_packet;
};

// 141 and 164: the login, one space and the password, scrambled, after two bytes.
class CAuthorizeQuery : public BinaryQuery {
public:
    CAuthorizeQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet,
                    Communication::DealingClient* connection);
    void Run() override;
    bool CameFrom(const Communication::DealingClient* connection) const override { return connection == m_connection; }
    const QString& Login() const { return m_login; }
    const QString& Password() const { return m_password; }

private:
    uint8_t m_first = 0;
    uint8_t m_second = 0;
    QString m_login;
    QString m_password;
    Communication::DealingClient* m_connection;
};

// Requests carried out by the pending operations (146, 174 to 176, 18, 190, 193). Those of a
// trade (price, deal, cancel, instant execution) are short: the socket worker may run them itself.
class CGetPriceQuery : public BinaryQuery {
public:
    CGetPriceQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;
    bool IsShort() const override { return true; }
    uint8_t InstrumentId() const { return m_request[0]; }

private:
    std::array<uint8_t, 21> m_request {};
};

class CPositionQuery : public BinaryQuery {
public:
    CPositionQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;
    bool IsShort() const override { return true; }
    const PositionRequest& Request() const { return m_request; }
    // False when a number of the body is not finite or out of range: such a request deals nothing.
    bool IsValid() const { return m_valid; }

private:
    PositionRequest m_request;
    bool m_valid = false;
};
using CAddPosition = CPositionQuery;
using CChangePosition = CPositionQuery;
using CDelPosition = CPositionQuery;

class CCancelOperation : public BinaryQuery {
public:
    CCancelOperation(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;
    bool IsShort() const override { return true; }

private:
    uint32_t m_word = 0;
};

class CInstantExecute : public BinaryQuery {
public:
    CInstantExecute(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;
    bool IsShort() const override { return true; }
    const InstantRequest& Request() const { return m_request; }

private:
    InstantRequest m_request;
};

class CInstantExecuteProcessed : public BinaryQuery {
public:
    CInstantExecuteProcessed(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;

private:
    uint32_t m_word = 0;
    uint8_t m_byte = 0;
};

// 162: the new deposit as a float.
class CChangeDepo : public BinaryQuery {
public:
    CChangeDepo(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;
    float Value() const { return m_value; }

private:
    float m_value = 0;
};

// 155: the closed id of the record to remove.
class CCloseDeadPosition : public BinaryQuery {
public:
    CCloseDeadPosition(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;

private:
    uint32_t m_closedId = 0;
};

// 186: {int32 request word, int16 quote type, int16 market range}.
class CChangeQuoteType : public BinaryQuery {
public:
    CChangeQuoteType(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;

private:
    std::array<uint8_t, 8> m_request {};
};

// 200: the report request.
class CGetReportEx : public BinaryQuery {
public:
    CGetReportEx(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet);
    void Run() override;

private:
    ReportRequest m_request;
};

// XML requests: the document is parsed and its values read on the query thread, when the query
// runs (or when a caller first asks for them), never on the socket thread that assembled it.
class XmlQuery : public EngineQuery {
public:
    XmlQuery(CGameEngine& engine, const COwnerClient& owner, std::shared_ptr<Packet::IdsXml> request)
        : EngineQuery(engine, owner), m_request(std::move(request)) {}

protected:
    std::shared_ptr<Packet::IdsXml> m_request;
    bool m_read = false;
};

// Kind 12: "DepositValue".
class XmlChangeDemoDepositRequest : public XmlQuery {
public:
    using XmlQuery::XmlQuery;
    void Run() override;

private:
    void Read();
    bool m_numeric = false;
    double m_value = 0;
};

// Kind 14: a deal quote; only SubCode 3 (a limits change) does anything.
class XmlDealQuoteRequest : public XmlQuery {
public:
    using XmlQuery::XmlQuery;
    void Run() override;
    const LimitsRequest& Request()
    {
        Read();
        return m_limits;
    }

private:
    void Read();
    bool m_valid = true;
    LimitsRequest m_limits;
};

// Kind 16: converted into the 48-byte instant request. A value outside its field's range is not
// narrowed into it: the request is refused (Refusal names the text, null when none).
class XmlMakeDealInstantRequest : public XmlQuery {
public:
    using XmlQuery::XmlQuery;
    void Run() override;
    const InstantRequest& Request()
    {
        Read();
        return m_instant;
    }
    const char* Refusal()
    {
        Read();
        return m_refusal;
    }

private:
    void Read();
    InstantRequest m_instant;
    bool m_knownInstrument = true;
    const char* m_refusal = nullptr;
};

// Kind 25: read and dropped.
class XmlReportRequest : public XmlQuery {
public:
    using XmlQuery::XmlQuery;
    void Run() override {}
};

// An instant execution (190 or XML kind 16) for the session: adds an operation and runs it.
void runInstant(CGameEngine& engine, CClientSession* session, const InstantRequest& request);

// The query of a binary request; null for an unknown type or a body shorter than its type's.
std::unique_ptr<CBaseQuery> makeBinaryQuery(CGameEngine& engine, const COwnerClient& owner, const CIdsPacket& packet,
                                            Communication::DealingClient* connection);
// The query of a complete XML request; null for an unknown kind.
std::unique_ptr<CBaseQuery> makeXmlQuery(CGameEngine& engine, const COwnerClient& owner,
                                         const std::shared_ptr<Packet::IdsXml>& request);

} // namespace base_query
