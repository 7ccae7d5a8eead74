// Popup menus of the QML combo boxes and the older menu objects: geometry, widths, the order of
// the signals of a choice, disabled rows, and where the popups open on the screen.
#include "common_data/QmlControls/ComboBox/ComboBoxMenu.h"
#include "common_data/QmlControls/OldComboBox/QtMenus.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

using ComboMenus = GuiTest::GuiFixture;

// A row of a fixed natural width, to drive the automatic width.
class SizedRow : public Gui::BaseComboBoxMenuItem {
public:
    // Only the size hint matters here: the given width by 26.
    explicit SizedRow(int width) : BaseComboBoxMenuItem(-1, true), m_width(width) { }
    QSize sizeHint() const override { return QSize(m_width, 26); }

private:
    int m_width;
};

// Adds enabled rows with no icon, texted "Row 0", "Row 1" and so on; DisabledRowsIgnoreClicks
// passes false in the third argument for a disabled row.
void Fill(Gui::CheckIconTextComboBoxMenu& menu, int rows)
{
    for (int i = 0; i < rows; ++i)
        menu.AddItem(QString(), QStringLiteral("Row %1").arg(i), true);
}

// Rows of 26 up to a limit of 286, plus 2: 10 rows give 260 + 2 = 262; 12 rows would be 312, so
// they are cut to 286 + 2 = 288 and the list scrolls; no rows give 2.
TEST_F(ComboMenus, PopupHeightIsTheRowsUpToTheLimitPlusTwo)
{
    struct Case { int rows; int height; bool scrolls; };
    for (const Case c : {Case{10, 262, false}, Case{12, 288, true}, Case{0, 2, false}}) {
        Gui::CheckIconTextComboBoxMenu menu;
        menu.setWidth(120);
        menu.setHeight(286);
        menu.setHeightRow(26);
        menu.Init(QStringLiteral("#ffb024"), QStringLiteral("black"));
        Fill(menu, c.rows);
        menu.ShowPopup(0, 0);
        EXPECT_EQ(menu.Menu()->height(), c.height) << c.rows;
        // The list is 2 smaller than the menu in both directions: 120 wide gives 118, matching the
        // 1px menu margin checked in DelegateGreysAndMargin.
        EXPECT_EQ(menu.List()->height(), c.height - 2) << c.rows;
        EXPECT_EQ(menu.Menu()->width(), 120) << c.rows;
        EXPECT_EQ(menu.List()->width(), 118) << c.rows;
        EXPECT_EQ(menu.List()->verticalScrollBar()->maximum() > 0, c.scrolls) << c.rows;
        // The scroll bar of the list offers no context menu.
        EXPECT_EQ(menu.List()->verticalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu);
        menu.HidePopup();
    }
}

// Minimum 100: a 50-wide row gives 100, a 150-wide row gives 170 (the row plus 20), and a later
// 60-wide row leaves 170.
TEST_F(ComboMenus, AutoWidthFollowsTheWidestRowAndNeverShrinks)
{
    Gui::CheckIconTextComboBoxMenu menu;
    menu.setIsAutoWidth(true);
    menu.setMinimumWidth(100);
    QSignalSpy widths(&menu, &Gui::BaseComboBoxMenu::widthChanged);
    struct Step { int row; int width; };
    for (const Step s : {Step{50, 100}, Step{150, 170}, Step{60, 170}}) {
        menu.AddItem(new SizedRow(s.row));
        EXPECT_EQ(menu.width(), s.width) << s.row;
    }
    // Two emissions over the three rows: the 60-wide row changes nothing.
    EXPECT_EQ(widths.size(), 2);
    menu.setWidth(40); // ignored while the width is automatic
    EXPECT_EQ(menu.width(), 170);
    // Clearing the rows keeps the width too: a new 50-wide row still gives 170.
    menu.Clear();
    menu.AddItem(new SizedRow(50));
    EXPECT_EQ(menu.width(), 170);
}

