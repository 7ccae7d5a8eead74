// The versioned record file: exact bytes of the written version 4, reading versions 1 to 4,
// unknown versions, damaged counts and the bar and series helpers.
#include "tamveld/dealing/VersionedFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <stdexcept>

using namespace FileProcess;
using testfiles::be32;
using testfiles::nullText;
using testfiles::readBytes;
using testfiles::text;
using testfiles::writeBytes;

namespace {

// Copies the float's bits into an integer and writes them big-endian, giving the four-byte bar
// values of versions one to three.
QByteArray beFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return be32(bits);
}

// Each test gets its own temporary folder; path names one file in it that tests write, read and
// overwrite.
struct VersionedFileFixture : ::testing::Test {
    QTemporaryDir folder;
    QString path;
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("records.bin"));
    }
};

// The records behind the golden file below.
void fillSample(VersionHeader& header, NameSection& names, SeriesSection& section)
{
    // The stamps 2^32 and -1 lie outside 32 bits, which shows that version four keeps only their
    // low halves.
    header = {4294967296LL, -1, 'D', 3, 7};
    names.names = {QStringLiteral("ab")};
    names.labels = {LabelRecord {QStringLiteral("x"), QStringLiteral(""), QString(), QStringLiteral("y"), 9}};
    Series series;
    // Key 0x100000002 is written as 00000002 and reads back as 2.
    series.key = 0x100000002LL;
    series.entries = {EntryRecord {QStringLiteral("e"), QStringLiteral(""), QStringLiteral(""), -2, true, 5}};
    // The five values are exact in a double; the last field, 7, is the fill state, which the file
    // does not store.
    series.bars = {BarRecord {QStringLiteral("b"), 3, 0x0102030405060708LL, 1.0, 2.5, -1.0, 0.0, 0.5, 7}};
    section.series = {series};
}

// The bytes of the sample as version 4, field by field.
const QByteArray kGoldenVersionFour = QByteArray::fromHex(
    "00000004"                                   // format version
    "00000000" "ffffffff"                        // stamps, low 32 bits
    "44" "00000003" "00000007"                   // period 'D', count, header word
    "00000001" "00000004" "00610062"             // names: "ab"
    "00000001"                                   // labels
    "00000002" "0078" "00000000" "ffffffff" "00000002" "0079" "00000009"
    "00000001"                                   // series
    "00000002"                                   // key, low 32 bits
    "00000001"                                   // entries
    "00000002" "0065" "00000000" "00000000" "fffffffe" "00000001"
    "00000001"                                   // bars
    "0102030405060708"                           // stamp, 64 bits
    "3ff0000000000000" "4004000000000000" "bff0000000000000" "0000000000000000" "3fe0000000000000"
    "00000002" "0062" "00000003");               // name "b", word

} // namespace

TEST_F(VersionedFileFixture, VersionFourHasTheGoldenBytesAndReadsBackAllButTheListedFields)
{
    VersionHeader header;
    NameSection names;
    SeriesSection section;
    fillSample(header, names, section);
    ASSERT_TRUE(WriteVersionedFile(path, header, names, section));
    EXPECT_EQ(readBytes(path).toHex(), kGoldenVersionFour.toHex());

    VersionHeader readHeader;
    NameSection readNames;
    SeriesSection readSection;
    // Fresh records are needed because reading appends to the lists it is given.
    ASSERT_TRUE(ReadVersionedFile(path, readHeader, readNames, readSection));
    // Header stamps keep their low 32 bits: 4294967296 reads 0, -1 reads 4294967295.
    EXPECT_EQ(readHeader, (VersionHeader {0, 4294967295LL, 'D', 3, 7}));
    EXPECT_EQ(readNames.names, names.names);
    ASSERT_EQ(readNames.labels.size(), 1);
    EXPECT_EQ(readNames.labels.front(), names.labels.front());
    // Empty and null label texts stay apart: the empty one is written with length 0, the null one
    // with 0xFFFFFFFF.
    EXPECT_TRUE(readNames.labels.front().text3.isNull());
    EXPECT_FALSE(readNames.labels.front().text2.isNull());
    ASSERT_EQ(readSection.series.size(), 1);
    const Series& series = readSection.series.front();
    EXPECT_EQ(series.key, 2);
    ASSERT_EQ(series.entries.size(), 1);
    // The -2 is stored as fffffffe and reads back unsigned as 4294967294; true is stored as
    // 00000001, and the last field, 5, is not stored, so it reads 0.
    EXPECT_EQ(series.entries.front(), (EntryRecord {"e", "", "", 4294967294LL, true, 0}));
    ASSERT_EQ(series.bars.size(), 1);
    BarRecord expectedBar = section.series.front().bars.front();
    expectedBar.fillState = 0; // never stored
    EXPECT_EQ(series.bars.front(), expectedBar);
    EXPECT_EQ(series.bars.front().stamp, 0x0102030405060708LL);
}

