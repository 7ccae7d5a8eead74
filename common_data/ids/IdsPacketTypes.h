// Packet types and XML document kinds of the IDS protocol between the terminal's transport and the
// game server.
#pragma once

#include <cstdint>

enum class IdsPacketType : uint8_t {
    // Requests from the terminal.
    CancelOperation = 18,
    Authorize = 141,
    GetPrice = 146,
    CloseDeadPosition = 155,
    ChangeDepo = 162,
    AuthorizeAlt = 164,
    AddPosition = 174,
    ChangePosition = 175,
    DelPosition = 176,
    ChangeQuoteType = 186,
    InstantExecute = 190,
    InstantExecuteProcessed = 193,
    GetReportEx = 200,
    XmlChunk = 216, // both directions

    // Answers of the server.
    Price = 151,
    ErrorText = 160,
    DepositChanged = 163,
    ServerVersion = 172,
    QuoteSettings = 185,
    Position = 191,
    LoginState = 192,
    MessageText = 194,
    ReportHeader = 198,
    ReportEnd = 199,
    ReportLines = 203,
    LoginBegin = 206,
    LoginEnd = 207,
    Flags = 208,
    TextLine = 212,
    Deposit = 214,
    ClientSettings = 215,
};

constexpr uint8_t idsType(IdsPacketType t) { return static_cast<uint8_t>(t); }

// Kinds of the XML documents carried by type-216 chunks.
namespace XmlKind {
// Requests.
constexpr uint32_t ChangeDemoDeposit = 12;
constexpr uint32_t DealQuote = 14;
constexpr uint32_t MakeDealInstant = 16;
constexpr uint32_t Report = 25;
// Answers.
constexpr uint32_t Account = 2;
constexpr uint32_t Positions = 3;
constexpr uint32_t Skill = 4;
constexpr uint32_t Leverage = 24;
constexpr uint32_t LimitsChange = 27;
constexpr uint32_t Instruments = 41;
} // namespace XmlKind
