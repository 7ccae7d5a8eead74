/*
 * Tests FileProcess's instruments.dat format: a big-endian QDataStream that starts with a version
 * word (0 is the only one read) and a header number, followed by counted lists of instruments,
 * assets and groups. ReadFile fills four shared records, or throws InstrumetsDatException or
 * CurrentVersion::VersionError. UpdateFile merges the given lists with those already stored,
 * according to the header number, and returns false when it cannot write. Damaged or short files
 * are read as far as they go, without throwing. The last tests build the same records from XML
 * elements and pick description texts by language.
 */
#include "tamveld/dealing/DomSettingsElement.h"
#include "tamveld/dealing/InstrumentFile.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FileProcess;
using testfiles::be32;

namespace {

// The four records ReadFile fills. Each starts non-null, because a null record makes ReadFile
// throw.
struct Records {
    std::shared_ptr<Header> header = std::make_shared<Header>();
    std::shared_ptr<InstrumentList> instruments = std::make_shared<InstrumentList>();
    std::shared_ptr<AssetList> assets = std::make_shared<AssetList>();
    std::shared_ptr<GroupList> groups = std::make_shared<GroupList>();

    // Any exception from ReadFile passes through to the test.
    void read(const QString& path) { ReadFile(path, header, instruments, assets, groups); }
};

// A minimal instrument with a few non-default values, used to tell stored items from new ones.
InstrItem instrument(const QString& code, int id)
{
    InstrItem item;
    item.ValCode = code;
    item.Id = id;
    item.Divider = 10000;
    item.IsReverse = true;
    item.Commiss = 0.5;
    return item;
}

AssetItem asset(const QString& id)
{
    AssetItem item;
    item.Id = id;
    // A two-byte icon and one description with LangId 2, so both survive a round trip.
    item.Icon = QByteArray("\x01\x02", 2);
    item.Descriptions.Items.append(DescriptionItem(2, id + "-de"));
    return item;
}

GroupItem group(const QString& id)
{
    GroupItem item;
    item.Id = id;
    // One description with LangId 7; the layout test checks these exact bytes.
    item.Descriptions.Items.append(DescriptionItem(7, id + "-en"));
    return item;
}

// The bytes of a stream written with the file's settings.
template <typename Fn>
QByteArray streamBytes(Fn write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    // Doubles are written as 8 bytes, so one item's bytes can be spliced after a hand-built
    // header.
    s.setVersion(QDataStream::Qt_4_6);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    write(s);
    return bytes;
}

class InstrumentFileTest : public ::testing::Test {
protected:
    // Each test gets its own empty folder; path() names a file that exists only once a test writes
    // it.
    QTemporaryDir dir;
    QString path() const { return dir.filePath("instruments.dat"); }
};

} // namespace

TEST_F(InstrumentFileTest, MissingFileRaisesFileNotFoundAndProbeGivesMinusOne)
{
    Records r;
    r.header->Number = 42;
    try {
        r.read(path());
        FAIL() << "no exception";
    } catch (const InstrumetsDatException& e) {
        EXPECT_STREQ("File not found", e.what());
    }
    // A missing file leaves the records untouched, and the probe returns -1 instead of throwing.
    EXPECT_EQ(42, r.header->Number);
    EXPECT_EQ(-1, ReadHeaderNumber(path()));
}

TEST_F(InstrumentFileTest, UnknownVersionRaisesAndLeavesRecords)
{
    ASSERT_TRUE(testfiles::writeBytes(path(), be32(1) + be32(9) + be32(0) + be32(0) + be32(0)));
    Records r;
    r.instruments->Items.append(instrument("KEEP", 3));
    EXPECT_THROW(r.read(path()), CurrentVersion::VersionError);
    // An unknown version sets the header number to -1 but keeps the lists; the probe throws too,
    // unlike with a missing file.
    EXPECT_EQ(-1, r.header->Number);
    ASSERT_EQ(1, r.instruments->Items.size());
    EXPECT_EQ("KEEP", r.instruments->Items[0].ValCode);
    EXPECT_THROW(ReadHeaderNumber(path()), CurrentVersion::VersionError);
}

TEST_F(InstrumentFileTest, EmptyFileReadsAsVersionZeroAndEmptyLists)
{
    ASSERT_TRUE(testfiles::writeBytes(path(), QByteArray()));
    Records r;
    r.instruments->Items.append(instrument("OLD", 1));
    // Zero bytes read as version 0, header 0 and three empty lists, so earlier items are cleared.
    r.read(path());
    EXPECT_EQ(0, r.header->Number);
    EXPECT_TRUE(r.instruments->Items.isEmpty());
    EXPECT_TRUE(r.assets->Items.isEmpty());
    EXPECT_TRUE(r.groups->Items.isEmpty());
}

