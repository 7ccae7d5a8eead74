/*
 * Tests ReadServerAddressFile, GameDataFileVersion and ServerAddress on files in a temporary
 * folder. A record is checked by raw byte offset through portAt and textAt. The file the reader
 * leaves behind is reopened with Common::CSettingsIO and walked with Element. Each test therefore
 * covers both the filled record and what was written back: defaults for missing files and
 * sections, values kept from existing ones, texts cut to their fields, and damaged files left
 * untouched.
 */
#include "terminal/folders/ServerAddressFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// Reads an int32_t at a byte offset through memcpy, because several offsets such as 5395 are not
// multiples of 4.
int32_t portAt(const ServerAddressRecord& record, size_t offset)
{
    int32_t port = 0;
    std::memcpy(&port, reinterpret_cast<const char*>(&record) + offset, sizeof(port));
    return port;
}

// Decodes local 8-bit text at a byte offset, stopping at the first zero byte or after width bytes,
// so a full field without a terminator still reads.
QString textAt(const ServerAddressRecord& record, size_t offset, size_t width)
{
    const char* field = reinterpret_cast<const char*>(&record) + offset;
    return QString::fromLocal8Bit(field, qsizetype(strnlen(field, width)));
}

class ServerAddressFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Fails the test unless the reader reports success, yet still returns the record so the later
    // checks run.
    std::unique_ptr<ServerAddressRecord> Read(const QString& file, const QString& section)
    {
        auto record = std::make_unique<ServerAddressRecord>();
        EXPECT_TRUE(ReadServerAddressFile(dir.path() + "/" + file, record.get(), section));
        return record;
    }

    // Walks the child names down from the document root without creating missing elements.
    Common::CSettings Element(Common::CSettingsIO& document, const QStringList& path)
    {
        Common::CSettings element = document;
        for (const QString& name : path)
            element = element.GetChild(name, false, Common::CSettings::DoNotCreate);
        return element;
    }

    QTemporaryDir dir;
};

TEST_F(ServerAddressFileTest, MissingFileIsCreatedWithEveryDefault)
{
    // Section names are passed with a space; the written file shows Address_VaZ1, and Element
    // finds it again by the spaced name.
    const auto record = Read("gm.cfg", "Address VaZ1");
    const ServerAddressDefaults& d = ServerAddressDefaults::Instance();
    // Each server has two port and text pairs at their own offsets. Real-time and history default
    // to port 2020, news to 2000 and dealing to 1048, each with its default address from
    // ServerAddressDefaults.
    const struct {
        size_t portOffset;
        size_t textOffset;
        size_t width;
        int32_t port;
        QString address;
    } fields[] = {
        {0, 20, 1024, 2020, d.realTimeAddress}, {4, 1044, 1024, 2020, d.realTimeAddress},
        {8, 2068, 1024, 2020, d.historyAddress}, {12, 3092, 1024, 2020, d.historyAddress},
        {5395, 5140, 255, 2000, d.newsAddress}, {5654, 5399, 255, 2000, d.newsAddress},
        {5913, 5658, 255, 1048, d.dealingAddress}, {6172, 5917, 255, 1048, d.dealingAddress},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(portAt(*record, f.portOffset), f.port) << f.portOffset;
        EXPECT_EQ(textAt(*record, f.textOffset, f.width), f.address) << f.textOffset;
    }
    EXPECT_EQ(utf16Text(record->gameDataFile, 1030), "GMData.rgm");

    const QByteArray text = readTestFile(dir.path() + "/gm.cfg");
    EXPECT_TRUE(text.contains("Address_VaZ1")) << text.toStdString();
    EXPECT_TRUE(text.contains("News_Server")) << text.toStdString();
    Common::CSettingsIO document(Common::CSettings::DoNotCreate);
    ASSERT_TRUE(document.Open(dir.path() + "/gm.cfg"));
    EXPECT_EQ(Element(document, {"Address VaZ1", "RealTime", "First"}).GetValue<int>("Port", 0), 2020);
    EXPECT_EQ(Element(document, {"MFReal", "First"}).GetValue<int>("Port", 0), 1048);
    EXPECT_EQ(Element(document, {"GMFile"}).GetValue<QString>("FileName"), "GMData.rgm");
}

