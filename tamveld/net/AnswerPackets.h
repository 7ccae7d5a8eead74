// Builders of the binary answers the game server sends to the terminal. Each returns the packet;
// the server serialises it into its 65,000-byte send buffer (SerializePacket) and queues it.
//
// No builder produces a packet that would not fit that buffer: message texts are cut to fit, and
// answers made of lines (the report lines of packet 203) are split over as many packets as needed.
#pragma once

#include "common_data/ids/IdsPacket.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "common_data/ids/TextScrambler.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace Packet {

// The send buffer of one answer: the most bytes one packet may occupy on the wire.
inline constexpr int kSendBufferSize = 65000;
// The most body bytes a packet can carry within the send buffer.
inline constexpr int kMaxAnswerBody = kSendBufferSize - CIdsPacket::kFrameOverhead;

// Writes the packet's wire form into out, sized to capacity first. Returns the result of
// CIdsPacket::Write (0 written, 1 nothing to write, 2 too large: out is then empty).
int SerializePacket(CIdsPacket& packet, QByteArray& out, int capacity = kSendBufferSize);

// The module's version as the server reports it (2.5.5, build 65).
struct ServerVersion {
    uint16_t major = 2;
    uint16_t minor = 5;
    uint16_t patch = 5;
    uint32_t build = 65;
};

// 192: uint32 0, uint16 2, the two account-mode flag bytes.
CIdsPacket MakeLoginStatePacket(const std::array<uint8_t, 2>& accountModeFlags);
// 172: the server version, 10 bytes.
CIdsPacket MakeVersionPacket(const ServerVersion& version = {});
// 206, 207, 163: empty bodies.
CIdsPacket MakeLoginBeginPacket();
CIdsPacket MakeLoginEndPacket();
CIdsPacket MakeDepositChangedPacket();
// 214: the deposit as a double.
CIdsPacket MakeDepositPacket(double deposit);
// 208: the first byte of the session's second flag set.
CIdsPacket MakeFlagsPacket(uint8_t secondFlagsFirstByte);
// 185: the session's 12-byte quote-type block as it stands.
CIdsPacket MakeQuoteSettingsPacket(const std::array<uint8_t, 12>& quoteTypeBlock);
// 212: three words, the text's UTF-16LE units and a 0 unit.
CIdsPacket MakeTextLinePacket(uint32_t first, uint32_t second, uint16_t third, const QString& text);
// 212 as the login answers send it: 0, 0, 2 and "\r\n".
CIdsPacket MakeLoginTextLinePacket();
// Error text (sent as 160): request type, uint16 code, the text's units and a 0 unit.
CIdsPacket MakeErrorTextPacket(uint8_t packetType, uint8_t requestType, uint16_t code, const QString& text);
// Message text (sent as 194): uint32 code, uint32 second word, uint16 body length, text and a 0 unit.
CIdsPacket MakeMessagePacket(uint8_t packetType, uint32_t code, uint32_t secondWord, const QString& text);
// 215: scrambled mark 1, uint16 length, the scrambled 8-bit text of the client settings document.
// A text too long for one packet raises PacketException.
CIdsPacket MakeClientSettingsPacket(const QByteArray& settingsText, const ScramblerKey& key);

// The price answer 151.
struct PriceAnswer {
    uint8_t instrumentId = 0;
    uint32_t sessionHandle = 0;
    int64_t pricePoints = 0;  // only the lower 16 bits travel
    uint8_t lifetimeSeconds = 5;
    double commission = 0.4;
};
// A price in points: price x 10^decimals, rounded.
int64_t PriceInPoints(double price, int decimals);
CIdsPacket MakePricePacket(const PriceAnswer& price);

// The deal record, body of packet 191 (76 bytes).
struct DealRecord {
    int32_t requestWord = -1;  // -1 for deal requests, the instant request's first int otherwise
    uint8_t instrumentId = 0;
    int64_t lot = 0;
    int32_t pricePoints = 0;
    uint8_t isSetTP = 0;
    int64_t limitTP = 0;  // amount x 100
    uint8_t isSetSL = 0;
    int64_t limitSL = 0;  // amount x 100
    double commission = 0;
    double dateLastChange = 0;
    double commissionPaidBack = 0;
    double realisedPL = 0;
    int64_t sumVal = 0;
};
inline constexpr int kDealRecordSize = 76;
QByteArray EncodeDealRecord(const DealRecord& record);
CIdsPacket MakePositionPacket(const DealRecord& record);

// One history line of the account report, as packet 203 carries it (85 bytes and the text).
struct ReportLine {
    uint8_t kind = 0;  // 0 dealing line, 1 balance line
    double date = 0;
    int32_t code = 0;
    double lot = 0;
    std::array<char, 3> baseCurrency {};
    std::array<char, 3> quoteCurrency {};
    double price = 0;
    uint8_t decimalsPlus2 = 0;
    double takeProfit = 0;  // sent as 0 when negative
    double stopLoss = 0;    // sent as 0 when negative
    double commission = 0;
    double amount = 0;
    double deposit = 0;
    double value = 0;
    QString text;  // cut to 126 units: its length byte counts 2 x units + 2
};
inline constexpr int kReportLineFixedSize = 85;
inline constexpr int kReportTextMaxUnits = 126;
QByteArray EncodeReportLine(const ReportLine& line);

// The report answer: header 198, the lines in packets 203 (request id, then whole lines, each
// packet within the send buffer), end 199.
CIdsPacket MakeReportHeaderPacket(int32_t requestId, uint8_t option20, uint8_t option21, double initialDeposit,
                                  double currentDeposit);
// Line bytes one 203 packet may carry: the send buffer less framing and the request id.
inline constexpr int kMaxReportLinesPerPacket = kMaxAnswerBody - 4;
std::vector<CIdsPacket> MakeReportLinePackets(int32_t requestId, const std::vector<QByteArray>& encodedLines);
CIdsPacket MakeReportEndPacket(int32_t requestId);
std::vector<CIdsPacket> MakeReportPackets(int32_t requestId, uint8_t option20, uint8_t option21,
                                          double initialDeposit, double currentDeposit,
                                          const std::vector<QByteArray>& encodedLines);

// The text cut to at most maxUnits UTF-16 units, never between the two halves of a surrogate pair.
QString FitText(const QString& text, qsizetype maxUnits);

} // namespace Packet