TEST_F(InstrumentFileTest, RecordsRoundTripKeepingNullEmptyAndDefaults)
{
    InstrItem fresh;
    InstrItem texts = instrument("EUR", 1);
    texts.CrossValCode = QString();
    texts.Units = QString("");
    texts.PipsPrice = 0.1;
    texts.IsDayOff = 1;
    auto instruments = std::make_shared<InstrumentList>();
    instruments->Items = {fresh, texts};
    auto assets = std::make_shared<AssetList>();
    assets->Items = {asset("A1")};
    auto groups = std::make_shared<GroupList>();
    groups->Items = {group("G1")};
    ASSERT_TRUE(UpdateFile(path(), std::make_shared<Header>(3), instruments, assets, groups));

    Records r;
    r.read(path());
    EXPECT_EQ(3, r.header->Number);
    ASSERT_EQ(2, r.instruments->Items.size());
    const InstrItem& a = r.instruments->Items[0];
    // A default-built item reads back with group "FX Majors" and a null code.
    EXPECT_EQ("FX Majors", a.GroupId);
    EXPECT_EQ(0, a.Id);
    EXPECT_EQ(0, a.Divider);
    EXPECT_EQ(0.0, a.Commiss);
    EXPECT_FALSE(a.IsReverse);
    EXPECT_TRUE(a.ValCode.isNull());
    const InstrItem& b = r.instruments->Items[1];
    EXPECT_EQ("EUR", b.ValCode);
    // A null string and an empty string stay distinct through the file, as QDataStream writes them
    // differently.
    EXPECT_TRUE(b.CrossValCode.isNull());
    EXPECT_TRUE(b.Units.isEmpty());
    EXPECT_FALSE(b.Units.isNull());
    EXPECT_TRUE(b.IsReverse);
    EXPECT_EQ(0.5, b.Commiss);
    EXPECT_EQ(0.1, b.PipsPrice);
    EXPECT_EQ(1, b.IsDayOff);
    ASSERT_EQ(1, r.assets->Items.size());
    EXPECT_EQ(QByteArray("\x01\x02", 2), r.assets->Items[0].Icon);
    EXPECT_EQ("A1-de", r.assets->Items[0].Descriptions.Items.value(0).Alias);
    ASSERT_EQ(1, r.groups->Items.size());
    EXPECT_EQ(7, r.groups->Items[0].Descriptions.Items.value(0).LangId);
}

TEST_F(InstrumentFileTest, ShortListsEndAtTheEndOfTheFile)
{
    const QByteArray one = streamBytes([](QDataStream& s) { instrument("EUR", 1).Write(s); });
    // Version 0 and header 1; each case then gives a count and the items.
    const QByteArray head = be32(0) + be32(1);
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype items;
    } cases[] = {
        {"two complete items", head + be32(5) + one + one, 2},
        {"cut inside the third item", head + be32(5) + one + one + one.left(20), 3},
        {"count beyond 2^31 reads to the end", head + be32(0xFFFFFFF0u) + one, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testfiles::writeBytes(path(), c.bytes));
        Records r;
        r.read(path());
        ASSERT_EQ(c.items, r.instruments->Items.size());
        EXPECT_EQ("EUR", r.instruments->Items[0].ValCode);
        EXPECT_TRUE(r.assets->Items.isEmpty());
        if (c.items == 3) {
            const InstrItem& cut = r.instruments->Items[2];
            EXPECT_EQ("EUR", cut.ValCode);   // the first 20 bytes hold the code
            EXPECT_EQ(0, cut.Id);            // everything after reads as zero or empty
            EXPECT_TRUE(cut.GroupId.isEmpty());
            // Fields cut off read as empty strings rather than null, and not as the "FX Majors"
            // default.
            EXPECT_FALSE(cut.GroupId.isNull());
        }
    }
}

TEST_F(InstrumentFileTest, UpdateOfMissingFileWritesExactBytes)
{
    ASSERT_TRUE(UpdateFile(path(), std::make_shared<Header>(5), nullptr, nullptr, nullptr));
    // Twenty bytes: version 0, header 5 and three zero counts, since every list is null.
    EXPECT_EQ(QByteArray::fromHex("00000000" "00000005" "00000000" "00000000" "00000000"),
              testfiles::readBytes(path()));
}

