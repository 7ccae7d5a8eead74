// CXMLWorkData against the core's document service.
#include "TestCore.h"

#include "common_data/workdata/XMLWorkData.h"

#include <QFileInfo>

namespace {

// Adds Root, which binds a document to a CXMLWorkData through the core callback, with the named
// root element.
class WorkData : public CoreTest {
protected:
    std::unique_ptr<CXMLWorkData> Root(intptr_t doc, const char* name = "Root")
    {
        return std::make_unique<CXMLWorkData>(core->Handle(), doc, name, &coreModuleCallback);
    }
};

TEST_F(WorkData, MissingDocumentOpenedAndClosedWritesNoFile)
{
    const intptr_t doc = Open(Path("none.xml"));
    {
        // The third argument is an intptr_t 0 rather than an element name; nothing is set or saved
        // through it.
        CXMLWorkData root(core->Handle(), doc, intptr_t(0), &coreModuleCallback);
        EXPECT_EQ(root.GetEntryCount(), 0);
    }
    Close(doc);
    EXPECT_FALSE(QFileInfo::exists(Path("none.xml")));
}

TEST_F(WorkData, RootWithOneAttributeClosedWritesTheFile)
{
    const intptr_t doc = Open(Path("one.xml"));
    auto root = Root(doc);
    root->SetIntAttribute("Count", 3);
    // The attribute exists only in the handle's memory, so the document still reports 0 entries
    // until Save.
    EXPECT_EQ(root->GetEntryCount(), 0); // only in memory until Save
    root->Save();
    EXPECT_EQ(root->GetEntryCount(), 1);
    Close(doc);
    EXPECT_TRUE(readFile(Path("one.xml")).contains("Count=\"3\""));

    // Reopening the written file reads the value back.
    const intptr_t again = Open(Path("one.xml"));
    EXPECT_EQ(Root(again)->GetIntAttribute("Count", -1), 3);
    Close(again);
}

TEST_F(WorkData, CountsAndLongValuesLoadWhole)
{
    const intptr_t doc = Open(Path("long.xml"), 1);
    auto root = Root(doc);
    // 253 units fit the record; from 254 on the client's buffer is used.
    for (int n : {0, 1, 253, 254, 255, 300, 5000})
        root->SetAttribute(QStringLiteral("v%1").arg(n, 4, 10, QLatin1Char('0')).toLatin1().constData(), QString(n, QChar(u'é')));
    root->Save();
    for (int i = 0; i < 3; ++i) {
        // GetChild with 1 adds a new Child on each call, as the three children counted after Load
        // show.
        std::unique_ptr<CXMLWorkData> child(root->GetChild("Child", 1));
        ASSERT_TRUE(child);
        child->SetAttribute("i", QString::number(i));
        child->Save();
    }
    root->Load();
    // Load rereads the element: 7 attributes plus 3 children give 10 entries.
    EXPECT_EQ(root->GetEntryCount(), 10);
    EXPECT_EQ(root->Attributes().size(), 7u);
    EXPECT_EQ(root->ChildEntries().size(), 3u);
    for (int n : {0, 1, 253, 254, 255, 300, 5000})
        EXPECT_EQ(root->GetAttribute(QStringLiteral("v%1").arg(n, 4, 10, QLatin1Char('0')).toLatin1().constData()),
                  QString(n, QChar(u'é'))) << n;

    // Children are found in order, each handle reading its own element.
    std::unique_ptr<CXMLWorkData> found(root->FindFirstChild("Child"));
    int seen = 0;
    while (found) {
        EXPECT_EQ(found->GetIntAttribute("i", -1), seen++);
        found.reset(root->FindNextChild());
    }
    EXPECT_EQ(seen, 3);
    // The document is released directly through the service, without the Close message.
    services->Documents().Release(doc);
}

TEST_F(WorkData, CountMismatchLoadsValuesCutToTheRecord)
{
    // A client whose count no longer matches gets 1 from 3169 and reads every value inline.
    const intptr_t doc = Open(Path("m.xml"), 1);
    auto root = Root(doc);
    root->SetAttribute("Long", QString(300, QLatin1Char('x')));
    root->Save();
    XmlNodeRef ref {doc, root->Node()};
    // Room for two lengths although only one attribute exists: the mismatch gives result 1 and
    // leaves both lengths at 0.
    std::vector<int32_t> lengths(2, 0);
    XmlLengthTable table {2, lengths.data()};
    EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTE_LENGTHS, &ref, reinterpret_cast<intptr_t>(&table)), 1);
    EXPECT_EQ(lengths, (std::vector<int32_t> {0, 0}));

    std::vector<XmlAttributeRecord> records(1);
    std::memset(static_cast<void*>(records.data()), 0, sizeof(XmlAttributeRecord));
    records[0].inlineFlag = 1; // what the client prepares when the lengths stayed 0
    XmlAttributeTable entries {1, records.data()};
    EXPECT_EQ(Send(MSG_XML_GET_ATTRIBUTES, &ref, reinterpret_cast<intptr_t>(&entries)), 0);
    // The 300 x's are read inline, cut to 254 units.
    EXPECT_EQ(docs::boundedUtf16(records[0].value.text, 255), QString(254, QLatin1Char('x')));
    services->Documents().Release(doc);
}

