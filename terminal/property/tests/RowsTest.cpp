// The property editor's rows with a stand-in owner (its callback records 10053 and 10055) and a
// stand-in viewer (a window whose address goes into the widget parameters).
#include "PropertyTestSupport.h"

#include "terminal/property/DoubleTableItem.h"
#include "terminal/property/PropertyTable.h"

#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace {

// User data that the sheet passes back as the first argument of each callback.
constexpr intptr_t kOwnerTarget = 4711;

class Rows : public ::testing::Test {
protected:
    void SetUp() override
    {
        propertyApplication();
        viewerWindow = std::make_unique<QWidget>();
        // The recorded calls are static and shared across tests, so they are cleared before each
        // new sheet is made.
        StandInOwner::calls().clear();
        sheet = std::make_unique<CPropertyWork>(kOwnerTarget, 1, 2, &StandInOwner::callback);
        group = sheet->AddGroup(QStringLiteral("Lines"));
        rows = std::make_unique<CPropertyRowList>(sheet.get());
    }
    void TearDown() override
    {
        // The rows are built over the sheet, so they go first; the sheet's destruction then sends
        // its closed message.
        rows.reset();
        sheet.reset();
        viewerWindow.reset();
    }

    // The viewer gives every widget parameter a window of its own.
    void showWidgets()
    {
        // Writes the address of a new child window into each widget parameter's value;
        // createEditors then builds its editors from these addresses.
        for (int i = 0; i < sheet->GetParamCount(group); ++i) {
            PropertyParamRecord* record = sheet->GetParam(group, i);
            if (record->type != PROPERTY_WIDGET)
                continue;
            auto* window = new QWidget(viewerWindow.get());
            auto* value = reinterpret_cast<PropertyWidgetValue*>(record->value);
            value->window = reinterpret_cast<intptr_t>(window);
        }
        viewerWindow->show();
    }

    PropertyChanges readBack()
    {
        PropertyChanges changes;
        // readBack gathers the rows' changes into this cleared set of flags.
        changes.reset();
        rows->readBack(changes);
        return changes;
    }

    std::unique_ptr<QWidget> viewerWindow; // made once the application exists
    std::unique_ptr<CPropertyWork> sheet;
    std::unique_ptr<CPropertyRowList> rows;
    int group = -1;
};

