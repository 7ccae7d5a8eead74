// Maps a point of a widget or a graphics item to the screen, also when the widget sits in a
// graphics scene through a QGraphicsProxyWidget, possibly inside another scene's view.
#pragma once

#include <QPoint>

#include <memory>

class QGraphicsItem;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QQuickItem;
class QWidget;

namespace Common {

class PositionMapper {
public:
    virtual ~PositionMapper() = default;
    virtual QPoint MapToGlobal(const QPoint& local) const = 0;
};

std::shared_ptr<PositionMapper> CreatePositionMapper(QWidget* widget);
std::shared_ptr<PositionMapper> CreatePositionMapper(QGraphicsProxyWidget* proxy);
// Maps points of the item's own coordinates.
std::shared_ptr<PositionMapper> CreatePositionMapper(QQuickItem* item);

// The first proxy walking from the widget up through its parents; null when none.
QGraphicsProxyWidget* FindGraphicsProxy(QWidget* widget);
bool IsInGraphicsProxy(QWidget* widget);
QWidget* FirstViewOfScene(QGraphicsScene* scene);
QWidget* ViewOfItem(QGraphicsItem* item);
// The proxy of the widget or of its parent (two levels only).
QGraphicsItem* ProxyItemOfWidget(QWidget* widget);
QPoint MapSceneToGlobal(QGraphicsScene* scene, QPoint p);
// p is in the coordinates of the item's scene.
QPoint MapItemToGlobal(QGraphicsItem* item, QPoint p);
// p is in the coordinates of the item's scene (its window's content). A scene shown by a
// QQuickWidget maps through the widget's place in its window; without a window p comes back.
QPoint MapItemToGlobal(QQuickItem* item, QPoint p);

} // namespace Common