TEST_F(InstrumentFileTest, UpdateWritesTheDocumentedLayout)
{
    auto groups = std::make_shared<GroupList>();
    groups->Items = {group("G")};
    auto assets = std::make_shared<AssetList>();
    AssetItem a;
    a.Id = "A";
    assets->Items = {a};
    ASSERT_TRUE(UpdateFile(path(), std::make_shared<Header>(2), nullptr, assets, groups));
    // A null instrument list is written as count 0. Each asset is its id text, its icon bytes
    // (0xFFFFFFFF marks a null icon) and its description count. Each group is its id text, its
    // description count, and each description's LangId and alias.
    const QByteArray expected = be32(0) + be32(2)
        + be32(0)                                                          // no instruments
        + be32(1) + testfiles::text("A") + be32(0xFFFFFFFFu) + be32(0)     // asset: id, null icon, no descriptions
        + be32(1) + testfiles::text("G") + be32(1) + be32(7) + testfiles::text("G-en");
    EXPECT_EQ(expected.toHex(), testfiles::readBytes(path()).toHex());
}

TEST_F(InstrumentFileTest, UpdateKeepsStoredPartsByTheHeaderRule)
{
    auto storedInstruments = std::make_shared<InstrumentList>();
    storedInstruments->Items = {instrument("OLD", 1)};
    auto storedAssets = std::make_shared<AssetList>();
    storedAssets->Items = {asset("stored")};
    auto storedGroups = std::make_shared<GroupList>();
    storedGroups->Items = {group("stored")};

    auto givenInstruments = std::make_shared<InstrumentList>();
    givenInstruments->Items = {instrument("NEW", 2)};
    auto givenAssets = std::make_shared<AssetList>();
    givenAssets->Items = {asset("given")};
    auto givenGroups = std::make_shared<GroupList>();
    givenGroups->Items = {group("given")};

    struct Case {
        const char* name;
        int header;
        bool giveInstruments;
        const char* instrument;
        const char* assetAndGroup;
    } cases[] = {
        {"same header keeps stored assets and groups", 4, true, "NEW", "stored"},
        {"new header takes given assets and groups", 5, true, "NEW", "given"},
        {"null instruments keep the stored ones", 5, false, "OLD", "given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stored file with header 4.
        ASSERT_TRUE(UpdateFile(path(), std::make_shared<Header>(4), storedInstruments, storedAssets, storedGroups));
        // With the same header, the given assets and groups are ignored; a new header takes them.
        // Given instruments always replace the stored ones, and null instruments keep them.
        ASSERT_TRUE(UpdateFile(path(), std::make_shared<Header>(c.header), c.giveInstruments ? givenInstruments : nullptr,
                               givenAssets, givenGroups));
        Records r;
        r.read(path());
        EXPECT_EQ(c.header, r.header->Number);
        ASSERT_EQ(1, r.instruments->Items.size());
        EXPECT_EQ(c.instrument, r.instruments->Items[0].ValCode);
        // value(0) turns an empty list into an empty Id, so a missing item fails the comparison
        // instead of crashing.
        EXPECT_EQ(c.assetAndGroup, r.assets->Items.value(0).Id);
        EXPECT_EQ(c.assetAndGroup, r.groups->Items.value(0).Id);
    }
}

TEST_F(InstrumentFileTest, UpdateLeavesFileOfAnotherVersionAndFailedWritesAlone)
{
    const QByteArray foreign = be32(7) + be32(1) + QByteArray("newer format");
    ASSERT_TRUE(testfiles::writeBytes(path(), foreign));
    EXPECT_THROW(UpdateFile(path(), std::make_shared<Header>(1), nullptr, nullptr, nullptr),
                 CurrentVersion::VersionError);
    // A file of another version raises before anything is written, and its bytes stay as they
    // were.
    EXPECT_EQ(foreign, testfiles::readBytes(path()));

    const QString unwritable = dir.filePath("missing-folder/instruments.dat");
    // A folder that does not exist makes UpdateFile return false without creating the file; a null
    // header returns false as well.
    EXPECT_FALSE(UpdateFile(unwritable, std::make_shared<Header>(1), nullptr, nullptr, nullptr));
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_FALSE(UpdateFile(path(), nullptr, nullptr, nullptr, nullptr));
}

TEST_F(InstrumentFileTest, ReadFileRejectsNullRecords)
{
    ASSERT_TRUE(UpdateFile(path(), std::make_shared<Header>(1), nullptr, nullptr, nullptr));
    // Only the header is null here, and that alone is enough to throw.
    EXPECT_THROW(ReadFile(path(), nullptr, std::make_shared<InstrumentList>(), std::make_shared<AssetList>(),
                          std::make_shared<GroupList>()),
                 InstrumetsDatException);
}

TEST(InstrumentXml, RecordsFromElements)
{
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral(
        "<Root>"
        "<Other/>"
        "<InstrItem ValCode='EUR' Id='1' Divider='10000' IsReverse='true' MinLimitPL='1.5'/>"
        "<InstrItem ValCode='XAUUSD' GroupId='Metals' Commiss='0.65'/>"
        "<Next ValCode='CHF'/>"
        "<AssetItem Id='USD' Icon='ab'>"
        "  <DescriptionList><DescriptionItem LangId='2' Alias='Dollar'/></DescriptionList>"
        "  <DescriptionList><DescriptionItem LangId='7' Alias='US Dollar'/><Any LangId='9' Alias='x'/></DescriptionList>"
        "</AssetItem>"
        "</Root>")));
    const Tamveld::DomSettingsElement root(doc.documentElement());

    const InstrumentList list(root);
    // Reading starts at the first InstrItem and takes every following sibling element, whatever
    // its name, so the elements Next and AssetItem count as items; the earlier Other does not.
    ASSERT_EQ(4, list.Items.size()); // the first InstrItem and every element after it
    EXPECT_EQ("EUR", list.Items[0].ValCode);
    EXPECT_EQ(10000, list.Items[0].Divider);
    EXPECT_TRUE(list.Items[0].IsReverse);
    EXPECT_EQ(1.5, list.Items[0].MinLimitPL);
    // Missing attributes take the defaults: group "FX Majors" and commission 0.
    EXPECT_EQ("FX Majors", list.Items[0].GroupId);
    EXPECT_EQ(0.0, list.Items[0].Commiss);
    EXPECT_EQ("Metals", list.Items[1].GroupId);
    EXPECT_EQ(0.65, list.Items[1].Commiss);
    EXPECT_EQ("CHF", list.Items[2].ValCode);
    EXPECT_TRUE(list.Items[3].ValCode.isNull());

    const AssetList assets(root);
    ASSERT_EQ(1, assets.Items.size());
    EXPECT_EQ("USD", assets.Items[0].Id);
    // The Icon attribute becomes the raw bytes of its text, "ab", not a decoding of it.
    EXPECT_EQ(QByteArray("ab"), assets.Items[0].Icon);
    // The last description list of the item decides.
    ASSERT_EQ(2, assets.Items[0].Descriptions.Items.size());
    EXPECT_EQ("US Dollar", assets.Items[0].Descriptions.Items[0].Alias);
    // Within that last list, every child element counts, including the one named Any.
    EXPECT_EQ(9, assets.Items[0].Descriptions.Items[1].LangId);

    // With no GroupItem element, the group list is empty.
    EXPECT_TRUE(GroupList(root).Items.isEmpty());
}