// Versions one and two store only two stamp words before the names, with no period, count or
// header word, and bars of five floats with no stamp.
TEST_F(VersionedFileFixture, VersionsOneAndTwoReadTheDefaultPeriodAndFloatBarsWithoutStamps)
{
    for (uint32_t format : {1u, 2u}) {
        const QByteArray bytes = be32(format) + be32(4000000000u) + be32(12)                        // stamps
                                 + be32(0) + be32(0)                                              // names, labels
                                 + be32(1) + be32(0xFFFFFFFFu) + be32(0)                          // one series, no entries
                                 + be32(1) + be32(0) + beFloat(1.5f) + beFloat(2.0f) + beFloat(-3.25f)
                                 + beFloat(0.0f) + beFloat(100.0f) + text("bar") + be32(6);
        ASSERT_TRUE(writeBytes(path, bytes));
        // These starting values differ from every expected one, so the check shows that the reader
        // overwrites each header field.
        VersionHeader header {1, 2, 'D', 99, 5};
        NameSection names;
        SeriesSection section;
        ASSERT_TRUE(ReadVersionedFile(path, header, names, section)) << format;
        // Without those fields the reader sets period 'I', count 10 and word 0; the stamp
        // 4000000000, above 2^31, reads back positive, and the key word 0xFFFFFFFF reads
        // 4294967295.
        EXPECT_EQ(header, (VersionHeader {4000000000LL, 12, 'I', 10, 0})) << format;
        EXPECT_EQ(header.periodLetter, 73);
        ASSERT_EQ(section.series.size(), 1);
        EXPECT_EQ(section.series.front().key, 4294967295LL);
        ASSERT_EQ(section.series.front().bars.size(), 1);
        // The float values widen exactly because 1.5, 2.0, -3.25, 0.0 and 100.0 are all exact
        // floats; stamp and fill state read 0.
        EXPECT_EQ(section.series.front().bars.front(), (BarRecord {"bar", 6, 0, 1.5, 2.0, -3.25, 0.0, 100.0, 0}))
            << format;
    }
}

// Version three has the version-four header (period letter, count, word) but still stores bar
// values as floats.
TEST_F(VersionedFileFixture, VersionThreeReadsItsHeaderAndWidensFloatValues)
{
    // be32(-5) writes 0xFFFFFFFB, and the header word reads back signed as -5.
    const QByteArray bytes = be32(3) + be32(1) + be32(2) + QByteArray("W") + be32(4) + be32(-5)
                             + be32(1) + text("n") + be32(0)
                             + be32(1) + be32(8) + be32(0)
                             + be32(1) + be32(0) + beFloat(1.1f) + beFloat(0) + beFloat(0) + beFloat(0) + beFloat(0)
                             + nullText() + be32(1);
    ASSERT_TRUE(writeBytes(path, bytes));
    VersionHeader header;
    NameSection names;
    SeriesSection section;
    ASSERT_TRUE(ReadVersionedFile(path, header, names, section));
    EXPECT_EQ(header, (VersionHeader {1, 2, 'W', 4, -5}));
    EXPECT_EQ(names.names, QList<QString> {"n"});
    ASSERT_EQ(section.series.size(), 1);
    ASSERT_EQ(section.series.front().bars.size(), 1);
    const double value = section.series.front().bars.front().value1;
    // 1.1 has no exact float, so the widened value is the nearest float, which differs from the
    // double 1.1.
    EXPECT_EQ(value, static_cast<double>(1.1f)); // the nearest float, widened
    EXPECT_NE(value, 1.1);
    EXPECT_TRUE(section.series.front().bars.front().name.isNull());
}

