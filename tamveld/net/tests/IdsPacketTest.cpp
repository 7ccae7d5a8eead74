/*
 * Tests the IDS packet frame and its parsers. CIdsPacket writes a frame into a caller's buffer:
 * type byte, 16-bit little-endian body length, body, then the type again as a check byte. Errors
 * come back as return codes. CHeadIdsPacket reads the 3-byte header from memory. CIdsStreamPacket
 * builds one frame from reads of any size; its return value and consumed count say how much it
 * took and whether the frame is done.
 */
#include "common_data/ids/IdsPacket.h"

#include "TestHex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives the array's bytes as the unsigned pointer type the stream parser takes.
const uint8_t* u8(const QByteArray& b)
{
    return reinterpret_cast<const uint8_t*>(b.constData());
}

TEST(CIdsPacket, WriteResults)
{
    CIdsPacket p(0x10, QByteArray("abc"));
    uint8_t buf[16] = {};
    int size = 16;
    // Write returns 1 for a null buffer or a size of 0, and 2 when the buffer is smaller than the
    // frame. It returns 0 on success and then sets size to the bytes written.
    EXPECT_EQ(p.Write(nullptr, size), 1);
    size = 0;
    EXPECT_EQ(p.Write(buf, size), 1);
    size = 6; // one short of 3 + 4
    EXPECT_EQ(p.Write(buf, size), 2);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(buf[0], 0) << "nothing is written into a buffer that is too small";
    size = 16;
    ASSERT_EQ(p.Write(buf, size), 0);
    EXPECT_EQ(size, 7);
    // Frame: type 0x10, length 3 as the two little-endian bytes 03 00, the body "abc", then the
    // type again as the check byte.
    EXPECT_EQ(hexOf(QByteArray(reinterpret_cast<char*>(buf), size)), "10 03 00 61 62 63 10");
}

TEST(CIdsPacket, HeaderLengthFollowsTheBodyItCarries)
{
    CIdsPacket announced(0x05, 100); // empty body, header says 100
    EXPECT_EQ(announced.GetHeaderLength(), 100);
    // The wire length field follows the body actually held (none here), so the 100 shows only in
    // GetHeaderLength.
    EXPECT_EQ(hexOf(announced.ToWire()), "05 00 00 05");
    CIdsPacket none;
    EXPECT_EQ(none.GetBody(), nullptr);
    // Even a packet with no body takes the four frame bytes.
    EXPECT_EQ(none.GetWireSize(), 4);
}

TEST(CIdsPacket, SendBufferLimit)
{
    std::vector<uint8_t> buffer(65000);
    // 64996 body bytes plus 4 frame bytes fill the 65000-byte buffer exactly; the next packet, one
    // byte longer, no longer fits.
    CIdsPacket fits(1, QByteArray(64996, 'x'));
    int size = 65000;
    EXPECT_EQ(fits.Write(buffer.data(), size), 0);
    EXPECT_EQ(size, 65000);

    CIdsPacket tooBig(1, QByteArray(64997, 'x'));
    size = 65000;
    buffer.assign(buffer.size(), 0);
    EXPECT_EQ(tooBig.Write(buffer.data(), size), 2);
    EXPECT_EQ(buffer[0], 0);
}

TEST(CIdsPacket, CopyIsDeep)
{
    CIdsPacket a(7, QByteArray("xyz"));
    CIdsPacket b(a);
    CIdsPacket c;
    // Copy construction and assignment both keep their own body after the source is reset.
    c = a;
    a.Reset();
    EXPECT_EQ(a.GetBodyLength(), 0);
    EXPECT_EQ(b.BodyBytes(), QByteArray("xyz"));
    EXPECT_EQ(c.BodyBytes(), QByteArray("xyz"));
    EXPECT_EQ(c.GetType(), 7);
}

TEST(CHeadIdsPacket, NeedsThreeBytes)
{
    // D6 08 00 is type 0xD6 with the little-endian length 8; fewer than three bytes throw
    // PacketException.
    const uint8_t bytes[] = {0xD6, 0x08, 0x00};
    CHeadIdsPacket head(bytes, 3);
    const int type = head.type; // packed fields are read by value
    const int length = head.length;
    EXPECT_EQ(type, 0xD6);
    EXPECT_EQ(length, 8);
    try {
        CHeadIdsPacket bad(bytes, 2);
        FAIL();
    } catch (const PacketException& e) {
        EXPECT_STREQ(e.what(), "Struct head packet - bad.<CHeadIdsPacket::CHeadIdsPacket>");
    }
}

