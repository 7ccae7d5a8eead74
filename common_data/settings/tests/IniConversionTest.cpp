#include "common_data/settings/Settings.h"
#include "common_data/FileReports.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Common::CSettings;
using Common::CSettingsIO;
using namespace settings_test;

namespace {

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<File Version=\"1\">\r\n";

class IniConversion : public ::testing::Test {
protected:
    void SetUp() override { CSettingsIO::SetIniCodecName("UTF-8"); }
    void TearDown() override { CSettingsIO::SetIniCodecName(QByteArray()); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(name);
        writeAll(p, bytes);
        return p;
    }
    QTemporaryDir dir;
};

struct GenericCase {
    const char* label;
    QByteArray ini;
    QByteArray xml; // between the head and "</File>"
    std::vector<std::tuple<const char*, const char*, QString>> values; // section, key, value read back
};

} // namespace

TEST_F(IniConversion, GenericFilesConvertToExactBytesAndReadBack)
{
    const std::vector<GenericCase> cases = {
        {"spaces around keys and values", "[Main]\r\n  Key One  =  some value  \r\nPlain=1\r\n",
         "\t<Main Key_One=\"some value\" Plain=\"1\"/>\r\n",
         {{"Main", "Key One", "some value"}, {"Main", "Plain", "1"}}},
        {"section name with spaces and a comment line", "[Server Settings]\nName = A\n; comment without equals\nPort=80\n",
         "\t<Server_Settings Name=\"A\" Port=\"80\"/>\r\n",
         {{"Server Settings", "Name", "A"}, {"Server Settings", "Port", "80"}}},
        {"ampersand, quotes and angle brackets", "[S]\nv=\"Tom & Jerry\" <x>\n",
         "\t<S v=\"&quot;Tom &amp; Jerry&quot; &lt;x&gt;\"/>\r\n",
         {{"S", "v", "\"Tom & Jerry\" <x>"}}},
        {"comment lines and lines with two equals signs or no key", "[S]\n# comment\n// comment\na=b=c\nk=\n=v\n",
         "\t<S k=\"\"/>\r\n", {{"S", "k", ""}}},
        {"empty and repeated sections", "[A]\n[B]\nx=1\n[B]\nx=2\n", "\t<A/>\r\n\t<B x=\"1\"/>\r\n\t<B x=\"2\"/>\r\n",
         {{"B", "x", "1"}}},
        {"key twice and value before the first section", "[broken = 1\nlost=1\n[S]\nk=first\nk=second\n",
         "\t<S k=\"first\"/>\r\n", {{"S", "k", "first"}}},
        {"names XML cannot carry", "[1st]\na=1\n[Ok]\n2x=1\na/b=2\ngood=3\n", "\t<Ok good=\"3\"/>\r\n",
         {{"Ok", "good", "3"}}},
        {"tab inside a value", "[S]\nv=a\tb\n", "\t<S v=\"a&#9;b\"/>\r\n", {{"S", "v", "a\tb"}}},
    };
    for (const GenericCase& c : cases) {
        const QString p = write("settings.cfg", c.ini);
        ASSERT_TRUE(CSettingsIO::IsIniFile(p)) << c.label;
        ASSERT_TRUE(CSettingsIO::ConvertIniToXml(p)) << c.label;
        EXPECT_EQ(readAll(p), kHead + c.xml + "</File>") << c.label;

        CSettingsIO doc(CSettings::DoNotCreate);
        ASSERT_TRUE(doc.Open(p)) << c.label;
        EXPECT_EQ(doc.GetAttribute("Version"), "1");
        for (const auto& [section, key, value] : c.values)
            EXPECT_EQ(doc.GetChild(section).GetValue<QString>(key, "<none>"), value) << c.label << " " << key;
    }
}

TEST_F(IniConversion, OpenConvertsOnceAndNeverAgain)
{
    const QString p = write("client.cfg", "  \r\n[Main]\r\nLanguage=English\r\n");
    CSettingsIO doc(CSettings::DoNotCreate);
    ASSERT_TRUE(doc.Open(p));
    EXPECT_EQ(doc.GetChild("Main").GetValue<QString>("Language"), "English");
    const QByteArray converted = readAll(p);
    EXPECT_TRUE(converted.startsWith("<?xml"));
    EXPECT_FALSE(CSettingsIO::IsIniFile(p));
    CSettingsIO again(CSettings::DoNotCreate);
    ASSERT_TRUE(again.Open(p));
    EXPECT_EQ(readAll(p), converted);
}

TEST_F(IniConversion, IniDetection)
{
    EXPECT_TRUE(CSettingsIO::IsIniFile(write("a", " \t\r\n[x]")));
    EXPECT_FALSE(CSettingsIO::IsIniFile(write("b", "\xEF\xBB\xBF[x]\nk=v\n")));
    EXPECT_FALSE(CSettingsIO::IsIniFile(write("c", "")));
    EXPECT_FALSE(CSettingsIO::IsIniFile(write("d", "   \n")));
    EXPECT_FALSE(CSettingsIO::IsIniFile(write("e", "<File/>")));
    EXPECT_FALSE(CSettingsIO::IsIniFile(dir.filePath("missing")));
}

