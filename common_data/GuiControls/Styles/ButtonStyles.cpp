/*
 * Proxy styles that each take over a few elements and hand every other one to the base style.
 * ButtonStyle paints a push button in layers: the shared painter's background for the state index,
 * then the centred icon, then the text, and last the keyboard focus frame on top. ContextMenuStyle
 * fills popup menus and their empty area with the palette's window colour. GroupBoxStyle builds a
 * frame from nine images. MenuBarStyle draws each menu-bar item from three images at one fixed
 * size and leaves the bar itself unpainted.
 */
#include "common_data/GuiControls/Styles/ButtonStyles.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionMenuItem>
#include <QTextOption>

namespace GuiStyles {

namespace {

void Tile(QPainter* painter, const QRect& rect, const QPixmap& pixmap)
{
    if (rect.width() > 0 && rect.height() > 0 && !pixmap.isNull())
        painter->drawTiledPixmap(rect, pixmap);
}

} // namespace

// With no base style given, QProxyStyle uses the application style for every element it passes on.
ButtonStyle::ButtonStyle(std::shared_ptr<ButtonPainter> painter) : QProxyStyle(nullptr), m_painter(std::move(painter)) {}

QRect ButtonStyle::TextRect(const QStyleOptionButton& option, const QWidget* widget) const
{
    // The base style's contents rectangle is grown by the text margin at the top and bottom. With
    // a margin of 2, contents at (4, 4) sized 92 x 22 become (4, 2) sized 92 x 26.
    return subElementRect(SE_PushButtonContents, &option, widget).adjusted(0, -m_textMargin, 0, m_textMargin);
}

void ButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (element != CE_PushButton) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || !painter)
        return;
    const bool disabled = !(button->state & State_Enabled);
    // Without a painter the button has no background of its own, but its icon and text are still
    // drawn.
    if (m_painter)
        m_painter->Paint(painter, button->rect, ButtonStateIndex(button->state), disabled);

    if (!button->icon.isNull()) {
        const QPixmap pixmap = button->icon.pixmap(button->iconSize, QIcon::Normal, QIcon::Off);
        // Sizing the target from the device-independent size keeps a high-density pixmap at its
        // logical size instead of its pixel count.
        QRect target(QPoint(0, 0), pixmap.deviceIndependentSize().toSize());
        // The icon is centred on the whole button whether or not there is text, so a button with
        // both shows the text over the icon.
        target.moveCenter(button->rect.center());
        painter->save();
        // Opacity is set again here because the background painter restored the painter state
        // after its own dimming.
        if (disabled)
            painter->setOpacity(0.5);
        painter->drawPixmap(target, pixmap);
        painter->restore();
    }

    if (!button->text.isEmpty()) {
        const QRect textRect = TextRect(*button, widget);
        painter->save();
        // Checked buttons take the highlighted text colour and all others take the plain text
        // colour.
        painter->setPen(button->palette.color((button->state & State_On) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(textRect), button->text, QTextOption(Qt::AlignHCenter | Qt::AlignVCenter));
        painter->restore();
    }

    // Where the keyboard is, once the user moves it with the keyboard.
    if ((button->state & State_HasFocus) && (button->state & State_KeyboardFocusChange)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(m_focusFrame, 1));
        painter->setBrush(Qt::NoBrush);
        // Pulling the right and bottom edges in by one pixel keeps the one-pixel frame inside the
        // button's rectangle.
        painter->drawRect(button->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

ContextMenuStyle::ContextMenuStyle() : QProxyStyle(nullptr) {}

void ContextMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (element != PE_FrameMenu && element != PE_PanelMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The panel too: a platform style that paints the menu's background itself (from the base
    // colour, with its own border) and draws no frame would not show the menu's own colours.
    const bool frameOption = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // The frame element needs a frame option, while the panel is painted whatever option comes
    // with it.
    if (!option || !painter || (element == PE_FrameMenu && !frameOption))
        return;
    painter->save();
    painter->setBrush(QBrush(option->palette.color(QPalette::Window)));
    painter->setPen(option->palette.color(QPalette::Dark));
    // The rectangle is pulled in by one pixel at the right and bottom so the dark border lies
    // inside the menu rectangle.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void ContextMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element != CE_MenuEmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || !painter)
        return;
    painter->save();
    painter->setBrush(QBrush(item->palette.color(QPalette::Window)));
    // Pen and brush share the window colour, so the empty area shows no border line.
    painter->setPen(item->palette.color(QPalette::Window));
    painter->drawRect(item->rect);
    painter->restore();
}

GroupBoxStyle::GroupBoxStyle(const QList<QPixmap>& images) : QProxyStyle(nullptr), m_images(images) {}

void GroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (control != CC_GroupBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // Every caller gives the nine pieces; a shorter list draws nothing.
    if (!box || !painter || m_images.size() < 9)
        return;
    // The pieces are placed from the painter's origin, using only the box rectangle's width and
    // height.
    const int w = box->rect.width();
    const int h = box->rect.height();
    const QList<QPixmap>& p = m_images;

    // The corners come first and stay unscaled: 0 at the top left, 2 at the top right, 6 at the
    // bottom left, 4 at the bottom right.
    painter->drawPixmap(0, 0, p[0]);
    painter->drawPixmap(w - p[2].width(), 0, p[2]);
    painter->drawPixmap(0, h - p[6].height(), p[6]);
    painter->drawPixmap(w - p[4].width(), h - p[4].height(), p[4]);

    // The edges tile between the corners: 1 along the top, 5 along the bottom, 7 down the left and
    // 3 down the right. With w 200 and top corners 6 wide, the top edge covers 188 pixels from x
    // 6.
    Tile(painter, QRect(p[0].width(), 0, w - p[0].width() - p[2].width(), p[1].height()), p[1]);
    Tile(painter, QRect(p[6].width(), h - p[5].height(), w - p[6].width() - p[4].width(), p[5].height()), p[5]);
    Tile(painter, QRect(0, p[0].height(), p[7].width(), h - p[0].height() - p[6].height()), p[7]);
    Tile(painter, QRect(w - p[3].width(), p[2].height(), p[3].width(), h - p[2].height() - p[4].height()), p[3]);

    // The centre piece fills whatever lies inside the four edges.
    Tile(painter, QRect(p[7].width(), p[1].height(), w - p[7].width() - p[3].width(), h - p[1].height() - p[5].height()),
         p[8]);
}

MenuBarStyle::MenuBarStyle(std::shared_ptr<MenuBarPainter> painter, const QSize& itemSize)
    : QProxyStyle(nullptr), m_painter(std::move(painter)), m_itemSize(itemSize)
{
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // The bar's empty area is left unpainted, so whatever lies behind the bar shows through.
    if (element == CE_MenuBarEmptyArea)
        return;
    if (element != CE_MenuBarItem) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || !painter)
        return;
    const State state = item->state;
    int index = 0;
    // Hover counts only for an enabled item with neither Sunken nor On. An item with either flag
    // takes index 2 whether enabled or not.
    if ((state & State_Enabled) && (state & State_MouseOver) && !(state & State_Sunken) && !(state & State_On))
        index = 1;
    else if (state & (State_Sunken | State_On))
        index = 2;
    if (m_painter)
        m_painter->Paint(painter, item->rect, index);
    if (!item->text.isEmpty()) {
        painter->setFont(item->font);
        painter->setPen(item->palette.color(QPalette::ButtonText));
        // The text is centred over the whole item rectangle in the item's font, drawn after the
        // background so it lies on top.
        painter->drawText(QRectF(item->rect), item->text, QTextOption(Qt::AlignHCenter | Qt::AlignVCenter));
    }
}

int MenuBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    // With zero frame, margins and spacing, the items start at the bar's edges and sit with no
    // gaps between them.
    case PM_MenuBarPanelWidth:
    case PM_MenuBarVMargin:
    case PM_MenuBarHMargin:
    case PM_MenuBarItemSpacing:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const
{
    if (type == CT_MenuBarItem)
        return m_itemSize;
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

} // namespace GuiStyles
