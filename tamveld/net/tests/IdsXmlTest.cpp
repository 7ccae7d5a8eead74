/*
 * Tests the XML layer carried in type-216 packets. CTerminalXmlReceived parses and builds one
 * chunk body: message id, flags, kind, a last marker and a length-prefixed payload.
 * XmlRequestAssembler collects chunks per connection id into an IdsXml request and reports each
 * Feed as Pending, Complete, Dropped or TooLarge. The answer encoder splits a document into such
 * chunks, and the last test feeds its output back through the assembler to check the round trip.
 * The flags value selects how the payload is turned back into text.
 */
#include "common_data/ids/IdsXml.h"

#include "tamveld/net/AnswerPackets.h"
#include "common_data/ids/IdsPacketTypes.h"
#include "TestHex.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Packet;
using Status = XmlRequestAssembler::Status;

namespace {

// One key shared by every test, so scrambled input and expected output agree.
const ScramblerKey kKey = ScramblerKey::defaultKey();

// Builds a chunk header and payload directly, without going through a packet.
CTerminalXmlReceived chunk(uint32_t id, uint32_t flags, uint32_t kind, bool last, const QByteArray& payload)
{
    CTerminalXmlReceived c;
    c.messageId = id;
    c.flags = flags;
    c.kind = kind;
    c.last = last;
    c.payload = payload;
    return c;
}

CIdsPacket chunkPacket(const CTerminalXmlReceived& c)
{
    // Wraps the chunk body in a type-216 packet, the form the assembler receives from the network.
    return MakeXmlChunkPacket(c);
}

// Each QChar becomes two bytes, low byte first, so "<P/>" gives 8 bytes.
QByteArray utf16le(const QString& s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(static_cast<char>(c.unicode() & 0xFF));
        b.append(static_cast<char>(c.unicode() >> 8));
    }
    return b;
}

// Parse must reject the packet with this exact runtime_error message.
void expectParseError(const CIdsPacket& p)
{
    try {
        CTerminalXmlReceived::Parse(p);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error parsing CTerminalXmlReceived.");
    }
}

TEST(CTerminalXmlReceived, ParsesTheHeader)
{
    // Body: message id 7, flags 5 and kind 12 as little-endian 32-bit words, last byte 01, payload
    // length 3 as 16 bits, then "abc".
    const CIdsPacket p(216, hexBytes("07000000 05000000 0C000000 01 0300 616263"));
    const auto c = CTerminalXmlReceived::Parse(p);
    EXPECT_EQ(c.messageId, 7u);
    EXPECT_EQ(c.flags, 5u);
    EXPECT_EQ(c.kind, 12u);
    EXPECT_TRUE(c.last);
    EXPECT_EQ(c.payload, QByteArray("abc"));
    EXPECT_EQ(c.ToBody(), p.BodyBytes());
}

TEST(CTerminalXmlReceived, RefusesABodyThatDisagreesWithItsLength)
{
    expectParseError(CIdsPacket());                                                   // no body
    expectParseError(CIdsPacket(216, hexBytes("07000000 05000000 0C00")));           // short header
    // The payload length must match the bytes left exactly; one short, one extra, or 0xFFFF with
    // no payload all fail.
    expectParseError(CIdsPacket(216, hexBytes("07000000 05000000 0C000000 01 0300 6162")));     // one short
    expectParseError(CIdsPacket(216, hexBytes("07000000 05000000 0C000000 01 0300 61626364"))); // one long
    expectParseError(CIdsPacket(216, hexBytes("07000000 05000000 0C000000 01 FFFF")));           // huge, empty
}

TEST(XmlRequestAssembler, OneChunkRequestCompletesAtOnce)
{
    // Feed's first argument is the connection id; unfinished requests are kept per connection.
    XmlRequestAssembler a(kKey);
    const auto r = a.Feed(1, chunkPacket(chunk(3, 1, XmlKind::ChangeDemoDeposit, true, utf16le("<P/>"))));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<P/>"));
    EXPECT_EQ(r.request->GetKind(), XmlKind::ChangeDemoDeposit);
    EXPECT_EQ(r.request->GetMessageId(), 3u);
    // A completed request leaves nothing held for its connection.
    EXPECT_FALSE(a.HasPartial(1));
}

TEST(XmlRequestAssembler, ThreeChunksAreJoinedInOrder)
{
    XmlRequestAssembler a(kKey);
    // Chunks with the same message id, flags and kind are appended in arrival order.
    EXPECT_EQ(a.Feed(1, chunk(9, 1, 14, false, utf16le("<P Lot="))).status, Status::Pending);
    EXPECT_EQ(a.Feed(1, chunk(9, 1, 14, false, utf16le("\"10000\""))).status, Status::Pending);
    const auto r = a.Feed(1, chunk(9, 1, 14, true, utf16le("/>")));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<P Lot=\"10000\"/>"));
    EXPECT_EQ(r.request->GetChunkCount(), 3);
}

