// Maps a point of a widget or a graphics item to the screen, also when the widget sits in a
// graphics scene through a QGraphicsProxyWidget, possibly inside another scene's view.
#pragma once

#include <QPoint>

#include <memory>

class QGraphicsItem;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QWidget;

namespace Common {

class PositionMapper {
public:
    virtual ~PositionMapper() = default;
    virtual QPoint MapToGlobal(const QPoint& local) const = 0;
};

std::shared_ptr<PositionMapper> CreatePositionMapper(QWidget* widget);
std::shared_ptr<PositionMapper> CreatePositionMapper(QGraphicsProxyWidget* proxy);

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

} // namespace Common
