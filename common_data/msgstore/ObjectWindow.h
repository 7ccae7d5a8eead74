// Tip anchors: a widget, or a Qt Quick item shown in a QQuickWidget, seen through one interface
// for the tip's position.
#pragma once

#include <QPoint>

#include <memory>

class QObject;
class QQuickItem;
class QQuickWidget;
class QWidget;

namespace MsgGui {

// A tip's anchor control, widget or QML item.
class ObjectWindow {
public:
    virtual ~ObjectWindow() = default;
    virtual int X() const = 0;
    virtual int Y() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual QPoint MapToGlobal(const QPoint& local) const = 0;
};

class ObjectWidget : public ObjectWindow {
public:
    explicit ObjectWidget(QWidget* widget) : m_widget(widget) {}
    int X() const override;
    int Y() const override;
    int Width() const override;
    int Height() const override;
    QPoint MapToGlobal(const QPoint& local) const override;

private:
    QWidget* m_widget;
};

// A QML item shown in a QQuickWidget (the view); without a view the item's own window maps.
class ObjectDeclarativeItem : public ObjectWindow {
public:
    ObjectDeclarativeItem(QQuickItem* item, QObject* parent, QQuickWidget* view)
        : m_item(item), m_parent(parent), m_view(view)
    {
    }
    int X() const override;
    int Y() const override;
    int Width() const override;
    int Height() const override;
    QPoint MapToGlobal(const QPoint& local) const override;

private:
    QQuickItem* m_item;
    QObject* m_parent;
    QQuickWidget* m_view;
};

// The anchor wrapper when the object is of the stated kind (0 widget, 1 QML item), else empty.
std::shared_ptr<ObjectWindow> CreateObjectWindow(QObject* object, int anchorKind, QObject* parent, QObject* view);

} // namespace MsgGui
