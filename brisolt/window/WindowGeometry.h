// Where a stored window geometry ("maindesktop.xml", "Position") opens.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Gui {

// Inside the available area of the screen holding the top-left corner (the primary screen when
// none does), never larger than that area; the minimum size holds even on a smaller screen.
QRect fitToScreen(const QPoint& position, const QSize& stored, const QSize& minimum);

} // namespace Gui
