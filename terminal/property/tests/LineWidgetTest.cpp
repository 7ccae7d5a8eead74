// The line properties widget with three data point array records A, B and C: what it shows, how
// the controls change the selected items, and what writeBack puts into the records' bytes.
#include "PropertyTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Fixture with three records: A has type 1 and width 1, while B and C both have type 2 and width
// 3, and each record is filled with its own byte pattern. The owner copies are snapshots taken
// before the widget sees the records, so expectBytes can find any byte the widget wrote.
class LineWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertyApplication();
        makeArray(a, u"A", kRed, 1, 1, 0xA1);
        makeArray(b, u"B", kGreen, 2, 3, 0xB2);
        makeArray(c, u"C", kBlue, 2, 3, 0xC3);
        // The snapshots come before the widget is built, so a byte changed by the constructor or
        // by a later writeBack shows up as a difference.
        std::memcpy(&ownerA, &a, sizeof a);
        std::memcpy(&ownerB, &b, sizeof b);
        std::memcpy(&ownerC, &c, sizeof c);
        fxDataPointArray* arrays[] = {&a, &b, &c};
        // The widget gets pointers to a, b and c only, so writeBack writes into those and the
        // owner copies stay as the reference.
        widget = std::make_unique<CFxLineProp>(nullptr, arrays, 3, nullptr, "lines", Qt::WindowFlags());
        widget->resize(205, 142);
        widget->show();
    }
    // The colour picker is static state shared by every swatch; clearing it stops one test's
    // picker from answering in the next test.
    void TearDown() override { CColorPreviewFrame::setColorPicker(nullptr); }

    // Clears the selection, then selects the given rows in order; the controls follow the
    // selection, and the last selected item decides the swatch colour.
    void select(std::initializer_list<int> items)
    {
        widget->listView()->clearSelection();
        for (int i : items)
            widget->listView()->topLevelItem(i)->setSelected(true);
    }

    // Every byte of the record except colour, type and width is as the owner set it; those three
    // hold the expected values.
    static void expectBytes(const fxDataPointArray& record, const fxDataPointArray& owner, uint32_t color, int type,
                            int width)
    {
        const auto* now = reinterpret_cast<const unsigned char*>(&record);
        const auto* before = reinterpret_cast<const unsigned char*>(&owner);
        for (size_t i = 0; i < sizeof record; ++i) {
            // 1296, 1304 and 1312 are the line block's start 1292 plus the field offsets 4, 12 and
            // 20 that makeArray uses, each four bytes wide: colour, type and width.
            const bool edited = (i >= 1296 && i < 1300) || (i >= 1304 && i < 1308) || (i >= 1312 && i < 1316);
            if (!edited) {
                // ASSERT_EQ returns from this helper at the first differing byte, so one shifted
                // record reports one byte, not hundreds.
                ASSERT_EQ(now[i], before[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(uint32_t(lineField(record, 4)), color);
        EXPECT_EQ(lineField(record, 12), type);
        EXPECT_EQ(lineField(record, 20), width);
    }

    fxDataPointArray a, b, c, ownerA, ownerB, ownerC;
    std::unique_ptr<CFxLineProp> widget;
};

TEST_F(LineWidget, ListsTheRecordsAndShowsTheFirst)
{
    QTreeWidget* list = widget->listView();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("C"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_EQ(widget->swatch()->color(), kRed);
    EXPECT_EQ(widget->typeCombo()->currentCode(), 1);
    EXPECT_EQ(widget->widthSpin()->value(), 1);
    EXPECT_EQ(widget->typeCombo()->count(), 5);
    EXPECT_NE(widget->findChild<QLabel*>(QStringLiteral("m_LabelColor")), nullptr);
    EXPECT_NE(widget->findChild<QComboBox*>(QStringLiteral("m_TypePen")), nullptr);
    EXPECT_NE(widget->findChild<QTreeWidget*>(QStringLiteral("m_listLine")), nullptr);
    EXPECT_FALSE(widget->writeBack()); // showing is no edit
    // Record A is checked byte by byte, so a false writeBack is also shown to have left the record
    // untouched.
    expectBytes(a, ownerA, kRed, 1, 1);
}

TEST_F(LineWidget, ASpinChangeSetsTypeAndWidthOfEverySelectedItem)
{
    // B and C share type 2 and width 3, so both controls show those shared values.
    select({1, 2}); // B and C: same type and width, shown
    EXPECT_EQ(widget->typeCombo()->currentCode(), 2);
    EXPECT_EQ(widget->widthSpin()->value(), 3);
    widget->listView()->topLevelItem(2)->setSelected(false); // B alone
    widget->listView()->topLevelItem(0)->setSelected(true);  // A and B differ: the controls keep B's
    EXPECT_EQ(widget->typeCombo()->currentCode(), 2);
    EXPECT_EQ(widget->widthSpin()->value(), 3);
    EXPECT_EQ(widget->swatch()->color(), kGreen); // the last selected decides the colour

    // A spin change sets both type and width on every selected item, so A takes B's type 2 along
    // with the new width 7.
    widget->widthSpin()->setValue(7);
    EXPECT_TRUE(widget->writeBack());
    expectBytes(a, ownerA, kRed, 2, 7);
    expectBytes(b, ownerB, kGreen, 2, 7);
    // C was deselected before the edit, so it keeps type 2 and width 3.
    expectBytes(c, ownerC, kBlue, 2, 3);
    // The first writeBack used up the pending edit, so a second call has nothing to write.
    EXPECT_FALSE(widget->writeBack());
}

TEST_F(LineWidget, AComboActivationAndTypedWidthReachTheSelection)
{
    // A and C are selected and B is not, so B must come out unchanged.
    select({0, 2});
    widget->typeCombo()->setCurrentIndex(4);
    // changeActivate carries the combo choice to the selection; as the expectations below show,
    // index 4 is written as type code 5.
    widget->typeCombo()->changeActivate(4);
    QSignalSpy spy(widget->widthSpin(), &CSpinBox::changeSpinText);
    // A text that is not a number emits no changeSpinText.
    widget->widthSpin()->textIsChanged(QStringLiteral("abc"));
    EXPECT_EQ(spy.count(), 0);
    widget->widthSpin()->selectAll();
    QTest::keyClicks(widget->widthSpin(), "4"); // typed: the text signal and the value both say 4
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 4);
    // borderChanged is called with a text; the expectations below show it leaves the typed width 4
    // and the type 5 in place.
    widget->borderChanged(QStringLiteral("x"));
    EXPECT_TRUE(widget->writeBack());
    expectBytes(a, ownerA, kRed, 5, 4);
    expectBytes(b, ownerB, kGreen, 2, 3);
    expectBytes(c, ownerC, kBlue, 5, 4);
}

TEST_F(LineWidget, APickedColourGoesToTheSelectionAndCancelChangesNothing)
{
    // C is selected last, so the swatch shows C's colour and offers it to the picker.
    select({0, 2});
    QColor offered;
    // This picker records the colour it was offered and returns an invalid colour, so no colour
    // edit is pending afterwards.
    CColorPreviewFrame::setColorPicker([&offered](const QColor& initial) {
        offered = initial;
        return QColor(QColor::Invalid);
    });
    QTest::mouseClick(widget->swatch(), Qt::LeftButton);
    EXPECT_FALSE(widget->writeBack());
    EXPECT_EQ(offered.rgba(), kBlue);

    CColorPreviewFrame::setColorPicker([](const QColor&) { return QColor(0x12, 0x34, 0x56); });
    // The right button opens the picker as well.
    QTest::mouseClick(widget->swatch(), Qt::RightButton);
    // QColor(0x12, 0x34, 0x56) has alpha 255, so rgba() gives 0xFF123456.
    EXPECT_EQ(widget->swatch()->color(), 0xFF123456u);
    EXPECT_TRUE(widget->writeBack());
    // Only the colour is written; A's type 1 and width 1 stay as they were.
    expectBytes(a, ownerA, 0xFF123456u, 1, 1);
    expectBytes(b, ownerB, kGreen, 2, 3);
    expectBytes(c, ownerC, 0xFF123456u, 2, 3);
}

TEST_F(LineWidget, WriteBackLeavesTheOwnersOtherBytesAndReloadDiscardsEdits)
{
    // The owner changes bytes of the line block after the items were loaded.
    auto* block = reinterpret_cast<unsigned char*>(&b) + 1292;
    // Offsets 0 and 39 of the block, bytes 1292 and 1331, lie outside the three edited fields, so
    // expectBytes requires them to survive.
    block[0] = 0x01;
    block[39] = 0x02;
    // The snapshot is retaken, so the owner's new bytes become the expectation.
    std::memcpy(&ownerB, &b, sizeof b);
    // With nothing pending, writeBack must not overwrite the owner's later bytes with the values
    // loaded earlier.
    EXPECT_FALSE(widget->writeBack());
    expectBytes(b, ownerB, kGreen, 2, 3);

    select({0});
    widget->widthSpin()->setValue(9);
    widget->refreshFromArrays(); // pending edits go
    // The reload shows A's stored width 1 again, and the edited 9 is gone.
    EXPECT_EQ(widget->widthSpin()->value(), 1);
    EXPECT_FALSE(widget->writeBack());
}

// A null array with a count of 0 builds a widget with no items, an opaque white swatch, type code
// 1 and width 1.
TEST(LineWidgetEmpty, NoRecordsGiveAnEmptyListAndDefaultControls)
{
    propertyApplication();
    CFxLineProp widget(nullptr, nullptr, 0, nullptr, nullptr, Qt::WindowFlags());
    EXPECT_EQ(widget.listView()->topLevelItemCount(), 0);
    EXPECT_EQ(widget.swatch()->color(), 0xFFFFFFFFu);
    EXPECT_EQ(widget.typeCombo()->currentCode(), 1);
    EXPECT_EQ(widget.widthSpin()->value(), 1);
    EXPECT_FALSE(widget.writeBack());
    // The colour label still carries its text when there is no record.
    EXPECT_FALSE(widget.colorLabel()->text().isEmpty());
}

} // namespace
