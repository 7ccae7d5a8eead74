// Typed property records: layouts by raw bytes, the nine parameter types through one table of
// gets, sets and refusals, serial numbers, text cuts and deep copies.
#include "PropertyTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>

#include <functional>

namespace {

// Reads a T from any byte offset through memcpy, so odd offsets such as 2562 or 4622 are read
// without a misaligned access.
template <class T>
T rawAt(const void* base, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
    return value;
}

// A parameter record's value pointer sits at byte 2562, as the layout test checks.
intptr_t valueAddress(const PropertyParamRecord* record) { return rawAt<intptr_t>(record, 2562); }

// Each test starts with a sheet that holds one group, "Main", at index 0.
class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertyApplication();
        group = head.AddGroup(QStringLiteral("Main"));
        ASSERT_EQ(group, 0);
    }
    CPropertyHead head;
    int group = -1;
};

// The serial counter is process-wide: the first sheets are checked in a fresh process (this
// executable run again on this test alone).
TEST(SheetSerials, FirstTwoSheetsOfAProcessAre0And1AndACopyKeepsItsNumber)
{
    // This branch runs only in the re-executed process, where no sheet has been made yet, so
    // numbering starts at 0.
    if (qEnvironmentVariableIsSet("QUILL_PROPERTY_SERIAL_CHILD")) {
        CPropertyHead first;
        CPropertyHead second;
        EXPECT_EQ(first.Serial(), 0);
        EXPECT_EQ(second.Serial(), 1);
        // A sheet built from another sheet's record keeps that record's serial and does not draw a
        // new one.
        CPropertyHead copy(first.Record());
        EXPECT_EQ(copy.Serial(), 0);
        CPropertyHead third;
        EXPECT_EQ(third.Serial(), 2); // the copy took no number
        return;
    }
    // This branch reruns the same executable with the variable set and a filter that selects this
    // test alone.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILL_PROPERTY_SERIAL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // /proc/self/exe is a Linux link to the running binary, and symLinkTarget resolves it to the
    // file path.
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=SheetSerials.*")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The child's gtest summary must report one passed test, so a filter that matched nothing
    // fails here instead of passing silently.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST_F(Records, HeadGroupAndParameterBytesSitAtTheirOffsets)
{
    const char16_t name[] = u"Sheet";
    // After the three texts come the ints 11 and 22, which the checks below find at offsets 2562
    // and 2566.
    CPropertyHead sheet(name, u"desc", u"text", 11, 22);
    const int g = sheet.AddGroup(QStringLiteral("G"));
    ASSERT_EQ(sheet.AddIntParam(g, QStringLiteral("L"), QStringLiteral("D"), 7, 1, 9, 1), 0);
    const auto* headBytes = reinterpret_cast<const char*>(sheet.Record());
    // Head layout as read here: name at 0, description at 510, serial at 2558, the two ints at
    // 2562 and 2566, text at 2570, group count at 4618 and a pointer to the group records at 4622.
    EXPECT_EQ(rawAt<char16_t>(headBytes, 0), u'S');
    EXPECT_EQ(rawAt<char16_t>(headBytes, 510), u'd');
    EXPECT_EQ(rawAt<int32_t>(headBytes, 2558), sheet.Serial());
    EXPECT_EQ(rawAt<int32_t>(headBytes, 2562), 11);
    EXPECT_EQ(rawAt<int32_t>(headBytes, 2566), 22);
    EXPECT_EQ(rawAt<char16_t>(headBytes, 2570), u't');
    EXPECT_EQ(rawAt<int32_t>(headBytes, 4618), 1);
    const auto* groupBytes = reinterpret_cast<const char*>(rawAt<intptr_t>(headBytes, 4622));
    EXPECT_EQ(rawAt<char16_t>(groupBytes, 0), u'G');
    // Group layout: name at 0, index 0 at 514, parameter count 1 at 518 and a pointer to the
    // parameter pointer table at 522.
    EXPECT_EQ(rawAt<int32_t>(groupBytes, 514), 0);
    EXPECT_EQ(rawAt<int32_t>(groupBytes, 518), 1);
    EXPECT_EQ(rawAt<int32_t>(groupBytes, 530), 1); // added by name
    const auto* params = reinterpret_cast<const intptr_t*>(rawAt<intptr_t>(groupBytes, 522));
    const auto* paramBytes = reinterpret_cast<const char*>(params[0]);
    // Parameter layout: a 0 at offset 0, label at 4, description at 514 and the value pointer at
    // 2562.
    EXPECT_EQ(rawAt<int32_t>(paramBytes, 0), 0);
    EXPECT_EQ(rawAt<char16_t>(paramBytes, 4), u'L');
    EXPECT_EQ(rawAt<char16_t>(paramBytes, 514), u'D');
    EXPECT_EQ(rawAt<int32_t>(paramBytes, 2574), 0);
    EXPECT_EQ(rawAt<int32_t>(paramBytes, 2578), 0);
    EXPECT_EQ(rawAt<int32_t>(paramBytes, 2582), 1);
    const auto* value = reinterpret_cast<const char*>(rawAt<intptr_t>(paramBytes, 2562));
    // The int value block holds the first three numbers passed, 7, 1 and 9, as consecutive int32s.
    EXPECT_EQ(rawAt<int32_t>(value, 0), 7);
    EXPECT_EQ(rawAt<int32_t>(value, 4), 1);
    EXPECT_EQ(rawAt<int32_t>(value, 8), 9);
}

TEST_F(Records, LongTextsAreCut)
{
    const QString label(300, QChar(u'a'));
    const std::u16string description(1500, u'd');
    CPropertyHead sheet(u"n", description.c_str(), u"", 0, 0);
    // The 1500-character description comes back as 999 characters, fewer than the 1024 cap passed
    // to propertyText.
    EXPECT_EQ(propertyText(sheet.Record()->description, 1024).size(), 999);
    const int g = sheet.AddGroup(label);
    ASSERT_EQ(sheet.AddBoolParam(g, label, label, true), 0);
    // The 300-character group name and label each keep 254 characters.
    EXPECT_EQ(propertyText(sheet.GetGroup(g)->name, 255), QString(254, QChar(u'a')));
    EXPECT_EQ(propertyText(sheet.GetParam(g, 0)->label, 255), QString(254, QChar(u'a')));
    EXPECT_EQ(propertyText(sheet.GetParam(g, 0)->description, 255).size(), 254);
    EXPECT_EQ(sheet.GetParam(g, 1), nullptr); // index equal to the count
    // Group 1 does not exist in this sheet, so the lookup gives nullptr.
    EXPECT_EQ(sheet.GetParam(1, 0), nullptr);
}

// One row per behaviour: the parameter is added, a value is set, and either the read-back value
// or the exact refusal text is checked.
struct TypeCase {
    const char* name;
    // Adds the parameter and returns its index, which must be 0 in a fresh group.
    std::function<int(CPropertyHead&, int)> add;
    // The value passed to SetParamValue.
    QVariant set;
    QVariant expected;      // invalid: the set must raise
    const char* refusal;    // the text it raises with
    // Checked only in the refusal branch.
    QVariant unchanged;     // after a refusal, the value still there
};

// Builds a whole-hour UTC timestamp, so the date cases do not depend on the machine's time zone.
QDateTime utc(int y, int m, int d, int h) { return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc()); }

