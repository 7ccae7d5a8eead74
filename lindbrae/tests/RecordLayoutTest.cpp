// Records that cross the bus, checked byte by byte at their offsets.
#include "TestSupport.h"

#include "common_data/FrameMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bytes are copied just as the object lies in memory, padding included, so each index checks
// both a field's offset and its low-byte-first order.
template <class T>
std::vector<unsigned char> bytesOf(const T& record)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&record);
    return std::vector<unsigned char>(p, p + sizeof(T));
}

TEST(RecordLayoutTest, FrameRecords)
{
    // FrameWindowRecord is 28 bytes, with the 8-byte frame at 0 to 7 and the key at 16 to 19.
    // ComponentInfoRecord is 1016 bytes and puts its 8-byte buffer at 1004, an offset that is not
    // a multiple of 8. FrameInstrumentRecord places the two names at 8 and at 1296.
    FrameWindowRecord window {};
    window.frame = intptr_t(0x1122334455667788);
    window.key = 0x0a0b0c0d;
    const auto w = bytesOf(window);
    ASSERT_EQ(w.size(), 28u);
    EXPECT_EQ(w[0], 0x88);
    EXPECT_EQ(w[7], 0x11);
    EXPECT_EQ(w[16], 0x0d);
    EXPECT_EQ(w[19], 0x0a);

    ComponentInfoRecord info {};
    info.icon.flag = 0x01020304;
    info.icon.buffer = intptr_t(0x55);
    info.icon.capacity = 0x77;
    const auto i = bytesOf(info);
    ASSERT_EQ(i.size(), 1016u);
    EXPECT_EQ(i[1000], 0x04);
    EXPECT_EQ(i[1004], 0x55);
    EXPECT_EQ(i[1012], 0x77);

    FrameInstrumentRecord instrument {};
    instrument.handle = 9;
    instrument.instrument.name[0] = u'E';
    instrument.feed.name[0] = u'N';
    const auto r = bytesOf(instrument);
    ASSERT_EQ(r.size(), 2580u);
    EXPECT_EQ(r[0], 9);
    EXPECT_EQ(r[8], 'E');
    EXPECT_EQ(r[1296], 'N');
}

TEST(RecordLayoutTest, NewsRecords)
{
    // The news record is 2572 bytes: time at 0, id at 8, text from 12, title from 522 and special
    // at 2570. The info record puts newsItem at 1292, instrument at 1300 and priceItem at 2588.
    // The block puts the unit at 765, the length at 766, bars at 1360 and barCount at 1368.
    TNewsTitleData news = makeNews(0x01020304, 0x0102030405060708LL, QStringLiteral("T"), QStringLiteral("X"));
    news.special = 1;
    const auto n = bytesOf(news);
    ASSERT_EQ(n.size(), 2572u);
    EXPECT_EQ(n[0], 0x08);
    EXPECT_EQ(n[8], 0x04);
    EXPECT_EQ(n[12], 'X');
    EXPECT_EQ(n[522], 'T');
    EXPECT_EQ(n[2570], 1);

    Lindbrae::NewsIndicatorInfo info {};
    info.kind = 1;
    info.newsItem = intptr_t(0xAB);
    info.instrument[0] = u'G';
    info.priceItem = intptr_t(0xCD);
    const auto b = bytesOf(info);
    ASSERT_EQ(b.size(), 2596u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1292], 0xAB);
    EXPECT_EQ(b[1300], 'G');
    EXPECT_EQ(b[2588], 0xCD);

    Lindbrae::NewsDataBlock block {};
    block.periodUnit = 'W';
    block.periodLength = 0x0102;
    block.bars = intptr_t(0xEE);
    block.barCount = 3;
    const auto d = bytesOf(block);
    ASSERT_EQ(d.size(), 1372u);
    EXPECT_EQ(d[765], 'W');
    EXPECT_EQ(d[766], 0x02);
    EXPECT_EQ(d[767], 0x01);
    EXPECT_EQ(d[1360], 0xEE);
    EXPECT_EQ(d[1368], 3);
}

} // namespace
