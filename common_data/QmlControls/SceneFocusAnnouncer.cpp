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

// While a view takes the keyboard: the view, and the object whose focus was announced since the
// view's focus-in.
bool s_armed = false;
QPointer<QQuickWidget> s_view;
QPointer<QObject> s_announced;

void disarm()
{
    s_armed = false;
    s_view = nullptr;
    s_announced = nullptr;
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

void arm(QQuickWidget* view)
{
    s_armed = true;
    s_view = view;
    s_announced = nullptr;
    // A view that makes no announcement of its own (its window not active) stays armed no longer
    // than this turn of the event loop.
    QTimer::singleShot(0, qApp, &disarm);
}

class Announcer final : public QObject {
public:
    using QObject::QObject;

protected:
    // Armed whether or not a reader listens now: while none does, Qt hands no update on and the
    // next turn of the event loop disarms it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* view = as<QQuickWidget>(watched))
                arm(view);
        return false;
    }
};

} // namespace

void AnnounceSceneFocus(QAccessibleEvent* event, QAccessible::UpdateHandler next)
{
    if (!event || !next)
        return;
    if (!s_armed || event->type() != QAccessible::Focus) {
        next(event);
        return;
    }
    if (!s_view || event->object() != s_view.data()) {
        s_announced = event->object();
        next(event);
        return;
    }
    // The view's own announcement, the last step of its taking the keyboard.
    QQuickItem* control = focusedControl(*s_view);
    const QObject* announced = s_announced.data();
    disarm();
    if (!control) {
        next(event);
    } else if (control != announced) {
        QAccessibleEvent instead(control, QAccessible::Focus);
        next(&instead);
    }
}

void InstallSceneFocusAnnouncer()
{
    static QPointer<Announcer> installed;
    if (installed || !qApp)
        return;
    installed = new Announcer(qApp);
    qApp->installEventFilter(installed);
}

} // namespace Gui