// A click on a row emits in a fixed order, so a handler of itemSelected runs after menuHide, with
// the popup already closed.
TEST_F(ComboMenus, ChoosingARowEmitsInOrder)
{
    Gui::CheckIconTextComboBoxMenu menu;
    menu.setIsCheckable(true);
    menu.setWidth(150);
    menu.setHeight(286);
    menu.setHeightRow(26);
    menu.Init(QStringLiteral("#ffb024"), QStringLiteral("black"));
    Fill(menu, 4);
    QStringList order;
    QObject::connect(&menu, &Gui::BaseComboBoxMenu::itemSelectChanged, [&] { order << QStringLiteral("itemSelectChanged"); });
    QObject::connect(&menu, &Gui::BaseComboBoxMenu::menuHide, [&] { order << QStringLiteral("menuHide"); });
    QObject::connect(&menu, &Gui::BaseComboBoxMenu::selectedChanged, [&] { order << QStringLiteral("selectedChanged"); });
    QObject::connect(&menu, &Gui::BaseComboBoxMenu::itemSelected, [&](int row) { order << QStringLiteral("itemSelected(%1)").arg(row); });
    menu.ShowPopup(0, 0);
    ASSERT_TRUE(menu.Menu()->isVisible());
    // Each list row is a CheckIconTextComboBoxMenuItem set as the item widget; the click goes to
    // that widget, not the list.
    auto* row = qobject_cast<Gui::CheckIconTextComboBoxMenuItem*>(menu.List()->itemWidget(menu.List()->item(2)));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(order, (QStringList {QStringLiteral("itemSelectChanged"), QStringLiteral("menuHide"),
                                   QStringLiteral("selectedChanged"), QStringLiteral("itemSelected(2)")}));
    EXPECT_EQ(menu.itemSelect(), 2);
    EXPECT_TRUE(row->IsChecked());
    EXPECT_FALSE(menu.Menu()->isVisible());
}

// A disabled row neither selects nor closes the popup, whether clicked through its widget or
// through the list.
TEST_F(ComboMenus, DisabledRowsIgnoreClicks)
{
    Gui::CheckIconTextComboBoxMenu menu;
    menu.setWidth(150);
    menu.setHeight(286);
    menu.setHeightRow(26);
    menu.AddItem(QString(), QStringLiteral("On"), true);
    menu.AddItem(QString(), QStringLiteral("Off"), false);
    QSignalSpy selected(&menu, &Gui::BaseComboBoxMenu::itemSelected);
    menu.ShowPopup(0, 0);
    QListWidgetItem* item = menu.List()->item(1);
    QWidget* row = menu.List()->itemWidget(item);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Emitting the list's signal by hand covers the list's own path to a choice as well as the row
    // widget's.
    emit menu.List()->itemClicked(item);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(menu.itemSelect(), -1);
    EXPECT_TRUE(menu.Menu()->isVisible());
    menu.HidePopup();
}

// A checkable menu shows the check column and gives rows without an icon no indent (icon label 0
// wide); an uncheckable one hides the check and indents such rows by 5.
TEST_F(ComboMenus, CheckColumnAndIndentOfRowsWithoutIcon)
{
    for (bool checkable : {true, false}) {
        Gui::CheckIconTextComboBoxMenu menu;
        menu.setIsCheckable(checkable);
        menu.setWidth(150);
        menu.setHeightRow(26);
        menu.AddItem(QString(), QStringLiteral("Plain"), true);
        auto* row = qobject_cast<Gui::CheckIconTextComboBoxMenuItem*>(menu.List()->itemWidget(menu.List()->item(0)));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->IconLabel()->maximumWidth(), checkable ? 0 : 5) << checkable;
        EXPECT_EQ(!row->CheckLabel()->isHidden(), checkable) << checkable;
    }
}

TEST_F(ComboMenus, DelegateGreysAndMargin)
{
    const QColor grey = Gui::NoFocusDelegate::Grey(QColor(0xff, 0xb0, 0x24));
    EXPECT_EQ(grey, QColor(181, 181, 181)); // 0.21*255 + 0.71*176 + 0.07*36 = 181.03
    Gui::CheckIconTextComboBoxMenu menu;
    // The third argument to Init sets MarginTopBottom; the menu's style sheet margin stays 1px.
    menu.Init(QStringLiteral("#ffb024"), QStringLiteral("black"), 9);
    EXPECT_EQ(menu.Menu()->styleSheet(), QStringLiteral("QMenu {margin: 1px;}"));
    EXPECT_EQ(menu.MarginTopBottom(), 9);
}

