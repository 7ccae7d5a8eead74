// Proxy styles that paint push buttons, popup menus, group-box frames and the main menu bar's
// item from images. Each names a few elements and passes every other one to the platform style;
// an element it names, drawn with an option of another class, draws nothing.
#pragma once

#include "common_data/GuiControls/Styles/ButtonPainters.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QProxyStyle>
#include <QSize>

#include <memory>

class QStyleOptionButton;

namespace GuiStyles {

class ButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ButtonStyle(std::shared_ptr<ButtonPainter> painter);
    // Pixels added above and below the text rectangle.
    void SetFlag(int margin) { m_textMargin = margin; }
    int TextMargin() const { return m_textMargin; }
    // The frame drawn on the button's edge while it has the keyboard (after a keyboard move).
    void SetFocusFrameColour(const QColor& colour) { m_focusFrame = colour; }
    QColor FocusFrameColour() const { return m_focusFrame; }
    // Where the text of a push button goes: the contents rectangle grown by the text margin at
    // the top and at the bottom.
    QRect TextRect(const QStyleOptionButton& option, const QWidget* widget) const;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    std::shared_ptr<ButtonPainter> m_painter;
    int m_textMargin = 0;
    QColor m_focusFrame {0x2a, 0x52, 0x8c};
};

// Popup menus: a frame in the palette's dark colour around the window colour, for the menu's
// panel as for its frame.
class ContextMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    ContextMenuStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// A group-box frame from nine pieces, clockwise from the top-left corner, the centre last.
// The title, check box and focus marker are not drawn.
class GroupBoxStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit GroupBoxStyle(const QList<QPixmap>& images);
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    QList<QPixmap> m_images;
};

// The main menu bar's item: image background, centred text, always the stored size. The bar has
// no frame, margins or spacing of its own and paints no background, so a bar of the item's size
// holds the item whole (no extension button) over whatever lies behind it.
class MenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    MenuBarStyle(std::shared_ptr<MenuBarPainter> painter, const QSize& itemSize);
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    std::shared_ptr<MenuBarPainter> m_painter;
    QSize m_itemSize;
};

} // namespace GuiStyles
