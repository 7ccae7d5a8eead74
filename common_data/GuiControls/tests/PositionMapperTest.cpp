// Mapping points of widgets shown directly, inside a graphics scene, and inside a scene whose
// view is itself embedded in another scene.
#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QWidget>

namespace {

// Uses the shared GUI fixture unchanged; each test below builds and owns its own widgets and
// scenes.
class PositionMapperTest : public GuiTest::GuiFixture { };

// A view with its scene shown unscrolled from the origin, as the QML views do.
QGraphicsView* MakeView(QGraphicsScene* scene, QWidget* parent = nullptr)
{
    auto* view = new QGraphicsView(scene, parent);
    // With no frame the viewport starts at the view's own origin, which the scene test checks
    // before it relies on it.
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scroll bars off, top-left alignment and a scene rect from 0,0 together put scene point (x,
    // y) on viewport pixel (x, y), so each expected value is a plain sum of offsets.
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setSceneRect(0, 0, 400, 300);
    view->resize(400, 300);
    return view;
}

TEST_F(PositionMapperTest, WidgetOnAWindowUsesTheWidgetMapper)
{
    QWidget window;
    window.setGeometry(100, 50, 300, 200);
    auto* combo = new QComboBox(&window);
    combo->move(20, 30);
    window.show();
    EXPECT_FALSE(Common::IsInGraphicsProxy(combo));
    // A combo in an ordinary window has no graphics proxy, so the mapper must give exactly what
    // the widget's own mapToGlobal gives.
    auto mapper = Common::CreatePositionMapper(combo);
    EXPECT_EQ(mapper->MapToGlobal(QPoint(5, 6)), combo->mapToGlobal(QPoint(5, 6)));
}

TEST_F(PositionMapperTest, WidgetInsideAScenePassesThroughTheProxyAndTheView)
{
    QGraphicsScene scene;
    std::unique_ptr<QGraphicsView> view(MakeView(&scene));
    view->move(100, 50);
    auto* combo = new QComboBox();
    QGraphicsProxyWidget* proxy = scene.addWidget(combo);
    // The position is fractional, and the expected point uses 30 and 41: the mapping rounds 30.4
    // down and 40.6 up to the nearest pixel, so the combo's (5, 6) lands at viewport (35, 47).
    proxy->setPos(30.4, 40.6);
    view->show();

    EXPECT_EQ(Common::FindGraphicsProxy(combo), proxy);
    auto mapper = Common::CreatePositionMapper(combo);
    const QPoint expected = view->viewport()->mapToGlobal(QPoint(30 + 5, 41 + 6));
    EXPECT_EQ(view->mapToGlobal(QPoint(0, 0)), view->viewport()->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(mapper->MapToGlobal(QPoint(5, 6)), expected);
    // A mapper made from the proxy itself must reach the same screen point as one made from the
    // embedded combo.
    EXPECT_EQ(Common::CreatePositionMapper(proxy)->MapToGlobal(QPoint(5, 6)), expected);
}

TEST_F(PositionMapperTest, NestedScenesClimbBothLevels)
{
    QGraphicsScene outer;
    std::unique_ptr<QGraphicsView> outerView(MakeView(&outer));
    outerView->move(200, 100);
    QGraphicsScene inner;
    QGraphicsView* innerView = MakeView(&inner);
    innerView->resize(200, 150);
    // The inner view becomes a proxy in the outer scene, so the combo has two proxies to climb
    // through.
    QGraphicsProxyWidget* innerProxy = outer.addWidget(innerView);
    innerProxy->setPos(10, 20);
    auto* combo = new QComboBox();
    QGraphicsProxyWidget* proxy = inner.addWidget(combo);
    proxy->setPos(3, 4);
    outerView->show();

    // The combo's (1, 2) is (4, 6) in the inner scene, and the frameless inner view shows it at
    // (4, 6). The inner proxy at (10, 20) then puts it at outer scene (14, 26).
    const QPoint expected = outerView->mapToGlobal(QPoint(10 + 3 + 1, 20 + 4 + 2));
    EXPECT_EQ(Common::CreatePositionMapper(combo)->MapToGlobal(QPoint(1, 2)), expected);
    // MapItemToGlobal takes the point in the item's scene coordinates, not the item's own: (4, 6)
    // is the combo's (1, 2) already offset by the proxy's (3, 4).
    EXPECT_EQ(Common::MapItemToGlobal(proxy, QPoint(4, 6)), expected);
}

TEST_F(PositionMapperTest, NullTargetsLeaveThePointUnchanged)
{
    // Each null or unattached target gives back the point as passed, or null, instead of failing.
    EXPECT_EQ(Common::CreatePositionMapper(static_cast<QWidget*>(nullptr))->MapToGlobal(QPoint(7, 8)), QPoint(7, 8));
    EXPECT_EQ(Common::CreatePositionMapper(static_cast<QGraphicsProxyWidget*>(nullptr))->MapToGlobal(QPoint(7, 8)),
              QPoint(7, 8));
    EXPECT_EQ(Common::FindGraphicsProxy(nullptr), nullptr);
    EXPECT_EQ(Common::FirstViewOfScene(nullptr), nullptr);
    EXPECT_EQ(Common::ViewOfItem(nullptr), nullptr);
    EXPECT_EQ(Common::ProxyItemOfWidget(nullptr), nullptr);
    QGraphicsScene viewless;
    // A scene with no view cannot reach the screen, so the point comes back as passed.
    EXPECT_EQ(Common::MapSceneToGlobal(&viewless, QPoint(1, 2)), QPoint(1, 2));
    EXPECT_EQ(Common::MapItemToGlobal(static_cast<QQuickItem*>(nullptr), QPoint(3, 4)), QPoint(3, 4));
    QQuickItem windowless;
    EXPECT_EQ(Common::MapItemToGlobal(&windowless, QPoint(3, 4)), QPoint(3, 4));
    EXPECT_EQ(Common::CreatePositionMapper(static_cast<QQuickItem*>(nullptr))->MapToGlobal(QPoint(5, 6)), QPoint(5, 6));
}

TEST_F(PositionMapperTest, QuickItemsMapThroughTheirWindowOrTheirQuickWidget)
{
    // An item of a top-level Quick window: the window's own place on the screen.
    QQuickWindow window;
    window.setGeometry(150, 120, 200, 100);
    auto* item = new QQuickItem(window.contentItem());
    item->setPosition(QPointF(30, 10));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // For a Quick item the point passed to MapItemToGlobal is in window coordinates.
    EXPECT_EQ(Common::MapItemToGlobal(item, QPoint(30, 34)), window.mapToGlobal(QPoint(30, 34)));
    // The mapper adds the item's position, so (0, 24) plus (30, 10) reaches the same window point
    // (30, 34).
    EXPECT_EQ(Common::CreatePositionMapper(item)->MapToGlobal(QPoint(0, 24)), window.mapToGlobal(QPoint(30, 34)));

    // An item of a QQuickWidget placed inside a window: through the widget's offset.
    QWidget host;
    host.setGeometry(100, 80, 300, 200);
    auto* widget = new QQuickWidget(&host);
    widget->setGeometry(25, 35, 200, 100);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* inner = new QQuickItem(widget->quickWindow()->contentItem());
    inner->setPosition(QPointF(5, 6));
    // The item's (0, 10) plus its position (5, 6) is (5, 16) in the widget. The widget's place
    // (25, 35) in the host turns that into host point (30, 51).
    EXPECT_EQ(Common::CreatePositionMapper(inner)->MapToGlobal(QPoint(0, 10)), host.mapToGlobal(QPoint(25 + 5, 35 + 16)));
    delete inner;
}

} // namespace
