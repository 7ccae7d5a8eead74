// Tab widgets, the sheet tab widget, the corner button and its tool tips.
#include "StyleTestSupport.h"

#include "common_data/GuiControls/Styles/StylesFactory.h"
#include "common_data/GuiControls/Styles/TabStyles.h"
#include "common_data/GuiControls/TabWidget.h"
#include "common_data/GuiControls/TranslateText.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontModel.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

using namespace StyleTest;

// Fixture for the tab widget tests; it fills the test translator's texts before any widget is
// built.
class TabWidgets : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiTest::GuiFixture::SetUp();
        // The corner button reads its tips from these keys: the tests expect "Expand" before a
        // click and "Hide" after one.
        texts()[QStringLiteral("ma1271")] = QStringLiteral("Hide");
        texts()[QStringLiteral("ma1272")] = QStringLiteral("Expand");
    }
    // Returns a reference to the module translator's map, so a test can change a text before it
    // builds a widget.
    QHash<QString, QString>& texts() { return GuiTest::Module().translator->texts; }
};

bool SameImage(const QIcon& icon, const QString& path)
{
    // Both sides are converted to ARGB32 so that a format difference alone does not fail the
    // comparison.
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A path that does not load gives false, so two null images never match each other.
    return !expected.isNull() && icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) == expected;
}

TEST_F(TabWidgets, TabBarIsStyledInTheTabBarFont)
{
    Gui::TabWidget widget;
    QTabBar* bar = widget.GetTabBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(dynamic_cast<GuiStyles::TabBarStyle*>(bar->style()));
    EXPECT_EQ(bar->font(), Model::FontModel::GetFont(Model::FontModel::FontMainTabBarButtonLabel, true));
    // Repeated calls return the same corner widget, and it is the widget set in the top-right
    // corner.
    EXPECT_EQ(widget.GetCornerWidget(), widget.GetCornerWidget());
    EXPECT_EQ(widget.cornerWidget(Qt::TopRightCorner), widget.GetCornerWidget());
}

// Tab reaches the tab bar, which a screen reader reads with its tabs; the tab widget itself is only
// their container and is never a stop of its own that reads as nothing.
TEST_F(TabWidgets, TheKeyboardGoesToTheTabBarNeverToTheWidget)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    layout->addWidget(before);
    // Both kinds of tab widget must pass the keyboard on in the same way.
    Gui::TabWidget* widgets[] = {new Gui::TabWidget, new Gui::SheetTabWidget};
    for (Gui::TabWidget* widget : widgets) {
        auto* page = new QPushButton(QStringLiteral("On the page"));
        widget->addTab(page, QStringLiteral("Home"));
        layout->addWidget(widget);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Before, the first bar, its page's button, the second bar, its page's button.
    QList<QWidget*> stops;
    // Five Tab presses from the Before button: the fifth wraps round to Before, which shows that
    // neither tab widget is a stop of its own.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << QApplication::focusWidget();
    }
    EXPECT_EQ(stops, (QList<QWidget*> {widgets[0]->GetTabBar(), widgets[0]->widget(0), widgets[1]->GetTabBar(),
                                       widgets[1]->widget(0), before}));
    for (Gui::TabWidget* widget : widgets) {
        // The container must report that it cannot take focus, while its bar reports that it can.
        QAccessibleInterface* container = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(container);
        EXPECT_FALSE(container->state().focusable);
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(widget->GetTabBar());
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->state().focusable);
        // Focus given to the widget still goes to its bar.
        before->setFocus();
        // Focus set on the widget itself goes on to its bar.
        widget->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), widget->GetTabBar());
    }
    // The offscreen platform's own note about the window's size hints is no fault of the widgets.
    for (const QString& warning : ExpectWarnings())
        EXPECT_TRUE(warning.contains(QLatin1String("propagateSizeHints"))) << warning.toStdString();
}

