// Painters of image buttons and of the main menu bar's item. They draw at the painter's origin
// over the width and height of the rectangle they get; every caller passes a rectangle at (0, 0).
#pragma once

#include <QList>
#include <QPixmap>
#include <QStyle>

class QPainter;
class QRect;

namespace GuiStyles {

// Button state index: 0 normal, 1 hover, 2 pressed, 3 checked, 4 checked and hovered,
// 5 checked and pressed. Pressed wins over hover; a disabled button is 0 or 3.
int ButtonStateIndex(QStyle::State state);

class ButtonPainter {
public:
    ButtonPainter() = default;
    ButtonPainter(const ButtonPainter&) = delete;
    ButtonPainter& operator=(const ButtonPainter&) = delete;
    virtual ~ButtonPainter() = default;
    virtual void Paint(QPainter* painter, const QRect& rect, int state, bool disabled) = 0;
};

// One image per state, tiled over the button; a state beyond the list draws nothing.
class ImageButtonPainter : public ButtonPainter {
public:
    explicit ImageButtonPainter(const QList<QPixmap>& images);
    void Paint(QPainter* painter, const QRect& rect, int state, bool disabled) override;

private:
    QList<QPixmap> m_images;
};

// A left, a tiled middle and a right image per state.
class RowImagesButtonPainter : public ButtonPainter {
public:
    RowImagesButtonPainter(const QList<QPixmap>& left, const QList<QPixmap>& middle, const QList<QPixmap>& right);
    void Paint(QPainter* painter, const QRect& rect, int state, bool disabled) override;

private:
    QList<QPixmap> m_left;
    QList<QPixmap> m_middle;
    QList<QPixmap> m_right;
};

// The menu bar's item: the same three pieces, indexed 0 normal, 1 hover, 2 pressed.
class MenuBarPainter {
public:
    MenuBarPainter(const QList<QPixmap>& left, const QList<QPixmap>& middle, const QList<QPixmap>& right);
    void Paint(QPainter* painter, const QRect& rect, int state);

private:
    QList<QPixmap> m_left;
    QList<QPixmap> m_middle;
    QList<QPixmap> m_right;
};

} // namespace GuiStyles
