/*
 * Draws tabs from three image pieces chosen by a state index and placed in a rectangle widened by
 * the overlaps. The text then goes through the virtual DrawTabText, followed by a focus frame
 * after a keyboard move. North tabs use the pieces as loaded, and south tabs use them turned half
 * round with left and right swapped. Other shapes get no pieces, only text. SheetTabBarStyle keeps
 * the base style's tab size and left-aligns its text. TabWidgetStyle lays out a tab widget as a
 * fixed-height header strip plus a page area, and tiles its background over the frame.
 */
#include "common_data/GuiControls/Styles/TabStyles.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTextOption>
#include <QTransform>

namespace GuiStyles {

namespace {

bool IsNorth(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::TriangularNorth;
}

bool IsSouth(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

QPixmap At(const QList<QPixmap>& list, int index)
{
    // An index outside the list gives a null pixmap, so a missing state draws no piece.
    return index >= 0 && index < list.size() ? list.at(index) : QPixmap();
}

QPixmap Turned(const QPixmap& pixmap)
{
    // A 180-degree turn flips both axes, leaving the piece upside down and mirrored, which is why
    // the south case swaps the left and right lists.
    return pixmap.isNull() ? pixmap : pixmap.transformed(QTransform().rotate(180), Qt::FastTransformation);
}

} // namespace

int TabStateIndex(QStyle::State state)
{
    // Selected wins over hover, and a disabled tab is never hovered: selected and hovered gives 2,
    // while disabled and hovered gives 0.
    if ((state & QStyle::State_Enabled) && (state & QStyle::State_MouseOver) && !(state & QStyle::State_Selected))
        return 1;
    return (state & QStyle::State_Selected) ? 2 : 0;
}

TabBarStyle::TabBarStyle(int tabHeight, double textOpacity, const QList<QPixmap>& left, const QList<QPixmap>& middle,
                         const QList<QPixmap>& right)
    : QProxyStyle(nullptr), m_tabHeight(tabHeight), m_textOpacity(textOpacity), m_left(left), m_middle(middle),
      m_right(right)
{
}

void TabBarStyle::SetOverlaps(int left, int right)
{
    m_leftOverlap = left;
    m_rightOverlap = right;
}

QRect TabBarStyle::TabRect(const QStyleOptionTab& tab) const
{
    QRect r = tab.rect;
    if (tab.position == QStyleOptionTab::Beginning) {
        // A first tab reaches only right, middle tabs reach both ways, and the last tab reaches
        // only left. With overlaps (1, 0), a middle tab at x 100 that is 80 wide covers 81 pixels
        // from x 99.
        r.adjust(0, 0, m_rightOverlap, 0);
    } else if (!((tab.state & State_Sunken) && r.x() == 0)) {
        // A pressed tab at the bar's left edge (a scrolled bar) stays where it is.
        if (tab.position == QStyleOptionTab::Middle)
            r.adjust(-m_leftOverlap, 0, m_rightOverlap, 0);
        else if (tab.position == QStyleOptionTab::End)
            r.adjust(-m_leftOverlap, 0, 0, 0);
    }
    return r;
}

void TabBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (element != CE_TabBarTab) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab || !painter)
        return;
    const int index = TabStateIndex(tab->state);
    const QRect r = TabRect(*tab);

    QPixmap left;
    QPixmap middle;
    QPixmap right;
    // West and east shapes match neither branch, so their pieces stay null and only the text is
    // drawn.
    if (IsNorth(tab->shape)) {
        left = At(m_left, index);
        middle = At(m_middle, index);
        right = At(m_right, index);
    } else if (IsSouth(tab->shape)) {
        // Upside down: the right piece turned comes first.
        left = Turned(At(m_right, index));
        middle = Turned(At(m_middle, index));
        right = Turned(At(m_left, index));
    }
    if (!left.isNull())
        painter->drawPixmap(r.topLeft(), left);
    if (!right.isNull())
        painter->drawPixmap(r.x() + r.width() - right.width(), r.y(), right);
    // The middle tiles between the ends and is skipped when the ends together cover the whole
    // width.
    const QRect middleRect(r.x() + left.width(), r.y(), r.width() - right.width() - left.width(), r.height());
    if (!middle.isNull() && middleRect.width() > 0 && middleRect.height() > 0)
        painter->drawTiledPixmap(middleRect, middle);

    // A virtual call, so the sheet style's text layout applies to sheet tabs. The widget's font is
    // used when there is a widget, otherwise the painter's.
    DrawTabText(painter, *tab, widget ? widget->font() : painter->font());

