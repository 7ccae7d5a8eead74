/*
 * Paints button and menu-bar backgrounds from per-state image lists, choosing the image by a state
 * index that ButtonStateIndex derives from Qt style flags. The button painters do nothing when the
 * index lies outside any of their lists. They wrap their drawing in save and restore so that a
 * disabled button's half opacity does not reach what the caller draws next. The row painters share
 * PaintRow: the end pieces stay unscaled and the middle is tiled between them, all from the
 * painter's origin.
 */
#include "common_data/GuiControls/Styles/ButtonPainters.h"

#include <QPainter>
#include <QRect>

namespace GuiStyles {

namespace {

bool HasIndex(const QList<QPixmap>& list, int index)
{
    return index >= 0 && index < list.size();
}

// Nothing is drawn for a null pixmap or for a zero or negative size, as happens when the two end
// pieces together are wider than the row.
void Tile(QPainter* painter, const QRect& rect, const QPixmap& pixmap)
{
    if (rect.width() > 0 && rect.height() > 0 && !pixmap.isNull())
        painter->drawTiledPixmap(rect, pixmap);
}

// Left unscaled at the left edge, right unscaled at the right edge, the middle tiled between.
void PaintRow(QPainter* painter, const QRect& rect, const QPixmap& left, const QPixmap& middle, const QPixmap& right)
{
    const int width = rect.width();
    const int height = rect.height();
    if (!left.isNull())
        painter->drawPixmap(0, 0, left);
    if (!right.isNull())
        painter->drawPixmap(width - right.width(), 0, right);
    // For a width of 100 with ends 8 and 10 wide, the right piece lands at x 90 and the middle
    // tiles from x 8 over 82 pixels.
    Tile(painter, QRect(left.width(), 0, width - right.width() - left.width(), height), middle);
}

} // namespace

int ButtonStateIndex(QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    const bool pressed = enabled && (state & QStyle::State_Sunken);
    const bool hover = enabled && (state & QStyle::State_MouseOver) && !pressed;
    // Example: an enabled, checked and hovered button gives 3 + 1 = 4. A disabled button never
    // counts as pressed or hovered, so it stays at 0 or 3.
    const int base = (state & QStyle::State_On) ? 3 : 0;
    return base + (pressed ? 2 : hover ? 1 : 0);
}

ImageButtonPainter::ImageButtonPainter(const QList<QPixmap>& images) : m_images(images) {}

void ImageButtonPainter::Paint(QPainter* painter, const QRect& rect, int state, bool disabled)
{
    if (!painter || !HasIndex(m_images, state))
        return;
    painter->save();
    if (disabled)
        painter->setOpacity(0.5);
    // The image is tiled rather than stretched, so an image smaller than the button repeats.
    Tile(painter, QRect(0, 0, rect.width(), rect.height()), m_images.at(state));
    painter->restore();
}

RowImagesButtonPainter::RowImagesButtonPainter(const QList<QPixmap>& left, const QList<QPixmap>& middle,
                                               const QList<QPixmap>& right)
    : m_left(left), m_middle(middle), m_right(right)
{
}

void RowImagesButtonPainter::Paint(QPainter* painter, const QRect& rect, int state, bool disabled)
{
    // A state that one of the lists lacks draws nothing.
    if (!painter || !HasIndex(m_left, state) || !HasIndex(m_middle, state) || !HasIndex(m_right, state))
        return;
    painter->save();
    if (disabled)
        painter->setOpacity(0.5);
    PaintRow(painter, rect, m_left.at(state), m_middle.at(state), m_right.at(state));
    painter->restore();
}

MenuBarPainter::MenuBarPainter(const QList<QPixmap>& left, const QList<QPixmap>& middle, const QList<QPixmap>& right)
    : m_left(left), m_middle(middle), m_right(right)
{
}

void MenuBarPainter::Paint(QPainter* painter, const QRect& rect, int state)
{
    if (!painter || !HasIndex(m_left, state) || !HasIndex(m_middle, state) || !HasIndex(m_right, state))
        return;
    PaintRow(painter, rect, m_left.at(state), m_middle.at(state), m_right.at(state));
}

} // namespace GuiStyles