TEST_F(WorkData, TextsFlagsAndCharsReadAsDocumented)
{
    const intptr_t doc = Open(Path("t.xml"), 1);
    auto root = Root(doc);
    root->SetAttribute("True", "true");
    root->SetAttribute("Two", "2");
    root->SetAttribute("Word", "abcdef");
    root->Save();
    root->Load();
    // Reads as numbers: "true" gives false, "2" gives true, and a missing attribute gives the
    // default.
    EXPECT_FALSE(root->GetBoolAttribute("True", true));
    EXPECT_TRUE(root->GetBoolAttribute("Two", false));
    EXPECT_TRUE(root->GetBoolAttribute("Absent", true));
    EXPECT_EQ(root->GetIntAttribute("Word", 7), 0);
    char buffer[4];
    // A 4-byte buffer holds 3 characters plus the null, so "abcdef" becomes "abc" and the default
    // "default" becomes "def".
    root->GetAttributeChars("Word", "", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "abc");
    root->GetAttributeChars("Absent", "default", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "def");
    // Before any search the search name is empty: no child matches.
    EXPECT_EQ(root->FindNextChild(), nullptr);
    services->Documents().Release(doc);
}

TEST_F(WorkData, EmptyElementSavesANullTableAndClearEmptiesTheElement)
{
    const intptr_t doc = Open(Path("e.xml"));
    auto root = Root(doc);
    root->Save(); // null table: only marks the document changed
    EXPECT_EQ(root->GetEntryCount(), 0);
    root->SetIntAttribute("a", 1);
    root->Save();
    // Clear removes the saved attribute but keeps the element, which the closed file still
    // contains.
    root->Clear();
    EXPECT_EQ(root->GetEntryCount(), 0);
    Close(doc);
    EXPECT_TRUE(readFile(Path("e.xml")).contains("<Root"));
    EXPECT_FALSE(readFile(Path("e.xml")).contains("a=\""));
}

TEST_F(WorkData, WithoutACallbackEverythingIsEmpty)
{
    // Without a callback, CallCore gives -1, and the other calls give 0 or null.
    CXMLWorkData unbound;
    EXPECT_EQ(unbound.CallCore(1, MSG_XML_GET_ENTRY_COUNT, 0, 0), -1);
    EXPECT_EQ(unbound.GetEntryCount(), 0);
    EXPECT_EQ(unbound.GetChild("x", 0), nullptr);
    EXPECT_EQ(unbound.Save(), 0);
}

