/*
 * Drives IdsFrameReader with a table of byte streams, appending each case's chunks one by one.
 * After each append, next is called until it stops yielding packets. The test then compares the
 * collected packets, the reader's error and the result of the last next with the case. It also
 * checks the bytes still buffered and whether an error text is set. A separate test shows reset
 * clearing an error so that reading can resume.
 */
#include "common_data/ids/IdsFrameReader.h"

#include "TestHex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Packet::FrameError;
using Packet::IdsFrameReader;

namespace {

struct Expected {
    uint8_t type;
    QByteArray body;
};

// reads are the chunks passed to append in turn, leftOver is what buffered() must report at the
// end, and maxBody is the limit handed to the reader, lowered by the cases that test it.
struct FrameCase {
    const char* name;
    std::vector<QByteArray> reads;
    std::vector<Expected> packets;
    FrameError error = FrameError::None;
    qsizetype leftOver = 0;
    int maxBody = CIdsPacket::kMaxBodyLength;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

// A body of 0xFFFF bytes is the most a 2-byte length can state; ToWire frames it whole.
QByteArray bigPacketWire(int bodyLength)
{
    CIdsPacket p(0x42, QByteArray(bodyLength, '\x5A'));
    return p.ToWire();
}

// The last part is shorter when the size is not a multiple of step.
std::vector<QByteArray> splitEvery(const QByteArray& bytes, qsizetype step)
{
    std::vector<QByteArray> parts;
    for (qsizetype i = 0; i < bytes.size(); i += step)
        parts.push_back(bytes.mid(i, step));
    return parts;
}

std::vector<FrameCase> frameCases()
{
    const QByteArray deposit = hexBytes("D6 08 00 00 00 00 00 00 88 B3 40 D6");
    // The body is the 8 bytes after the type and the two length bytes, without the final check
    // byte.
    const QByteArray depositBody = deposit.mid(3, 8);
    const QByteArray huge = bigPacketWire(0xFFFF);
    // The cases cover splits at each point of a frame, several frames in one read and frames left
    // incomplete, whose bytes stay buffered. They also cover a body over the reader's limit, a
    // wrong check byte, and an error that stops all later reading, even of good frames.
    return {
        {"whole packet", {deposit}, {{0xD6, depositBody}}},
        {"zero length", {hexBytes("CE 00 00 CE")}, {{0xCE, {}}}},
        {"split after type", {hexBytes("D6"), deposit.mid(1)}, {{0xD6, depositBody}}},
        {"split between length bytes", {deposit.left(2), deposit.mid(2)}, {{0xD6, depositBody}}},
        {"split before check byte", {deposit.left(11), deposit.mid(11)}, {{0xD6, depositBody}}},
        {"one byte per read", splitEvery(deposit, 1), {{0xD6, depositBody}}},
        {"two packets in one read", {hexBytes("CE 00 00 CE D0 01 00 0A D0")}, {{0xCE, {}}, {0xD0, hexBytes("0A")}}},
        {"packet and a half", {deposit + deposit.left(5), deposit.mid(5)}, {{0xD6, depositBody}, {0xD6, depositBody}}},
        {"incomplete body waits", {deposit.left(7)}, {}, FrameError::None, 7},
        {"huge length in pieces", splitEvery(huge, 30000), {{0x42, QByteArray(0xFFFF, '\x5A')}}},
        {"huge length missing its check byte", {huge.left(huge.size() - 1)}, {}, FrameError::None, huge.size() - 1},
        {"length above the limit", {hexBytes("D8 01 04")}, {}, FrameError::BodyTooLarge, 0, 1024},
        {"wrong check byte", {hexBytes("D0 01 00 0A D1")}, {}, FrameError::BadCheckByte},
        {"garbage after a good packet", {hexBytes("CE 00 00 CE 01 00 00 02 CE 00 00 CE")}, {{0xCE, {}}},
         FrameError::BadCheckByte},
        {"error is final", {hexBytes("01 00 00 02"), hexBytes("CE 00 00 CE")}, {}, FrameError::BadCheckByte},
        {"text garbage", {QByteArray("GET / HTTP/1.1\r\n\r\n")}, {}, FrameError::BodyTooLarge, 0, 4096},
        {"nothing", {QByteArray()}, {}},
    };
}

class FrameReaderTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameReaderTable, Reads)
{
    const FrameCase& c = GetParam();
    IdsFrameReader reader(c.maxBody);
    std::vector<Expected> got;
    IdsFrameReader::Result last = IdsFrameReader::Result::Incomplete;
    for (const QByteArray& read : c.reads) {
        reader.append(read);
        CIdsPacket packet;
        // Each append is drained before the next one; last keeps the result that ended the final
        // drain, which is Incomplete when the case has no error and Error otherwise.
        while ((last = reader.next(packet)) == IdsFrameReader::Result::Packet)
            got.push_back({packet.GetType(), packet.BodyBytes()});
    }
    ASSERT_EQ(got.size(), c.packets.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, c.packets[i].type) << i;
        EXPECT_EQ(got[i].body, c.packets[i].body) << i;
    }
    EXPECT_EQ(reader.error(), c.error);
    EXPECT_EQ(last, c.error == FrameError::None ? IdsFrameReader::Result::Incomplete : IdsFrameReader::Result::Error);
    // Only the incomplete cases keep bytes; every other case expects nothing left buffered.
    EXPECT_EQ(reader.buffered(), c.leftOver);
    EXPECT_EQ(reader.errorText().empty(), c.error == FrameError::None);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameReaderTable, ::testing::ValuesIn(frameCases()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(IdsFrameReader, ResetRecoversFromAnError)
{
    IdsFrameReader reader;
    reader.append(hexBytes("01 00 00 02"));
    CIdsPacket packet;
    ASSERT_EQ(reader.next(packet), IdsFrameReader::Result::Error);
    EXPECT_EQ(reader.errorText(), "Error check byte in <ReadCheckBytePacket()>");
    // After reset the same reader accepts a good frame, unlike the "error is final" case, where a
    // good frame after the error is never read.
    reader.reset();
    reader.append(hexBytes("CF 00 00 CF"));
    ASSERT_EQ(reader.next(packet), IdsFrameReader::Result::Packet);
    EXPECT_EQ(packet.GetType(), 0xCF);
}

} // namespace