TEST(XmlRequestAssembler, InterleavedChunksOfOneConnectionAreDropped)
{
    XmlRequestAssembler a(kKey);
    EXPECT_EQ(a.Feed(1, chunk(1, 1, 14, false, utf16le("<P "))).status, Status::Pending);
    // While connection 1 holds message 1, a chunk with another id or other flags is dropped and
    // the partial request keeps going.
    EXPECT_EQ(a.Feed(1, chunk(2, 1, 14, true, utf16le("<Q/>"))).status, Status::Dropped);
    EXPECT_EQ(a.Feed(1, chunk(1, 0, 14, true, "x")).status, Status::Dropped) << "other flags";
    const auto r = a.Feed(1, chunk(1, 1, 14, true, utf16le("/>")));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<P />"));
}

TEST(XmlRequestAssembler, OneConnectionNeverBlocksAnother)
{
    XmlRequestAssembler a(kKey);
    EXPECT_EQ(a.Feed(1, chunk(1, 1, 14, false, utf16le("<P "))).status, Status::Pending);
    // A partial request on connection 1 does not stop connection 2 from completing.
    const auto other = a.Feed(2, chunk(1, 1, 14, true, utf16le("<Other/>")));
    ASSERT_EQ(other.status, Status::Complete);
    EXPECT_EQ(other.request->GetText(), QStringLiteral("<Other/>"));
    EXPECT_TRUE(a.HasPartial(1));
}

TEST(XmlRequestAssembler, ClosingAConnectionDropsItsPartialRequest)
{
    XmlRequestAssembler a(kKey);
    a.Feed(1, chunk(1, 1, 14, false, utf16le("<P ")));
    // Closing the connection discards its partial request, so a later chunk starts a new one.
    a.ConnectionClosed(1);
    EXPECT_EQ(a.PartialCount(), 0u);
    const auto r = a.Feed(1, chunk(1, 1, 14, true, utf16le("<New/>")));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<New/>")) << "nothing of the old request is left";
}

TEST(XmlRequestAssembler, ARequestAboveTheLimitIsDroppedWithItsRest)
{
    // Limit of 100 payload bytes per request.
    XmlRequestAssembler a(kKey, 100);
    EXPECT_EQ(a.Feed(1, chunk(1, 0, 14, false, QByteArray(60, 'a'))).status, Status::Pending);
    // 60 + 60 = 120 bytes exceeds 100, so the request is refused as TooLarge.
    EXPECT_EQ(a.Feed(1, chunk(1, 0, 14, false, QByteArray(60, 'b'))).status, Status::TooLarge);
    // The rest of the refused message, up to and including its last chunk, is dropped and nothing
    // is held.
    EXPECT_EQ(a.Feed(1, chunk(1, 0, 14, false, QByteArray(1, 'c'))).status, Status::Dropped);
    EXPECT_EQ(a.Feed(1, chunk(1, 0, 14, true, QByteArray(1, 'd'))).status, Status::Dropped);
    EXPECT_FALSE(a.HasPartial(1));
    // A new message id starts afresh after the refused one.
    const auto r = a.Feed(1, chunk(2, 0, 14, true, "<P/>"));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<P/>"));
    // A single chunk of 101 bytes exceeds the limit on its own and leaves no partial request
    // behind.
    EXPECT_EQ(a.Feed(1, chunk(3, 0, 14, true, QByteArray(101, 'e'))).status, Status::TooLarge);
    EXPECT_FALSE(a.HasPartial(1));
}

TEST(XmlRequestAssembler, AnInvalidChunkLeavesTheRequestAsItWas)
{
    XmlRequestAssembler a(kKey);
    a.Feed(1, chunk(1, 1, 14, false, utf16le("<P ")));
    // One extra byte after the payload breaks the length match.
    QByteArray bad = chunk(1, 1, 14, true, utf16le("/>")).ToBody();
    bad.append('!');
    // The parse error propagates out of Feed and the held "<P " is untouched, so the proper last
    // chunk still completes it.
    EXPECT_THROW(a.Feed(1, CIdsPacket(216, bad)), std::runtime_error);
    const auto r = a.Feed(1, chunk(1, 1, 14, true, utf16le("/>")));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<P />"));
}

TEST(XmlRequestAssembler, ScrambledAndPlainRequests)
{
    const QString doc = QStringLiteral("<File DepositValue=\"1234.5\" Name=\"\u00e9\"/>");
    XmlRequestAssembler a(kKey);

    // Flags 5: scrambled UTF-16 text.
    const auto utf16 = a.Feed(1, chunk(1, 5, 12, true, scramble(kKey, utf16le(doc))));
    ASSERT_EQ(utf16.status, Status::Complete);
    EXPECT_EQ(utf16.request->GetText(), doc);

    const QByteArray eight = doc.toLocal8Bit();
    // Flags 4: scrambled text in the local 8-bit encoding.
    const auto scrambled8 = a.Feed(1, chunk(2, 4, 12, true, scramble(kKey, eight)));
    ASSERT_EQ(scrambled8.status, Status::Complete);
    EXPECT_EQ(scrambled8.request->GetText(), doc);

    // Flags 1: unscrambled UTF-16 text.
    const auto plain = a.Feed(1, chunk(3, 1, 12, true, utf16le(doc)));
    ASSERT_EQ(plain.status, Status::Complete);
    EXPECT_EQ(plain.request->GetText(), doc) << "bit 2 clear: used as received";
}

