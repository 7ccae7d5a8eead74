#include "common_data/QmlControls/ScreenPlace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMoveEvent>
#include <QPointer>
#include <QQuickWidget>
#include <QWidget>
#include <QWindow>

namespace Gui {

namespace {

const char* const kFollowerName = "Gui::ScreenPlaceFollower";

class ScreenPlaceFollower final : public QObject {
public:
    explicit ScreenPlaceFollower(QQuickWidget& view) : QObject(&view), m_view(view)
    {
        setObjectName(QString::fromLatin1(kFollowerName));
        view.installEventFilter(this);
        WatchAncestors();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_view) {
            if (event->type() == QEvent::Show)
                WatchAncestors();
        } else if (event->type() == QEvent::Move) {
            // The view keeps its place in its parent: it is told of a move to that same place,
            // on which it places its scene window anew.
            QMoveEvent placed(m_view.pos(), m_view.pos());
            QCoreApplication::sendEvent(&m_view, &placed);
        }
        return false;
    }

private:
    void WatchAncestors()
    {
        for (const QPointer<QObject>& watched : std::as_const(m_watched)) {
            if (watched)
                watched->removeEventFilter(this);
        }
        m_watched.clear();
        if (m_view.isWindow())
            return;
        for (QWidget* ancestor = m_view.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            Watch(ancestor);
            if (ancestor->isWindow())
                break;
        }
        // The window system can move a window's contents without its widget seeing a move (a
        // frame put round it): the window's own moves are followed too.
        if (QWindow* handle = m_view.window()->windowHandle())
            Watch(handle);
    }

    void Watch(QObject* watched)
    {
        watched->installEventFilter(this);
        m_watched.append(watched);
    }

    QQuickWidget& m_view;
    QList<QPointer<QObject>> m_watched; // the view's parents up to its window, and the window's handle
};

} // namespace

void FollowScreenPlace(QQuickWidget& view)
{
    if (view.findChild<QObject*>(QString::fromLatin1(kFollowerName), Qt::FindDirectChildrenOnly))
        return;
    new ScreenPlaceFollower(view);
}

} // namespace Gui