TEST_F(TabWidgets, SheetTabWidgetRefusesTheTwentyFirstTab)
{
    Gui::SheetTabWidget sheets;
    // Sheet widgets allow 20 tabs and show no close buttons on their tabs.
    EXPECT_EQ(sheets.MaxTabCount(), 20);
    EXPECT_FALSE(sheets.tabsClosable());
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(sheets.AddTab(new QWidget, QStringLiteral("Sheet %1").arg(i + 1)), i);
    auto refused = std::make_unique<QWidget>();
    // A refused page gives -1, and its parent stays null, so the unique_ptr still owns it.
    EXPECT_EQ(sheets.AddTab(refused.get(), QStringLiteral("Sheet 21")), -1);
    EXPECT_EQ(sheets.count(), 20);
    EXPECT_EQ(refused->parent(), nullptr); // still the caller's

    // Deleting a page removes its tab, which leaves room for one more.
    delete sheets.widget(3);
    ASSERT_EQ(sheets.count(), 19);
    // release() hands ownership of the page to the widget once it is accepted at index 19.
    EXPECT_EQ(sheets.AddTab(refused.release(), QStringLiteral("Sheet 21")), 19);
    // A null page is refused with -1.
    EXPECT_EQ(sheets.AddTab(nullptr, QStringLiteral("none")), -1);
}

TEST_F(TabWidgets, TabAtFindsTheTabUnderAScreenPoint)
{
    Gui::SheetTabWidget sheets;
    for (int i = 0; i < 3; ++i)
        sheets.AddTab(new QWidget, QStringLiteral("Sheet %1").arg(i + 1));
    sheets.resize(600, 300);
    sheets.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheets));
    QTabBar* bar = sheets.GetTabBar();
    // TabAt takes a global point, so tab centres are mapped from bar coordinates first.
    EXPECT_EQ(sheets.TabAt(bar->mapToGlobal(bar->tabRect(2).center())), 2);
    EXPECT_EQ(sheets.TabAt(bar->mapToGlobal(bar->tabRect(0).center())), 0);
    // A point on the page below the bar gives -1, as does a point to the right of the last tab.
    EXPECT_EQ(sheets.TabAt(sheets.mapToGlobal(QPoint(300, 250))), -1);
    EXPECT_EQ(sheets.TabAt(bar->mapToGlobal(QPoint(bar->width() + 5, 5))), -1);
}

TEST_F(TabWidgets, CornerButtonTogglesIconTipAndSignal)
{
    Gui::TabWidget widget;
    Gui::CornerWidget* corner = widget.GetCornerWidget();
    ASSERT_TRUE(corner);
    Gui::CornerButton* button = corner->Button();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), QStringLiteral("maximizeButton"));
    EXPECT_TRUE(button->isCheckable());
    // The button has a fixed size of 28 by 24 pixels.
    EXPECT_EQ(button->size(), QSize(28, 24));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Expand"));
    const QString maximize = GuiStyles::ImagePath(QStringLiteral("MaximizeButtonIcon.png"));
    const QString restore = GuiStyles::ImagePath(QStringLiteral("MinimizeButtonIcon.png"));
    EXPECT_TRUE(SameImage(button->icon(), maximize));

    // Each click emits the button's new checked state: true after the first click, false after the
    // second.
    QSignalSpy pressed(corner, &Gui::CornerWidget::MaximizeButtonPressed);
    button->click();
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toBool(), true);
    EXPECT_TRUE(SameImage(button->icon(), restore));
    // The icon size follows the size of the restore image file.
    EXPECT_EQ(button->iconSize(), QImage(restore).size());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Hide"));

    button->click();
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1).at(0).toBool(), false);
    EXPECT_TRUE(SameImage(button->icon(), maximize));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Expand"));
}

TEST_F(TabWidgets, TipWithBackslashNShowsALineBreak)
{
    // The backslash and n are two characters in the stored text, and the tip shows them as a line
    // break.
    texts()[QStringLiteral("ma1272")] = QStringLiteral("Expand\\nthe frame");
    Gui::TabWidget widget;
    EXPECT_EQ(widget.GetCornerWidget()->Button()->toolTip(), QStringLiteral("Expand\nthe frame"));

    GuiTest::Module().translator->comments.clear();
    // An empty key returns an empty text without asking the translator, so its comments list stays
    // empty.
    EXPECT_EQ(translateWithLineBreaks(QString()), QString());
    EXPECT_TRUE(GuiTest::Module().translator->comments.isEmpty()); // the module was not asked
    texts()[QStringLiteral("two")] = QStringLiteral("a\\nb\\nc\\N");
    // Only a lowercase \n becomes a line break; \N stays as it is.
    EXPECT_EQ(translateWithLineBreaks(QStringLiteral("two")), QStringLiteral("a\nb\nc\\N"));
}