TEST(XmlRequestAssembler, AUnitCutBetweenChunksSurvives)
{
    const QByteArray bytes = scramble(kKey, utf16le(QStringLiteral("<P A=\"\u00e9\"/>")));
    XmlRequestAssembler a(kKey);
    // Five bytes cut a UTF-16 unit in half; chunk bytes are joined before decoding, so the split
    // unit still decodes.
    EXPECT_EQ(a.Feed(1, chunk(1, 5, 12, false, bytes.left(5))).status, Status::Pending);
    const auto r = a.Feed(1, chunk(1, 5, 12, true, bytes.mid(5)));
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request->GetText(), QStringLiteral("<P A=\"\u00e9\"/>"));
}

TEST(IdsXml, AppendAfterTheLastChunkIsRefused)
{
    // A request built from a last chunk is complete at once and refuses any further chunk.
    IdsXml x(kKey, chunk(1, 1, 14, true, utf16le("<P/>")));
    EXPECT_TRUE(x.IsComplete());
    EXPECT_FALSE(x.Append(chunk(1, 1, 14, true, utf16le("<Q/>"))));
    EXPECT_EQ(x.GetText(), QStringLiteral("<P/>"));
    IdsXml empty(kKey);
    // An empty request takes any first chunk and reports kind 0.
    EXPECT_TRUE(empty.Accepts(chunk(5, 5, 5, false, {})));
    EXPECT_EQ(empty.GetKind(), 0u);
}

TEST(XmlAnswerEncoder, SmallAnswerIsOneScrambledChunk)
{
    // kNoMessageId is sent as 0xFFFFFFFF; the 19-character document becomes 38 bytes of UTF-16,
    // scrambled under flags 5.
    const auto packets = MakeXmlAnswerPackets(QStringLiteral("<P SkillLevel=\"2\"/>"), kNoMessageId, XmlKind::Skill, kKey);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].GetType(), 216);
    const auto c = CTerminalXmlReceived::Parse(packets[0]);
    EXPECT_EQ(c.messageId, 0xFFFFFFFFu);
    EXPECT_EQ(c.flags, 5u);
    EXPECT_EQ(c.kind, XmlKind::Skill);
    EXPECT_TRUE(c.last);
    EXPECT_EQ(c.payload.size(), 2 * 19);
    // Empty text yields no chunks at all.
    EXPECT_TRUE(EncodeXmlAnswer(QString(), kNoMessageId, 2, true, false, kKey).empty());
    // This combination of the two boolean arguments gives flags 3.
    EXPECT_EQ(EncodeXmlAnswer(QStringLiteral("x"), 1, 2, false, true, kKey).at(0).flags, 3u);
}

TEST(XmlAnswerEncoder, LargeDocumentIsSplitAndReassembled)
{
    QString doc = QStringLiteral("<P><InstrList>");
    for (int i = 0; i < 9000; ++i)
        doc += QStringLiteral("<InstrItem Id=\"%1\" Name=\"EUR/USD \u20ac\"/>").arg(i);
    doc += QStringLiteral("</InstrList></P>");
    // The UTF-16 size must exceed four pieces, so the answer needs at least five packets.
    ASSERT_GT(2 * doc.size(), 4 * kXmlPieceSize);

    const auto packets = MakeXmlAnswerPackets(doc, 77, XmlKind::Instruments, kKey);
    ASSERT_GE(packets.size(), 5u);
    // An 8 MiB limit lets the whole document through the decoder.
    XmlRequestAssembler decoder(kKey, 8 * 1024 * 1024);
    XmlRequestAssembler::Result r;
    for (size_t i = 0; i < packets.size(); ++i) {
        CIdsPacket p = packets[i];
        QByteArray wire;
        // SerializePacket returns 0 on success; each frame must fit the 65000-byte send buffer.
        ASSERT_EQ(SerializePacket(p, wire), 0) << "packet " << i;
        EXPECT_LE(wire.size(), 65000);
        const auto c = CTerminalXmlReceived::Parse(p);
        // 64981 = 65000 minus 4 frame bytes minus a 15-byte chunk header (three 32-bit words, the
        // last byte, a 16-bit length).
        EXPECT_LE(c.payload.size(), 64981);
        EXPECT_EQ(c.payload.size() % 2, 0) << "no UTF-16 unit is cut between chunks";
        EXPECT_EQ(c.last, i + 1 == packets.size()) << i;
        if (!c.last) {
            // Every chunk but the last carries exactly kXmlPieceSize bytes.
            EXPECT_EQ(c.payload.size(), kXmlPieceSize);
        }
        r = decoder.Feed(42, p);
        EXPECT_EQ(r.status, c.last ? Status::Complete : Status::Pending);
    }
    ASSERT_TRUE(r.request);
    EXPECT_EQ(r.request->GetText(), doc);
    EXPECT_EQ(r.request->GetMessageId(), 77u);
}

} // namespace