// The window sits at 100,80 and the view at 40,30 inside it; ShowPopup(10.4, 20.6) rounds to
// 10,21, so the popup opens at the window's 50,51 mapped to the screen.
TEST_F(ComboMenus, PopupOpensAtTheScenePointOfAQuickWidgetOffTheOrigin)
{
    QWidget window;
    window.setGeometry(100, 80, 400, 300);
    auto* view = new QQuickWidget(&window);
    view->setGeometry(40, 30, 300, 200);
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // An empty data source gives a ready scene with no root item; the test adds its own under
    // contentItem once the window is shown.
    view->setSource(QUrl(QStringLiteral("data:text/plain,")));
    auto* root = new QQuickItem;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    root->setParentItem(view->quickWindow()->contentItem());
    auto* menu = new Gui::CheckIconTextComboBoxMenu(root);
    menu->setWidth(100);
    menu->setHeight(100);
    menu->setHeightRow(20);
    Fill(*menu, 2);
    menu->ShowPopup(10.4, 20.6);
    EXPECT_EQ(menu->Menu()->pos(), window.mapToGlobal(QPoint(40 + 10, 30 + 21)));
    menu->HidePopup();
    // The menu was made with root as parent and goes with it.
    delete root;
    // The empty source logs a warning, which is taken here.
    GuiTest::TakeWarnings(); // the empty source
}

// A new old-style menu starts with an empty first row, so two texts make three rows.
TEST_F(ComboMenus, OldComboMenuKeepsItsFirstEmptyRowAndItsHeights)
{
    {
        QtComboBoxMenu menu;
        menu.setProperty("width", 100);
        menu.setProperty("height", 100);
        menu.setProperty("heightRow", 20);
        menu.addMenuItem(QStringLiteral("a"));
        menu.addMenuItem(QStringLiteral("b"));
        menu.showPopup(0, 0);
        ASSERT_EQ(menu.List()->count(), 3);
        EXPECT_EQ(menu.List()->item(0)->text(), QString());
        menu.Menu()->hide();
    }
    struct Case { int texts; int height; };
    // After clearMenuItems there is no empty row: three rows of 20 give 60 + 4 = 64; six give 120,
    // capped at 100, + 4 = 104.
    for (const Case c : {Case{3, 64}, Case{6, 104}}) {
        QtComboBoxMenu menu;
        menu.setProperty("width", 100);
        menu.setProperty("height", 100);
        menu.setProperty("heightRow", 20);
        menu.clearMenuItems();
        for (int i = 0; i < c.texts; ++i)
            menu.addMenuItem(QStringLiteral("t%1").arg(i));
        menu.showPopup(0, 0);
        EXPECT_EQ(menu.Menu()->height(), c.height) << c.texts;
        menu.Menu()->hide();
    }
}