// Versions 0 and 5 make the read return false and leave every output as it was.
TEST_F(VersionedFileFixture, UnknownVersionsChangeNothingAndListsAreAppended)
{
    VersionHeader sampleHeader;
    NameSection sampleNames;
    SeriesSection sampleSection;
    fillSample(sampleHeader, sampleNames, sampleSection);
    for (uint32_t format : {0u, 5u}) {
        // Only the version word changes; the rest is the body of the golden file.
        ASSERT_TRUE(writeBytes(path, be32(format) + kGoldenVersionFour.mid(4)));
        VersionHeader header = sampleHeader;
        NameSection names = sampleNames;
        SeriesSection section = sampleSection;
        EXPECT_FALSE(ReadVersionedFile(path, header, names, section)) << format;
        EXPECT_EQ(header, sampleHeader);
        EXPECT_EQ(names.names, sampleNames.names);
        EXPECT_EQ(names.labels, sampleNames.labels);
        EXPECT_EQ(section.series.size(), 1);
    }
    EXPECT_FALSE(ReadVersionedFile(folder.filePath("missing.bin"), sampleHeader, sampleNames, sampleSection));

    // A known version appends to what the lists hold.
    ASSERT_TRUE(writeBytes(path, kGoldenVersionFour));
    // The lists already hold the sample's one name, one label and one series, so the read leaves
    // two of each.
    NameSection names = sampleNames;
    SeriesSection section = sampleSection;
    VersionHeader header;
    ASSERT_TRUE(ReadVersionedFile(path, header, names, section));
    EXPECT_EQ(names.names, (QList<QString> {"ab", "ab"}));
    EXPECT_EQ(names.labels.size(), 2);
    EXPECT_EQ(section.series.size(), 2);
}

// Counts too large for the remaining bytes throw std::length_error; the header and names already
// read stay, and no partial series is appended.
TEST_F(VersionedFileFixture, DamagedCountsEndWithALengthErrorAndKeepWhatWasRead)
{
    // A valid version-four start: period 'D', one name "kept" and zero labels, so the cases fail
    // in the series part unless they damage the names count.
    const QByteArray head = be32(4) + be32(1) + be32(2) + QByteArray("D") + be32(1) + be32(0)
                            + be32(1) + text("kept") + be32(0);
    const struct {
        const char* name;
        QByteArray bytes;
        int names;
    } cases[] = {
        {"series count 0x7FFFFFFF", head + be32(0x7FFFFFFF) + be32(1), 1},
        {"series count -1", head + be32(0xFFFFFFFFu), 1},
        {"names count 0x7FFFFFFF", be32(4) + be32(1) + be32(2) + QByteArray("D") + be32(1) + be32(0) + be32(0x7FFFFFFF), 0},
        {"bar count beyond the file", head + be32(1) + be32(0) + be32(0) + be32(100000), 1},
        // 8,000 bytes hold 2,000 words but not 2,000 bars of 56 bytes.
        {"bar count beyond what the bytes hold as bars", head + be32(1) + be32(0) + be32(0) + be32(2000)
                                                         + QByteArray(8000, '\0'), 1},
    };
    // A bar with an empty name takes 56 bytes (8-byte stamp, five 8-byte doubles, 4-byte text
    // length, 4-byte word), so 2,000 bars need 112,000 bytes.
    for (const auto& c : cases) {
        ASSERT_TRUE(writeBytes(path, c.bytes));
        VersionHeader header;
        NameSection names;
        SeriesSection section;
        EXPECT_THROW(ReadVersionedFile(path, header, names, section), std::length_error) << c.name;
        EXPECT_EQ(names.names.size(), c.names) << c.name;
        EXPECT_TRUE(section.series.isEmpty()) << c.name;
        EXPECT_EQ(header.periodLetter, 'D') << c.name;
    }
}