TEST(CIdsStreamPacket, EmptyBodyPassesStateTwoWithoutConsuming)
{
    const QByteArray wire = hexBytes("CE 00 00 CE");
    CIdsStreamPacket s;
    int consumed = -1;
    // Return 1 means more bytes are needed, 0 a complete frame including its check byte, and -1
    // input that cannot be taken. With a zero length, the header alone reaches LengthRead and only
    // the check byte is left.
    EXPECT_EQ(s.addDataInPacket(u8(wire), 3, consumed), 1);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(s.GetState(), CIdsStreamPacket::LengthRead);
    EXPECT_EQ(s.addDataInPacket(u8(wire) + 3, 1, consumed), 0);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(s.GetType(), 0xCE);
    EXPECT_EQ(s.GetBodyLength(), 0);
}

TEST(CIdsStreamPacket, OneBytePerReadKeepsTheSplitLengthByte)
{
    const QByteArray wire = hexBytes("D6 08 00 00 00 00 00 00 88 B3 40 D6");
    CIdsStreamPacket s;
    int consumed = 0;
    // Type byte and first length byte: only the type is taken.
    EXPECT_EQ(s.addDataInPacket(u8(wire), 2, consumed), 1);
    EXPECT_EQ(consumed, 1);
    // The first length byte alone cannot be taken.
    EXPECT_EQ(s.addDataInPacket(u8(wire) + 1, 1, consumed), -1);
    EXPECT_EQ(consumed, 0);
    // Given with both length bytes together, the header is finished.
    EXPECT_EQ(s.addDataInPacket(u8(wire) + 1, 2, consumed), 1);
    EXPECT_EQ(consumed, 2);
    // Bytes 3 to 10 are the 8 body bytes, each returning 1; the final byte is the check byte,
    // which returns 0.
    for (int i = 3; i < wire.size() - 1; ++i) {
        EXPECT_EQ(s.addDataInPacket(u8(wire) + i, 1, consumed), 1) << i;
        EXPECT_EQ(consumed, 1);
    }
    EXPECT_EQ(s.addDataInPacket(u8(wire) + wire.size() - 1, 1, consumed), 0);
    EXPECT_EQ(s.BodyBytes(), wire.mid(3, 8));
}

TEST(CIdsStreamPacket, TwoPacketsInOneRead)
{
    const QByteArray wire = hexBytes("CE 00 00 CE D0 01 00 0A D0");
    CIdsStreamPacket s;
    int consumed = 0;
    // Parsing stops at the end of the first frame (4 bytes) and leaves the rest for the next call.
    ASSERT_EQ(s.addDataInPacket(u8(wire), static_cast<int>(wire.size()), consumed), 0);
    EXPECT_EQ(consumed, 4);
    EXPECT_EQ(s.GetType(), 0xCE);
    // Needed before a second frame; without it the stream throws, as
    // BytesAfterCompletionWithoutReset shows.
    s.ResetStream();
    ASSERT_EQ(s.addDataInPacket(u8(wire) + 4, 5, consumed), 0);
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(s.GetType(), 0xD0);
    EXPECT_EQ(s.BodyBytes(), hexBytes("0A"));
}

TEST(CIdsStreamPacket, WrongCheckByteRaisesAndStaysBeforeIt)
{
    const QByteArray wire = hexBytes("D0 01 00 0A D1");
    CIdsStreamPacket s;
    int consumed = 0;
    try {
        s.addDataInPacket(u8(wire), static_cast<int>(wire.size()), consumed);
        FAIL();
    } catch (const PacketException& e) {
        EXPECT_STREQ(e.what(), "Error check byte in <ReadCheckBytePacket()>");
    }
    // The body is taken but the wrong check byte is not, so consumed stays 4 and the state stays
    // BodyComplete.
    EXPECT_EQ(consumed, 4);
    EXPECT_EQ(s.GetState(), CIdsStreamPacket::BodyComplete);
}

TEST(CIdsStreamPacket, BytesAfterCompletionWithoutReset)
{
    const QByteArray wire = hexBytes("CE 00 00 CE CE");
    CIdsStreamPacket s;
    int consumed = 0;
    ASSERT_EQ(s.addDataInPacket(u8(wire), 4, consumed), 0);
    try {
        // A completed stream throws on further bytes until ResetStream.
        s.addDataInPacket(u8(wire) + 4, 1, consumed);
        FAIL();
    } catch (const PacketException& e) {
        EXPECT_STREQ(e.what(), "Critical Error in <CIdsStreamPacket::addDataInPacket>");
    }
    // A null buffer or a length of 0 returns -1 without throwing.
    EXPECT_EQ(s.addDataInPacket(nullptr, 4, consumed), -1);
    EXPECT_EQ(s.addDataInPacket(u8(wire), 0, consumed), -1);
}

} // namespace