TEST_F(TabWidgets, CornerWidgetSizeHintFollowsTheTabBar)
{
    Gui::TabWidget widget;
    // A null background with zero margins.
    widget.SetTabWidgetStyle(QPixmap(), 0, 0);
    widget.addTab(new QWidget, QStringLiteral("Quotes"));
    Gui::CornerWidget* corner = widget.GetCornerWidget();
    widget.resize(800, 400);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTabBar* bar = widget.GetTabBar();
    bar->resize(300, 25);
    // At a widget width of 800 the test expects the hint width plus the bar width to be 750. A
    // 300-pixel bar therefore leaves a hint of 450, and the hint's height follows the bar's 25
    // pixels.
    EXPECT_EQ(corner->sizeHint(), QSize(450, 25));

    // Adding tabs widens the bar and narrows the corner widget by as much.
    QEvent relayout(QEvent::LayoutRequest);
    // A layout request makes the widget size the bar to its tabs before the widths are read.
    QApplication::sendEvent(&widget, &relayout);
    const int before = bar->width();
    const int hintBefore = corner->sizeHint().width();
    widget.addTab(new QWidget, QStringLiteral("Charts"));
    widget.addTab(new QWidget, QStringLiteral("Trades"));
    QApplication::sendEvent(&widget, &relayout);
    EXPECT_GT(bar->width(), before);
    // Whatever width the bar gains, the hint loses.
    EXPECT_EQ(corner->sizeHint().width(), hintBefore - (bar->width() - before));
    EXPECT_EQ(bar->width() + corner->sizeHint().width(), 750);

    widget.resize(200, 400);
    bar->resize(300, 25);
    // When the bar is wider than the space left, the hint's width stops at 0 and does not go
    // negative.
    EXPECT_EQ(corner->sizeHint(), QSize(0, 25));
}

TEST_F(TabWidgets, CornerWidgetCrossesTheBusAsItsWidget)
{
    Gui::TabWidget widget;
    intptr_t handle = 0;
    EXPECT_EQ(widget.GetCornerWidgetWinId(&handle), 0);
    // The handle written out is the corner widget's QWidget pointer turned into an integer, and
    // the widget does not become a native window.
    EXPECT_EQ(handle, reinterpret_cast<intptr_t>(static_cast<QWidget*>(widget.GetCornerWidget())));
    EXPECT_FALSE(widget.GetCornerWidget()->testAttribute(Qt::WA_NativeWindow));
    // A null out pointer gives 1.
    EXPECT_EQ(widget.GetCornerWidgetWinId(nullptr), 1);
}

TEST_F(TabWidgets, HeaderStyleMarginsAndContents)
{
    Gui::TabWidget widget;
    // Before a header style is set, a margin value is not kept anywhere, so nothing changes.
    widget.SetTabWidgetStyleValue(5); // not the header style yet: nothing happens
    EXPECT_FALSE(dynamic_cast<GuiStyles::TabWidgetStyle*>(widget.style()));

    widget.SetTabWidgetStyle(Solid(4, 40, Qt::gray), 9, 3);
    auto* header = dynamic_cast<GuiStyles::TabWidgetStyle*>(widget.style());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->parent(), &widget);
    EXPECT_EQ(header->LeftMargin(), 9);
    EXPECT_EQ(header->RightMargin(), 3);
    // After a header style is set, the value changes only the left margin; the right margin stays
    // 3.
    widget.SetTabWidgetStyleValue(12);
    EXPECT_EQ(header->LeftMargin(), 12);
    EXPECT_EQ(header->RightMargin(), 3);

    widget.addTab(new QWidget, QStringLiteral("Page"));
    widget.resize(500, 300);
    // The 40-pixel-high background puts the contents below a 40-pixel header: 300 - 40 = 260 rows.
    EXPECT_EQ(widget.GetContentsRect(), QRect(0, 40, 500, 260));
    EXPECT_EQ(widget.GetContentsSize(), QSize(500, 260));
    widget.setTabPosition(QTabWidget::South);
    // With the tabs at the south, the header moves below the contents, so the contents start at y
    // 0.
    EXPECT_EQ(widget.GetContentsRect(), QRect(0, 0, 500, 260));

    // A second header style replaces the first.
    QPointer<QStyle> first = header;
    // Setting a second style deletes the first one, which the QPointer shows as null.
    widget.SetTabWidgetStyle(QPixmap(), 0, 0);
    EXPECT_TRUE(first.isNull());
    // A null background gives a 30-pixel header, so the contents are 300 - 30 = 270 high.
    EXPECT_EQ(widget.GetContentsRect(), QRect(0, 0, 500, 270));
}