TEST_F(Records, NineTypesGetSetAndRefuse)
{
    const QStringList five = {"a", "b", "c", "d", "e"};
    const QFont font(QStringLiteral("Serif"), 11);
    // bold differs from font only in bold and underline, so the font case shows that both flags
    // are stored.
    QFont bold = font;
    bold.setBold(true);
    bold.setUnderline(true);
    // A row with an empty refusal text must be accepted; for example, "list int 7 of 5" sets 7 on
    // a five-item list and reads back the starting position 1, and a 1965 date reads back at the
    // same day and hour in 1971.
    const std::vector<TypeCase> cases = {
        {"int", [](CPropertyHead& h, int g) { return h.AddIntParam(g, "i", "", 3, 0, 10, 0); }, QVariant(42), QVariant(42), "", {}},
        {"int refuses text", [](CPropertyHead& h, int g) { return h.AddIntParam(g, "i", "", 3, 0, 10, 0); }, QVariant(QStringLiteral("4")), {}, "Error param in CPropertyParamInt", QVariant(3)},
        {"double from float", [](CPropertyHead& h, int g) { return h.AddDoubleParam(g, "d", "", 1.0, 0, 0, 0); }, QVariant(2.5f), QVariant(2.5), "", {}},
        {"double refuses text", [](CPropertyHead& h, int g) { return h.AddDoubleParam(g, "d", "", 1.0, 0, 0, 0); }, QVariant(QStringLiteral("2")), {}, "Error param in CPropertyParamDouble", QVariant(1.0)},
        {"string", [](CPropertyHead& h, int g) { return h.AddStringParam(g, "s", "", "old"); }, QVariant(QStringLiteral("new")), QVariant(QStringLiteral("new")), "", {}},
        {"string empty keeps old", [](CPropertyHead& h, int g) { return h.AddStringParam(g, "s", "", "old"); }, QVariant(QString()), QVariant(QStringLiteral("old")), "", {}},
        {"string refuses int", [](CPropertyHead& h, int g) { return h.AddStringParam(g, "s", "", "old"); }, QVariant(5), {}, "Error param in CPropertyParamString", QVariant(QStringLiteral("old"))},
        {"colour from int keeps alpha 255 on read", [](CPropertyHead& h, int g) { return h.AddColorParam(g, "c", "", Qt::red); }, QVariant(int(0x000000FF)), QVariant(QColor(0, 0, 255)), "", {}},
        {"colour from QColor", [](CPropertyHead& h, int g) { return h.AddColorParam(g, "c", "", Qt::red); }, QVariant(QColor(1, 2, 3)), QVariant(QColor(1, 2, 3)), "", {}},
        {"colour refuses text", [](CPropertyHead& h, int g) { return h.AddColorParam(g, "c", "", Qt::red); }, QVariant(QStringLiteral("red")), {}, "Error param in CPropertyParamColor", QVariant(QColor(Qt::red))},
        {"font", [font](CPropertyHead& h, int g) { return h.AddFontParam(g, "f", "", font); }, QVariant(bold), QVariant(bold), "", {}},
        {"font refuses int", [font](CPropertyHead& h, int g) { return h.AddFontParam(g, "f", "", font); }, QVariant(1), {}, "Error param in CPropertyParamFont", QVariant(font)},
        {"list by third item's text", [five](CPropertyHead& h, int g) { return h.AddListParam(g, "l", "", five, 0); }, QVariant(QStringLiteral("c")), QVariant(2), "", {}},
        {"list int 7 of 5 changes nothing", [five](CPropertyHead& h, int g) { return h.AddListParam(g, "l", "", five, 1); }, QVariant(7), QVariant(1), "", {}},
        {"list unknown text changes nothing", [five](CPropertyHead& h, int g) { return h.AddListParam(g, "l", "", five, 1); }, QVariant(QStringLiteral("z")), QVariant(1), "", {}},
        {"list refuses double", [five](CPropertyHead& h, int g) { return h.AddListParam(g, "l", "", five, 1); }, QVariant(1.0), {}, "CPropertyParamList type in GetPropertyItem", QVariant(1)},
        {"date 1965 moves to 1971", [](CPropertyHead& h, int g) { return h.AddDateTimeParam(g, "t", "", utc(2000, 1, 1, 0)); }, QVariant(utc(1965, 6, 1, 12)), QVariant(utc(1971, 6, 1, 12)), "", {}},
        {"date 2040 refused, old stays", [](CPropertyHead& h, int g) { return h.AddDateTimeParam(g, "t", "", utc(2000, 1, 1, 0)); }, QVariant(utc(2040, 1, 1, 0)), {}, "CPropertyParamDouble error in SetProperty", QVariant(utc(2000, 1, 1, 0))},
        {"date refuses int", [](CPropertyHead& h, int g) { return h.AddDateTimeParam(g, "t", "", utc(2000, 1, 1, 0)); }, QVariant(5), {}, "CPropertyParamDouble error in CPropertyParamDateTime", QVariant(utc(2000, 1, 1, 0))},
        {"boolean takes int 5 as true", [](CPropertyHead& h, int g) { return h.AddBoolParam(g, "b", "", false); }, QVariant(5), QVariant(true), "", {}},
        {"boolean refuses text", [](CPropertyHead& h, int g) { return h.AddBoolParam(g, "b", "", false); }, QVariant(QStringLiteral("1")), {}, "CPropertyParamBoolean type in GetPropertyItem", QVariant(false)},
        {"widget ignores anything", [](CPropertyHead& h, int g) { return h.AddWidgetParam(g, "w", "", 205, 70); }, QVariant(3), QVariant(), "", {}},
    };
    // Each case gets a fresh sheet, so a refused set cannot affect the next case.
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPropertyHead sheet;
        const int g = sheet.AddGroup(QStringLiteral("g"));
        const int i = c.add(sheet, g);
        ASSERT_EQ(i, 0);
        // The widget case expects an invalid value but has no refusal text, so it still takes this
        // branch and its read-back must be invalid.
        if (c.expected.isValid() || std::strlen(c.refusal) == 0) {
            // A non-null result means the set was accepted, including sets that change nothing.
            EXPECT_NE(sheet.SetParamValue(g, i, c.set), nullptr);
            const QVariant got = sheet.GetParamValue(g, i);
            // Fonts are checked attribute by attribute: family, size 11, bold and underline on,
            // italic off.
            if (c.expected.typeId() == QMetaType::QFont) {
                const QFont f = got.value<QFont>();
                EXPECT_EQ(f.family(), bold.family());
                EXPECT_EQ(f.pointSize(), 11);
                EXPECT_TRUE(f.bold());
                EXPECT_TRUE(f.underline());
                EXPECT_FALSE(f.italic());
            } else {
                EXPECT_EQ(got, c.expected) << got.toString().toStdString();
            }
        } else {
            // SetParamValue must throw PropertyException with the exact text; reaching ADD_FAILURE
            // means it returned instead.
            try {
                sheet.SetParamValue(g, i, c.set);
                ADD_FAILURE() << "no exception";
            } catch (const PropertyException& e) {
                EXPECT_STREQ(e.what(), c.refusal);
            }
            // After a refusal the earlier value must still be there.
            const QVariant kept = sheet.GetParamValue(g, i);
            // For the font refusal, only the point size 11 is checked.
            if (c.unchanged.typeId() == QMetaType::QFont)
                EXPECT_EQ(kept.value<QFont>().pointSize(), 11);
            else
                EXPECT_EQ(kept, c.unchanged);
        }
    }
}

