/*
 * Paints the frames of frameless windows from pixmaps. AbstractDrawer::PaintFrame draws four
 * corner images at the rectangle's corners and tiles four border images between them, and each
 * subclass only chooses which images fill those slots. The tip kinds take their borders from
 * TooltipDrawer's constructor, which runs first, and then set their own corners. Each corner kind
 * uses a "1" image at its own corner and "2" images elsewhere, and the side kinds add a rotated
 * pointer. MessageWidgetDrawer builds all eight images from one corner and one border by rotation,
 * and CreateTooltipDrawer maps a tip's pointer type to one of the tip kinds.
 */
#include "quorvex/windows/Drawers.h"

#include <QPainter>
#include <QTransform>

namespace MsgGui {

// transformed() places the turned image at the origin, so a 90 or 270 turn of a w×h image gives an
// h×w image, and FastTransformation moves pixels without blending.
QPixmap RotatedPixmap(const QPixmap& pixmap, int degrees)
{
    return pixmap.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
}

void AbstractDrawer::FillRect(const QRect& rect, const QColor& colour, QPainter& painter)
{
    painter.save();
    painter.fillRect(rect, colour);
    painter.restore();
}

void AbstractDrawer::PaintFrame(const QRect& r, QPainter& painter) const
{
    painter.save();
    const int x = r.x();
    const int y = r.y();
    const int w = r.width();
    const int h = r.height();
    // Corners are anchored by their own sizes: for r = (0, 0, 100, 50) and a 10-pixel-wide
    // top-right image, that image starts at x = 90.
    painter.drawPixmap(x, y, m_topLeft);
    painter.drawPixmap(x + w - m_topRight.width(), y, m_topRight);
    painter.drawPixmap(x + w - m_bottomRight.width(), y + h - m_bottomRight.height(), m_bottomRight);
    painter.drawPixmap(x, y + h - m_bottomLeft.height(), m_bottomLeft);
    // Tiles start at each pixmap's own origin; a border with no room is skipped (a negative
    // extent would tile backwards).
    const auto tile = [&painter](int tx, int ty, int tw, int th, const QPixmap& pixmap) {
        if (tw > 0 && th > 0 && !pixmap.isNull())
            painter.drawTiledPixmap(tx, ty, tw, th, pixmap);
    };
    // The left border runs from below the top-left corner to above the bottom-left one: with h =
    // 50 and both corners 10 high, 30 rows are tiled from y = 10, as wide as the left image
    // itself.
    tile(x, y + m_topLeft.height(), m_left.width(), h - m_bottomLeft.height() - m_topLeft.height(), m_left);
    tile(x + m_topLeft.width(), y, w - m_topLeft.width() - m_topRight.width(), m_top.height(), m_top);
    tile(x + w - m_right.width(), y + m_topRight.height(), m_right.width(), h - m_topRight.height() - m_bottomRight.height(),
         m_right);
    tile(x + m_bottomLeft.width(), y + h - m_bottom.height(), w - m_bottomRight.width() - m_bottomLeft.width(),
         m_bottom.height(), m_bottom);
    painter.restore();
}

TooltipDrawer::TooltipDrawer()
{
    // Borders shared by every tip kind; the right border is the left one turned 180 degrees. The
    // corners stay null here and are filled by the derived constructors.
    m_left = QPixmap(QStringLiteral(":/hint_border.png"));
    m_top = QPixmap(QStringLiteral(":/hint_top_border.png"));
    m_right = RotatedPixmap(m_left, 180);
    m_bottom = QPixmap(QStringLiteral(":/hint_bottom_border.png"));
}

void TooltipDrawer::DrawFrame(const QRect& rect, QPainter& painter)
{
    // Only the position moves: the width is kept, so the frame's right edge lands 3 pixels past
    // the rectangle's.
    PaintFrame(rect.translated(3, 0), painter);
}

// Nothing is drawn, so the corner kinds rely on their images alone.
void TooltipDrawer::DrawPointer(const QRect&, QPainter&) {}

void TooltipDrawer::DrawNumber(int number, const QFont& font, const QRect& rect, QPainter& painter)
{
    if (number == 0)
        return;
    painter.save();
    painter.setFont(font);
    // A box the size of the top-left corner image, offset 8 right and 6 down from the rectangle's
    // origin; the text is centred in it with the painter's current pen.
    const QRect box = QRect(0, 0, m_topLeft.width(), m_topLeft.height()).translated(rect.x() + 8, rect.y() + 6);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(unsigned(number)));
    painter.restore();
}

namespace {
// Loads a resource pixmap. A missing resource gives a null pixmap, which the border tiling in
// PaintFrame skips.
QPixmap image(const char* name)
{
    return QPixmap(QString::fromLatin1(name));
}
} // namespace

// Only the corners are set; the borders come from TooltipDrawer's constructor.
TopLeftTooltipDrawer::TopLeftTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner1.png");
    m_topRight = image(":/hint_right_corner2.png");
    m_bottomRight = image(":/hint_rightdown_corner2.png");
    m_bottomLeft = image(":/hint_leftdown_corner2.png");
}

