/*
 * Adapts widgets and Qt Quick items to the Wrapper interface that tip windows use for placement
 * and visibility, and turns an address and kind from a request into a live anchor object.
 * FindAnchorObject compares the address with every widget, or with every item of every Qt Quick
 * scene, and CreateWrapper then builds the wrapper of that kind. Each wrapper forwards its
 * anchor's visibility changes as VisibleChanged and its destruction as AnchorDestroyed. A widget's
 * show and hide are caught by a WidgetEventFilter child, which the wrapper deletes if the wrapper
 * goes first.
 */
#include "quorvex/windows/Wrappers.h"

#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/msgstore/MessageStoreMessages.h"

#include <QApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWidget>

#include <functional>

namespace MsgGui {

// The filter is parented to the watched widget, so it is deleted with that widget if no wrapper
// has deleted it first.
WidgetEventFilter::WidgetEventFilter(QWidget* widget) : QObject(widget) {}

bool WidgetEventFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        emit VisibleChanged();
    // Returns false, so the watched widget still gets every event.
    return false;
}

QWidgetWrapper::QWidgetWrapper(QWidget* widget) : m_widget(widget)
{
    if (!widget)
        return;
    m_filter = new WidgetEventFilter(widget);
    widget->installEventFilter(m_filter);
    connect(m_filter, &WidgetEventFilter::VisibleChanged, this, &Wrapper::VisibleChanged);
    // Passed on as AnchorDestroyed, which the tip window connects to close.
    connect(widget, &QObject::destroyed, this, &Wrapper::AnchorDestroyed);
}

QWidgetWrapper::~QWidgetWrapper()
{
    // The filter belongs to the anchor; a wrapper that goes first takes it along, so anchors do
    // not gather filters of windows long closed.
    delete m_filter.data();
}

QPoint QWidgetWrapper::MapToGlobal(const QPoint& point) const
{
    // The QPointer becomes null once the widget is destroyed, so this accessor and the others fall
    // back to an empty value.
    return m_widget ? m_widget->mapToGlobal(point) : QPoint();
}

QSize QWidgetWrapper::Size() const
{
    return m_widget ? m_widget->frameSize() : QSize(0, 0);
}

QRect QWidgetWrapper::ParentRect() const
{
    QWidget* parent = m_widget ? m_widget->parentWidget() : nullptr;
    if (!parent)
        return QRect();
    return QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
}

bool QWidgetWrapper::IsVisible() const
{
    return m_widget && m_widget->isVisible();
}

QDeclarativeItemWrapper::QDeclarativeItemWrapper(QQuickItem* item) : m_item(item)
{
    if (!item)
        return;
    connect(item, &QQuickItem::visibleChanged, this, &Wrapper::VisibleChanged);
    connect(item, &QObject::destroyed, this, &Wrapper::AnchorDestroyed);
    // The view's own showing and hiding count as the item's.
    if (!item->window() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QQuickWidget*>(widget);
        // The view is the QQuickWidget whose offscreen window is the item's window; the first
        // match is taken.
        if (view && view->quickWindow() == item->window()) {
            m_view = view;
            m_viewFilter = new WidgetEventFilter(view);
            view->installEventFilter(m_viewFilter);
            connect(m_viewFilter, &WidgetEventFilter::VisibleChanged, this, &Wrapper::VisibleChanged);
            break;
        }
    }
}

QDeclarativeItemWrapper::~QDeclarativeItemWrapper()
{
    delete m_viewFilter.data();
}

QPoint QDeclarativeItemWrapper::MapToGlobal(const QPoint& point) const
{
    if (!m_item)
        return QPoint();
    const QPoint scene = m_item->mapToScene(QPointF(point)).toPoint();
    // The point is mapped into scene coordinates, then handed with the item to
    // Common::MapItemToGlobal for the screen position.
    return Common::MapItemToGlobal(m_item.data(), scene);
}

QSize QDeclarativeItemWrapper::Size() const
{
    // The bounding size is rounded to whole pixels, so 100.6×20.4 becomes 101×20.
    return m_item ? m_item->boundingRect().size().toSize() : QSize(0, 0);
}

QRect QDeclarativeItemWrapper::ParentRect() const
{
    QQuickItem* parent = m_item ? m_item->parentItem() : nullptr;
    return parent ? parent->boundingRect().toRect() : QRect();
}

bool QDeclarativeItemWrapper::IsVisible() const
{
    return m_item && m_item->isVisible() && (!m_view || m_view->isVisible());
}

QObject* FindAnchorObject(intptr_t address, int anchorKind)
{
    // A null address, or an application without widgets, finds nothing before any list is walked.
    if (address == 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (anchorKind == ANCHOR_WIDGET) {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (reinterpret_cast<intptr_t>(widget) == address)
                return widget;
        }
        return nullptr;
    }
    if (anchorKind != ANCHOR_QML_ITEM)
        return nullptr;
    // Every Qt Quick scene has a window, also the offscreen one behind a QQuickWidget.
    const std::function<QQuickItem*(QQuickItem*)> search = [&search, address](QQuickItem* item) -> QQuickItem* {
        if (reinterpret_cast<intptr_t>(item) == address)
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = search(child))
                return found;
        }
        return nullptr;
    };
    // Every window of the application is checked, so the cost grows with the number of items in
    // all scenes.
    for (QWindow* window : QGuiApplication::allWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->contentItem())
            continue;
        if (QQuickItem* found = search(quick->contentItem()))
            return found;
    }
    return nullptr;
}

std::unique_ptr<Wrapper> CreateWrapper(QObject* anchor, int anchorKind)
{
    // The kind decides the cast, so an object of the wrong type for its kind gives null rather
    // than a wrapper of the other kind.
    switch (anchorKind) {
    case ANCHOR_WIDGET:
        if (auto* widget = qobject_cast<QWidget*>(anchor))
            return std::make_unique<QWidgetWrapper>(widget);
        return nullptr;
    case ANCHOR_QML_ITEM:
        if (auto* item = qobject_cast<QQuickItem*>(anchor))
            return std::make_unique<QDeclarativeItemWrapper>(item);
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace MsgGui
