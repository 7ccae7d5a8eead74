// Horizontal line lists: growth, comparison, their XML form, and the small name tables.
#include "PropertyTestSupport.h"

#include "common_data/workdata/XMLWorkData.h"
#include "terminal/docs/tests/TestCore.h"
#include "terminal/property/PropertyTable.h"

namespace {

// Appends before setting the colour, so the marker follows the appends alone; the colour defaults
// to 255, as in a new list.
CHorizLineList listOf(std::initializer_list<double> values, uint32_t color = 255)
{
    CHorizLineList list;
    for (double v : values)
        list.append(v);
    list.setColor(color);
    return list;
}

TEST(HorizLineList, GrowsByTenAndMarksTheFirstAppend)
{
    CHorizLineList list;
    EXPECT_EQ(list.marker(), -1);
    EXPECT_EQ(list.color(), 255u);
    // Eleven appends: capacity goes from 0 to 10 on the first and to 20 on the eleventh, and the
    // first append turns the marker from -1 to 1.
    for (int i = 0; i < 11; ++i)
        list.append(i);
    EXPECT_EQ(list.marker(), 1);
    EXPECT_EQ(list.count(), 11);
    EXPECT_EQ(list.capacity(), 20);
    EXPECT_EQ(list.at(10), 10.0);
    // Reading past the count gives 0.0, not the unused slot.
    EXPECT_EQ(list.at(11), 0.0);
    list.set(11, 5.0); // outside: ignored
    // clear resets only the count; the marker stays at 1.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.marker(), 1);
    // A copy keeps the colour and the marker.
    CHorizLineList copy(listOf({1, 2}, 0xFF00FF00u));
    EXPECT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.color(), 0xFF00FF00u);
    EXPECT_EQ(copy.marker(), 1);
}

TEST(HorizLineList, EqualsComparesValuesWithTheirRepeats)
{
    struct Case {
        CHorizLineList a, b;
        bool equal;
        const char* why;
    };
    CHorizLineList emptyRed;
    emptyRed.setColor(0xFFFF0000u);
    // Values compare as a multiset: {1,1,2} and {1,2,2} hold the same distinct values but not the
    // same repeats. Values are compared exactly, with no tolerance.
    const std::vector<Case> cases = {
        {listOf({1, 2, 3}), listOf({3, 1, 2}), true, "reordered"},
        {listOf({1, 1, 2}), listOf({1, 2, 2}), false, "same values, other repeats"},
        {listOf({1, 2}), listOf({1, 2, 2}), false, "other count"},
        {listOf({1, 2}, 1), listOf({1, 2}, 2), false, "other colour"},
        {CHorizLineList(), emptyRed, true, "both empty, colours and markers differ"},
        {listOf({1.5}), listOf({1.50001}), false, "exact values"},
    };
    for (const Case& c : cases) {
        // Each case is checked both ways, so equals must give the same answer from either side.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.a.equals(c.b), c.equal);
        EXPECT_EQ(c.b.equals(c.a), c.equal);
    }
}

class LineListXml : public CoreTest {
protected:
    std::unique_ptr<CXMLWorkData> Root(intptr_t doc)
    {
        return std::make_unique<CXMLWorkData>(core->Handle(), doc, "Indicator", &coreModuleCallback);
    }
};

TEST_F(LineListXml, SavedAttributesAndReadBack)
{
    const QString path = Path(QStringLiteral("levels.xml"));
    intptr_t doc = Open(path);
    {
        auto root = Root(doc);
        EXPECT_EQ(listOf({30, 70}, 0xFF0000FFu).saveXml(root.get()), 0);
        std::unique_ptr<CXMLWorkData> child(root->GetChild("HorizLine", 0));
        ASSERT_TRUE(child);
        EXPECT_EQ(child->GetAttribute("Count"), QStringLiteral("2"));
        EXPECT_EQ(child->GetAttribute("Hline1"), QStringLiteral("30"));
        EXPECT_EQ(child->GetAttribute("Hline2"), QStringLiteral("70"));
        // 0xFF0000FF is written as a signed int32: 4278190335 − 4294967296 = −16776961.
        EXPECT_EQ(child->GetAttribute("Color"), QStringLiteral("-16776961"));
    }
    Close(doc);
    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.contains("<HorizLine")) << text.toStdString();
    EXPECT_TRUE(text.contains("Color=\"-16776961\"")) << text.toStdString();

    // Opened again, so the read comes from the saved file.
    doc = Open(path);
    {
        auto root = Root(doc);
        CHorizLineList loaded;
        EXPECT_EQ(loaded.loadXml(root.get()), 0);
        EXPECT_TRUE(loaded.equals(listOf({30, 70}, 0xFF0000FFu)));
        EXPECT_EQ(loaded.at(0), 30.0);
        EXPECT_EQ(loaded.at(1), 70.0);
    }
    Close(doc);
}

