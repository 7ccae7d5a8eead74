/*
 * Builds each answer body field by field with ByteWriter and wraps it in a CIdsPacket, taking the
 * type from idsType except in the error and message builders, where the caller supplies it. Text
 * builders cut their text with FitText first, so the body stays within kMaxAnswerBody. Report
 * lines are encoded one by one with EncodeReportLine. MakeReportLinePackets fills each 203 body
 * with them in order before starting the next, and MakeReportPackets puts the header before them
 * and the end after. SerializePacket turns any of these packets into the bytes that are sent.
 */
#include "tamveld/net/AnswerPackets.h"

#include "common_data/ids/ByteWriter.h"

#include <cmath>

namespace Packet {

namespace {
// Shared wrapper for the builders typed by IdsPacketType: converts the type with idsType and uses
// the writer's bytes as the body.
CIdsPacket packet(IdsPacketType type, const ByteWriter& w)
{
    return CIdsPacket(idsType(type), w.data());
}
} // namespace

int SerializePacket(CIdsPacket& packet, QByteArray& out, int capacity)
{
    // A capacity below 1 gives a zero-size buffer instead of a negative resize, while size still
    // hands Write the capacity itself.
    out.resize(capacity > 0 ? capacity : 0);
    int size = capacity;
    const int result = packet.Write(reinterpret_cast<uint8_t*>(out.data()), size);
    // On success out is cut to size as it stands after Write; any other result empties out, so a
    // caller never sends part of a frame.
    out.resize(result == 0 ? size : 0);
    return result;
}

QString FitText(const QString& text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    if (maxUnits <= 0)
        return {};
    qsizetype cut = maxUnits;
    // When the last kept unit is the high half of a pair, that unit goes too: for maxUnits 5 and a
    // pair at indexes 4 and 5, the result has 4 units, not a broken 5.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

CIdsPacket MakeLoginStatePacket(const std::array<uint8_t, 2>& accountModeFlags)
{
    ByteWriter w(8);
    w.u32(0).u16(2).u8(accountModeFlags[0]).u8(accountModeFlags[1]);
    return packet(IdsPacketType::LoginState, w);
}

CIdsPacket MakeVersionPacket(const ServerVersion& v)
{
    ByteWriter w(10);
    // 2 + 2 + 2 + 4 = 10 bytes, the size given to the writer.
    w.u16(v.major).u16(v.minor).u16(v.patch).u32(v.build);
    return packet(IdsPacketType::ServerVersion, w);
}

CIdsPacket MakeLoginBeginPacket()
{
    return CIdsPacket(idsType(IdsPacketType::LoginBegin), 0);
}

CIdsPacket MakeLoginEndPacket()
{
    return CIdsPacket(idsType(IdsPacketType::LoginEnd), 0);
}

CIdsPacket MakeDepositChangedPacket()
{
    return CIdsPacket(idsType(IdsPacketType::DepositChanged), 0);
}

CIdsPacket MakeDepositPacket(double deposit)
{
    ByteWriter w(8);
    w.f64(deposit);
    return packet(IdsPacketType::Deposit, w);
}

CIdsPacket MakeFlagsPacket(uint8_t secondFlagsFirstByte)
{
    ByteWriter w(1);
    w.u8(secondFlagsFirstByte);
    return packet(IdsPacketType::Flags, w);
}

CIdsPacket MakeQuoteSettingsPacket(const std::array<uint8_t, 12>& block)
{
    ByteWriter w(12);
    w.bytes(reinterpret_cast<const char*>(block.data()), 12);
    return packet(IdsPacketType::QuoteSettings, w);
}

CIdsPacket MakeTextLinePacket(uint32_t first, uint32_t second, uint16_t third, const QString& text)
{
    // 10 bytes of words, the units, 2 bytes of terminator.
    const QString fitted = FitText(text, (kMaxAnswerBody - 12) / 2);
    // fitted has at most (kMaxAnswerBody - 12) / 2 units, so 12 + 2 × units never passes
    // kMaxAnswerBody; an odd remainder is lost to the division.
    ByteWriter w(12 + 2 * fitted.size());
    w.u32(first).u32(second).u16(third).utf16(fitted).u16(0);
    return packet(IdsPacketType::TextLine, w);
}

CIdsPacket MakeLoginTextLinePacket()
{
    return MakeTextLinePacket(0, 0, 2, QStringLiteral("\r\n"));
}

CIdsPacket MakeErrorTextPacket(uint8_t packetType, uint8_t requestType, uint16_t code, const QString& text)
{
    // 5 counts the request type, the code and the terminator (1 + 2 + 2).
    const QString fitted = FitText(text, (kMaxAnswerBody - 5) / 2);
    ByteWriter w(5 + 2 * fitted.size());
    w.u8(requestType).u16(code).utf16(fitted).u16(0);
    return CIdsPacket(packetType, w.data());
}

CIdsPacket MakeMessagePacket(uint8_t packetType, uint32_t code, uint32_t secondWord, const QString& text)
{
    const QString fitted = FitText(text, (kMaxAnswerBody - 12) / 2);
    // The length written into the body counts the whole body, words and terminator included: "ab"
    // gives 2 × 2 + 12 = 16. The value is at most kMaxAnswerBody, so the uint16 cast keeps it
    // whole.
    const auto bodyLength = static_cast<uint16_t>(2 * fitted.size() + 12);
    ByteWriter w(bodyLength);
    w.u32(code).u32(secondWord).u16(bodyLength).utf16(fitted).u16(0);
    return CIdsPacket(packetType, w.data());
}

CIdsPacket MakeClientSettingsPacket(const QByteArray& settingsText, const ScramblerKey& key)
{
    // The limit leaves room for the 3 header bytes: a text of exactly kMaxAnswerBody - 3 bytes
    // still passes, and only longer texts throw.
    if (settingsText.size() > kMaxAnswerBody - 3)
        throw PacketException("Client settings document too large for one packet");
    ByteWriter w(3 + settingsText.size());
    w.u8(1).u16(static_cast<uint16_t>(settingsText.size())).bytes(scramble(key, settingsText));
    return packet(IdsPacketType::ClientSettings, w);
}

int64_t PriceInPoints(double price, int decimals)
{
    // Rounding with llround instead of truncating keeps a product such as 1.23456 × 10^5, which
    // the double may hold just under 123456, at the intended point count.
    return std::llround(price * std::pow(10.0, decimals));
}

CIdsPacket MakePricePacket(const PriceAnswer& price)
{
    ByteWriter w(17);
    // 17 bytes = 1 + 4 + 2 + 1 + 8 + 1. Only the low 16 bits of the points are masked in: 70000
    // (0x11170) goes out as 0x1170 = 4464.
    w.u8(price.instrumentId)
        .u32(price.sessionHandle)
        .u16(static_cast<uint16_t>(price.pricePoints & 0xFFFF))
        .u8(price.lifetimeSeconds)
        .f64(price.commission)
        .u8(0);
    return packet(IdsPacketType::Price, w);
}

QByteArray EncodeDealRecord(const DealRecord& r)
{
    ByteWriter w(kDealRecordSize);
    // The fields add up to kDealRecordSize: 4 + 1 + 8 + 4 + 1 + 8 + 1 + 8 + 8 + 1 + 8 + 8 + 8 + 8
    // = 76.
    w.i32(r.requestWord)
        .u8(r.instrumentId)
        .i64(r.lot)
        .i32(r.pricePoints)
        .u8(r.isSetTP)
        .i64(r.limitTP)
        .u8(r.isSetSL)
        .i64(r.limitSL)
        .f64(r.commission)
        .u8(0)
        .f64(r.dateLastChange)
        .f64(r.commissionPaidBack)
        .f64(r.realisedPL)
        .i64(r.sumVal);
    return w.data();
}

CIdsPacket MakePositionPacket(const DealRecord& record)
{
    return CIdsPacket(idsType(IdsPacketType::Position), EncodeDealRecord(record));
}

QByteArray EncodeReportLine(const ReportLine& l)
{
    // The 126-unit cap keeps the length byte at most 2 × 126 + 2 = 254; 127 units would give 256,
    // which wraps to 0 in the byte.
    const QString text = FitText(l.text, kReportTextMaxUnits);
    // The 85 fixed bytes are 1 + 8 + 4 + 8 + 3 + 3 + 8 + 1, six doubles (48) and the length byte;
    // the text and its 0 unit follow them.
    ByteWriter w(kReportLineFixedSize + 2 * text.size() + 2);
    w.u8(l.kind)
        .f64(l.date)
        .i32(l.code)
        .f64(l.lot)
        .bytes(l.baseCurrency.data(), 3)
        .bytes(l.quoteCurrency.data(), 3)
        .f64(l.price)
        .u8(l.decimalsPlus2)
        .f64(l.takeProfit < 0 ? 0.0 : l.takeProfit)
        .f64(l.stopLoss < 0 ? 0.0 : l.stopLoss)
        .f64(l.commission)
        .f64(l.amount)
        .f64(l.deposit)
        .f64(l.value)
        .u8(static_cast<uint8_t>(2 * text.size() + 2))
        .utf16(text)
        .u16(0);
    return w.data();
}

CIdsPacket MakeReportHeaderPacket(int32_t requestId, uint8_t option20, uint8_t option21, double initialDeposit,
                                  double currentDeposit)
{
    // 22 = 4 + 1 + 1 + 8 + 8.
    ByteWriter w(22);
    w.i32(requestId).u8(option20).u8(option21).f64(initialDeposit).f64(currentDeposit);
    return packet(IdsPacketType::ReportHeader, w);
}

std::vector<CIdsPacket> MakeReportLinePackets(int32_t requestId, const std::vector<QByteArray>& encodedLines)
{
    std::vector<CIdsPacket> packets;
    ByteWriter current;
    qsizetype lineBytes = 0;
    // Emits the held lines as one 203 packet only when there are some, so no packet carries a
    // request id alone, then starts an empty writer.
    auto flush = [&] {
        if (lineBytes > 0)
            packets.push_back(packet(IdsPacketType::ReportLines, current));
        current = ByteWriter();
        lineBytes = 0;
    };
    for (const QByteArray& line : encodedLines) {
        // Empty encodings add nothing and never open a packet.
        if (line.isEmpty())
            continue;
        // A line over the limit on its own could never fit, so it throws instead of producing an
        // oversized packet.
        if (line.size() > kMaxReportLinesPerPacket)
            throw PacketException("Report line longer than one packet");
        // The current packet is closed before a line would push it past the limit; a sum that
        // lands exactly on the limit still fits, so each packet holds whole lines in input order.
        if (lineBytes + line.size() > kMaxReportLinesPerPacket)
            flush();
        // The request id opens each new packet and is left out of lineBytes, since
        // kMaxReportLinesPerPacket already sets aside its 4 bytes.
        if (lineBytes == 0)
            current.i32(requestId);
        current.bytes(line);
        lineBytes += line.size();
    }
    // Emits the last partial packet; with no non-empty lines nothing is added and the vector stays
    // empty.
    flush();
    return packets;
}

CIdsPacket MakeReportEndPacket(int32_t requestId)
{
    ByteWriter w(4);
    w.i32(requestId);
    return packet(IdsPacketType::ReportEnd, w);
}

std::vector<CIdsPacket> MakeReportPackets(int32_t requestId, uint8_t option20, uint8_t option21,
                                          double initialDeposit, double currentDeposit,
                                          const std::vector<QByteArray>& encodedLines)
{
    std::vector<CIdsPacket> packets;
    // Header first, the line packets in order, then the end: an empty report is just 198 followed
    // by 199.
    packets.push_back(MakeReportHeaderPacket(requestId, option20, option21, initialDeposit, currentDeposit));
    for (auto& p : MakeReportLinePackets(requestId, encodedLines))
        packets.push_back(std::move(p));
    packets.push_back(MakeReportEndPacket(requestId));
    return packets;
}

} // namespace Packet
