// Work the window's first picture does not need (a keyring read, say) waits until that picture is
// drawn: afterFirstPaint runs the action once, from the event loop, after the widget's first paint
// event, or after the given delay when no paint comes by then (a window started minimized).
#pragma once

#include <functional>

class QWidget;

namespace Gui {

void afterFirstPaint(QWidget* widget, std::function<void()> action, int fallbackMs = 2000);

} // namespace Gui
