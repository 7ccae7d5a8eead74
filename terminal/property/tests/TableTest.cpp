// The horizontal-line table, offscreen: rows grow and shrink as the user types, leaves fields and
// presses the delete icons; numbers read in the user's locale and in the C format.
#include "PropertyTestSupport.h"

#include "terminal/property/DoubleTableItem.h"
#include "terminal/property/PropertyTable.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

// Every test builds its table through make. TearDown resets the default locale to C so that a test
// switching to German does not carry its decimal comma into the next test.
class Table : public ::testing::Test {
protected:
    void SetUp() override { propertyApplication(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The list is local and gone on return, so later checks read the values back through
    // collectList rather than from the list.
    std::unique_ptr<CPropertyTable> make(std::initializer_list<double> values)
    {
        CHorizLineList list;
        for (double v : values)
            list.append(v);
        auto table = std::make_unique<CPropertyTable>(nullptr, &list, nullptr, "levels");
        table->resize(200, 120);
        table->show();
        return table;
    }
    static QLineEdit* editor(CPropertyTable& table, int row)
    {
        // dynamic_cast yields null when cell 0 is not a CDoubleTableItem, so editor returns null
        // instead of crashing; the ASSERT_NE in the typing test relies on this.
        auto* item = dynamic_cast<CDoubleTableItem*>(table.item(row, 0));
        return item ? item->editor() : nullptr;
    }
    static bool hasIcon(CPropertyTable& table, int row) { return !table.item(row, 1)->icon().isNull(); }
    static void leave(QLineEdit* edit)
    {
        // A synthetic focus-out sent straight to the editor stands in for a real focus change,
        // which offscreen runs cannot rely on.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    static std::vector<double> values(CPropertyTable& table)
    {
        const CHorizLineList* list = table.collectList();
        std::vector<double> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->at(i));
        return out;
    }
};

TEST_F(Table, ValuesShowWithFourDecimalsAndAnEmptyRowBelow)
{
    auto table = make({12.5, 70});
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(editor(*table, 0)->text(), QStringLiteral("12.5000"));
    EXPECT_EQ(editor(*table, 1)->text(), QStringLiteral("70.0000"));
    EXPECT_EQ(editor(*table, 2)->text(), QString());
    EXPECT_TRUE(hasIcon(*table, 0));
    EXPECT_TRUE(hasIcon(*table, 1));
    EXPECT_FALSE(hasIcon(*table, 2));
    EXPECT_EQ(table->rowHeight(0), 20);
    EXPECT_TRUE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    // The empty last row contributes nothing to the collected list.
    EXPECT_EQ(values(*table), (std::vector<double> {12.5, 70}));
}

TEST_F(Table, TypingInTheEmptyRowAddsARowAndTheDeleteIcon)
{
    auto table = make({});
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_FALSE(hasIcon(*table, 0));
    QTest::keyClicks(editor(*table, 0), "5");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_TRUE(hasIcon(*table, 0));
    EXPECT_FALSE(hasIcon(*table, 1));
    ASSERT_NE(editor(*table, 1), nullptr);
    EXPECT_EQ(editor(*table, 1)->text(), QString());
    QTest::keyClicks(editor(*table, 0), "0"); // a second character adds nothing more
    EXPECT_EQ(table->rowCount(), 2);
    // "5" and then "0" typed into the same editor read back as 50.
    EXPECT_EQ(values(*table), (std::vector<double> {50}));
}

TEST_F(Table, ClearingTheLastValueRowRemovesTheEmptyRow)
{
    auto table = make({1, 2});
    editor(*table, 1)->clear();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(hasIcon(*table, 1));
    EXPECT_TRUE(hasIcon(*table, 0));
    EXPECT_EQ(values(*table), (std::vector<double> {1}));
}

TEST_F(Table, LeavingAnEmptiedOrSignOnlyRowRemovesIt)
{
    struct Case {
        const char* text;
        int row;
        std::vector<double> left;
    };
    const std::vector<Case> cases = {
        {"-", 0, {2, 3}}, {"e", 1, {1, 3}}, {".", 0, {2, 3}}, {"", 0, {2, 3}},
    };
    // Each case blanks one value row of {1, 2, 3} and leaves it. The row disappears, leaving two
    // values plus the empty row; for example, "e" in row 1 leaves {1, 3}.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto table = make({1, 2, 3});
        QLineEdit* edit = editor(*table, c.row);
        edit->setText(QString::fromLatin1(c.text));
        leave(edit);
        EXPECT_EQ(table->rowCount(), 3);
        EXPECT_EQ(values(*table), c.left);
    }
    // In the empty last row a sign is cleared and the row stays.
    auto table = make({1});
    QLineEdit* last = editor(*table, 1);
    last->setText(QStringLiteral("-"));
    ASSERT_EQ(table->rowCount(), 3); // typing grew the table
    leave(last);
    EXPECT_EQ(editor(*table, 1)->text(), QString());
    // Once the sign is cleared, the row that typing added is removed again, leaving one value and
    // the empty row.
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(Table, PressingTheIconCellDeletesExceptInTheLastRow)
{
    auto table = make({1, 2});
    table->itemPressedSlot(table->item(2, 1)); // the empty row: nothing
    table->itemPressedSlot(table->item(0, 0)); // a value cell: nothing
    table->itemPressedSlot(nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    // Only the icon cell of a value row deletes; here value 1 goes and 2 remains.
    table->itemPressedSlot(table->item(0, 1));
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(values(*table), (std::vector<double> {2}));
}

TEST_F(Table, ADecimalCommaLocaleReadsBothForms)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(readTableNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(readTableNumber(QStringLiteral("12.5")), 12.5);
    // Both separators are accepted under a comma locale; text that does not parse reads as 0.
    EXPECT_EQ(readTableNumber(QStringLiteral("abc")), 0.0);

    auto table = make({1, 2});
    editor(*table, 0)->setText(QStringLiteral("12,5"));
    editor(*table, 1)->setText(QStringLiteral("12.5"));
    EXPECT_EQ(values(*table), (std::vector<double> {12.5, 12.5}));
    leave(editor(*table, 1));
    // Leaving the field reformats the text in the locale's form with four decimals.
    EXPECT_EQ(editor(*table, 1)->text(), QStringLiteral("12,5000"));
}

TEST_F(Table, SetListRebuildsTheRows)
{
    auto table = make({1});
    CHorizLineList other;
    for (double v : {5.0, 6.0, 7.0})
        other.append(v);
    table->setList(&other);
    // Three values from the new list plus the empty row; the old row is gone.
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(editor(*table, 2)->text(), QStringLiteral("7.0000"));
}

} // namespace