TEST(InstrumentXml, DescriptionTextPicksLanguageFirstOrFallback)
{
    DescriptionList list;
    list.Items = {DescriptionItem(2, "two"), DescriptionItem(7, "seven")};
    // An exact LangId wins; otherwise the first item is used, and an empty list gives the
    // fallback.
    EXPECT_EQ("seven", DescriptionText(list, 7, "fb"));
    EXPECT_EQ("two", DescriptionText(list, 5, "fb"));
    EXPECT_EQ("fb", DescriptionText(DescriptionList(), 7, "fb"));
}

TEST_F(InstrumentFileTest, DamagedLengthsReadWithoutHugeAllocations)
{
    const QByteArray head = be32(0) + be32(1);
    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype instruments;
        qsizetype assets;
    } cases[] = {
        {"text longer than the file", head + be32(1) + be32(0x7FFFFFFEu) + QByteArray(6, 'a'), 1, 0},
        {"odd text length", head + be32(1) + be32(3) + QByteArray(40, 'b'), 1, 0},
        {"icon longer than the file",
         head + be32(0) + be32(1) + testfiles::text("A") + be32(0xFFFFFFF0u) + QByteArray(3, 'c'), 0, 1},
        {"item count in the last word", head + be32(4000000000u), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testfiles::writeBytes(path(), c.bytes));
        Records r;
        EXPECT_NO_THROW(r.read(path()));
        EXPECT_EQ(c.instruments, r.instruments->Items.size());
        EXPECT_EQ(c.assets, r.assets->Items.size());
        if (c.assets) {
            // An icon whose length runs past the file reads back empty.
            EXPECT_TRUE(r.assets->Items[0].Icon.isEmpty());
        }
    }
}
