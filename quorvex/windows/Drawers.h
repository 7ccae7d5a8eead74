// The painters of the frameless windows: a tip's rounded frame with its pointer and step number,
// and the message pop-up's frame with its pointer. A drawer knows nothing of its window; the
// window hands it a rectangle and a painter from its paint event.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <memory>

class QPainter;

namespace MsgGui {

class AbstractDrawer {
public:
    virtual ~AbstractDrawer() = default;
    virtual void DrawFrame(const QRect& rect, QPainter& painter) = 0;
    virtual void DrawPointer(const QRect& rect, QPainter& painter) = 0;
    // Fills the rectangle with the colour; the painter's state is kept.
    virtual void FillRect(const QRect& rect, const QColor& colour, QPainter& painter);

    // The four corners at the rectangle's corners and the four borders tiled between them; the
    // inside is left as it is.
    void PaintFrame(const QRect& rect, QPainter& painter) const;

protected:
    QPixmap m_topLeft;
    QPixmap m_topRight;
    QPixmap m_bottomRight;
    QPixmap m_bottomLeft;
    QPixmap m_left;
    QPixmap m_top;
    QPixmap m_right;
    QPixmap m_bottom;
    QPixmap m_pointer;
};

// A tip's frame: the borders here, the corners (and a side pointer) in the six kinds below.
class TooltipDrawer : public AbstractDrawer {
public:
    TooltipDrawer();
    // The frame over the rectangle moved 3 pixels to the right.
    void DrawFrame(const QRect& rect, QPainter& painter) override;
    // The corner pointers are part of the corner images.
    void DrawPointer(const QRect& rect, QPainter& painter) override;
    // The number centred in the top-left corner's badge; nothing for 0.
    virtual void DrawNumber(int number, const QFont& font, const QRect& rect, QPainter& painter);
};

class TopLeftTooltipDrawer : public TooltipDrawer {
public:
    TopLeftTooltipDrawer();
};

class TopRightTooltipDrawer : public TooltipDrawer {
public:
    TopRightTooltipDrawer();
};

class BottomLeftTooltipDrawer : public TooltipDrawer {
public:
    BottomLeftTooltipDrawer();
};

class BottomRightTooltipDrawer : public TooltipDrawer {
public:
    BottomRightTooltipDrawer();
};

// A tip's frame with no pointer at all: the body of a tip, whatever its pointer type.
class PanelTooltipDrawer : public TooltipDrawer {
public:
    PanelTooltipDrawer();
};

// Pointer on the left side, pointing left, centred vertically.
class LeftTooltipDrawer : public TooltipDrawer {
public:
    LeftTooltipDrawer();
    void DrawPointer(const QRect& rect, QPainter& painter) override;
};

// Pointer on the right side, pointing right, centred vertically.
class RightTooltipDrawer : public TooltipDrawer {
public:
    RightTooltipDrawer();
    void DrawPointer(const QRect& rect, QPainter& painter) override;
};

// The message pop-up's frame, built from one corner, one border and a pointer image.
class MessageWidgetDrawer : public AbstractDrawer {
public:
    MessageWidgetDrawer();
    // The frame over the rectangle with its height reduced by 3.
    void DrawFrame(const QRect& rect, QPainter& painter) override;
    // The pointer at the set position's x + 1, 12 rows above the rectangle's bottom.
    void DrawPointer(const QRect& rect, QPainter& painter) override;
    void SetPointerPosition(const QPoint& position) { m_pointerPosition = position; }

private:
    QPoint m_pointerPosition;
};

// The drawer of a tip's pointer type (0 to 5); empty for any other type.
std::shared_ptr<TooltipDrawer> CreateTooltipDrawer(int pointerType);

// An image turned clockwise about its centre by a multiple of 90 degrees, not smoothed.
QPixmap RotatedPixmap(const QPixmap& pixmap, int degrees);

} // namespace MsgGui