TEST_F(IniConversion, TransportFileBuildsTheServerAddressTree)
{
    const QString p = write("transport.cfg",
                            "[Dealing]\r\nAddress_RT_=10.0.0.1\r\nPort_RT_=443\r\nSecondary Address=10.0.0.2\r\n"
                            "IP_HT_=h.example\r\nTimeout=30\r\n[Dealing]\r\nPort_RT_=444\r\n");
    ASSERT_TRUE(CSettingsIO::ConvertIniToXml(p));
    EXPECT_EQ(readAll(p), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<File Version=\"1\">\r\n"
                                     "\t<Dealing>\r\n"
                                     "\t\t<History>\r\n"
                                     "\t\t\t<First Address=\"h.example\"/>\r\n"
                                     "\t\t</History>\r\n"
                                     "\t\t<RealTime>\r\n"
                                     "\t\t\t<First Address=\"10.0.0.1\" Port=\"444\"/>\r\n"
                                     "\t\t</RealTime>\r\n"
                                     "\t\t<Second Address=\"10.0.0.2\"/>\r\n"
                                     "\t\t<Timeout value=\"30\"/>\r\n"
                                     "\t</Dealing>\r\n"
                                     "</File>\r\n"));
}

TEST_F(IniConversion, GameModeFileDropsSecondaryAddressesAndKeepsTheDataFileName)
{
    const QString gmFile = QString::fromUtf8("C:\\Games\\Quillmar data\\d\xC3\xA9mo & \"test\".dat");
    const QString p = write("gm.cfg", "[Address VaZ1]\nAddress=127.0.0.1\nPort=1059\nSecond_RT_Port=1\n"
                                      "[GMFile]\nFileName=" + gmFile.toUtf8() + "\n");
    CSettingsIO doc(CSettings::DoNotCreate);
    ASSERT_TRUE(doc.Open(p));
    CSettings server = doc.GetChild("Address VaZ1");
    EXPECT_EQ(server.GetChild("First").GetAttribute("Address"), "127.0.0.1");
    EXPECT_EQ(server.GetChild("First").GetValue<int>("Port"), 1059);
    EXPECT_FALSE(server.GetChild("RealTime").IsNull());
    EXPECT_TRUE(server.GetChild("RealTime").FirstChild().IsNull());
    EXPECT_EQ(doc.GetChild("GMFile").GetChild("FileName").GetAttribute("value"), gmFile);
}

TEST_F(IniConversion, ServerFileNamesAreCaseSensitive)
{
    const QString p = write("GM.cfg", "[S]\nAddress=1.2.3.4\n");
    ASSERT_TRUE(CSettingsIO::ConvertIniToXml(p));
    EXPECT_EQ(readAll(p), kHead + "\t<S Address=\"1.2.3.4\"/>\r\n</File>");
}

TEST_F(IniConversion, CodecFallbacks)
{
    // bytes that are not UTF-8 come from the old program's ANSI code page
    QString p = write("a.cfg", "[S]\nname=Caf\xE9\n");
    ASSERT_TRUE(CSettingsIO::ConvertIniToXml(p));
    CSettingsIO doc(CSettings::DoNotCreate);
    ASSERT_TRUE(doc.Open(p));
    EXPECT_EQ(doc.GetChild("S").GetAttribute("name"), QString::fromUtf8("Caf\xC3\xA9"));

    CSettingsIO::SetIniCodecName("no-such-codec");
    p = write("b.cfg", "[S]\nname=\xE2\x82\xAC\n");
    ASSERT_TRUE(CSettingsIO::ConvertIniToXml(p));
    CSettingsIO doc2(CSettings::DoNotCreate);
    ASSERT_TRUE(doc2.Open(p));
    EXPECT_EQ(doc2.GetChild("S").GetAttribute("name"), QString(QChar(0x20AC)));

    CSettingsIO::SetIniCodecName("windows-1251");
    p = write("c.cfg", "[S]\nname=\xC0\n");
    ASSERT_TRUE(CSettingsIO::ConvertIniToXml(p));
    CSettingsIO doc3(CSettings::DoNotCreate);
    ASSERT_TRUE(doc3.Open(p));
    EXPECT_EQ(doc3.GetChild("S").GetAttribute("name"), QString(QChar(0x0410)));
}

