// The shape of a tip window, shared by the module that shows tips (Quorvex) and the modules that
// ask for them: its layout (the close button at the top right above the text), its width, its
// height for a text, and its place next to its anchor for each pointer type. A module that asks
// for several tips at once can so tell where each will stand before any is shown.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace MsgGui {

// A tip window's width once placed.
inline constexpr int TIP_WINDOW_WIDTH = 288;
// The close button's picture.
inline constexpr int TIP_CLOSE_ICON_SIDE = 12;

// Lays the window out: a vertical box (spacing 11, margins 18, 26, 12, 24) holding the close
// button at the top right and the text label under it (word wrap, bottom-left aligned, margins 7,
// 5, 8, 11, the tip font). The button's icon is set by the caller.
void layOutTipWindow(QWidget& window, QPushButton& close, QLabel& label);

// The size a tip window of that width takes for the text (leading and trailing blanks dropped),
// laid out as above.
QSize tipWindowSize(const QString& text, int width = TIP_WINDOW_WIDTH);

// Where a window of that size stands for an anchor (both in the same coordinates) and a pointer
// type: 0 and 1 below the anchor (pointer at the left or right corner), 2 and 3 above it, 4 to its
// right, 5 to its left; (0, 0) for any other type.
QPoint tipWindowPosition(const QRect& anchor, int pointerType, const QSize& size);

} // namespace MsgGui
