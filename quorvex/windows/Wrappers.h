// Anchor wrappers: one face for the two kinds of element a tip or a pop-up points at, a widget
// (kind 0) or a Qt Quick item (kind 1). A wrapper tells where its anchor is on the screen, how big
// it is and whether it is visible, and signals when its visibility changes or the anchor goes.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

class QQuickItem;
class QWidget;

namespace MsgGui {

class Wrapper : public QObject {
    Q_OBJECT
public:
    virtual QPoint MapToGlobal(const QPoint& point) const = 0;
    virtual QSize Size() const = 0;
    virtual QRect ParentRect() const = 0;
    virtual bool IsVisible() const = 0;

signals:
    void VisibleChanged();
    // The anchor object was destroyed; the wrapper has no target from now on.
    void AnchorDestroyed();
};

// Watches a widget's show and hide events; a child of the watched widget.
class WidgetEventFilter : public QObject {
    Q_OBJECT
public:
    explicit WidgetEventFilter(QWidget* widget);
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void VisibleChanged();
};

class QWidgetWrapper : public Wrapper {
    Q_OBJECT
public:
    explicit QWidgetWrapper(QWidget* widget);
    ~QWidgetWrapper() override;
    QPoint MapToGlobal(const QPoint& point) const override;
    // The widget's frame size.
    QSize Size() const override;
    // The parent widget on the screen; empty without a parent.
    QRect ParentRect() const override;
    bool IsVisible() const override;

private:
    QPointer<QWidget> m_widget;
    QPointer<WidgetEventFilter> m_filter;
};

class QDeclarativeItemWrapper : public Wrapper {
    Q_OBJECT
public:
    explicit QDeclarativeItemWrapper(QQuickItem* item);
    ~QDeclarativeItemWrapper() override;
    // Through the item's scene and the QQuickWidget or window that shows it.
    QPoint MapToGlobal(const QPoint& point) const override;
    QSize Size() const override;
    // The parent item's bounding rectangle in its own coordinates; empty without a parent item.
    QRect ParentRect() const override;
    // The item's visibility, and its view's when a QQuickWidget shows it: an item of a view on a
    // tab in the background is not seen.
    bool IsVisible() const override;

private:
    QPointer<QQuickItem> m_item;
    QPointer<QWidget> m_view;
    QPointer<WidgetEventFilter> m_viewFilter;
};

// The live object behind an address that came over the bus: a widget of the application for kind
// 0, an item of one of its Qt Quick scenes for kind 1; null for anything else. The address is
// compared, never followed, so a stale or made-up one finds nothing.
QObject* FindAnchorObject(intptr_t address, int anchorKind);

// The wrapper for an anchor of the kind; null for another kind, a null object or an object that
// is not of its kind (a wrapper without target could neither place nor show its window).
std::unique_ptr<Wrapper> CreateWrapper(QObject* anchor, int anchorKind);

} // namespace MsgGui
