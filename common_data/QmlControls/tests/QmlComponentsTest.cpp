// The shared QML components: each loads without a warning; scroll areas scroll by the wheel and
// the arrows; tabs, progress bars and tables follow their rules.
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"
#include "common_data/fonts/FontModel.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// Every view gets the same fontModel and translate context properties, so components that read
// them load without unresolved-name warnings.
class QmlComponentsTest : public GuiTest::GuiFixture {
protected:
    // A view with the standard context objects, showing the QML text or file.
    std::unique_ptr<QQuickView> Show(const QByteArray& qml, const QUrl& url = QUrl())
    {
        auto view = std::make_unique<QQuickView>();
        QQmlContext* context = view->rootContext();
        // The raw pointers come from the module's models; the view does not own them.
        context->setContextProperty(QStringLiteral("fontModel"), Model::GetFontModel(&GuiTest::Module()).get());
        context->setContextProperty(QStringLiteral("translate"), Model::GetTranslateModel(&GuiTest::Module()).get());
        if (url.isEmpty()) {
            // The view keeps the component: it lives as the view's child.
            auto* component = new QQmlComponent(view->engine(), view.get());
            component->setData(qml, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
            view->setContent(QUrl(), component, component->create(context));
        } else {
            // A file source is loaded in the engine's root context, which already holds both
            // properties.
            view->setSource(url);
        }
        view->show();
        // Waits until the window is exposed, so geometry is settled and mouse, key and wheel
        // events reach the scene. EXPECT rather than ASSERT still returns the view.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    static QQuickItem* Find(QQuickView& view, const char* name)
    {
        // findChild searches recursively by objectName through the QObject tree under the root. It
        // returns null when the name is missing, which callers check.
        return view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    static void Wheel(QQuickView& view, QPoint at, int angle)
    {
        // The angle delta is vertical, with a negative value scrolling down and 120 being one
        // notch. The pixel delta is left empty, so the area has to use the angle. sendEvent
        // delivers the event before returning.
        QWheelEvent event(QPointF(at), QPointF(view.mapToGlobal(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }
};

TEST_F(QmlComponentsTest, EveryComponentLoadsWithoutWarnings)
{
    const char* types[] = {"ScrollArea", "ScrollBar", "TabFrame", "TabBar", "Tab", "BaseToolBar", "TabBaseFrame",
                           "TabBase", "ButtonTab", "StandartTable", "StandartTableRow", "StandartProgressBar",
                           "GroupBox", "ShadowRectangle", "Components.Slider"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        // Each type sits alone in a 300 by 200 Item. "Slider" comes from the custom directory,
        // imported as Components.
        const QByteArray qml = QByteArray("import QtQuick\nimport \"qrc:/FxCommon\"\n"
                                          "import \"qrc:/FxCommon/custom\" as Components\n"
                                          "Item { width: 300; height: 200\n ") + type + " {}\n}";
        auto view = Show(qml);
        ASSERT_TRUE(view->rootObject());
        EXPECT_EQ(view->status(), QQuickView::Ready);
        // Checks the warnings the test support collected while this type loaded; any warning fails
        // the type named by SCOPED_TRACE.
        EXPECT_TRUE(GuiTest::TakeWarnings().isEmpty());
    }
}

TEST_F(QmlComponentsTest, VerticalBarShowsOnlyWhenTheContentIsHigher)
{
    auto view = Show(QByteArray(), QUrl::fromLocalFile(QStringLiteral(QUILL_TEST_DATA_DIR "/ScrollAreaFixture.qml")));
    // The area's content item is its first QQuickItem child. The rectangle whose size the test
    // changes comes from the root's "content" property.
    QQuickItem* content = Find(*view, "area")->findChild<QQuickItem*>();
    QQuickItem* bar = Find(*view, "verticalScrollBar");
    QQuickItem* hbar = Find(*view, "horizontalScrollBar");
    ASSERT_TRUE(bar && hbar && content);
    QQuickItem* rect = qvariant_cast<QQuickItem*>(view->rootObject()->property("content"));
    ASSERT_TRUE(rect);

    // Content that fits shows neither bar, and the vertical range is 0.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(hbar->isVisible());
    EXPECT_EQ(bar->property("maximumValue").toInt(), 0);

    // maximumValue is the content height minus the shown height, so one extra pixel gives 1 and
    // brings up the bar.
    rect->setHeight(151);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->property("maximumValue").toInt(), 1);

    // A wider content brings the horizontal bar, whose height adds to the vertical range.
    rect->setWidth(400);
    EXPECT_TRUE(hbar->isVisible());
    // The horizontal bar takes its height from the view, so the vertical range grows by that
    // height, rounded.
    EXPECT_EQ(bar->property("maximumValue").toInt(), 1 + qRound(hbar->height()));
}

TEST_F(QmlComponentsTest, OneWheelNotchScrollsEightPixels)
{
    auto view = Show(QByteArray(), QUrl::fromLocalFile(QStringLiteral(QUILL_TEST_DATA_DIR "/ScrollAreaFixture.qml")));
    QQuickItem* area = Find(*view, "area");
    QQuickItem* rect = qvariant_cast<QQuickItem*>(view->rootObject()->property("content"));
    rect->setHeight(400);
    // One notch down moves the content and the bar's value by 8 pixels. One notch up returns to 0.
    Wheel(*view, QPoint(60, 60), -120);
    EXPECT_EQ(area->property("contentY").toInt(), 8);
    EXPECT_EQ(Find(*view, "verticalScrollBar")->property("value").toInt(), 8);
    Wheel(*view, QPoint(60, 60), 120);
    EXPECT_EQ(area->property("contentY").toInt(), 0);

    // At a contentY of 250, a further notch down leaves it at 250, so the wheel does not scroll
    // past the end of the range.
    area->setProperty("contentY", 250);
    Wheel(*view, QPoint(60, 60), -120);
    EXPECT_EQ(area->property("contentY").toInt(), 250);
}

TEST_F(QmlComponentsTest, ArrowClickStepsThirtyPixels)
{
    auto view = Show(QByteArray(), QUrl::fromLocalFile(QStringLiteral(QUILL_TEST_DATA_DIR "/ScrollAreaFixture.qml")));
    QQuickItem* area = Find(*view, "area");
    QQuickItem* rect = qvariant_cast<QQuickItem*>(view->rootObject()->property("content"));
    rect->setHeight(400);
    QQuickItem* bar = Find(*view, "verticalScrollBar");
    // Points three pixels in from each end of the bar fall on its arrow buttons. Scene coordinates
    // match the view's window coordinates.
    const QPoint downArrow = bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 3)).toPoint();
    const QPoint upArrow = bar->mapToScene(QPointF(bar->width() / 2, 3)).toPoint();
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, downArrow);
    // Each click on an arrow moves the content by 30: 30, then 60, then back to 30 from the up
    // arrow.
    EXPECT_EQ(area->property("contentY").toInt(), 30);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, downArrow);
    EXPECT_EQ(area->property("contentY").toInt(), 60);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, upArrow);
    EXPECT_EQ(area->property("contentY").toInt(), 30);
}