TopRightTooltipDrawer::TopRightTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner2.png");
    m_topRight = image(":/hint_right_corner1.png");
    m_bottomRight = image(":/hint_rightdown_corner2.png");
    m_bottomLeft = image(":/hint_leftdown_corner2.png");
}

BottomLeftTooltipDrawer::BottomLeftTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner2.png");
    m_topRight = image(":/hint_right_corner2.png");
    m_bottomRight = image(":/hint_rightdown_corner2.png");
    m_bottomLeft = image(":/hint_leftdown_corner1.png");
}

BottomRightTooltipDrawer::BottomRightTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner2.png");
    m_topRight = image(":/hint_right_corner2.png");
    m_bottomRight = image(":/hint_rightdown_corner1.png");
    m_bottomLeft = image(":/hint_leftdown_corner2.png");
}

// All four corners are "2" images, and DrawPointer is the empty TooltipDrawer one, so no pointer
// shows.
PanelTooltipDrawer::PanelTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner2.png");
    m_topRight = image(":/hint_right_corner2.png");
    m_bottomRight = image(":/hint_rightdown_corner2.png");
    m_bottomLeft = image(":/hint_leftdown_corner2.png");
}

LeftTooltipDrawer::LeftTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner2.png");
    m_topRight = image(":/hint_right_corner2.png");
    m_bottomRight = image(":/hint_rightdown_corner2.png");
    m_bottomLeft = image(":/hint_leftdown_corner2.png");
    // The same pointer image is turned 90 degrees here and 270 for the right side.
    m_pointer = RotatedPixmap(image(":/hint_pointer.png"), 90);
}

void LeftTooltipDrawer::DrawPointer(const QRect& r, QPainter& painter)
{
    // With r = (0, 0, 260, 200) and a 20-pixel-high pointer, it is drawn at x = 0, y = 90.
    painter.drawPixmap(r.x(), (r.y() + r.height() - m_pointer.height()) / 2, m_pointer);
}

RightTooltipDrawer::RightTooltipDrawer()
{
    m_topLeft = image(":/hint_left_corner2.png");
    m_topRight = image(":/hint_right_corner2.png");
    m_bottomRight = image(":/hint_rightdown_corner2.png");
    m_bottomLeft = image(":/hint_leftdown_corner2.png");
    m_pointer = RotatedPixmap(image(":/hint_pointer.png"), 270);
}

// Its x is the rectangle's right edge less the pointer's width, so the pointer ends flush with
// that edge.
void RightTooltipDrawer::DrawPointer(const QRect& r, QPainter& painter)
{
    // The tip sits left of its anchor: the pointer points right from the right edge.
    painter.drawPixmap(r.x() + r.width() - m_pointer.width(), (r.y() + r.height() - m_pointer.height()) / 2, m_pointer);
}

MessageWidgetDrawer::MessageWidgetDrawer()
{
    // The corner image as is becomes the bottom-left corner, and its turns by 90, 180 and 270
    // degrees give the top-left, top-right and bottom-right corners. The border image likewise
    // gives left, top, right and bottom.
    const QPixmap corner = image(":/message_corner.png");
    m_bottomLeft = corner;
    m_topLeft = RotatedPixmap(corner, 90);
    m_topRight = RotatedPixmap(corner, 180);
    m_bottomRight = RotatedPixmap(corner, 270);
    const QPixmap border = image(":/message_border.png");
    m_left = border;
    m_top = RotatedPixmap(border, 90);
    m_right = RotatedPixmap(border, 180);
    m_bottom = RotatedPixmap(border, 270);
    m_pointer = image(":/message_pointer.png");
}

void MessageWidgetDrawer::DrawFrame(const QRect& rect, QPainter& painter)
{
    // The bottom edge moves up 3: a rectangle 200 high gets a frame 197 high.
    PaintFrame(rect.adjusted(0, 0, 0, -3), painter);
}

void MessageWidgetDrawer::DrawPointer(const QRect& r, QPainter& painter)
{
    // Only the x of the set position is used. QRect::bottom() is y + height - 1, so for r = (0, 0,
    // 300, 100) the pointer's top is at row 87, and with no position set x is 1.
    const QPoint p(m_pointerPosition.x() + 1, r.bottom() - 12);
    painter.save();
    painter.drawPixmap(p, m_pointer);
    painter.restore();
}

std::shared_ptr<TooltipDrawer> CreateTooltipDrawer(int pointerType)
{
    // Only the six tip kinds with pointers are made here; PanelTooltipDrawer and
    // MessageWidgetDrawer never are, and any other type returns null.
    switch (pointerType) {
    case 0: return std::make_shared<TopLeftTooltipDrawer>();
    case 1: return std::make_shared<TopRightTooltipDrawer>();
    case 2: return std::make_shared<BottomLeftTooltipDrawer>();
    case 3: return std::make_shared<BottomRightTooltipDrawer>();
    case 4: return std::make_shared<LeftTooltipDrawer>();
    case 5: return std::make_shared<RightTooltipDrawer>();
    default: return nullptr;
    }
}

} // namespace MsgGui
