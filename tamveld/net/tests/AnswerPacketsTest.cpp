/*
 * Checks the answer builders against fixed wire bytes and reads serialised login answers back
 * through IdsFrameReader. It also tests the rules the builders keep. Texts are cut to the send
 * buffer without splitting a surrogate pair, and length fields match the body. SerializePacket
 * refuses an oversized packet, and the client settings round-trip through the scrambler. The
 * report-line byte layout and its split over packets are covered too. Every packet goes through
 * SerializePacket with its default 65,000-byte capacity.
 */
#include "tamveld/net/AnswerPackets.h"

#include "common_data/ids/ByteWriter.h"
#include "common_data/ids/IdsFrameReader.h"
#include "TestHex.h"

#include <gtest/gtest.h>

using namespace Packet;

namespace {

// A new session's state: account-mode flags 9E 01, second flags 0A, quote-type block
// {request word -1, quote type 1, market range -1, 00 00 63 00}, deposit 5000.
const std::array<uint8_t, 2> kNewAccountFlags {0x9E, 0x01};
const std::array<uint8_t, 12> kNewQuoteBlock {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x63, 0x00};

// The packet is taken by value because SerializePacket needs a non-const packet; a non-zero result
// is flagged here before the caller compares the hex.
std::string wireOf(CIdsPacket packet)
{
    QByteArray wire;
    EXPECT_EQ(SerializePacket(packet, wire), 0);
    return hexOf(wire);
}

DealRecord sampleDeal()
{
    // Fields not set keep the DealRecord defaults, so requestWord stays -1 and no stop loss is
    // set.
    DealRecord r;
    r.instrumentId = 2;
    r.lot = 10000;
    r.pricePoints = 123456;
    r.isSetTP = 1;
    r.limitTP = 1250;
    r.commission = 0.4;
    r.dateLastChange = 1.0;
    r.realisedPL = -2.5;
    r.sumVal = 7;
    return r;
}

TEST(AnswerPackets, GoldenBytes)
{
    PriceAnswer price;
    price.instrumentId = 3;
    price.sessionHandle = 0x11223344;
    // Going through PriceInPoints makes the golden bytes cover its rounding as well.
    price.pricePoints = PriceInPoints(1.23456, 5);

    // Each case pairs a builder call with its whole frame as hex, type and check byte included.
    const struct {
        const char* name;
        CIdsPacket packet;
        const char* wire;
    } cases[] = {
        {"192 login state", MakeLoginStatePacket(kNewAccountFlags), "C0 08 00 00 00 00 00 02 00 9E 01 C0"},
        {"172 version", MakeVersionPacket(), "AC 0A 00 02 00 05 00 05 00 41 00 00 00 AC"},
        {"206 login begin", MakeLoginBeginPacket(), "CE 00 00 CE"},
        {"207 login end", MakeLoginEndPacket(), "CF 00 00 CF"},
        {"208 flags", MakeFlagsPacket(0x0A), "D0 01 00 0A D0"},
        {"212 text line", MakeLoginTextLinePacket(),
         "D4 10 00 00 00 00 00 00 00 00 00 02 00 0D 00 0A 00 00 00 D4"},
        {"214 deposit", MakeDepositPacket(5000.0), "D6 08 00 00 00 00 00 00 88 B3 40 D6"},
        {"185 quote settings", MakeQuoteSettingsPacket(kNewQuoteBlock),
         "B9 0C 00 FF FF FF FF 01 00 FF FF 00 00 63 00 B9"},
        {"163 deposit changed", MakeDepositChangedPacket(), "A3 00 00 A3"},
        // 1.23456 at 5 decimals is 123456 points; only the lower 16 bits (0xE240) travel.
        {"151 price", MakePricePacket(price), "97 11 00 03 44 33 22 11 40 E2 05 9A 99 99 99 99 99 D9 3F 00 97"},
        {"191 deal", MakePositionPacket(sampleDeal()),
         "BF 4C 00 FF FF FF FF 02 10 27 00 00 00 00 00 00 40 E2 01 00 01 E2 04 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 9A 99 99 99 99 99 D9 3F 00 00 00 00 00 00 00 F0 3F "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 C0 07 00 00 00 00 00 00 00 BF"},
        {"160 error text", MakeErrorTextPacket(160, 162, 102, QStringLiteral("ab")),
         "A0 09 00 A2 66 00 61 00 62 00 00 00 A0"},
        {"160 empty text", MakeErrorTextPacket(160, 177, 106, QString()), "A0 05 00 B1 6A 00 00 00 A0"},
        {"194 message", MakeMessagePacket(194, 0x01020304, 3100, QStringLiteral("ab")),
         "C2 10 00 04 03 02 01 1C 0C 00 00 10 00 61 00 62 00 00 00 C2"},
        {"198 report header", MakeReportHeaderPacket(7, 0, 1, 5000.0, 4900.5),
         "C6 16 00 07 00 00 00 00 01 00 00 00 00 00 88 B3 40 00 00 00 00 80 24 B3 40 C6"},
        {"199 report end", MakeReportEndPacket(7), "C7 04 00 07 00 00 00 C7"},
    };
    // The case name goes into the failure message, so a mismatch says which builder broke.
    for (const auto& c : cases)
        EXPECT_EQ(wireOf(c.packet), c.wire) << c.name;
}

TEST(AnswerPackets, LoginAnswersReadBackThroughTheFrameReader)
{
    QByteArray stream;
    // The loop variable copies each packet, since SerializePacket takes a non-const reference.
    for (CIdsPacket p : {MakeLoginStatePacket(kNewAccountFlags), MakeVersionPacket(), MakeLoginBeginPacket(),
                         MakeLoginTextLinePacket(), MakeQuoteSettingsPacket(kNewQuoteBlock), MakeFlagsPacket(0x0A),
                         MakeLoginEndPacket()}) {
        QByteArray wire;
        ASSERT_EQ(SerializePacket(p, wire), 0);
        stream += wire;
    }
    IdsFrameReader reader;
    reader.append(stream);
    std::vector<int> types;
    CIdsPacket p;
    // next is drained until it stops yielding packets; the seven types must come back in the order
    // written, which shows the frames were split exactly at their boundaries.
    while (reader.next(p) == IdsFrameReader::Result::Packet)
        types.push_back(p.GetType());
    EXPECT_EQ(types, (std::vector<int> {192, 172, 206, 212, 185, 208, 207}));
}

TEST(AnswerPackets, MessageTextLengthFieldEqualsBody)
{
    const CIdsPacket p = MakeMessagePacket(194, 1, 0, QStringLiteral("Price changed"));
    // Offset 8 skips the code and the second word; for the 13-unit text the length field must
    // equal the body length, 2 × 13 + 12 = 38.
    EXPECT_EQ(readLE<uint16_t>(p.GetBody() + 8), p.GetBodyLength());
    EXPECT_EQ(p.GetBodyLength(), 2 * 13 + 12);
}

TEST(AnswerPackets, OverlongTextsAreCutToFitTheSendBuffer)
{
    // 40000 units is past the text limit of all three builders, so each of them has to cut.
    QString longText(40000, QChar(u'x'));
    longText[32491] = QChar(0xD83D); // a surrogate pair across the cut
    longText[32492] = QChar(0xDE00);
    for (CIdsPacket p : {MakeErrorTextPacket(160, 162, 102, longText), MakeMessagePacket(194, 1, 0, longText),
                         MakeTextLinePacket(0, 0, 2, longText)}) {
        QByteArray wire;
        ASSERT_EQ(SerializePacket(p, wire), 0) << int(p.GetType());
        EXPECT_LE(wire.size(), kSendBufferSize);
        // The text ends with its 0 unit, and no high surrogate is left alone before it.
        const uint8_t* end = p.GetBody() + p.GetBodyLength();
        EXPECT_EQ(readLE<uint16_t>(end - 2), 0);
        EXPECT_FALSE(QChar(readLE<uint16_t>(end - 4)).isHighSurrogate());
    }
}

TEST(AnswerPackets, SerializeRefusesWhatDoesNotFit)
{
    // With the four framing bytes the empty-body golden cases show, this body makes a 65,001-byte
    // frame, one more than the buffer.
    CIdsPacket big(1, QByteArray(kSendBufferSize - 3, 'x'));
    // out starts non-empty to show that a refusal clears it instead of leaving the old bytes.
    QByteArray out("old");
    EXPECT_EQ(SerializePacket(big, out), 2);
    EXPECT_TRUE(out.isEmpty());
}

TEST(AnswerPackets, ClientSettingsAreScrambled)
{
    const ScramblerKey key = ScramblerKey::defaultKey();
    const QByteArray text("<P BtnCancelInstant=\"30000\" AnalyticsWebRefreshCode=\"499\"/>");
    const CIdsPacket p = MakeClientSettingsPacket(text, key);
    EXPECT_EQ(p.GetType(), 215);
    EXPECT_EQ(p.GetBody()[0], 1);
    EXPECT_EQ(readLE<uint16_t>(p.GetBody() + 1), text.size());
    EXPECT_EQ(p.GetBodyLength(), 3 + text.size());
    // Descrambling the bytes after the 3-byte header with the same key must restore the text
    // exactly.
    EXPECT_EQ(descramble(key, p.BodyBytes().mid(3)), text);
    // kMaxAnswerBody bytes is 3 over the largest accepted text, so the builder must throw.
    EXPECT_THROW(MakeClientSettingsPacket(QByteArray(kMaxAnswerBody, 'x'), key), PacketException);
}

TEST(ReportLines, ByteForm)
{
    ReportLine line;
    line.kind = 0;
    line.code = 3;
    line.lot = -1.0;
    line.baseCurrency = {'E', 'U', 'R'};
    line.quoteCurrency = {'U', 'S', 'D'};
    line.takeProfit = -5.0;
    line.stopLoss = 12.5;
    line.text = QStringLiteral("Take profit");
    const QByteArray b = EncodeReportLine(line);
    // 85 fixed bytes, the 11 units of "Take profit" as 22 bytes, and the 2-byte terminator.
    ASSERT_EQ(b.size(), 85 + 2 * 11 + 2);
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
    // The offsets follow the field order. Kind (1) and date (8) put the code at 9; the lot is at
    // 13, the two currencies at 21 to 26, take profit at 36, stop loss at 44 and the length byte
    // at 84.
    EXPECT_EQ(readLE<int32_t>(p + 9), 3);
    EXPECT_EQ(readLE<double>(p + 13), -1.0);
    EXPECT_EQ(b.mid(21, 6), QByteArray("EURUSD"));
    EXPECT_EQ(readLE<double>(p + 36), 0.0) << "a negative take-profit is sent as 0";
    EXPECT_EQ(readLE<double>(p + 44), 12.5);
    // 2 × 11 + 2 = 24.
    EXPECT_EQ(p[84], 24);

    line.text = QString(200, QChar(u'y'));
    const QByteArray cut = EncodeReportLine(line);
    // The 200 units are cut to 126, which gives the length byte 254 and 85 + 254 bytes in all.
    EXPECT_EQ(static_cast<uint8_t>(cut[84]), 254);
    EXPECT_EQ(cut.size(), 85 + 254);
}

// Reads the lines back out of 203 packets: request id, then lines of 85 bytes plus their text.
std::vector<int32_t> codesOf(const std::vector<CIdsPacket>& packets, int32_t requestId)
{
    // In each line the code sits at offset 9 and the length byte at 84, so off moves by 85 plus
    // that byte. Landing exactly on the body length shows that no line was split across packets.
    std::vector<int32_t> codes;
    for (const auto& p : packets) {
        if (p.GetType() != 203)
            continue;
        const uint8_t* b = p.GetBody();
        EXPECT_EQ(readLE<int32_t>(b), requestId);
        int off = 4;
        while (off < p.GetBodyLength()) {
            codes.push_back(readLE<int32_t>(b + off + 9));
            off += 85 + b[off + 84];
        }
        EXPECT_EQ(off, p.GetBodyLength());
    }
    return codes;
}

TEST(ReportLines, TwoThousandLinesArriveWholeWithinTheSendBuffer)
{
    std::vector<QByteArray> lines;
    for (int i = 0; i < 2000; ++i) {
        ReportLine line;
        line.code = i;
        // Text lengths cycle through 0 to 126 units, the longest allowed included, so lines run
        // from 87 to 339 bytes.
        line.text = QString(i % 127, QChar(u'a' + i % 26));
        lines.push_back(EncodeReportLine(line));
    }
    auto packets = MakeReportPackets(11, 0, 0, 5000.0, 5000.0, lines);
    // At about 213 bytes a line on average, 2000 lines are several send buffers' worth, so they
    // must span more than one 203 packet.
    ASSERT_GE(packets.size(), 6u);
    EXPECT_EQ(packets.front().GetType(), 198);
    EXPECT_EQ(packets.back().GetType(), 199);
    for (auto& p : packets) {
        QByteArray wire;
        ASSERT_EQ(SerializePacket(p, wire), 0);
        EXPECT_LE(wire.size(), kSendBufferSize);
    }
    std::vector<int32_t> expected(2000);
    for (int i = 0; i < 2000; ++i)
        expected[static_cast<size_t>(i)] = i;
    // Every code comes back once and in order, so the split dropped, repeated and reordered
    // nothing.
    EXPECT_EQ(codesOf(packets, 11), expected);
}

TEST(ReportLines, EmptyReportIsHeaderAndEnd)
{
    // With no lines MakeReportLinePackets yields nothing, which leaves only the header and the
    // end.
    const auto packets = MakeReportPackets(5, 1, 0, 5000.0, 4000.0, {});
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].GetType(), 198);
    EXPECT_EQ(packets[1].GetType(), 199);
}

} // namespace
