/*
 * Places tips in list order. A tip clear of those already placed keeps its spot. Otherwise each
 * candidate pointer type is tried in turn, with the offset turned to suit it, and the first spot
 * that lies inside the window and is clear of the placed ones is taken.
 */
#include "brisolt/hints/TipsLayout.h"

#include "common_data/msgstore/TipWindowLayout.h"

namespace MainGui {

namespace {

// The places a tip may take, in the order they are tried: its own, the other corner on the same
// side, the same corner on the other side, the other corner there.
std::vector<int> candidateTypes(int type)
{
    // Example: type 1 tries 1, then 0 (1^1), then 3 (1^2), then 2 (1^3).
    if (type >= 0 && type <= 3)
        return {type, type ^ 1, type ^ 2, type ^ 3};
    // Right and left (4 and 5) only swap with each other.
    if (type == 4 || type == 5)
        return {type, type ^ 1};
    return {type};
}

TipSpot movedTo(const TipSpot& tip, int type)
{
    TipSpot moved = tip;
    // Bit 1 of the type is the side (0 and 1 below, 2 and 3 above), so only a side change flips y.
    // For 4 and 5 the xor is 1, so only x flips, at the next check.
    const bool sideChanged = type != tip.pointerType && ((type ^ tip.pointerType) & 2) != 0;
    moved.pointerType = type;
    if (sideChanged)
        moved.offset.setY(-tip.offset.y());
    if (tip.pointerType >= 4 && type != tip.pointerType)
        moved.offset.setX(-tip.offset.x());
    return moved;
}

bool overlapsAny(const QRect& rect, const std::vector<QRect>& placed)
{
    for (const QRect& other : placed)
        if (rect.intersects(other))
            return true;
    return false;
}

} // namespace

QRect tipRect(const TipSpot& tip)
{
    return QRect(MsgGui::tipWindowPosition(tip.anchor, tip.pointerType, tip.size) + tip.offset, tip.size);
}

void separateTips(std::vector<TipSpot>& tips, const QRect& window)
{
    std::vector<QRect> placed;
    for (TipSpot& tip : tips) {
        const QRect own = tipRect(tip);
        if (!overlapsAny(own, placed)) {
            placed.push_back(own);
            continue;
        }
        bool found = false;
        for (int type : candidateTypes(tip.pointerType)) {
            const TipSpot moved = movedTo(tip, type);
            const QRect rect = tipRect(moved);
            if (window.contains(rect) && !overlapsAny(rect, placed)) {
                tip = moved;
                placed.push_back(rect);
                found = true;
                break;
            }
        }
        // A tip left in its own spot still takes room for the tips after it.
        if (!found)
            placed.push_back(own);
    }
}

} // namespace MainGui