TEST_F(TabWidgets, SizeChangedOnResize)
{
    Gui::TabWidget widget;
    QSignalSpy changed(&widget, &Gui::TabWidget::SizeChanged);
    widget.resize(300, 200);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // Showing the widget may emit the signal more than once, so later counts are taken from this
    // number.
    const int seen = changed.count();
    EXPECT_GE(seen, 1);
    widget.resize(320, 200);
    // Each resize after that emits exactly one signal.
    EXPECT_EQ(changed.count(), seen + 1);
}

TEST_F(TabWidgets, PushButtonTellsWhenShownAndHidden)
{
    QWidget parent;
    auto* button = new Gui::PushButton(&parent);
    QSignalSpy shown(button, &Gui::PushButton::Shown);
    QSignalSpy hidden(button, &Gui::PushButton::Hidden);
    parent.show();
    // Shown is emitted when the parent is shown, not only when the button itself is shown.
    EXPECT_EQ(shown.count(), 1);
    button->hide();
    EXPECT_EQ(hidden.count(), 1);
}

// One tool tip case: the tip set beforehand, the two tips passed to SetToolTips, whether the
// widget must count as dual, and the tip expected while enabled and while disabled.
struct TipCase {
    const char* name;
    QString previous;
    QString enabledTip;
    QString disabledTip;
    bool dual;
    QString whileEnabled;
    QString whileDisabled;
};

TEST_F(TabWidgets, DualToolTips)
{
    // A widget is dual only when both tips are non-empty. When only the enabled tip is given, it
    // serves in both states. Without an enabled tip, the earlier tip stays.
    const TipCase cases[] = {
        {"enabled tip only", "old", "on", "", false, "on", "on"},
        {"both tips", "old", "on", "off", true, "on", "off"},
        {"no tips keep the old one", "old", "", "", false, "old", "old"},
        {"disabled tip only is not dual", "old", "", "off", false, "old", "old"},
    };
    for (const TipCase& c : cases) {
        for (bool startDisabled : {false, true}) {
            Gui::DualToolTipsWidget<Gui::PushButton> button;
            button.setToolTip(c.previous);
            button.setEnabled(!startDisabled);
            // Each case starts once enabled and once disabled. Setting the tips must choose the
            // right one at once, and toggling the enabled state afterwards must switch it.
            button.SetToolTips(c.enabledTip, c.disabledTip);
            EXPECT_EQ(button.IsDual(), c.dual) << c.name;
            // Dual widgets set WA_AlwaysShowToolTips, so a disabled widget can still show its tip.
            EXPECT_EQ(button.testAttribute(Qt::WA_AlwaysShowToolTips), c.dual) << c.name;
            EXPECT_EQ(button.toolTip(), startDisabled ? c.whileDisabled : c.whileEnabled) << c.name << startDisabled;
            button.setEnabled(startDisabled);
            EXPECT_EQ(button.toolTip(), startDisabled ? c.whileEnabled : c.whileDisabled) << c.name << startDisabled;
        }
    }
}

TEST_F(TabWidgets, ElementGeometryValidity)
{
    QTabBar bar;
    // A geometry with no owner is not valid.
    EXPECT_FALSE(Gui::ElementGeometry().IsValid());
    const Gui::ElementGeometry owner(&bar);
    // Having an owner alone is not enough: the geometry stays invalid and its rectangle is null.
    EXPECT_FALSE(owner.IsValid());
    EXPECT_EQ(owner.Owner(), &bar);
    EXPECT_TRUE(owner.Rect().isNull());
    // An owner, an index and a rectangle together make a valid geometry.
    const Gui::ElementGeometry tab(&bar, 0, QRect(1, 2, 30, 25));
    EXPECT_TRUE(tab.IsValid());
    EXPECT_EQ(tab.Rect(), QRect(1, 2, 30, 25));
}

} // namespace
