/*
 * Tests for the value helpers in ValueHelpers.h: CPropertyString's inline, heap and mirror forms,
 * descriptor identity and period order read from raw records, dotted version parsing and
 * CUndoMemoXml's copying. Descriptors are built as zero-filled byte vectors at the offsets in
 * descriptor_layout and passed on as opaque DataDescriptor pointers.
 */
#include "terminal/util/ValueHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(PropertyString, InlineTextKeeps999AndMirrorKeepsAll)
{
    // 1500 units is more than the 999 the inline form can hold.
    const std::u16string text(1500, u'a');
    CPropertyString s;
    s.SetText(text.c_str());
    EXPECT_EQ(s.Mirror().size(), 1500);
    EXPECT_EQ(std::char_traits<char16_t>::length(s.InlineText()), 999u);
    // Data rebuilds from the full mirror, yet the stored form it returns still stops at 999 units.
    const char16_t* data = s.Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::char_traits<char16_t>::length(data), 999u);
}

TEST(PropertyString, CopyToTruncatesAndTerminates)
{
    CPropertyString s;
    s.SetText(u"0123456789");
    char16_t buffer[10];
    std::memset(buffer, 0xFF, sizeof buffer);
    // The return value is the mirror's length (10), not the number of units copied. Only 9 fit
    // before the terminator.
    EXPECT_EQ(s.CopyTo(buffer, 10), 10);
    EXPECT_EQ(std::u16string(buffer), u"012345678");
    char16_t roomy[16];
    EXPECT_EQ(s.CopyTo(roomy, 16), 10);
    EXPECT_EQ(std::u16string(roomy), u"0123456789");
    // A null buffer and an empty mirror both return 0, and an empty mirror also gives a null Data.
    EXPECT_EQ(s.CopyTo(nullptr, 16), 0);
    CPropertyString empty;
    EXPECT_EQ(empty.CopyTo(roomy, 16), 0);
    EXPECT_EQ(empty.Data(), nullptr);
}

TEST(PropertyString, HeapArraysNeverReadPastTheirBytes)
{
    const unsigned char bytes[3] = {'a', 'b', 'c'};
    PropertyArray array{3, 1, const_cast<unsigned char*>(bytes)};
    // Three bytes of element size 1 make one whole 16-bit unit. The odd byte is not read into the
    // mirror.
    CPropertyString s(array);
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.Array().count, 3u);
    EXPECT_EQ(s.Mirror().size(), 1); // one whole 16-bit unit in three bytes

    CPropertyString copy = s;
    EXPECT_EQ(copy.Mirror(), s.Mirror());
    EXPECT_EQ(copy.Array().count, 3u);
    // A copy gets its own heap bytes, so each object frees only its own.
    EXPECT_NE(copy.Array().data, s.Array().data);

    CPropertyString text;
    text.SetString(QStringLiteral("hello"));
    EXPECT_EQ(std::u16string(text.Data()), u"hello");
    // A null QString empties the mirror.
    text.SetString(QString());
    EXPECT_TRUE(text.Mirror().isEmpty());
}

namespace {

std::vector<unsigned char> descriptor(const char16_t* name, const char* type, int8_t kind, int32_t first, int32_t second)
{
    // The record starts as all zeros, so the name and type copied without terminators still end
    // with 0.
    std::vector<unsigned char> d(descriptor_layout::kSize, 0);
    std::memcpy(d.data() + descriptor_layout::kName, name, std::char_traits<char16_t>::length(name) * 2);
    std::memcpy(d.data() + descriptor_layout::kType, type, std::strlen(type));
    PeriodCode code{kind, first, second};
    // The packed 9-byte PeriodCode goes at offset 765, right after the type's 255 bytes.
    std::memcpy(d.data() + descriptor_layout::kPeriod, &code, sizeof code);
    return d;
}

const DataDescriptor* asDescriptor(const std::vector<unsigned char>& d)
{
    return reinterpret_cast<const DataDescriptor*>(d.data());
}

} // namespace

