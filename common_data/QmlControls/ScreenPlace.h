// A QQuickWidget draws its scene in a window of its own kept off screen, and places that window
// where the view shows on screen only when the view itself moves or is shown. Every item's screen
// position maps through it: where a popup opens under an item, where a screen reader finds it.
// A window manager frames and places a window after showing it, and a splitter or a layout moves a
// view's parent without moving the view: FollowScreenPlace has the view follow every move of the
// widgets it is shown in.
//
// GUI thread only.
#pragma once

class QQuickWidget;

namespace Gui {

// From now on the view's scene window follows the moves of the view's parents and window (each
// time the view is shown, the chain of widgets it is shown in is looked at again). Calling it
// again for the same view does nothing more.
void FollowScreenPlace(QQuickWidget& view);

} // namespace Gui
