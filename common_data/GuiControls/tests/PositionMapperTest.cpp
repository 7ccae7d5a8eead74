// Mapping points of widgets shown directly, inside a graphics scene, and inside a scene whose
// view is itself embedded in another scene.
#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

namespace {

class PositionMapperTest : public GuiTest::GuiFixture { };

// A view with its scene shown unscrolled from the origin, as the QML views do.
QGraphicsView* MakeView(QGraphicsScene* scene, QWidget* parent = nullptr)
{
    auto* view = new QGraphicsView(scene, parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    proxy->setPos(30.4, 40.6);
    view->show();

    EXPECT_EQ(Common::FindGraphicsProxy(combo), proxy);
    auto mapper = Common::CreatePositionMapper(combo);
    const QPoint expected = view->viewport()->mapToGlobal(QPoint(30 + 5, 41 + 6));
    EXPECT_EQ(view->mapToGlobal(QPoint(0, 0)), view->viewport()->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(mapper->MapToGlobal(QPoint(5, 6)), expected);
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
    QGraphicsProxyWidget* innerProxy = outer.addWidget(innerView);
    innerProxy->setPos(10, 20);
    auto* combo = new QComboBox();
    QGraphicsProxyWidget* proxy = inner.addWidget(combo);
    proxy->setPos(3, 4);
    outerView->show();

    const QPoint expected = outerView->mapToGlobal(QPoint(10 + 3 + 1, 20 + 4 + 2));
    EXPECT_EQ(Common::CreatePositionMapper(combo)->MapToGlobal(QPoint(1, 2)), expected);
    EXPECT_EQ(Common::MapItemToGlobal(proxy, QPoint(4, 6)), expected);
}

TEST_F(PositionMapperTest, NullTargetsLeaveThePointUnchanged)
{
    EXPECT_EQ(Common::CreatePositionMapper(static_cast<QWidget*>(nullptr))->MapToGlobal(QPoint(7, 8)), QPoint(7, 8));
    EXPECT_EQ(Common::CreatePositionMapper(static_cast<QGraphicsProxyWidget*>(nullptr))->MapToGlobal(QPoint(7, 8)),
              QPoint(7, 8));
    EXPECT_EQ(Common::FindGraphicsProxy(nullptr), nullptr);
    EXPECT_EQ(Common::FirstViewOfScene(nullptr), nullptr);
    EXPECT_EQ(Common::ViewOfItem(nullptr), nullptr);
    EXPECT_EQ(Common::ProxyItemOfWidget(nullptr), nullptr);
    QGraphicsScene viewless;
    EXPECT_EQ(Common::MapSceneToGlobal(&viewless, QPoint(1, 2)), QPoint(1, 2));
}

} // namespace