TEST_F(Rows, ScalarRowsWriteTheirVariablesAndReportOnlyWhenAsked)
{
    struct Case {
        const char* name;
        bool report;
        QVariant edited;
        int expected;
        uint8_t changed;
    };
    const std::vector<Case> cases = {
        {"reportChanges false writes but reports 0", false, QVariant(8), 8, 0},
        {"reportChanges true reports", true, QVariant(8), 8, 1},
        {"same value reports nothing", true, QVariant(3), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own sheet with no callback and its own row list, so reports from one
        // case cannot reach another.
        CPropertyWork local(0, 0, 0, nullptr);
        const int g = local.AddGroup(QStringLiteral("g"));
        CPropertyRowList list(&local);
        int variable = 3;
        // The report flag decides whether a change counts in valueChanged; the variable is written
        // either way.
        auto* row = new CIntProperty(&local, 1, g, c.report, 0, 10, &variable, "Period", "");
        list.add(row);
        EXPECT_EQ(row->index(), 0);
        // Changing the sheet value here plays the part of the user's edit.
        local.SetParamValue(g, row->index(), c.edited);
        PropertyChanges changes;
        list.readBack(changes);
        EXPECT_EQ(variable, c.expected);
        EXPECT_EQ(changes.valueChanged, c.changed);
    }
}

TEST_F(Rows, ListRowsMapPositionsToTheirVariables)
{
    int position = 0; // none chosen: opens on the first name
    int mapped = 99;  // matches no value: opens on position 0
    const int values[] = {10, 20};
    int check = 5;
    // The three rows sit at sheet indexes 0, 1 and 2 in the order they are added.
    rows->add(new CIntListProperty(sheet.get(), 1, group, true, {"a", "b", "c"}, &position, "P", "", "extra"));
    rows->add(new CIntListToListProperty(sheet.get(), 2, group, true, {"x", "y", "z"}, values, 2, &mapped, "M", ""));
    rows->add(new CCheckIntProperty(sheet.get(), 3, group, true, &check, 5, 2, "C", ""));
    EXPECT_EQ(sheet->GetParamValue(group, 0), QVariant(0));
    EXPECT_EQ(sheet->GetParamValue(group, 1), QVariant(0));
    EXPECT_EQ(sheet->GetParamValue(group, 2), QVariant(true));
    PropertyChanges changes = readBack();
    // The first row writes sheet position 0 as 1, the second maps position 0 to values[0], which
    // is 10, and the ticked box writes the first number, 5.
    EXPECT_EQ(position, 1);
    EXPECT_EQ(mapped, 10);
    EXPECT_EQ(check, 5);
    EXPECT_EQ(changes.valueChanged, 1);

    sheet->SetParamValue(group, 1, QVariant(2)); // beyond the value table: nothing
    // Unticking the box makes the row write its second number, 2.
    sheet->SetParamValue(group, 2, QVariant(false));
    readBack();
    EXPECT_EQ(mapped, 10);
    EXPECT_EQ(check, 2);
}

TEST_F(Rows, LineStyleRowMatchesTheReadTextAgainstItsFirstSixNames)
{
    // The sheet hands back the selected position; its text is matched against the names.
    const QStringList names = {"0", "1", "2", "3", "4", "5", "6", "7"};
    int style = 3;
    rows->add(new CTypeLineListProperty(sheet.get(), 1, group, true, names, &style, "Style", ""));
    EXPECT_EQ(sheet->GetParamValue(group, 0), QVariant(3)); // opens on the current style
    struct Case {
        int selected;
        int expected;
        uint8_t changed;
    };
    // Selecting 2 changes the style from 3 to 2 and reports once; selecting 2 again reports
    // nothing; 6 and 7 fall outside the first six names, so the style stays 2.
    for (const Case& c : {Case {2, 2, 1}, Case {2, 2, 0}, Case {6, 2, 0}, Case {7, 2, 0}}) {
        SCOPED_TRACE(c.selected);
        sheet->SetParamValue(group, 0, QVariant(c.selected));
        EXPECT_EQ(readBack().valueChanged, c.changed);
        EXPECT_EQ(style, c.expected);
    }
    rows->applyAll(); // this row pushes nothing
    EXPECT_EQ(StandInOwner::calls().size(), 0u);
}

TEST_F(Rows, AnEnabledDefaultRowResetsItselfAndTellsTheOwnerAtOnce)
{
    // The last argument enables the first row with 1 and disables the second with 0.
    rows->add(new CDefaultProperty(sheet.get(), 1, group, 1));
    rows->add(new CDefaultProperty(sheet.get(), 2, group, 0));
    EXPECT_EQ(propertyText(sheet->GetParam(group, 0)->label, 255), QStringLiteral("C0035SetAsDef"));
    sheet->SetParamValue(group, 0, QVariant(true));
    sheet->SetParamValue(group, 1, QVariant(true));
    // The enabled row does not count in valueChanged; instead it calls the owner at once during
    // readBack, after resetting its own value to false.
    const PropertyChanges changes = readBack();
    EXPECT_EQ(changes.valueChanged, 0);
    ASSERT_EQ(StandInOwner::calls().size(), 1u);
    const auto& call = StandInOwner::calls()[0];
    EXPECT_EQ(call.userData, kOwnerTarget);
    EXPECT_EQ(call.id, MSG_PROPERTY_CHANGED);
    // The serial is read from the head record that comes as the callback's first argument.
    EXPECT_EQ(call.serial, sheet->Serial());
    EXPECT_EQ(call.paramIndex, 0);
    EXPECT_EQ(call.value, QVariant(false)); // already reset when the owner hears it
    EXPECT_EQ(sheet->GetParamValue(group, 1), QVariant(true)); // the disabled one ignored it
}

TEST_F(Rows, ApplyPushesVariablesAndNotifiesEachRow)
{
    int period = 14;
    double level = 1.25;
    int color = int(0xFF112233u);
    int pair[2] = {int(0xFF445566u), 0};
    rows->add(new CIntProperty(sheet.get(), 1, group, true, 1, 100, &period, "Period", ""));
    rows->add(new CDoubleProperty(sheet.get(), 2, group, true, &level, "Level", ""));
    rows->add(new CColorProperty(sheet.get(), 3, group, true, &color, "Colour", ""));
    rows->add(new CColorProperty(sheet.get(), 4, group, true, pair, "Pair", "", CColorProperty::Pair {}));
    // The variables change after the rows were made; applyAll pushes their current values into the
    // sheet and calls the owner once for each row.
    period = 20;
    level = 2.5;
    color = int(0xFF000001u);
    rows->applyAll();
    ASSERT_EQ(StandInOwner::count(MSG_PROPERTY_CHANGED), 4);
    const auto& calls = StandInOwner::calls();
    EXPECT_EQ(calls[0].value, QVariant(20));
    EXPECT_EQ(calls[1].value, QVariant(2.5));
    // 0xFF000001 reads back as the opaque QColor(0, 0, 1).
    EXPECT_EQ(calls[2].value, QVariant(QColor(0, 0, 1)));
    EXPECT_EQ(calls[2].serial, sheet->Serial()); // the head's copy carries the same number
    EXPECT_EQ(calls[3].paramIndex, 3);

    // The pair row writes both ints; a colour with alpha 0 comes back opaque and counts as changed.
    pair[0] = 0x00445566;
    pair[1] = 0;
    const PropertyChanges changes = readBack();
    EXPECT_EQ(changes.valueChanged, 1);
    // The alpha-0 colour is read back with alpha 255, and both ints of the pair receive it.
    EXPECT_EQ(uint32_t(pair[0]), 0xFF445566u);
    EXPECT_EQ(uint32_t(pair[1]), 0xFF445566u);
}

TEST_F(Rows, DeletingTheSheetTellsTheOwnerOnce)
{
    const int32_t serial = sheet->Serial();
    // Destroying the sheet sends exactly one closed message, carrying its serial and no parameter.
    rows.reset();
    sheet.reset();
    ASSERT_EQ(StandInOwner::calls().size(), 1u);
    EXPECT_EQ(StandInOwner::calls()[0].id, MSG_PROPERTY_SHEET_CLOSED);
    EXPECT_EQ(StandInOwner::calls()[0].serial, serial);
    EXPECT_EQ(StandInOwner::calls()[0].param, 0);

    auto silent = std::make_unique<CPropertyWork>(0, 0, 0, nullptr);
    // With no callback, notifyOwner returns -1, and destruction sends nothing.
    EXPECT_EQ(silent->notifyOwner(MSG_PROPERTY_CHANGED, nullptr, nullptr), -1);
    silent.reset(); // returns normally
    EXPECT_EQ(StandInOwner::calls().size(), 1u);
}

TEST_F(Rows, ARowWhoseParameterWasNotAddedReadsAnInvalidValue)
{
    int variable = 7;
    auto* row = new CIntProperty(sheet.get(), 1, 5 /* no such group */, true, 0, 10, &variable, "P", "");
    rows->add(row);
    // An unknown group gives the row index -1, and readBack then writes 0 into its variable.
    EXPECT_EQ(row->index(), -1);
    readBack();
    EXPECT_EQ(variable, 0);
}

TEST_F(Rows, ControlLinesReportValueChangesButNotAReorder)
{
    CHorizLineList levels;
    for (double v : {1.0, 1.0, 2.0})
        levels.append(v);
    levels.setColor(0xFFABCDEFu);
    auto* row = new CControlLineProperty(sheet.get(), 1, group, &levels, "Levels", "");
    rows->add(row);
    showWidgets();
    rows->createEditors();
    CPropertyTable* table = row->table();
    ASSERT_NE(table, nullptr);
    // The table takes the size 200 × 70 from the widget parameter.
    EXPECT_EQ(table->size(), QSize(200, 70));
    // Returns the line edit inside the table item at row r.
    auto text = [table](int r) { return dynamic_cast<CDoubleTableItem*>(table->item(r, 0))->editor(); };

    text(0)->setText(QStringLiteral("2")); // [2, 1, 2]: reordered only
    text(0)->setText(QStringLiteral("1"));
    text(1)->setText(QStringLiteral("2"));
    text(2)->setText(QStringLiteral("1")); // [1, 2, 1]
    PropertyChanges changes = readBack();
    // [1, 2, 1] holds the same values as [1, 1, 2], so the reorder alone raises no linesChanged.
    EXPECT_EQ(changes.linesChanged, 0);

    text(2)->setText(QStringLiteral("2")); // [1, 2, 2]
    changes = readBack();
    // [1, 2, 2] differs in its values, so linesChanged is set while valueChanged stays 0; the list
    // is written in row order and keeps its colour.
    EXPECT_EQ(changes.linesChanged, 1);
    EXPECT_EQ(changes.valueChanged, 0);
    ASSERT_EQ(levels.count(), 3);
    EXPECT_EQ(levels.at(2), 2.0);
    EXPECT_EQ(levels.color(), 0xFFABCDEFu);

    // refresh shows the row's list again; no notice to the owner.
    levels.append(9);
    rows->applyAll();
    // After applyAll the table shows the four values in five rows.
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(StandInOwner::count(MSG_PROPERTY_CHANGED), 0);
}

TEST_F(Rows, AWidgetValueThatIsNoApplicationWidgetGivesNoEditor)
{
    CHorizLineList levels;
    fxDataPointArray record;
    makeArray(record, u"A", 0xFF00FF00u, 1, 1, 0x5A);
    fxDataPointArray* arrays[] = {&record};
    auto* lines = new CControlLineProperty(sheet.get(), 1, group, &levels, "Levels", "");
    auto* show = new CEditTypeShow(sheet.get(), 2, group, arrays, 1, "Lines", "");
    rows->add(lines);
    rows->add(show);
    int notAWidget = 0;
    for (int i = 0; i < 2; ++i)
        reinterpret_cast<PropertyWidgetValue*>(sheet->GetParam(group, i)->value)->window = reinterpret_cast<intptr_t>(&notAWidget);
    rows->createEditors();
    EXPECT_EQ(lines->table(), nullptr);
    EXPECT_EQ(show->editor(), nullptr);
    const PropertyChanges changes = readBack(); // without editors the rows do nothing
    EXPECT_EQ(changes.valueChanged, 0);
    EXPECT_EQ(changes.linesChanged, 0);
}

TEST_F(Rows, LineEditorRowWritesBackAndLinksClearBothWays)
{
    fxDataPointArray a, b;
    makeArray(a, u"A", 0xFFFF0000u, 1, 1, 0x11);
    makeArray(b, u"B", 0xFF0000FFu, 2, 3, 0x22);
    fxDataPointArray* arrays[] = {&a, &b};
    auto* row = new CEditTypeShow(sheet.get(), 1, group, arrays, 2, "Lines", "");
    rows->add(row);
    // The widget parameter is sized 205 × 142, and the editor takes the same size.
    const auto* widget = reinterpret_cast<const PropertyWidgetValue*>(sheet->GetParam(group, 0)->value);
    EXPECT_EQ(int(widget->width), 205);
    EXPECT_EQ(int(widget->height), 142);
    showWidgets();
    rows->createEditors();
    CFxLineProp* editor = row->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->size(), QSize(205, 142));
    EXPECT_EQ(readBack().valueChanged, 0);

    editor->widthSpin()->setValue(6); // A is selected
    EXPECT_EQ(lineField(a, 20), 1);   // nothing reaches the record before the read-back
    EXPECT_EQ(readBack().valueChanged, 1);
    EXPECT_EQ(lineField(a, 20), 6);

    // apply reloads the items from the records.
    makeArray(a, u"A", 0xFFFF0000u, 4, 9, 0x11);
    rows->applyAll();
    EXPECT_EQ(editor->widthSpin()->value(), 9);

    delete editor; // the row forgets it
    EXPECT_EQ(row->editor(), nullptr);
    // With no editor left, readBack reports nothing.
    EXPECT_EQ(readBack().valueChanged, 0);
}

TEST_F(Rows, DeletingTheRowsLeavesTheEditorsInTheViewer)
{
    CHorizLineList levels;
    levels.append(1);
    auto* row = new CControlLineProperty(sheet.get(), 1, group, &levels, "Levels", "");
    rows->add(row);
    showWidgets();
    rows->createEditors();
    QPointer<CPropertyTable> table = row->table();
    ASSERT_TRUE(table);
    rows.reset();
    // The table outlives the rows because the viewer's window is its parent; its owner link is
    // cleared.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->owner(), nullptr);
    delete table.data(); // no row to tell
}

} // namespace