TEST_F(Records, DateValuesAreSecondsSince1970InUtc)
{
    const int i = head.AddDateTimeParam(group, "t", "", utc(2000, 1, 1, 0));
    head.SetParamValue(group, i, QVariant(utc(1965, 6, 1, 12)));
    const auto* value = reinterpret_cast<const char*>(valueAddress(head.GetParam(group, i)));
    // The value is stored as int32 seconds since 1970 UTC: 1971-06-01 is 365 + 151 = 516 days in,
    // and 516 × 86400 + 12 × 3600 = 44625600.
    EXPECT_EQ(rawAt<int32_t>(value, 0), int32_t(utc(1971, 6, 1, 12).toSecsSinceEpoch()));
    EXPECT_EQ(rawAt<int32_t>(value, 0), 44625600);
}

TEST_F(Records, AttachedObjectsRefuseOtherTypesAndTheFactoryKnowsNine)
{
    const int i = head.AddIntParam(group, "i", "", 1, 0, 2, 0);
    PropertyParamRecord* record = head.GetParam(group, i);
    try {
        // Attaching a double object to an int record throws, and so does a widget object when the
        // second argument is true.
        CPropertyParamDouble wrong(record, false);
        ADD_FAILURE();
    } catch (const PropertyException& e) {
        EXPECT_STREQ(e.what(), "Error in CPropertyParamDouble");
    }
    try {
        CPropertyParamWidget wrong(record, true);
        ADD_FAILURE();
    } catch (const PropertyException& e) {
        EXPECT_STREQ(e.what(), "Error in CPropertyParamWidget");
    }
    // Type 9 is outside the nine types the factory knows, so it gives nullptr, and so does a null
    // record.
    PropertyParamRecord odd = *record;
    odd.type = 9;
    EXPECT_EQ(CPropertyHead::CreateParamItem(&odd, false), nullptr);
    EXPECT_EQ(CPropertyHead::CreateParamItem(nullptr, true), nullptr);
    // Index 5 does not exist in a one-parameter group, and group 3 does not exist at all, so these
    // give nullptr and an invalid value.
    EXPECT_EQ(head.SetParamValue(group, 5, QVariant(1)), nullptr);
    EXPECT_FALSE(head.GetParamValue(3, 0).isValid());
}