TEST_F(ServerAddressFileTest, MissingSectionIsAddedAndExistingValuesKept)
{
    writeTestFile(dir.path() + "/transport.cfg",
                  "<File><Address_VaZ1><RealTime><First Address=\"rt.broker\" Port=\"7001\"/></RealTime></Address_VaZ1>"
                  "<MFReal><First Address=\"deal.broker\" Port=\"9000\"/></MFReal>"
                  "<News_Server><First Address=\"news.broker\" Port=\"9100\"/></News_Server></File>");
    // The file lacks this section, so its real-time and history entries take defaults. MFReal and
    // News_Server sit outside the section and come from the file.
    const auto record = Read("transport.cfg", "Competition VaZ1");
    EXPECT_EQ(textAt(*record, 20, 1024), ServerAddressDefaults::Instance().realTimeAddress);
    EXPECT_EQ(portAt(*record, 0), 2020);
    EXPECT_EQ(portAt(*record, 8), 2020);
    EXPECT_EQ(textAt(*record, 5658, 255), "deal.broker");
    EXPECT_EQ(portAt(*record, 5913), 9000);
    EXPECT_EQ(textAt(*record, 5140, 255), "news.broker");

    Common::CSettingsIO document(Common::CSettings::DoNotCreate);
    ASSERT_TRUE(document.Open(dir.path() + "/transport.cfg"));
    // The missing section was written with its defaults, and the section already present kept its
    // port 7001.
    EXPECT_EQ(Element(document, {"Competition VaZ1", "History", "First"}).GetValue<int>("Port", 0), 2020);
    EXPECT_EQ(Element(document, {"Address VaZ1", "RealTime", "First"}).GetValue<int>("Port", 0), 7001);

    // A second read of the same file finds the existing section's values unchanged.
    const auto broker = Read("transport.cfg", "Address VaZ1");
    EXPECT_EQ(textAt(*broker, 20, 1024), "rt.broker");
    EXPECT_EQ(portAt(*broker, 4), 7001);
}

TEST_F(ServerAddressFileTest, GameDataFileNameIsKeptOrAdded)
{
    writeTestFile(dir.path() + "/gm.cfg", "<File><GMFile FileName=\"Season2.rgm\"/></File>");
    EXPECT_EQ(utf16Text(Read("gm.cfg", "Address VaZ1")->gameDataFile, 1030), "Season2.rgm");

    // Without a GMFile element the default name is filled in and written back, while the dealing
    // port 1234 is still read.
    writeTestFile(dir.path() + "/gm.cfg", "<File><MFReal><First Address=\"127.0.0.1\" Port=\"1234\"/></MFReal></File>");
    const auto record = Read("gm.cfg", "Address VaZ1");
    EXPECT_EQ(utf16Text(record->gameDataFile, 1030), "GMData.rgm");
    EXPECT_EQ(portAt(*record, 5913), 1234);
    EXPECT_TRUE(readTestFile(dir.path() + "/gm.cfg").contains("GMData.rgm"));
}

TEST_F(ServerAddressFileTest, IniFormFileIsConvertedAndItsFileNameLineNotTaken)
{
    // An INI-form file is rewritten as XML, so it now starts with <. Its FileName line is not
    // carried over, so the default name is used.
    writeTestFile(dir.path() + "/gm.cfg", "[GMFile]\nFileName=Other.rgm\n");
    const auto record = Read("gm.cfg", "Address VaZ1");
    EXPECT_EQ(utf16Text(record->gameDataFile, 1030), "GMData.rgm");
    EXPECT_TRUE(readTestFile(dir.path() + "/gm.cfg").startsWith("<"));
}

