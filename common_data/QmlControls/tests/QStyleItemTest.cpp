// The native-style item: hit tests, metrics, hints, options and its hidden widgets.
#include "common_data/QmlControls/QtStyleItem/QStyleItem.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QWindow>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

namespace {

// Adds nothing to the shared GUI fixture; the tests call QApplication::style() and
// QApplication::palette(), so they need the application that fixture provides.
class QStyleItemTest : public GuiTest::GuiFixture { };

// Returns a unique_ptr so that a test can destroy an item at a chosen moment, as the shared-widget
// test does with reset().
std::unique_ptr<QStyleItem> MakeItem(const char* type, qreal width, qreal height)
{
    auto item = std::make_unique<QStyleItem>();
    item->setElementType(QString::fromLatin1(type));
    item->setSize(QSizeF(width, height));
    return item;
}

// Hit tests aim at the middle of a sub-control rectangle, away from the edges it shares with its
// neighbours.
QPoint Centre(const QRect& rect)
{
    return rect.center();
}

TEST_F(QStyleItemTest, ScrollBarHitTests)
{
    // The thickness is the style's own scroll bar extent. The hits at x 1 and x 198 below expect
    // the arrows to lie along the 200-pixel width.
    auto bar = MakeItem("scrollbar", 200, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    bar->setMinimum(0);
    bar->setMaximum(100);
    bar->setValue(50);
    const QRect add = bar->subControlRect(QStringLiteral("add"));
    const QRect sub = bar->subControlRect(QStringLiteral("sub"));
    const QRect handle = bar->subControlRect(QStringLiteral("handle"));
    ASSERT_FALSE(add.isEmpty());
    ASSERT_FALSE(sub.isEmpty());
    // hitTest and subControlRect use different names: the point inside the "add" rectangle answers
    // "down", and the point inside "sub" answers "up".
    EXPECT_EQ(bar->hitTest(Centre(add).x(), Centre(add).y()), QStringLiteral("down"));
    EXPECT_EQ(bar->hitTest(Centre(sub).x(), Centre(sub).y()), QStringLiteral("up"));
    EXPECT_EQ(bar->hitTest(Centre(handle).x(), Centre(handle).y()), QStringLiteral("handle"));
    // Points two pixels from each end fall on the arrow buttons, not the groove.
    EXPECT_EQ(bar->hitTest(1, 2), QStringLiteral("up"));     // the arrow at the start
    EXPECT_EQ(bar->hitTest(198, 2), QStringLiteral("down")); // the arrow at the end
    // A point outside the item still answers with a name, "none", not an empty string.
    EXPECT_EQ(bar->hitTest(-40, 300), QStringLiteral("none"));
    // "slider" gives the same rectangle as "handle". An unknown name gives a null QRect.
    EXPECT_EQ(bar->subControlRect(QStringLiteral("slider")), handle);
    EXPECT_EQ(bar->subControlRect(QStringLiteral("nothing")), QRect());

    auto button = MakeItem("button", 80, 24);
    // A plain button has no sub-controls, so hit tests answer "none" and sub-control rectangles
    // are null.
    EXPECT_EQ(button->hitTest(10, 10), QStringLiteral("none"));
    EXPECT_EQ(button->subControlRect(QStringLiteral("handle")), QRect());
}

TEST_F(QStyleItemTest, AScrollBarSqueezedToANegativeLengthAnswersWithoutFault)
{
    // A scroll area of no height anchors its vertical bar between its top and the horizontal bar:
    // the bar's length goes negative, and with a range of the same size the style would divide by
    // the range plus a page step of that length, 0.
    for (const bool horizontal : {false, true}) {
        // The long axis is -15 and the thickness is 15. The range of 0..15 matches that length,
        // which sets up the case the comment above describes.
        auto bar = MakeItem("scrollbar", horizontal ? -15 : 15, horizontal ? 15 : -15);
        bar->setHorizontal(horizontal);
        bar->setMinimum(0);
        bar->setMaximum(15);
        // The rectangles are thrown away. Each call only has to return.
        for (const char* part : {"handle", "groove", "add", "sub"})
            bar->subControlRect(QString::fromLatin1(part));
        // Any name passes, "none" included. Only an empty answer fails.
        EXPECT_FALSE(bar->hitTest(0, 0).isEmpty()) << horizontal;
    }
}

TEST_F(QStyleItemTest, MetricsAndHintsByKey)
{
    QStyleItem item;
    QStyle* style = QApplication::style();
    // Keys are case-sensitive: "scrollbarExtent" maps to the style metric, while the lower-case
    // spelling is unknown and gives 0.
    EXPECT_EQ(item.pixelMetric(QStringLiteral("scrollbarExtent")), style->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(item.pixelMetric(QStringLiteral("scrollbarextent")), 0);
    EXPECT_EQ(item.pixelMetric(QStringLiteral("defaultframewidth")), style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    // The tab base overlap is reported as one more than the style's own metric.
    EXPECT_EQ(item.pixelMetric(QStringLiteral("tabbaseoverlap")), style->pixelMetric(QStyle::PM_TabBarBaseOverlap) + 1);
    EXPECT_GE(item.pixelMetric(QStringLiteral("scrollbarspacing")), 0);

    // An unknown hint gives an int 0 rather than an invalid QVariant, so QML bindings still get a
    // number.
    const QVariant unknown = item.styleHint(QStringLiteral("nosuchhint"));
    EXPECT_EQ(unknown.typeId(), QMetaType::Int);
    EXPECT_EQ(unknown.toInt(), 0);
    // The text colour comes back as QColor::name(), a "#rrggbb" string.
    EXPECT_EQ(item.styleHint(QStringLiteral("textColor")).toString(), QApplication::palette().text().color().name());
    const QString alignment = item.styleHint(QStringLiteral("tabbaralignment")).toString();
    EXPECT_TRUE(alignment == QLatin1String("left") || alignment == QLatin1String("center"));
    // The test expects the item to report "fusion" as its style under this fixture.
    EXPECT_EQ(item.style(), QStringLiteral("fusion"));
}

TEST_F(QStyleItemTest, SliderTickInterval)
{
    auto slider = MakeItem("slider", 100, 20);
    slider->setMinimum(0);
    slider->setMaximum(1000);
    slider->setStep(1);
    slider->initStyleOption();
    // With range 0..1000 and step 1, the option's tick interval is expected to be 51.
    EXPECT_EQ(static_cast<const QStyleOptionSlider*>(slider->styleOption())->tickInterval, 51);
    slider->setStep(0);
    slider->initStyleOption();
    // A step of 0 gives a tick interval of 1 rather than 0.
    EXPECT_EQ(static_cast<const QStyleOptionSlider*>(slider->styleOption())->tickInterval, 1);
}

TEST_F(QStyleItemTest, TabsMoveOnePixelAndWidenTheirBar)
{
    auto tab = MakeItem("tab", 80, 24);
    // A "middle" tab's option rectangle starts one pixel in. Its hidden tab bar is 200 wide, wider
    // than the 80-pixel item.
    tab->setActiveControl(QStringLiteral("middle"));
    tab->initStyleOption();
    EXPECT_EQ(tab->styleOption()->rect.left(), 1);
    EXPECT_EQ(tab->hiddenWidget()->width(), 200);

    // An "end" tab keeps the one-pixel shift, but its hidden bar takes the item's width of 80.
    tab->setActiveControl(QStringLiteral("end"));
    tab->initStyleOption();
    EXPECT_EQ(tab->styleOption()->rect.left(), 1);
    EXPECT_EQ(tab->hiddenWidget()->width(), 80);

    // Only the "beginning" tab starts at x 0.
    tab->setActiveControl(QStringLiteral("beginning"));
    tab->initStyleOption();
    EXPECT_EQ(tab->styleOption()->rect.left(), 0);
    EXPECT_EQ(tab->sizeFromContents(40, 20).isValid(), true);
}

TEST_F(QStyleItemTest, TinyItemPaintsNothing)
{
    // A width of 0.5 is below one pixel, so paint() never builds a style option, and styleOption()
    // stays null afterwards.
    auto item = MakeItem("button", 0.5, 20);
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item->paint(&painter);
    painter.end();
    EXPECT_EQ(item->styleOption(), nullptr);

    // Element types are case-sensitive: "Button" maps to Undefined. It gets no hidden widget, and
    // sizeFromContents returns the invalid QSize(-1, -1).
    auto unknown = MakeItem("Button", 40, 20);
    EXPECT_EQ(unknown->elementCode(), QStyleItem::Undefined);
    EXPECT_EQ(unknown->hiddenWidget(), nullptr);
    EXPECT_EQ(unknown->sizeFromContents(10, 10), QSize(-1, -1));
}

TEST_F(QStyleItemTest, SharedWidgetsOutliveTheirItems)
{
    // Two menu items get the same hidden widget. The QPointer shows that it is not deleted when
    // both items are destroyed.
    auto first = MakeItem("menu", 100, 100);
    auto second = MakeItem("menu", 100, 100);
    ASSERT_TRUE(first->hiddenWidget());
    EXPECT_EQ(first->hiddenWidget(), second->hiddenWidget());
    EXPECT_TRUE(first->usesSharedWidget());
    QPointer<QWidget> menu(first->hiddenWidget());
    first.reset();
    second.reset();
    EXPECT_TRUE(menu);

    // A button owns its widget. Switching the element type to "frame" deletes it, and the QPointer
    // then reads null.
    auto button = MakeItem("button", 80, 24);
    QPointer<QWidget> owned(button->hiddenWidget());
    ASSERT_TRUE(owned);
    EXPECT_FALSE(button->usesSharedWidget());
    button->setElementType(QStringLiteral("frame"));
    EXPECT_FALSE(owned);
}

// The hidden widgets are never shown: not as windows of the program, not as nodes a screen reader
// finds beside the program's windows, while their items paint and after.
TEST_F(QStyleItemTest, HiddenWidgetsMakeNoWindows)
{
    // Counts the visible top-level windows, so that hidden widgets becoming native windows would
    // show up as a change.
    auto visibleWindows = [] {
        int count = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            count += window->isVisible() ? 1 : 0;
        return count;
    };
    // The application's accessible children are the nodes a screen reader lists beside the
    // program's windows.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    const int windowsBefore = visibleWindows();
    const int nodesBefore = application->childCount();
    std::vector<std::unique_ptr<QStyleItem>> items;
    for (const char* type : {"button", "radiobutton", "checkbox", "combobox", "scrollbar", "progressbar", "edit",
                             "toolbar", "toolbutton", "menu", "frame", "slider", "groupbox", "header"}) {
        items.push_back(MakeItem(type, 120, 24));
        QImage image(120, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        items.back()->paint(&painter);
        // Some element types have no hidden widget, so only the existing ones are checked.
        if (QWidget* widget = items.back()->hiddenWidget()) {
            EXPECT_FALSE(widget->isVisible()) << type;
        }
    }
    // Runs the pending events first, so any window shown or created by a posted event is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleWindows(), windowsBefore);
    EXPECT_EQ(application->childCount(), nodesBefore);
}

TEST_F(QStyleItemTest, CursorNamesAndFonts)
{
    auto item = MakeItem("edit", 100, 20);
    // A known cursor name sets the shape.
    item->setCursorName(QStringLiteral("sizehorcursor"));
    EXPECT_EQ(item->cursor().shape(), Qt::SizeHorCursor);
    // An unknown name leaves the previous shape in place rather than resetting it.
    item->setCursorName(QStringLiteral("unknown"));
    EXPECT_EQ(item->cursor().shape(), Qt::SizeHorCursor);

    item->setFontPixelSize(17);
    EXPECT_EQ(item->fontPixelSize(), 17);
    // Font metrics follow the set pixel size and must be positive for a non-empty text.
    EXPECT_GT(item->fontHeight(), 0);
    EXPECT_GT(item->textWidth(QStringLiteral("Quillmar")), 0);
}

} // namespace