TEST_F(LineListXml, EightDigitsAndANewListsColour)
{
    intptr_t doc = Open(Path(QStringLiteral("digits.xml")));
    auto root = Root(doc);
    CHorizLineList fresh;
    fresh.append(1234.56789);
    ASSERT_EQ(fresh.saveXml(root.get()), 0);
    std::unique_ptr<CXMLWorkData> child(root->GetChild("HorizLine", 0));
    ASSERT_TRUE(child);
    // Values are written with eight significant digits: 1234.56789 becomes 1234.5679.
    EXPECT_EQ(child->GetAttribute("Hline1"), QStringLiteral("1234.5679"));
    EXPECT_EQ(child->GetAttribute("Color"), QStringLiteral("255"));
    CHorizLineList loaded;
    ASSERT_EQ(loaded.loadXml(root.get()), 0);
    // A stored Color of 255 reads back as 0xFF0000FF.
    EXPECT_EQ(loaded.color(), 0xFF0000FFu);
    EXPECT_DOUBLE_EQ(loaded.at(0), 1234.5679);
    // Child and root are released before Close.
    child.reset();
    root.reset();
    Close(doc);
}

TEST_F(LineListXml, MissingNodeAndMissingAttributes)
{
    CHorizLineList list = listOf({1});
    // Without a node, saving and loading both return 1.
    EXPECT_EQ(list.saveXml(nullptr), 1);
    EXPECT_EQ(list.loadXml(nullptr), 1);
    intptr_t doc = Open(Path(QStringLiteral("empty.xml")));
    auto root = Root(doc);
    {
        // Only Count and Hline2 are written, so Hline1 and Color are absent.
        std::unique_ptr<CXMLWorkData> child(root->GetChild("HorizLine", 0));
        ASSERT_TRUE(child);
        child->SetIntAttribute("Count", 2);
        child->SetDoubleAttribute("Hline2", 5.5, 8);
        child->Save();
    }
    ASSERT_EQ(list.loadXml(root.get()), 0);
    EXPECT_EQ(list.count(), 2);
    // The missing Hline1 reads as 0.0 and the missing Color as 0xFF0000FF; Count alone sets the
    // count.
    EXPECT_EQ(list.at(0), 0.0);
    EXPECT_EQ(list.at(1), 5.5);
    EXPECT_EQ(list.color(), 0xFF0000FFu);
    root.reset();
    Close(doc);
}

TEST(NameTables, KnownAndUnknownCodes)
{
    EXPECT_EQ(lineStyleName(5), QStringLiteral("DashDotDot"));
    // Unknown codes fall back to a default name: styles 0 and 6 give "No solid", and average 9
    // gives "SMA".
    EXPECT_EQ(lineStyleName(6), QStringLiteral("No solid"));
    EXPECT_EQ(lineStyleName(0), QStringLiteral("No solid"));
    EXPECT_EQ(priceTypeName(4), QStringLiteral("Open"));
    EXPECT_EQ(priceTypeName(10), QStringLiteral("(H+L+C)/3"));
    EXPECT_EQ(movingAverageName(3), QStringLiteral("EMA"));
    EXPECT_EQ(movingAverageName(9), QStringLiteral("SMA"));
    // Names match in any letter case, but only as whole names; a null name and a 400-character
    // name are both rejected.
    EXPECT_TRUE(isPriceFieldName("close"));
    EXPECT_TRUE(isPriceFieldName("Value"));
    EXPECT_FALSE(isPriceFieldName("Closing"));
    EXPECT_FALSE(isPriceFieldName(nullptr));
    const std::string longName(400, 'x');
    EXPECT_FALSE(isPriceFieldName(longName.c_str()));
}

} // namespace