// The popup shown, hidden and shown again with its list cleared must still report the one click
// once.
TEST_F(ComboMenus, OldComboMenuShownTwiceReportsAChoiceOnce)
{
    QtComboBoxMenu menu;
    menu.setProperty("width", 100);
    menu.setProperty("height", 100);
    menu.setProperty("heightRow", 20);
    menu.clearMenuItems();
    menu.addMenuItem(QStringLiteral("EURUSD"));
    QSignalSpy selected(&menu, &QtComboBoxMenu::selectedChanged);
    menu.showPopup(0, 0);
    menu.Menu()->hide();
    menu.List()->clear();
    menu.showPopup(0, 0);
    emit menu.List()->itemClicked(menu.List()->item(0));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(menu.selected(), QStringLiteral("EURUSD"));

    // The icon popup: the same, and the check image marks the selected row only.
    QtComboBoxMenu icons;
    icons.setProperty("width", 100);
    icons.setProperty("height", 100);
    icons.setProperty("heightRow", 20);
    // itemSelect 1 marks the second row: only its check label gets the checked image.
    icons.setProperty("itemSelect", 1);
    icons.setProperty("imageCheked", QStringLiteral(":/FxCommon/images/markerComboBox.png"));
    icons.setProperty("imageEmpty", QStringLiteral(":/FxCommon/images/emptyCheckedComboBox.png"));
    icons.addIconMenuItem(QStringLiteral("a"), QString());
    icons.addIconMenuItem(QStringLiteral("b"), QString());
    QSignalSpy iconSelected(&icons, &QtComboBoxMenu::selectedChanged);
    icons.showIconPopup(0, 0);
    for (int row = 0; row < 2; ++row) {
        auto* check = icons.List()->itemWidget(icons.List()->item(row))->findChild<QLabel*>(QStringLiteral("check"));
        ASSERT_TRUE(check);
        EXPECT_EQ(check->property("imagePath").toString(), row == 1 ? QStringLiteral(":/FxCommon/images/markerComboBox.png")
                                                                   : QStringLiteral(":/FxCommon/images/emptyCheckedComboBox.png"));
    }
    icons.Menu()->hide();
    icons.List()->clear();
    icons.showIconPopup(0, 0);
    // Clicking row 0 moves the choice to it, read both through ItemSelect and the itemSelect
    // property.
    emit icons.List()->itemClicked(icons.List()->item(0));
    EXPECT_EQ(iconSelected.size(), 1);
    EXPECT_EQ(icons.ItemSelect(), 0);
    EXPECT_EQ(icons.property("itemSelect").toInt(), 0);
}

TEST_F(ComboMenus, LevelRowsSwapTheirBackgroundsOnHover)
{
    // A row under the pointer would take the current background on its own and spoil the check.
    QCursor::setPos(5000, 5000); // away from the popup: no row is entered by the pointer
    QtComboBoxMenu menu;
    menu.setProperty("width", 140);
    menu.setProperty("height", 200);
    menu.setProperty("heightRow", 36);
    menu.setProperty("itemSelect", 0);
    for (int i = 1; i <= 3; ++i)
        menu.addIconTextMenuItem(QString(), QString::number(i), QStringLiteral("Level"), QString(), QString(), true);
    menu.showIconTextPopup(0, 0);
    auto row = [&](int i) { return qobject_cast<LevelMenuItem*>(menu.List()->itemWidget(menu.List()->item(i))); };
    ASSERT_TRUE(row(0) && row(2));
    EXPECT_TRUE(row(0)->Background().endsWith(QLatin1String("BackgroundCurrentContexMenu.png")));
    // Emitting itemEnter stands in for the pointer: the current background moves from row 0 to row
    // 2 and the list's current row follows.
    emit row(2)->itemEnter(2);
    EXPECT_TRUE(row(2)->Background().endsWith(QLatin1String("BackgroundCurrentContexMenu.png")));
    EXPECT_TRUE(row(0)->Background().endsWith(QLatin1String("BackgroundContexMenu.png")));
    EXPECT_EQ(menu.List()->currentRow(), 2);
    menu.Menu()->hide();
}

TEST_F(ComboMenus, OldMenuSkipsHiddenItemsAndDisablesAll)
{
    QtMenu menu;
    QtMenuItem shown;
    shown.setText(QStringLiteral("Open"));
    QtMenuItem hidden;
    hidden.setText(QStringLiteral("Secret"));
    hidden.setVisible(false);
    // Items go in through the list property's append function, as QML would add them.
    QQmlListProperty<QtMenuItem> items = menu.menuItems();
    items.append(&items, &shown);
    items.append(&items, &hidden);
    menu.setDisableAllItems(true);
    // The hidden item makes no action, and setDisableAllItems makes the one shown item's action
    // disabled.
    menu.showPopup(0, 0);
    ASSERT_EQ(menu.Menu()->actions().size(), 1);
    QAction* action = menu.Menu()->actions().front();
    EXPECT_EQ(action->text(), QStringLiteral("Open"));
    EXPECT_FALSE(action->isEnabled());
    QSignalSpy chosen(&shown, &QtMenuItem::selected);
    action->trigger(); // a disabled action does not trigger
    EXPECT_TRUE(chosen.isEmpty());
    menu.Menu()->hide();
}

} // namespace
