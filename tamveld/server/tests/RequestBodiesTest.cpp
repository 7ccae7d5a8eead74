// Request bodies as the queries read them, built byte by byte at their offsets.
#include "common_data/ids/IdsPacketTypes.h"
#include "tamveld/server/Queries.h"

#include "EngineHarness.h"
#include "WireReading.h"

#include "common_data/settings/XercesInit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using harness::at;

// Copies the raw bytes of value into the array at offset in host byte order, with no check of the
// array's size, so the caller keeps offset plus sizeof(T) within it.
template <typename T>
void put(QByteArray& bytes, int offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

QByteArray positionBody(float lot, double tp, double sl = 0)
{
    // The 43-byte layout is byte 0 instrument, float lot at 1, float price at 5, doubles
    // take-profit at 9, stop-loss at 17, commission at 25 and date at 34, and the request byte at
    // 42; byte 33 stays zero.
    QByteArray body(43, 0);
    body[0] = 1;
    put(body, 1, lot);
    put(body, 5, 13000.0f);
    put(body, 9, tp);
    put(body, 17, sl);
    put(body, 25, 0.4);
    put(body, 34, 44000.5);
    body[42] = 7;
    return body;
}

PositionRequest parse(const QByteArray& body)
{
    PositionRequest r;
    // EXPECT rather than ASSERT lets a failed parse be reported while the loop goes on with
    // whatever r holds.
    EXPECT_TRUE(PositionRequest::Parse(reinterpret_cast<const uint8_t*>(body.constData()), body.size(), r));
    return r;
}

TEST(RequestBodies, PositionRequestLotsAndLimits)
{
    struct Case {
        float lot;
        double limit;
        int64_t expectedLot;
        uint8_t expectedSet;
        int64_t expectedLimit;
    };
    // The lot is scaled by 10000 and a limit by 100, both rounded away from zero, so 0.03125 gives
    // 312.5 and then 313, and 0.125 gives 12.5 and then 13. Only -1.0 and 0.0 leave the flag
    // clear; -0.125 counts as set, and an unset -1.0 still carries -100.
    const Case cases[] = {
        {0.1f, 12.5, 1000, 1, 1250},
        {0.03125f, -1.0, 313, 0, -100},    // 312.5 rounds away from zero; -1.0 means unset
        {-0.03125f, 0.0, -313, 0, 0},      // 0 means unset
        {1.0f, 0.125, 10000, 1, 13},       // 12.5 hundredths round away from zero
        {-2.5f, -0.125, -25000, 1, -13},
    };
    for (const Case& c : cases) {
        // The same rule for the take-profit at byte 9 and the stop-loss at byte 17.
        const PositionRequest tp = parse(positionBody(c.lot, c.limit));
        EXPECT_EQ(tp.Lot, c.expectedLot) << c.lot;
        EXPECT_EQ(tp.IsSetTP, c.expectedSet) << c.limit;
        EXPECT_EQ(tp.LimitTP, c.expectedLimit) << c.limit;
        // The take-profit is 0 here so that only the stop-loss at byte 17 is under test.
        const PositionRequest sl = parse(positionBody(c.lot, 0.0, c.limit));
        EXPECT_EQ(sl.IsSetSL, c.expectedSet) << c.limit;
        EXPECT_EQ(sl.LimitSL, c.expectedLimit) << c.limit;
    }
    const PositionRequest r = parse(positionBody(0.1f, 0));
    EXPECT_EQ(r.InstrId, 1);
    EXPECT_EQ(r.Price, 13000.0);
    EXPECT_EQ(r.Comission, 0.4);
    EXPECT_EQ(r.OperationDate, 44000.5);
    EXPECT_EQ(r.RequestByte, 7);
}

TEST(RequestBodies, ShortOrNotANumberBodiesAreRefused)
{
    PositionRequest r;
    const QByteArray good = positionBody(0.1f, 0);
    // A length of 42, one byte short of the layout, must be refused even though the bytes are
    // valid.
    EXPECT_FALSE(PositionRequest::Parse(reinterpret_cast<const uint8_t*>(good.constData()), 42, r));
    // Each numeric field is made non-finite in turn, NaN for the two floats and infinity for the
    // doubles, and any one of them alone must refuse the body.
    for (int offset : {1, 5, 9, 17, 25, 34}) {
        QByteArray body = good;
        if (offset == 1 || offset == 5)
            put(body, offset, std::numeric_limits<float>::quiet_NaN());
        else
            put(body, offset, std::numeric_limits<double>::infinity());
        EXPECT_FALSE(PositionRequest::Parse(reinterpret_cast<const uint8_t*>(body.constData()), 43, r)) << offset;
    }
}

TEST(RequestBodies, ReportRequest)
{
    // The 22-byte report body is int32 id at 0, doubles from and to at 4 and 12, and two option
    // bytes at 20 and 21.
    QByteArray body(22, 0);
    put(body, 0, int32_t(77));
    put(body, 4, 44000.0);
    put(body, 12, 44010.25);
    body[20] = 1;
    body[21] = 2;
    ReportRequest r;
    ASSERT_TRUE(ReportRequest::Parse(reinterpret_cast<const uint8_t*>(body.constData()), 22, r));
    EXPECT_EQ(r.Id, 77);
    EXPECT_EQ(r.From, 44000.0);
    EXPECT_EQ(r.To, 44010.25);
    EXPECT_EQ(r.Option20, 1);
    EXPECT_EQ(r.Option21, 2);
    EXPECT_TRUE(r.Filtered());
    EXPECT_FALSE(ReportRequest::Parse(reinterpret_cast<const uint8_t*>(body.constData()), 21, r));
}

TEST(RequestBodies, XmlInstantRequestBecomesTheBinaryRecord)
{
    // The function-local static sets up Xerces once on first use and keeps it for the rest of the
    // process.
    static Common::XercesInit xerces;
    harness::Engine engine {false};
    const QString text = QStringLiteral(
        "<P OperationType=\"1\" InstrumentId=\"1\" Lot=\"-25000\" Rate=\"1.31237\" MarketRange=\"3\" IsSetTP=\"1\" "
        "LimitTP=\"2.999\" IsSetSL=\"0\" LimitSL=\"-1.5\" RequoteCount=\"2\" OperationDateTime=\"44000.5\"/>");
    CTerminalXmlReceived chunk;
    chunk.messageId = 0x11223344;
    chunk.flags = CTerminalXmlReceived::kFlagUtf16;
    chunk.kind = XmlKind::MakeDealInstant;
    chunk.last = true;
    // Each QChar goes in as little-endian UTF-16, low byte first, to match kFlagUtf16.
    for (QChar c : text) {
        chunk.payload.append(char(c.unicode() & 0xFF));
        chunk.payload.append(char(c.unicode() >> 8));
    }
    auto request = std::make_shared<Packet::IdsXml>(Packet::ScramblerKey::defaultKey(), chunk);
    base_query::XmlMakeDealInstantRequest query(*engine.engine, COwnerClient {}, request);
    const QByteArray bytes = query.Request().Encode();
    // The 48-byte record is message id, two type bytes, int64 lot, int32 rate, int16 range, then
    // TP flag and value, SL flag and value, int16 requote count and the double date.
    ASSERT_EQ(bytes.size(), 48);
    EXPECT_EQ(at<uint32_t>(bytes, 0), 0x11223344u);
    EXPECT_EQ(uint8_t(bytes[4]), 1);
    EXPECT_EQ(uint8_t(bytes[5]), 1);
    EXPECT_EQ(at<int64_t>(bytes, 6), -25000);
    // 1.31237 yields 13123, with the fraction after scaling dropped rather than rounded.
    EXPECT_EQ(at<int32_t>(bytes, 14), 13123); // rate x divider, truncated
    EXPECT_EQ(at<int16_t>(bytes, 18), 3);
    EXPECT_EQ(uint8_t(bytes[20]), 1);
    // 2.999 becomes 299.9 and then 299. LimitSL -1.5 still becomes -150 although IsSetSL is 0.
    EXPECT_EQ(at<int64_t>(bytes, 21), 299);   // x 100, truncated
    EXPECT_EQ(uint8_t(bytes[29]), 0);
    EXPECT_EQ(at<int64_t>(bytes, 30), -150);
    EXPECT_EQ(at<int16_t>(bytes, 38), 2);
    EXPECT_EQ(at<double>(bytes, 40), 44000.5);

    InstantRequest back;
    // Parsing the encoded bytes and encoding again must reproduce them exactly.
    ASSERT_TRUE(InstantRequest::Parse(reinterpret_cast<const uint8_t*>(bytes.constData()), 48, back));
    EXPECT_EQ(back.Encode(), bytes);
}

} // namespace
