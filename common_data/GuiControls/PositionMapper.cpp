/*
 * Turns local points into screen points for three kinds of source: plain widgets, widgets embedded
 * in a graphics scene through a proxy, and Qt Quick items. The factory picks a mapper from the
 * source's type, and a widget with a proxy on any ancestor gets the proxy mapper. Scene mappings
 * climb from a scene to its first view, then through the proxy that embeds that view in an outer
 * scene, until a view has no proxy, and end with mapToGlobal. Each mapper holds a QPointer, so a
 * destroyed source returns the point unchanged.
 */
#include "common_data/GuiControls/PositionMapper.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QWidget>

namespace Common {

namespace {

class WidgetPositionMapper : public PositionMapper {
public:
    explicit WidgetPositionMapper(QWidget* widget) : m_widget(widget) { }
    QPoint MapToGlobal(const QPoint& p) const override { return m_widget ? m_widget->mapToGlobal(p) : p; }

private:
    QPointer<QWidget> m_widget;
};

class GraphicsProxyWidgetPositionMapper : public PositionMapper {
public:
    explicit GraphicsProxyWidgetPositionMapper(QGraphicsProxyWidget* proxy) : m_proxy(proxy) { }
    QPoint MapToGlobal(const QPoint& p) const override
    {
        if (!m_proxy)
            return p;
        // The proxy's scene position, rounded to whole pixels, is added to p; for example, a proxy
        // at (100,40) and p at (5,5) give scene point (105,45).
        return MapSceneToGlobal(m_proxy->scene(), m_proxy->scenePos().toPoint() + p);
    }

private:
    QPointer<QGraphicsProxyWidget> m_proxy;
};

class QuickItemPositionMapper : public PositionMapper {
public:
    explicit QuickItemPositionMapper(QQuickItem* item) : m_item(item) { }
    QPoint MapToGlobal(const QPoint& p) const override
    {
        if (!m_item)
            return p;
        // Item coordinates are mapped to the window's content first; MapItemToGlobal then handles
        // the case of an offscreen window.
        return MapItemToGlobal(m_item.data(), m_item->mapToScene(QPointF(p)).toPoint());
    }

private:
    QPointer<QQuickItem> m_item;
};

// Climbs from a view through the proxies that embed it into outer scenes.
QPoint ClimbFromView(QWidget* view, QPoint p)
{
    // Each step maps p from the view's scene into the scene that holds the view's proxy, then
    // moves on to that scene's first view.
    while (view) {
        QGraphicsItem* item = ProxyItemOfWidget(view);
        if (!item)
            break;
        p = item->mapToScene(QPointF(p)).toPoint();
        view = ViewOfItem(item);
    }
    // If the climb reaches a scene with no view, p comes back in that scene's coordinates.
    return view ? view->mapToGlobal(p) : p;
}

} // namespace

std::shared_ptr<PositionMapper> CreatePositionMapper(QWidget* widget)
{
    // A widget anywhere under a proxy is mapped through the scene and its views rather than
    // through its own window.
    if (QGraphicsProxyWidget* proxy = FindGraphicsProxy(widget))
        return std::make_shared<GraphicsProxyWidgetPositionMapper>(proxy);
    return std::make_shared<WidgetPositionMapper>(widget);
}

std::shared_ptr<PositionMapper> CreatePositionMapper(QGraphicsProxyWidget* proxy)
{
    return std::make_shared<GraphicsProxyWidgetPositionMapper>(proxy);
}

std::shared_ptr<PositionMapper> CreatePositionMapper(QQuickItem* item)
{
    return std::make_shared<QuickItemPositionMapper>(item);
}

QGraphicsProxyWidget* FindGraphicsProxy(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (QGraphicsProxyWidget* proxy = w->graphicsProxyWidget())
            return proxy;
    }
    return nullptr;
}

bool IsInGraphicsProxy(QWidget* widget)
{
    return FindGraphicsProxy(widget) != nullptr;
}

QWidget* FirstViewOfScene(QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    const QList<QGraphicsView*> views = scene->views();
    // When several views show the scene, the first is used.
    return views.isEmpty() ? nullptr : views.first();
}

QWidget* ViewOfItem(QGraphicsItem* item)
{
    return item ? FirstViewOfScene(item->scene()) : nullptr;
}

QGraphicsItem* ProxyItemOfWidget(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget())
        return proxy;
    // Only the immediate parent is tried, unlike FindGraphicsProxy, which walks every ancestor.
    if (QWidget* parent = widget->parentWidget())
        return parent->graphicsProxyWidget();
    return nullptr;
}

QPoint MapSceneToGlobal(QGraphicsScene* scene, QPoint p)
{
    return ClimbFromView(FirstViewOfScene(scene), p);
}

QPoint MapItemToGlobal(QGraphicsItem* item, QPoint p)
{
    QWidget* view = nullptr;
    // The loop walks outward, mapping p each time a proxy is found. When it ends, view holds the
    // last view found, which is the outermost one.
    while (item) {
        view = ViewOfItem(item);
        item = ProxyItemOfWidget(view);
        if (item)
            p = item->mapToScene(QPointF(p)).toPoint();
    }
    return view ? view->mapToGlobal(p) : p;
}

QPoint MapItemToGlobal(QQuickItem* item, QPoint p)
{
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window)
        return p;
    // A QQuickWidget renders into an offscreen window: the real one is its top-level window,
    // with the widget at the offset.
    QPoint offset;
    // renderWindowFor gives the window the Quick content is shown in and fills offset with the
    // content's position there; for an ordinary window it gives null.
    if (QWindow* renderWindow = QQuickRenderControl::renderWindowFor(window, &offset))
        return renderWindow->mapToGlobal(offset + p);
    return window->mapToGlobal(p);
}

} // namespace Common