// While an item inside has the keys: the arrows step, Page Down goes by what shows, End and Home go
// to the ends; an item that takes the keys below the fold is scrolled into view; keys the item
// uses itself stay its own; the frame shows only where the form asks for it.
TEST_F(QmlComponentsTest, TheKeysScrollTheAreaAndBringTheItemWithTheKeysIntoView)
{
    // The column holds 40 + 300 + 40 = 380 pixels in an area 150 high, so the end of the range is
    // 230.
    auto view = Show("import QtQuick\nimport \"qrc:/FxCommon\"\n"
                     "Item { width: 200; height: 150\n"
                     "  ScrollArea { objectName: 'area'; anchors.fill: parent; frame: false; focusFrame: true\n"
                     "    Column { width: 150\n"
                     "      Rectangle { objectName: 'top'; width: 150; height: 40; activeFocusOnTab: true }\n"
                     "      Rectangle { width: 150; height: 300 }\n"
                     "      Rectangle { objectName: 'bottom'; width: 150; height: 40; activeFocusOnTab: true\n"
                     "        property int ups: 0\n"
                     "        Keys.onUpPressed: ups++ } } } }\n");
    QQuickItem* area = Find(*view, "area");
    QQuickItem* top = Find(*view, "top");
    QQuickItem* bottom = Find(*view, "bottom");
    QQuickItem* frame = Find(*view, "areaFocusFrame");
    ASSERT_TRUE(area && top && bottom && frame);
    const int end = Find(*view, "verticalScrollBar")->property("maximumValue").toInt();
    ASSERT_EQ(end, 380 - 150);
    // The focus frame shows only while an item inside the area has active focus.
    EXPECT_FALSE(frame->isVisible());

    top->forceActiveFocus();
    EXPECT_TRUE(frame->isVisible());
    // Down steps by 20.
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(area->property("contentY").toInt(), 20);
    // Page Down adds the shown height of 150: 20 becomes 170. Up then steps back by 20, to 150.
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_EQ(area->property("contentY").toInt(), 170);
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(area->property("contentY").toInt(), 150);
    QTest::keyClick(view.get(), Qt::Key_End);
    EXPECT_EQ(area->property("contentY").toInt(), end);
    // Down at the end stays at 230.
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(area->property("contentY").toInt(), end);
    QTest::keyClick(view.get(), Qt::Key_Home);
    EXPECT_EQ(area->property("contentY").toInt(), 0);
    // No horizontal bar: Left and Right are not the area's.
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(area->property("contentX").toInt(), 0);

    // Tab to the item below the fold: it is scrolled into view, its bottom at the area's bottom.
    QTest::keyClick(view.get(), Qt::Key_Tab);
    ASSERT_TRUE(bottom->hasActiveFocus());
    EXPECT_EQ(area->property("contentY").toInt(), end);
    // Up is the item's own.
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(bottom->property("ups").toInt(), 1);
    EXPECT_EQ(area->property("contentY").toInt(), end);
    // Back to the top item: it shows again.
    QTest::keyClick(view.get(), Qt::Key_Backtab);
    ASSERT_TRUE(top->hasActiveFocus());
    EXPECT_EQ(area->property("contentY").toInt(), 0);
    // Moving focus out of the area hides the frame again.
    view->rootObject()->forceActiveFocus();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(QmlComponentsTest, ProgressFraction)
{
    auto view = Show("import QtQuick\nimport \"qrc:/FxCommon\"\nStandartProgressBar {}");
    QQuickItem* bar = view->rootObject();
    // Nothing is computed before a change, so the fraction starts at 0.
    EXPECT_EQ(bar->property("_currentPercent").toDouble(), 0.0); // nothing computed before a change
    const struct {
        int total;
        int current;
        double fraction;
    } cases[] = {{200, 50, 0.25}, {100, 50, 0.5}, {0, 50, 0}, {100, 150, 1}, {100, 0, 0}, {-5, 10, 0}};
    for (const auto& c : cases) {
        // The total is set before the current value. Each change recomputes the fraction from
        // both.
        bar->setProperty("totalPercent", c.total);
        bar->setProperty("currentPercent", c.current);
        EXPECT_DOUBLE_EQ(bar->property("_currentPercent").toDouble(), c.fraction) << c.total << " " << c.current;
    }
}

TEST_F(QmlComponentsTest, RemovingTheCurrentLastTabSelectsThePrevious)
{
    auto view = Show("import QtQuick\nimport \"qrc:/FxCommon\"\n"
                     "TabBaseFrame { width: 300; height: 200\n"
                     "  TabBase { objectName: 'one'; title: 'One' }\n"
                     "  TabBase { objectName: 'two'; title: 'Two' }\n"
                     "  TabBase { objectName: 'three'; title: 'Three' }\n}");
    QQuickItem* frame = view->rootObject();
    // Tabs are numbered from 1, and the first one is current after loading.
    EXPECT_EQ(frame->property("current").toInt(), 1);
    EXPECT_EQ(frame->property("countTab").toInt(), 3);
    frame->setProperty("current", 3);
    QQuickItem* three = frame->findChild<QQuickItem*>(QStringLiteral("three"));
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->isVisible());
    // removeTab takes the page wrapped in a QVariant. Removing the current last page makes page 2
    // current and visible.
    QMetaObject::invokeMethod(frame, "removeTab", Q_ARG(QVariant, QVariant::fromValue(three)));
    EXPECT_EQ(frame->property("current").toInt(), 2);
    EXPECT_EQ(frame->property("countTab").toInt(), 2);
    EXPECT_TRUE(frame->findChild<QQuickItem*>(QStringLiteral("two"))->isVisible());

    // A new page gets a number of its own, never one still in use.
    QVariant added;
    QMetaObject::invokeMethod(frame, "addTab", Q_RETURN_ARG(QVariant, added),
                              Q_ARG(QVariant, QStringLiteral("import QtQuick\nTabBase { title: 'Four' }")));
    QQuickItem* four = qvariant_cast<QQuickItem*>(added);
    ASSERT_TRUE(four);
    // Pages 1 and 2 remain, yet the new page is numbered 4, not 3.
    EXPECT_EQ(four->property("countTab").toInt(), 4);
    // Runs pending deferred deletions, so the removed page's button must be gone from the tree by
    // now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->findChild<QObject*>(QStringLiteral("threeButton")) == nullptr);
}

TEST_F(QmlComponentsTest, SingleTabFrameDrawsItsHeaderAsOnly)
{
    auto view = Show("import QtQuick\nimport \"qrc:/FxCommon\"\n"
                     "TabFrame { width: 300; height: 200; tabbar: TabBar {}\n"
                     "  Tab { title: 'Only page' }\n}");
    QStringList controls;
    QList<QQuickItem*> items {view->rootObject()};
    // Walks the whole visual tree breadth-first. The list grows while it is read, so an index loop
    // is used instead of a range-for.
    for (int i = 0; i < items.size(); ++i)
        items += items[i]->childItems();
    for (QQuickItem* object : items) {
        // Keeps only the style items drawing a tab whose text is "Only page".
        if (object->property("elementType").toString() == QLatin1String("tab")
            && object->property("text").toString() == QLatin1String("Only page"))
            controls.append(object->property("activeControl").toString());
    }
    // Exactly one tab header is drawn, and its active control is "only", not "beginning" or "end".
    EXPECT_EQ(controls, QStringList {QStringLiteral("only")});
}

} // namespace