TEST_F(Records, CopiesAreDeepAndListsClampTheirNewItems)
{
    const QStringList names = {"one", "two", "three"};
    ASSERT_EQ(head.AddListParam(group, "l", "", names, 2), 0);
    ASSERT_EQ(head.AddStringParam(group, "s", "", "text"), 1);
    // Building from the record copies deeply: both the parameter records and their value blocks
    // get new addresses.
    CPropertyHead copy(head.Record());
    ASSERT_EQ(copy.GetParamCount(0), 2);
    EXPECT_NE(copy.GetParam(0, 0), head.GetParam(0, 0));
    EXPECT_NE(valueAddress(copy.GetParam(0, 0)), valueAddress(head.GetParam(0, 0)));
    EXPECT_EQ(copy.GetParamValue(0, 0), QVariant(2));
    // The string parameter's record stores its index 1.
    EXPECT_EQ(int(copy.GetParam(0, 1)->index), 1);

    // The original changes; the copy does not.
    EXPECT_EQ(head.SetListItems(group, 0, {"x", "y"}, 9), 0); // n beyond the list: clamped
    const auto* list = reinterpret_cast<const PropertyListValue*>(valueAddress(head.GetParam(group, 0)));
    // After the call the list holds the two new items and its selection reads 0.
    EXPECT_EQ(int(list->count), 2);
    EXPECT_EQ(int(list->selected), 0);
    EXPECT_EQ(propertyText(reinterpret_cast<const PropertyListItem*>(list->items)[1].text, 255), QStringLiteral("y"));
    // Setting the text "y" selects position 1 in the original, while the copy keeps its 2.
    head.SetParamValue(group, 0, QVariant(QStringLiteral("y")));
    EXPECT_EQ(head.GetParamValue(group, 0), QVariant(1));
    EXPECT_EQ(copy.GetParamValue(0, 0), QVariant(2));
    // On the string parameter SetListItems returns -1.
    EXPECT_EQ(head.SetListItems(group, 1, {"x"}, 1), -1); // not a list
}

TEST_F(Records, WidgetValuesCopyFromAnotherHead)
{
    ASSERT_EQ(head.AddWidgetParam(group, "w", "", 205, 142), 0);
    CPropertyHead other(head.Record());
    // Only the other head's value block is edited: its window and height.
    auto* value = reinterpret_cast<PropertyWidgetValue*>(valueAddress(other.GetParam(0, 0)));
    value->window = 1234;
    value->height = 50;
    // Afterwards this head's value block holds the window 1234 at offset 0 and the height 50 at
    // offset 8; the width 205 at offset 12 is the value both heads already shared.
    head.CopyWidgetValues(other.Record());
    const auto* mine = reinterpret_cast<const char*>(valueAddress(head.GetParam(group, 0)));
    EXPECT_EQ(rawAt<intptr_t>(mine, 0), 1234);
    EXPECT_EQ(rawAt<int32_t>(mine, 8), 50);
    EXPECT_EQ(rawAt<int32_t>(mine, 12), 205);
}

} // namespace
