// Tab in a Qt Quick view that is one control among a window's widgets. Qt 6.4 hands Tab to the
// view's scene, which walks its items round and round: once Tab reached such a view the keyboard
// could never leave it. A view that takes these walks its scene's items once, in their order, and
// then lets the window's next control have the keyboard:
//
//   void View::focusInEvent(QFocusEvent* e) { QQuickWidget::focusInEvent(e); Gui::enterSceneByTab(*this, e->reason()); }
//   bool View::focusNextPrevChild(bool next) { return Gui::moveInScene(*this, next) || QWidget::focusNextPrevChild(next); }
//
// GUI thread only.
#pragma once

#include <QList>
#include <Qt>

class QQuickItem;
class QQuickWidget;

namespace Gui {

// The items of the view's scene that Tab reaches (shown, enabled and taking Tab), in the order of
// the item tree.
QList<QQuickItem*> sceneTabItems(const QQuickWidget& view);
// The keyboard came into the view: by Tab it goes to the first item, by Shift+Tab to the last,
// any other way to the first unless an item has it already.
void enterSceneByTab(const QQuickWidget& view, Qt::FocusReason reason);
// Moves the keyboard to the next (previous) item; false past the last (before the first) item,
// where the window's next (previous) control is to have it, or while the view has not the
// keyboard.
bool moveInScene(const QQuickWidget& view, bool next);

} // namespace Gui
