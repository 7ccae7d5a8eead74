#include "common_data/QmlControls/SceneFocusAnnouncer.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

namespace Gui {

namespace {

// The filter meets Qt WebEngine's widgets, whose library is built without RTTI: casts go through
// the meta-object (and the file is built without the sanitizer's type check, see CMakeLists.txt).
template <class T>
T* as(QObject* object)
{
    return object ? static_cast<T*>(T::staticMetaObject.cast(object)) : nullptr;
}

// While a view takes the keyboard: the view, the handler of updates that was in place before this
// one, and the object whose focus was announced since the view's focus-in.
bool s_armed = false;
QPointer<QQuickWidget> s_view;
QPointer<QObject> s_announced;
QAccessible::UpdateHandler s_next = nullptr;

void announce(QAccessibleEvent* event);

void disarm()
{
    if (!s_armed)
        return;
    s_armed = false;
    // The handler before this one goes back in place, unless another has taken this one's place
    // meanwhile: that one stays.
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(s_next);
    if (current != &announce)
        QAccessible::installUpdateHandler(current);
    s_next = nullptr;
    s_view = nullptr;
    s_announced = nullptr;
}

// An update goes the road it would have gone without this handler: to the handler before it, or
// to Qt's own (the platform's bridge), asked again with no handler in place.
void passOn(QAccessibleEvent* event)
{
    if (s_next) {
        s_next(event);
        return;
    }
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    if (event->type() == QAccessible::TableModelChanged) {
        // Qt told the table of the change before it called this handler; told again it would move
        // its cells twice. A reset, which a table takes any number of times, goes instead.
        if (QAccessibleInterface* table = event->accessibleInterface()) {
            QAccessibleTableModelChangeEvent reset(table, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
        }
    } else {
        QAccessible::updateAccessibility(event);
    }
    QAccessible::installUpdateHandler(self);
}

// The control a reader knows that has the keyboard in the view's scene: the item with the active
// focus or, when a reader does not know that one, its nearest ancestor it knows; none above the
// scene's own root.
QQuickItem* focusedControl(QQuickWidget& view)
{
    QQuickWindow* scene = view.quickWindow();
    if (!scene || !view.rootObject())
        return nullptr;
    for (QQuickItem* item = scene->activeFocusItem(); item && item != scene->contentItem(); item = item->parentItem())
        if (QAccessible::queryAccessibleInterface(item))
            return item;
    return nullptr;
}

void announce(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus || !s_view || event->object() != s_view.data()) {
        if (event->type() == QAccessible::Focus)
            s_announced = event->object();
        passOn(event);
        return;
    }
    // The view's own announcement, the last step of its taking the keyboard.
    QQuickItem* control = focusedControl(*s_view);
    if (!control) {
        passOn(event);
    } else if (control != s_announced.data()) {
        QAccessibleEvent instead(control, QAccessible::Focus);
        passOn(&instead);
    }
    disarm();
}

void arm(QQuickWidget* view)
{
    // In front of whatever handles the updates now (this handler when it is still in place).
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(&announce);
    if (current != &announce)
        s_next = current;
    s_armed = true;
    s_view = view;
    s_announced = nullptr;
    // A view that makes no announcement of its own (its window not active) leaves the handler in
    // place no longer than this turn of the event loop.
    QTimer::singleShot(0, qApp, &disarm);
}

class Announcer final : public QObject {
public:
    using QObject::QObject;

protected:
    // Armed whether or not a reader listens now: while none does, Qt calls no handler and the
    // next turn of the event loop takes it away.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* view = as<QQuickWidget>(watched))
                arm(view);
        return false;
    }
};

} // namespace

void InstallSceneFocusAnnouncer()
{
    static QPointer<Announcer> installed;
    if (installed || !qApp)
        return;
    installed = new Announcer(qApp);
    qApp->installEventFilter(installed);
}

} // namespace Gui