TEST_F(IniConversion, FailedWriteLeavesTheIniFileAsItWas)
{
    QByteArray ini = "[S]\n";
    for (int i = 0; i < 200; ++i)
        ini += "k" + QByteArray::number(i) + "=v\n";
    const QString p = write("big.cfg", ini);
    {
        FileSizeLimit limit(qint64(ini.size()) + 16);
        EXPECT_FALSE(CSettingsIO::ConvertIniToXml(p));
    }
    EXPECT_EQ(readAll(p), ini);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.cfg"});

    EXPECT_FALSE(CSettingsIO::ConvertIniToXml(dir.filePath("missing.cfg")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.cfg")));
}

// Opening a file whose first non-blank byte is "[" converts it only when it reads as INI text;
// the original is kept beside it as "<name>.ini". Anything else stays byte for byte as it was,
// the document has no root (so it never saves), and one report names the reason.
TEST_F(IniConversion, OnlyIniTextIsConvertedAndTheOriginalIsKept)
{
    QByteArray garbage("[");
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 131 + 7) % 256);
    struct Case {
        const char* label;
        QByteArray bytes;
        bool converted;
        const char* report;
    };
    const Case cases[] = {
        {"bracket then binary garbage", garbage, false, "line 1 is no INI text"},
        {"bracket then words", "[not a section\nsome words here\n", false, "line 1 is no INI text"},
        {"INI text then a bare line", "[S]\nk=v\ntruncat", false, "line 3 is no INI text"},
        {"INI text with comments and blanks", "\n[Portable]\r\n; comment\r\n\r\nEnabled = true\r\n# tail\n", true,
         "converted from the INI form; the original is kept as settings.cfg.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList reports;
        Common::FileReport previous = Common::setFileReport(
            [&](const QString& path, const QString& text) { reports << QFileInfo(path).fileName() + ": " + text; });
        const QString p = write("settings.cfg", c.bytes);
        QFile::remove(p + ".ini");
        {
            CSettingsIO doc(CSettings::CreateMissing);
            EXPECT_EQ(doc.Open(p), c.converted);
            EXPECT_EQ(doc.IsNull(), !c.converted);
            doc.GetChild("Portable"); // would create it, and save at the end, if the document had a root
            if (c.converted) {
                EXPECT_EQ(doc.GetChild("Portable").GetValue<QString>("Enabled"), "true");
            }
        }
        Common::setFileReport(previous);
        ASSERT_EQ(reports.size(), 1) << reports.join("\n").toStdString();
        EXPECT_TRUE(reports[0].startsWith("settings.cfg: ")) << reports[0].toStdString();
        EXPECT_TRUE(reports[0].contains(c.report)) << reports[0].toStdString();
        if (c.converted) {
            EXPECT_EQ(readAll(p + ".ini"), c.bytes);
            EXPECT_TRUE(readAll(p).startsWith("<?xml"));
        } else {
            EXPECT_EQ(readAll(p), c.bytes);
            EXPECT_FALSE(QFileInfo::exists(p + ".ini"));
        }
    }
}

// Files over the size limit are refused without being read; parse errors are reported with their
// line and column; neither file is touched.
TEST_F(IniConversion, OversizedAndMalformedDocumentsAreReportedAndLeftAlone)
{
    const QString big = dir.filePath("big.cfg");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[S]\nk=v\n");
        ASSERT_TRUE(file.resize(Common::MaxConfigFileSize + 1)); // sparse: no real data is written
    }
    const QString broken = write("broken.cfg", "<?xml version=\"1.0\"?>\n<File>\n  <Portable Enabled=\"tr");
    QStringList reports;
    Common::FileReport previous =
        Common::setFileReport([&](const QString& path, const QString& text) { reports << path + ": " + text; });
    for (const QString& p : {big, broken}) {
        CSettingsIO doc(CSettings::CreateMissing);
        EXPECT_FALSE(doc.Open(p));
        EXPECT_TRUE(doc.IsNull());
        doc.GetChild("Portable");
    }
    Common::setFileReport(previous);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].startsWith(big + ": unreadable, left as it is: 16777217 bytes, more than the limit"))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[1].startsWith(broken + ": unreadable, left as it is: line 3, column ")) << reports[1].toStdString();
    EXPECT_EQ(QFileInfo(big).size(), Common::MaxConfigFileSize + 1);
    EXPECT_EQ(readAll(broken), "<?xml version=\"1.0\"?>\n<File>\n  <Portable Enabled=\"tr");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList {"big.cfg", "broken.cfg"}));
}

TEST(SettingsNode, WritesChildrenAndAttributesInNameOrder)
{
    Common::Node root("Root");
    root.SetAttribute("b", "2");
    root.SetAttribute("a", "x&y");
    root.SetAttribute("a", "1");
    root.GetChild("Z");
    root.GetChild("M")->SetAttribute("v", "<");
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    root.Write(&buffer, 1);
    EXPECT_EQ(out, QByteArray("\t<Root a=\"1\" b=\"2\">\r\n\t\t<M v=\"&lt;\"/>\r\n\t\t<Z/>\r\n\t</Root>\r\n"));
}