TEST_F(ServerAddressFileTest, LongTextsAreCutToTheirFields)
{
    // 400 characters into a 255-byte field keep 254 plus the terminator, and 1500 UTF-16 units
    // into 1030 keep 1029.
    const QByteArray longName(400, 'n');
    writeTestFile(dir.path() + "/gm.cfg", "<File><News_Server><First Address=\"" + longName + "\" Port=\"1\"/></News_Server>"
                                          "<GMFile FileName=\"" + QByteArray(1500, 'g') + "\"/></File>");
    const auto record = Read("gm.cfg", "Address VaZ1");
    EXPECT_EQ(textAt(*record, 5140, 255), QString(254, QLatin1Char('n')));
    EXPECT_EQ(portAt(*record, 5395), 1);
    EXPECT_EQ(utf16Text(record->gameDataFile, 1030).size(), 1029);
}

TEST_F(ServerAddressFileTest, DamagedFileReadsAsDefaultsAndIsLeftAsItWas)
{
    // Unterminated XML: every value reads as its default, Read still reports success, and the
    // file's bytes are left as they were.
    const QByteArray damaged = "<File><MFReal><First Port=\"4321\"";
    writeTestFile(dir.path() + "/gm.cfg", damaged);
    const auto record = Read("gm.cfg", "Address VaZ1");
    EXPECT_EQ(portAt(*record, 5913), 1048);
    EXPECT_EQ(utf16Text(record->gameDataFile, 1030), "GMData.rgm");
    EXPECT_EQ(readTestFile(dir.path() + "/gm.cfg"), damaged);
}

TEST_F(ServerAddressFileTest, GameDataFileVersion)
{
    // -1 when gm.cfg is missing. With gm.cfg present but no data file it is -1 as well, and that
    // call writes the default name into gm.cfg.
    EXPECT_EQ(GameDataFileVersion(dir.path()), -1); // no gm.cfg
    writeTestFile(dir.path() + "/gm.cfg", "<File/>");
    EXPECT_EQ(GameDataFileVersion(dir.path()), -1); // no data file
    EXPECT_TRUE(readTestFile(dir.path() + "/gm.cfg").contains("GMData.rgm"));
    // The version is the first four bytes read big-endian as a signed number: 00 00 00 07 gives 7,
    // ff ff ff fe gives -2, and a two-byte file gives 0.
    const struct {
        QByteArray head;
        int version;
    } cases[] = {
        {QByteArray("\x00\x00\x00\x07rest", 8), 7}, {QByteArray("\x00\x01", 2), 0},
        {QByteArray("\xff\xff\xff\xfe", 4), -2}, {QByteArray("\x01\x02\x03\x04", 4), 0x01020304},
    };
    for (const auto& c : cases) {
        writeTestFile(dir.path() + "/GMData.rgm", c.head);
        EXPECT_EQ(GameDataFileVersion(dir.path()), c.version) << c.head.toHex().toStdString();
    }
    // A file name leading out of the folder with ../ gives -1.
    writeTestFile(dir.path() + "/gm.cfg", "<File><GMFile FileName=\"../GMData.rgm\"/></File>");
    EXPECT_EQ(GameDataFileVersion(dir.path()), -1);
}

TEST(ServerAddress, ValidityAndHostRecord)
{
    Common::CSettingsIO document(Common::CSettings::CreateMissing);
    // S is a complete server entry, while Z has an empty address and port 0.
    ASSERT_TRUE(document.ParseString("<File><S Address=\"host.example\" Port=\"81\"/><Z Address=\"\" Port=\"0\"/></File>"));
    const ServerAddress good(document.GetChild("S"), "x", 1);
    EXPECT_TRUE(good.IsValid());
    char host[516] {};
    // FillHostRecord returns the port and writes the address at byte 255 and the port at byte 512
    // of the 516-byte buffer.
    EXPECT_EQ(good.FillHostRecord(host), 81);
    EXPECT_STREQ(host + 255, "host.example");
    int32_t port = 0;
    std::memcpy(&port, host + 512, 4);
    EXPECT_EQ(port, 81);
    EXPECT_FALSE(ServerAddress(document.GetChild("Z"), "x", 1).IsValid());
}

} // namespace
