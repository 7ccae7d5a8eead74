// An action a module leaves to the event loop, owned by an object of the module.
//
// QTimer::singleShot with a function object and a delay leaves the function object with a timer
// object of Qt's own, which belongs to the event dispatcher and lives until it fires, whatever
// became of its context: once the module that made it is unloaded, the firing (or the timer's
// deletion at the end of the program) runs the module's code that is gone. Here the pending
// action is the owner's: a call queued to the owner (no delay) or a timer that is the owner's
// child, each dropped with its function object when the owner goes. A module hands an owner it
// destroys at 3005 or when it is unloaded (a member object of the module, a window it deletes),
// so that nothing of it runs afterwards. GUI thread only.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace Common {

// Runs action once, msec from now (0 or less: at the next turn of the event loop, after the
// events already posted), unless owner is gone by then.
template <class Action>
void runLater(QObject* owner, int msec, Action&& action)
{
    if (msec <= 0) {
        QMetaObject::invokeMethod(owner, std::forward<Action>(action), Qt::QueuedConnection);
        return;
    }
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    // As QTimer::singleShot chooses: a delay under two seconds is kept to the millisecond.
    timer->setTimerType(msec < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, action = std::decay_t<Action>(std::forward<Action>(action))]() mutable {
        timer->deleteLater();
        action();
    });
    timer->start(msec);
}

} // namespace Common
