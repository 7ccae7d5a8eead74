/*
 * Adapts a QWidget or a QQuickItem to the ObjectWindow interface, so a tip can read its anchor's
 * geometry and map anchor-local points to screen coordinates. CreateObjectWindow picks the adapter
 * from the stated anchor kind and checks the object's actual type. Once its object pointer is
 * null, an adapter answers zeros for geometry and returns the point unchanged from MapToGlobal.
 */
#include "common_data/msgstore/ObjectWindow.h"

#include "common_data/msgstore/MessageStoreMessages.h"

#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWidget>

namespace MsgGui {

int ObjectWidget::X() const { return m_widget ? m_widget->x() : 0; }
int ObjectWidget::Y() const { return m_widget ? m_widget->y() : 0; }
int ObjectWidget::Width() const { return m_widget ? m_widget->width() : 0; }
int ObjectWidget::Height() const { return m_widget ? m_widget->height() : 0; }
QPoint ObjectWidget::MapToGlobal(const QPoint& local) const
{
    return m_widget ? m_widget->mapToGlobal(local) : local;
}

int ObjectDeclarativeItem::X() const { return m_item ? int(m_item->x()) : 0; }
int ObjectDeclarativeItem::Y() const { return m_item ? int(m_item->y()) : 0; }
int ObjectDeclarativeItem::Width() const { return m_item ? int(m_item->width()) : 0; }
int ObjectDeclarativeItem::Height() const { return m_item ? int(m_item->height()) : 0; }
QPoint ObjectDeclarativeItem::MapToGlobal(const QPoint& local) const
{
    if (!m_item)
        return local;
    // The item point is mapped into the scene first. For example, local (0, 0) in an item placed
    // at scene (40, 12) gives (40, 12), and the view or window then adds its screen origin.
    const QPoint scene = m_item->mapToScene(QPointF(local)).toPoint();
    // A QQuickWidget renders offscreen: its own widget geometry places the scene on the screen.
    if (m_view)
        return m_view->mapToGlobal(scene);
    if (QQuickWindow* window = m_item->window())
        return window->mapToGlobal(scene);
    return scene;
}

std::shared_ptr<ObjectWindow> CreateObjectWindow(QObject* object, int anchorKind, QObject* parent, QObject* view)
{
    if (anchorKind == ANCHOR_WIDGET) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return std::make_shared<ObjectWidget>(widget);
    } else if (anchorKind == ANCHOR_QML_ITEM) {
        if (auto* item = qobject_cast<QQuickItem*>(object))
            return std::make_shared<ObjectDeclarativeItem>(item, parent, qobject_cast<QQuickWidget*>(view));
    }
    // The result is empty when the kind matches neither constant or the object is not of that
    // kind's class, so a widget passed as a QML item yields nothing.
    return nullptr;
}

} // namespace MsgGui