TEST(Descriptors, Identity)
{
    // a and b differ only in the second period number of an 'I' interval, and c and d only in that
    // of a fixed period.
    const auto a = descriptor(u"EUR/USD", "Middle", 'I', 5, 1);
    const auto b = descriptor(u"EUR/USD", "Middle", 'I', 5, 2);
    const auto c = descriptor(u"EUR/USD", "Middle", 2, 5, 1);
    const auto d = descriptor(u"EUR/USD", "Middle", 2, 5, 2);
    const auto e = descriptor(u"EUR/JPY", "Middle", 2, 5, 2);
    const auto f = descriptor(u"EUR/USD", "Bid", 2, 5, 2);
    // For 'I' the second number counts, so a and b differ. For fixed kinds it is ignored, so c and
    // d match. Name and type always count, and null never matches.
    EXPECT_FALSE(isSameDescriptor(asDescriptor(a), asDescriptor(b)));
    EXPECT_TRUE(isSameDescriptor(asDescriptor(c), asDescriptor(d)));
    EXPECT_FALSE(isSameDescriptor(asDescriptor(d), asDescriptor(e)));
    EXPECT_FALSE(isSameDescriptor(asDescriptor(d), asDescriptor(f)));
    EXPECT_FALSE(isSameDescriptor(asDescriptor(a), nullptr));
}

TEST(Descriptors, PeriodOrder)
{
    const PeriodCode i5{'I', 5, 0}, i7{'I', 7, 0}, k0{0, 0, 0}, k1{1, 0, 0}, k2{2, 0, 0}, k4{4, 0, 0};
    // Intervals order by number ascending, while fixed kinds order by kind descending (2 before 1,
    // 4 before 0). An interval and a fixed kind are unordered either way.
    EXPECT_TRUE(periodLess(i5, i7));
    EXPECT_FALSE(periodLess(i7, i5));
    EXPECT_TRUE(periodLess(k2, k1));
    EXPECT_TRUE(periodLess(k4, k0));
    EXPECT_FALSE(periodLess(i5, k4));
    EXPECT_FALSE(periodLess(k4, i5));
    EXPECT_FALSE(periodLess(k2, k2));
    EXPECT_TRUE(periodEquals(i5, 'I', 5));
    EXPECT_FALSE(periodEquals(i5, 'I', 6));
    // For a fixed kind the number is not compared: the code 3 with first 1 equals kind 3 with
    // number 9.
    EXPECT_TRUE(periodEquals(PeriodCode{3, 1, 1}, 3, 9));
    EXPECT_TRUE(periodCodeEquals(PeriodCode{'I', 5, 1}, PeriodCode{'I', 5, 2}));
}

TEST(Versions, ParseDottedText)
{
    struct Case {
        const char* text;
        VersionTriple expected;
    };
    const Case cases[] = {
        {"2.5.5", {2, 5, 5}}, {"2.5", {2, 5, 9}}, {"x.3", {0, 3, 9}}, {"", {9, 9, 9}}, {"1.2.3.4", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        VersionTriple v{9, 9, 9};
        parseVersionText(c.text, v);
        EXPECT_EQ(v.first, c.expected.first) << c.text;
        EXPECT_EQ(v.middle, c.expected.middle) << c.text;
        EXPECT_EQ(v.last, c.expected.last) << c.text;
    }
    VersionTriple v{1, 1, 1};
    // A null text leaves the version untouched.
    parseVersionText(nullptr, v);
    EXPECT_EQ(v.first, 1);
}

TEST(UndoMemo, CopiesAndReleases)
{
    const unsigned char bytes[] = {1, 2, 3};
    CUndoMemoXml memo(bytes, 3);
    ASSERT_EQ(memo.Length(), 3);
    // The memo holds its own copy, not the caller's pointer.
    EXPECT_NE(memo.Data(), bytes);
    CUndoMemoXml copy(memo);
    EXPECT_EQ(std::memcmp(copy.Data(), bytes, 3), 0);
    // A null source is ignored, so the earlier copy stays.
    copy.CopyMemo(nullptr, 5);
    EXPECT_EQ(copy.Length(), 3);
    copy = CUndoMemoXml();
    EXPECT_EQ(copy.Length(), 0);
    EXPECT_EQ(copy.Data(), nullptr);
    // A length of 0 stores nothing, and Data stays null.
    CUndoMemoXml none(bytes, 0);
    EXPECT_EQ(none.Data(), nullptr);
    static_assert(std::is_base_of_v<CoreException, UndoException>);
}
