#include "brisolt/window/AfterFirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace Gui {

namespace {

// Lives as the widget's child: gone with the widget, the action is dropped with it. Its timer is
// its own child rather than a QTimer::singleShot, whose pending timer objects belong to the event
// dispatcher and would outlive this module's code.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> action, int fallbackMs)
        : QObject(widget), m_action(std::move(action)), m_timer(this)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &FirstPaintWatch::Fire);
        m_timer.start(fallbackMs);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // From the event loop: the action runs once the paint and its flush are done.
        if (event->type() == QEvent::Paint && m_action)
            m_timer.start(0);
        return QObject::eventFilter(watched, event);
    }

private:
    void Fire()
    {
        if (!m_action)
            return;
        std::function<void()> action = std::move(m_action);
        m_action = nullptr;
        parent()->removeEventFilter(this);
        deleteLater();
        action();
    }

    std::function<void()> m_action;
    QTimer m_timer;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> action, int fallbackMs)
{
    if (!widget || !action)
        return;
    new FirstPaintWatch(widget, std::move(action), fallbackMs);
}

} // namespace Gui
