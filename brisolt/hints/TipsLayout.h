// Where the tips of a trader level stand once the message store shows them, and how tips shown
// together are kept from covering each other's text and close button.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace MainGui {

// One tip as the store will place it: its anchor, its pointer type (0 and 1 below the anchor, 2
// and 3 above it, 4 to its right, 5 to its left), its offset and its size, all in the main
// window's coordinates.
struct TipSpot {
    QRect anchor;
    int pointerType = 0;
    QPoint offset;
    QSize size;
};

// The rectangle the tip takes.
QRect tipRect(const TipSpot& tip);

// Tips shown together never cover each other: the first keeps its place; each later tip that
// overlaps one before it moves along its anchor (the pointer to the window's other corner: the
// tip then stands on the anchor's other hand), else to the anchor's other side (above instead of
// below, and so on; left instead of right), else to the other corner there. A place that leaves
// the window is passed over; a tip with no free place keeps its own. The pointer stays on the
// anchor in every place; its offset along the anchor is kept, the one across it turned with the side.
void separateTips(std::vector<TipSpot>& tips, const QRect& window);

} // namespace MainGui
