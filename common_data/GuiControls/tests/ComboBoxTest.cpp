// The widget combo boxes: filling from the model, choosing, titles and where the menu opens.
#include "common_data/GuiControls/ComboBox/ComboBox.h"
#include "common_data/GuiControls/ComboBox/ComboBoxModels.h"
#include "common_data/GuiControls/PositionMapper.h"

#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using WidgetComboBox = GuiTest::GuiFixture;

// Ids chosen unlike rows, so a test sees which of the two travels.
void Fill(Model::FXComboBoxModel& model)
{
    // Rows 0, 1 and 2 carry ids 3, 5 and 7.
    model.AddItem(3, QStringLiteral("Three"), QString());
    model.AddItem(5, QStringLiteral("Five"), QString());
    model.AddItem(7, QStringLiteral("Seven"), QString());
}

// Collects the action texts in menu order, which the refill test compares with model order.
QStringList MenuTexts(const Gui::BaseComboBox& box)
{
    QStringList texts;
    for (QAction* action : box.Menu()->actions())
        texts << action->text();
    return texts;
}

// SetCurrentIndex takes an id (5 selects Five) and emits nothing. Only a menu choice emits
// Activated with the row's id, followed by EditingFinished.
TEST_F(WidgetComboBox, ChoosingEmitsTheIdThenEditingFinished)
{
    Model::FXComboBoxModel model;
    Fill(model);
    Gui::ComboBox box;
    box.SetModel(&model);
    QStringList order;
    QObject::connect(&box, &Gui::BaseComboBox::Activated, [&](int id) { order << QStringLiteral("Activated(%1)").arg(id); });
    QObject::connect(&box, &Gui::BaseComboBox::EditingFinished, [&] { order << QStringLiteral("EditingFinished"); });

    box.SetCurrentIndex(5);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(box.Title(), QStringLiteral("Five"));

    box.Menu()->actions().at(2)->trigger(); // row 2 carries id 7
    EXPECT_EQ(order, (QStringList {QStringLiteral("Activated(7)"), QStringLiteral("EditingFinished")}));
    EXPECT_EQ(box.CurrentId(), 7);
    EXPECT_EQ(box.CurrentText(), QStringLiteral("Seven"));
    EXPECT_EQ(box.Title(), QStringLiteral("Seven"));
    // Exactly one action ends up checked, so choosing Seven cleared any earlier check.
    int checked = 0;
    for (QAction* action : box.Menu()->actions())
        checked += action->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(box.ActionById(7)->isChecked());
}

// Once SetTitle is used, a choice still changes the current id and the check mark but leaves the
// title alone. Both box types are checked through the base pointer.
TEST_F(WidgetComboBox, FixedTitleSurvivesChoices)
{
    Model::FXComboBoxModel model;
    Fill(model);
    for (bool icon : {false, true}) {
        std::unique_ptr<Gui::BaseComboBox> box;
        if (icon)
            box = std::make_unique<Gui::IconComboBox>();
        else
            box = std::make_unique<Gui::ComboBox>();
        box->SetModel(&model);
        box->SetTitle(QStringLiteral("Sound"));
        // Action 1 is row 1, whose id is 5.
        box->Menu()->actions().at(1)->trigger();
        EXPECT_EQ(box->Title(), QStringLiteral("Sound")) << icon;
        EXPECT_EQ(box->CurrentId(), 5) << icon;
        EXPECT_TRUE(box->ActionById(5)->isChecked()) << icon;
    }
}

// Adding a row rebuilds the menu in model order, with the new row last. Calling SetModel twice
// with the same model still yields four entries, not duplicates.
TEST_F(WidgetComboBox, AddedRowRebuildsTheMenuInModelOrder)
{
    Model::FXComboBoxModel model;
    Fill(model);
    Gui::ComboBox box;
    box.SetModel(&model);
    box.SetModel(&model); // set again: still one refill per change
    box.SetCurrentIndex(7);
    model.AddItem(1, QStringLiteral("One"), QString());
    EXPECT_EQ(MenuTexts(box), (QStringList {QStringLiteral("Three"), QStringLiteral("Five"), QStringLiteral("Seven"),
                                            QStringLiteral("One")}));
    // The current id survives the refill: opening the menu checks it again.
    box.OnClicked();
    EXPECT_TRUE(box.ActionById(7)->isChecked());
    // Opening the menu also makes the current id's action the active one, not only the checked
    // one.
    EXPECT_EQ(box.Menu()->activeAction(), box.ActionById(7));
    box.Menu()->hide();
}

// Before any model is set, CurrentId is -1. An unknown id leaves the title and text empty and
// checks nothing, and SetChecked ignores ids that have no action.
TEST_F(WidgetComboBox, UnknownIdsAndRowsWithoutTextAreTolerated)
{
    Model::FXComboBoxModel model;
    Fill(model);
    Gui::ComboBox box;
    EXPECT_EQ(box.CurrentId(), -1);
    box.SetModel(&model);
    EXPECT_EQ(box.Title(), QString());
    box.SetCurrentIndex(42);
    EXPECT_EQ(box.Title(), QString());
    EXPECT_EQ(box.CurrentText(), QString());
    for (QAction* action : box.Menu()->actions())
        EXPECT_FALSE(action->isChecked());
    box.SetChecked(42, true); // no such action: nothing
    box.SetChecked(3, true);
    EXPECT_TRUE(box.ActionById(3)->isChecked());
}

// The icon box takes both the title and the icon pixmap from the row of the given id. An unknown
// id keeps the previous title.
TEST_F(WidgetComboBox, IconComboBoxShowsTheRowOfTheId)
{
    Model::FXComboBoxModel model;
    model.AddItem(0, QStringLiteral("English"), QStringLiteral(":/FxCommon/images/markerComboBox.png"));
    model.AddItem(1, QStringLiteral("Deutsch"), QString());
    Gui::IconComboBox box;
    box.SetModel(&model);
    box.SetCurrentIndex(0);
    EXPECT_EQ(box.Title(), QStringLiteral("English"));
    EXPECT_FALSE(box.IconLabel()->pixmap().isNull());
    box.SetCurrentIndex(9); // no row: the title stays
    EXPECT_EQ(box.Title(), QStringLiteral("English"));
}

// A click emits menuActivated once. The menu opens 24 pixels below the box's top-left corner in
// global coordinates, and its minimum width is the width given to SetWidth, here 120.
TEST_F(WidgetComboBox, MenuOpensAtTheLowerLeftCornerOnTheScreen)
{
    Model::FXComboBoxModel model;
    Fill(model);
    QWidget window;
    window.setGeometry(200, 150, 300, 200);
    auto* box = new Gui::ComboBox(&window);
    box->move(30, 40);
    box->SetWidth(120);
    box->SetModel(&model);
    window.show();
    QSignalSpy activated(box, &Gui::BaseComboBox::menuActivated);
    box->click();
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(box->Menu()->pos(), box->mapToGlobal(QPoint(0, 24)));
    EXPECT_EQ(box->Menu()->minimumWidth(), 120);
    box->Menu()->hide();
}

// ContextMenu reports the id passed to AddItem (12), not the action's position (0).
TEST_F(WidgetComboBox, ContextMenuReportsTheIdOfTheAction)
{
    Gui::ContextMenu menu;
    menu.AddItem(12, QStringLiteral("Close"));
    QSignalSpy selected(&menu, &Gui::ContextMenu::ItemSelected);
    menu.Menu()->actions().front()->trigger();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().front().toInt(), 12);
}

} // namespace