// Counts small enough for the file's size but past its end read as zeros and empty texts instead
// of failing.
TEST_F(VersionedFileFixture, FileShorterThanASmallCountReadsZerosAndEmptyTexts)
{
    // Three names announced, one present; two series announced, none present.
    ASSERT_TRUE(writeBytes(path, be32(4) + be32(1) + be32(2) + QByteArray("M") + be32(1) + be32(0) + be32(3)
                                     + text("a")));
    VersionHeader header;
    NameSection names;
    SeriesSection section;
    ASSERT_TRUE(ReadVersionedFile(path, header, names, section));
    // The two missing names read as empty texts, and the missing label and series counts read as
    // zero.
    EXPECT_EQ(names.names, (QList<QString> {"a", "", ""}));
    EXPECT_TRUE(names.labels.isEmpty());
    EXPECT_TRUE(section.series.isEmpty());

    ASSERT_TRUE(writeBytes(path, be32(4) + be32(1) + be32(2) + QByteArray("M") + be32(1) + be32(0) + be32(0)
                                     + be32(0) + be32(2) + be32(7)));
    // Every word after key 7 lies past the end, so the first series has no entries or bars and the
    // second has key 0 and is empty.
    ASSERT_TRUE(ReadVersionedFile(path, header, names, section));
    ASSERT_EQ(section.series.size(), 2);
    EXPECT_EQ(section.series[0].key, 7);
    EXPECT_EQ(section.series[1].key, 0);
    EXPECT_TRUE(IsSeriesEmpty(section.series[1]));
}

TEST_F(VersionedFileFixture, WriteThatCannotOpenItsFileReturnsFalse)
{
    VersionHeader header;
    NameSection names;
    SeriesSection section;
    // The parent folders do not exist, and the failed write must not create them.
    EXPECT_FALSE(WriteVersionedFile(folder.filePath("no/such/folder/records.bin"), header, names, section));
    EXPECT_FALSE(QFile::exists(folder.filePath("no")));
}

// Each advance moves fillState through 0, 1, 3, 7 and 15, where it stays; CurrentBarValue gives
// value1 to value4 along the way and stays at value4, and IsBarComplete turns true at 15.
TEST(VersionedRecordsTest, FillStateAndSeriesHelpers)
{
    BarRecord bar {"b", 0, 0, 1.0, 2.0, 3.0, 4.0, 5.0, 0};
    const struct {
        int advances;
        double current;
        bool complete;
    } steps[] = {{0, 1.0, false}, {1, 2.0, false}, {2, 3.0, false}, {3, 4.0, false}, {4, 4.0, true}, {5, 4.0, true}};
    for (const auto& step : steps) {
        BarRecord b = bar;
        for (int i = 0; i < step.advances; ++i)
            AdvanceFillState(b);
        EXPECT_EQ(CurrentBarValue(b), step.current) << step.advances;
        EXPECT_EQ(IsBarComplete(b), step.complete) << step.advances;
        // (1 << min(n, 4)) - 1 gives 0, 1, 3, 7, 15, 15 for n from 0 to 5.
        EXPECT_EQ(b.fillState, (1 << std::min(step.advances, 4)) - 1) << step.advances;
    }
    BarRecord odd = bar;
    // State 2 is off that path: an advance leaves it at 2, and the current value reads 4.0.
    odd.fillState = 2;
    AdvanceFillState(odd);
    EXPECT_EQ(odd.fillState, 2);
    EXPECT_EQ(CurrentBarValue(odd), 4.0);

    Series low, high;
    low.key = -1;
    high.key = 1;
    // Keys compare as signed numbers, so -1 sorts before 1.
    EXPECT_TRUE(SeriesKeyLess(low, high));
    EXPECT_FALSE(SeriesKeyLess(high, low));
    // A series with no entries and no bars is empty; one entry makes it non-empty.
    EXPECT_TRUE(IsSeriesEmpty(low));
    low.entries.append(EntryRecord {});
    EXPECT_FALSE(IsSeriesEmpty(low));
}