    // The pieces show which tab is current, not where the keyboard is: once the user moves the
    // keyboard, the current tab of the bar that has it carries a frame.
    if ((tab->state & State_HasFocus) && (tab->state & State_KeyboardFocusChange)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(FocusFrameColour(), 1));
        painter->setBrush(Qt::NoBrush);
        // The frame follows the option rectangle, not the widened one, so the overlaps do not
        // shift it into a neighbour.
        painter->drawRect(FocusFrameRect(*tab));
        painter->restore();
    }
}

void TabBarStyle::DrawText(QPainter* painter, const QStyleOptionTab& tab, const QFont& font, const QRect& rect,
                           const QTextOption& textOption) const
{
    // Save and restore keep the pen, font and reduced opacity from reaching later drawing.
    painter->save();
    painter->setPen(tab.palette.color(QPalette::Text));
    painter->setFont(font);
    painter->setOpacity(m_textOpacity);
    painter->drawText(QRectF(rect), tab.text, textOption);
    painter->restore();
}

void TabBarStyle::DrawTabText(QPainter* painter, const QStyleOptionTab& tab, const QFont& font) const
{
    if (tab.text.isEmpty() || !painter)
        return;
    QRect rect = tab.rect;
    if (IsSouth(tab.shape))
        rect.adjust(0, 0, 0, -3);
    DrawText(painter, tab, font, rect, QTextOption(Qt::AlignHCenter | Qt::AlignVCenter));
}

QSize TabBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only the height is fixed and the width stays the base style's. An option of another class
    // gets the base size unchanged.
    if (type == CT_TabBarTab && qstyleoption_cast<const QStyleOptionTab*>(option))
        result.setHeight(m_tabHeight);
    return result;
}

QSize SheetTabBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget) const
{
    // This calls QProxyStyle directly and skips TabBarStyle's fixed height, so sheet tabs take the
    // base style's size.
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void SheetTabBarStyle::DrawTabText(QPainter* painter, const QStyleOptionTab& tab, const QFont& font) const
{
    if (tab.text.isEmpty() || !painter)
        return;
    QRect rect = tab.rect;
    if (IsSouth(tab.shape))
        rect.adjust(5, 0, -30, -3);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    // A long name stays on one line instead of breaking onto a second.
    textOption.setWrapMode(QTextOption::NoWrap);
    DrawText(painter, tab, font, rect, textOption);
}

TabWidgetStyle::TabWidgetStyle(const QPixmap& background)
    : QProxyStyle(nullptr), m_background(background), m_headerHeight(background.isNull() ? 30 : background.height())
{
}

void TabWidgetStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element != PE_FrameTabWidget) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    // Without a background nothing is drawn, so the frame shows what lies behind it.
    if (!frame || !painter || m_background.isNull() || frame->rect.isEmpty())
        return;
    painter->drawTiledPixmap(frame->rect, m_background);
}

QRect TabWidgetStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    // Options of any other class get the base style's rectangle for every sub-element.
    if (!frame)
        return QProxyStyle::subElementRect(element, option, widget);
    const int w = frame->rect.width();
    const int h = frame->rect.height();
    const int hh = m_headerHeight;
    const QSize left = frame->leftCornerWidgetSize;
    const QSize right = frame->rightCornerWidgetSize;
    // The tab bar is at most the frame width less both margins.
    const int tw = qMin(frame->tabBarSize.width(), w - m_leftMargin - m_rightMargin);
    const int th = frame->tabBarSize.height();
    const bool north = IsNorth(frame->shape);
    const int headerTop = north ? 0 : h - hh;
    switch (element) {
    case SE_TabWidgetTabBar:
        // North puts the bar at the bottom of the top header strip, and other shapes put it at the
        // top of the bottom strip. With w 400, h 300, header 30, bar 25 high and a left corner 40
        // wide, north gives y 5 and other shapes y 270, both at x 40.
        return QRect(left.width() + m_leftMargin, north ? hh - th : h - hh, tw, th);
    case SE_TabWidgetTabPane:
        // The pane is just the header strip.
        return QRect(0, headerTop, w, hh);
    case SE_TabWidgetTabContents:
        // The pages fill everything outside the header: in the example above, y 30 and 270 high
        // for north, and y 0 and 270 high otherwise.
        return QRect(0, north ? hh : 0, w, h - hh);
    case SE_TabWidgetLeftCorner:
        // Corner widgets keep their own sizes, aligned to the top of the header strip at its left
        // and right edges.
        return QRect(0, headerTop, left.width(), left.height());
    case SE_TabWidgetRightCorner:
        return QRect(w - right.width(), headerTop, right.width(), right.height());
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

} // namespace GuiStyles