TEST_F(WorkData, ColoursAreOpaque)
{
    const intptr_t doc = Open(Path("c.xml"), 1);
    auto root = Root(doc);
    root->SetColorAttribute("Red", QColor(255, 0, 0));
    root->SetColorAttribute("Half", QColor(10, 20, 30, 128));
    root->SetIntAttribute("Low", 0x10203040);
    root->SetAttribute("Rgb", "10,20");
    root->SetAttribute("Empty", "");
    // Red is stored as a signed 32-bit value with alpha forced to 255: 0xFFFF0000 reads as -65536.
    EXPECT_EQ(root->GetAttribute("Red"), QStringLiteral("-65536"));
    // Alpha is always read as 255: 128 comes back as 255, and the default's 4 does too.
    EXPECT_EQ(root->GetColorAttribute("Half", Qt::black), QColor(10, 20, 30, 255));
    // The top byte of 0x10203040 is dropped; 0x20, 0x30 and 0x40 become R, G and B.
    EXPECT_EQ(root->GetColorAttribute("Low", Qt::black), QColor(0x20, 0x30, 0x40, 255));
    EXPECT_EQ(root->GetColorAttribute("Absent", QColor(1, 2, 3, 4)), QColor(1, 2, 3, 255));
    // "10,20" fills R and G, and B becomes 0; an empty text gives the default.
    EXPECT_EQ(root->GetRgbColorAttribute("Rgb", Qt::white), QColor(10, 20, 0, 255));
    EXPECT_EQ(root->GetRgbColorAttribute("Empty", Qt::white), QColor(Qt::white));
    services->Documents().Release(doc);
}

TEST_F(WorkData, NumbersAndWideTexts)
{
    const intptr_t doc = Open(Path("n.xml"), 1);
    auto root = Root(doc);
    root->SetInt64Attribute("Big", 1234567890123LL);
    root->SetDoubleAttribute("Pi", 3.14159265358979, 8);
    root->SetFloatAttribute("F", 0.5f, 6);
    root->SetWideAttribute("W", u"wide text");
    root->Save();
    root->Load();
    EXPECT_EQ(root->GetInt64Attribute("Big", 0), 1234567890123LL);
    // Precision 8 gives 8 significant digits.
    EXPECT_EQ(root->GetAttribute("Pi"), QStringLiteral("3.1415927"));
    EXPECT_FLOAT_EQ(root->GetFloatAttribute("F", 0), 0.5f);
    EXPECT_DOUBLE_EQ(root->GetDoubleAttribute("Absent", 2.5), 2.5);
    char16_t buffer[5];
    // A 5-unit buffer takes 4 units plus the null, so "wide text" reads as "wide".
    root->GetWideAttribute("W", u"", buffer, 5);
    EXPECT_EQ(std::u16string(buffer), u"wide");
    services->Documents().Release(doc);
}

TEST_F(WorkData, FontsRoundTripThroughAChildElement)
{
    const intptr_t doc = Open(Path("f.xml"), 1);
    auto root = Root(doc);
    QFont font(QStringLiteral("Sans"), 10);
    font.setBold(true);
    // The font is written as a child element named after the attribute; PixelSize -1 here goes
    // with a point-sized font.
    ASSERT_EQ(root->SetFontAttribute("Font", font), 0);
    std::unique_ptr<CXMLWorkData> child(root->GetChild("Font", 0));
    EXPECT_EQ(child->GetAttribute("Size"), QStringLiteral("10"));
    EXPECT_EQ(child->GetAttribute("PixelSize"), QStringLiteral("-1"));
    EXPECT_EQ(child->GetAttribute("Bold"), QStringLiteral("1"));
    const QFont back = root->GetFontAttribute("Font", QFont());
    EXPECT_EQ(back.pointSize(), 10);
    EXPECT_TRUE(back.bold());

    // Reading a font that is not there creates the child and gives the default.
    const QFont fallback(QStringLiteral("Serif"), 12);
    // Reading an absent font adds its child element, so the root then has two children.
    const QFont read = root->GetFontAttribute("NoFont", fallback);
    EXPECT_EQ(read.family(), fallback.family());
    EXPECT_EQ(read.pointSize(), 12);
    EXPECT_EQ(read.bold(), fallback.bold());
    root->Load();
    EXPECT_EQ(root->ChildEntries().size(), 2u);
    services->Documents().Release(doc);
}

} // namespace
