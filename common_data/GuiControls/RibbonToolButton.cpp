/*
 * Ribbon tool buttons track which of their two sections the mouse is over or pressed on: the
 * button section on top, and the menu strip along the bottom. The proxy style reads those
 * rectangles back to choose which images to draw. The button finds its sections through the
 * style's subControlRect, so the button's tracking and the style's painting use one geometry.
 * Painting runs through drawComplexControl in a fixed order: section panels, then the icon label,
 * then the text and arrow via PE_IndicatorArrowDown, then a focus frame. Panel images are named
 * from section, piece, active-section and state words, and each panel is drawn in three stretched
 * pieces.
 */
#include "common_data/GuiControls/RibbonToolButton.h"

#include "common_data/GuiControls/KeyboardMenus.h"
#include "common_data/GuiControls/Styles/StylesFactory.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolBar>

#include <algorithm>
#include <climits>

namespace {

// The arrow image's width plus 4 is added both to the size hint and to the text rectangle, so the
// arrow drawn at the text's right end has room.
const char* const kMenuArrow = "ToolButtonMenuArrow.png";

// True only for a button whose menu has its own section and opens without the press-and-hold
// delay; only then are the sections split apart and the arrow drawn.
bool IsMenuPopup(const QStyleOptionToolButton& option)
{
    return (option.features & QStyleOptionToolButton::MenuButtonPopup) &&
           !(option.features & QStyleOptionToolButton::PopupDelay);
}

QRect TextBounds(const QFontMetrics& metrics, const QString& text)
{
    QRect bounds = metrics.boundingRect(text);
    // Only the size is kept: boundingRect is placed relative to the baseline, so its top is
    // normally negative.
    bounds.moveTo(0, 0);
    // One pixel wider than measured: text measured 40 wide gives 41.
    bounds.setWidth(bounds.width() + 1);
    return bounds;
}

} // namespace

namespace Gui {

RibbonToolButton::RibbonToolButton(QWidget* parent) : QToolButton(parent)
{
    // Mouse tracking delivers moves with no button held, which mouseMoveEvent needs to follow
    // hover from one section to the other.
    setMouseTracking(true);
    // The button watches its own events so that a press made while it is disabled can beep.
    installEventFilter(this);
}

QRect RibbonToolButton::ButtonSection() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The section comes from whatever style the button has; under RibbonToolButtonProxyStyle a
    // split button's button section is the rectangle minus its 20-pixel bottom strip.
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
}

QRect RibbonToolButton::MenuSection() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Under the ribbon style this is that 20-pixel bottom strip; when the button is not split, it
    // is the whole rectangle, the same as the button section.
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

void RibbonToolButton::PickSection(const QPoint& point, QRect& target) const
{
    // The button section is tested first, so where the two sections coincide (a button that is not
    // split), the button section wins.
    const QRect button = ButtonSection();
    if (button.contains(point)) {
        target = button;
        return;
    }
    const QRect menu = MenuSection();
    if (menu.contains(point))
        target = menu;
}

bool RibbonToolButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress && !isEnabled())
        QApplication::beep();
    // Returning false lets the press go on as usual; only the beep is added.
    return false;
}

void RibbonToolButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool confirm = key == Qt::Key_Return || key == Qt::Key_Enter;
    // For a one-part button with a menu, Space, Return and Enter open the menu; for a split button
    // only Down does, and Space goes to QToolButton. Auto-repeat is excluded, so a held key acts
    // once.
    const bool opens = menu() && isEnabled() && !event->isAutoRepeat()
                       && (key == Qt::Key_Down || (m_drawAsOnePart && (key == Qt::Key_Space || confirm)));
    if (opens) {
        event->accept();
        Gui::showMenuFromKeyboard(*this);
        return;
    }
    // A tool button takes Space by itself; Return presses it too, as it presses a dialog's button.
    if (confirm && isEnabled() && !event->isAutoRepeat()) {
        event->accept();
        // click() performs the whole press and release, so the clicked signal fires as for a mouse
        // click.
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void RibbonToolButton::mousePressEvent(QMouseEvent* event)
{
    // The pressed section stays as picked from press to release, even if the cursor moves into the
    // other section.
    PickSection(event->position().toPoint(), m_pressedRect);
    QToolButton::mousePressEvent(event);
}

void RibbonToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared on every release, so a later press outside both sections starts from an empty
    // rectangle.
    m_pressedRect = QRect();
    QToolButton::mouseReleaseEvent(event);
}

void RibbonToolButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    // A non-null last position is what mouseMoveEvent waits for before comparing sections.
    m_lastPos = event->position().toPoint();
    PickSection(m_lastPos, m_hoverRect);
}

void RibbonToolButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    // Null means no enter has been seen since the last leave, so there is no previous section to
    // compare against.
    if (m_lastPos.isNull())
        return;
    const QPoint pos = event->position().toPoint();
    // The hover section follows every move. With a 100-high split button, a move from (10,70) to
    // (10,85) crosses into the strip starting at y 80 and repaints.
    PickSection(pos, m_hoverRect);
    const QRect button = ButtonSection();
    const QRect menu = MenuSection();
    // Repaint only when the cursor crosses between the two sections.
    if ((button.contains(m_lastPos) && menu.contains(pos)) || (button.contains(pos) && menu.contains(m_lastPos)))
        update();
    m_lastPos = pos;
}

void RibbonToolButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    // Both are cleared until the next enter; an empty hover rectangle intersects nothing, so the
    // style shows no section as hovered.
    m_lastPos = QPoint();
    m_hoverRect = QRect();
}

QSize RibbonToolButton::IconSize() const
{
    const QIcon buttonIcon = icon();
    if (buttonIcon.isNull())
        return QSize(0, 0);
    // The tool bar may be the parent or the grandparent, as when the button sits inside a
    // container widget on the bar.
    const QToolBar* bar = qobject_cast<const QToolBar*>(parentWidget());
    if (!bar && parentWidget())
        bar = qobject_cast<const QToolBar*>(parentWidget()->parentWidget());
    // The limit starts effectively unbounded. It narrows to the size the icon actually has at the
    // tool bar's icon size, then to the button's own icon size.
    QSize limit(16777215, 16777215);
    if (bar && bar->iconSize().isValid())
        limit = buttonIcon.actualSize(bar->iconSize(), QIcon::Normal, QIcon::Off);
    limit = limit.boundedTo(iconSize());
    const QList<QSize> sizes = buttonIcon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return limit; // an icon that names no sizes is drawn at the limit
    // Width and height maximums are taken separately. Sizes 16x16 and 32x32 with no tool bar and a
    // button icon size of 24x24 give 24x24; sizes 48x16 and 16x48 give 48 on both axes before the
    // limit.
    int width = INT_MIN;
    int height = INT_MIN;
    for (const QSize& size : sizes) {
        width = std::max(width, size.width());
        height = std::max(height, size.height());
    }
    return QSize(width, height).boundedTo(limit);
}

QSize RibbonToolButton::sizeHint() const
{
    // Worked: text measured 40x14 gives 41x14. Horizontal with a 32x32 icon, the width is
    // max(32,41)=41 and the height is 14+32+4=50. Adding 12 to each gives 53x62.
    QSize size = TextBounds(QFontMetrics(font()), text()).size();
    if (popupMode() == QToolButton::MenuButtonPopup)
        size.rwidth() += GuiStyles::LoadImage(QString::fromLatin1(kMenuArrow)).width() + 4;
    const QSize icon = IconSize();
    // Vertical puts the icon beside the text, so the widths add and the height is the larger of
    // the two; any other value stacks the icon above the text.
    if (m_orientation == Qt::Vertical) {
        size.rwidth() += icon.width();
        size.setHeight(std::max(icon.height(), size.height()));
    } else {
        size.setWidth(std::max(icon.width(), size.width()));
        size.rheight() += icon.height() + 4;
    }
    size.rwidth() += 12;
    // Six more pixels, only when an icon stands beside the text.
    if (m_orientation == Qt::Vertical && !this->icon().isNull())
        size.rwidth() += 6;
    size.rheight() += 12;
    // The hint is finally clamped between the widget's minimum and maximum sizes.
    return size.expandedTo(minimumSize()).boundedTo(maximumSize());
}

} // namespace Gui

namespace GuiStyles {

namespace {
// The frame around the button that has the keyboard focus: dark blue, over 5:1 on the tool bar.
constexpr const char* FOCUS_FRAME_COLOR = "#2a528c";
} // namespace

namespace {

QIcon::Mode IconMode(const QStyleOption& option)
{
    // A disabled button is Disabled whatever else its state holds; Active needs an auto-raise
    // button under the mouse.
    if (!(option.state & QStyle::State_Enabled))
        return QIcon::Disabled;
    if ((option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_AutoRaise))
        return QIcon::Active;
    return QIcon::Normal;
}

QIcon::State IconState(const QStyleOption& option)
{
    return (option.state & QStyle::State_On) ? QIcon::On : QIcon::Off;
}

// The image's top and bottom two rows unscaled in height, the rows between stretched; the whole
// image scaled to the rectangle's width.
void DrawBanded(QPainter* painter, const QRect& target, const QPixmap& image)
{
    // Example: a 10-high image drawn into a 40-high target. Band is 2 and inner is 6: image rows
    // 0-1 fill the top 2 rows, rows 8-9 the bottom 2, and rows 2-7 stretch over the 36 rows
    // between.
    if (image.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    // An image 3 high gets band 1 and inner 1; an image 1 high gets band 0, so only the middle is
    // drawn.
    const int band = std::min(2, image.height() / 2);
    const int inner = image.height() - 2 * band;
    painter->drawPixmap(QRect(target.x(), target.y(), target.width(), band), image, QRect(0, 0, image.width(), band));
    painter->drawPixmap(QRect(target.x(), target.y() + target.height() - band, target.width(), band), image,
                        QRect(0, image.height() - band, image.width(), band));
    // A target no taller than both bands gets no middle, and its top and bottom bands may overlap.
    if (inner > 0 && target.height() > 2 * band)
        painter->drawPixmap(QRect(target.x(), target.y() + band, target.width(), target.height() - 2 * band), image,
                            QRect(0, band, image.width(), inner));
}

} // namespace

// With no base style given, QProxyStyle forwards unhandled calls to the default application style.
RibbonToolButtonProxyStyle::RibbonToolButtonProxyStyle() : QProxyStyle(nullptr) {}

QString RibbonToolButtonProxyStyle::ImageName(const QString& section, const QString& piece, const QString& active,
                                              const QString& state)
{
    // Empty words drop out of the name. A hovered one-part button asks ImagePath for
    // ToolButtonLeftHover.png; a split button's top panel at rest asks for
    // ToolButtonTopLeftBottom.png.
    return ImagePath(QStringLiteral("ToolButton") + section + piece + active + state + QStringLiteral(".png"));
}

int RibbonToolButtonProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuButtonIndicator:
        // The height of a split button's bottom menu strip, also used as the height of the text
        // strip.
        return 20;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_DefaultFrameWidth:
        // Zero shift keeps the content still when pressed; a zero frame width leaves TextRect's
        // area unshrunk.
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect RibbonToolButtonProxyStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                                 SubControl subControl, const QWidget* widget) const
{
    const auto* button = qobject_cast<const Gui::RibbonToolButton*>(widget);
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || !button || !tool)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect whole = tool->rect;
    QRect result = whole;
    // Only a ribbon button in menu popup mode that is not drawn as one part is split. A 60x80
    // button gives a 60x60 button section and a 60x20 menu section at y 60; in every other case
    // each sub-control is the whole rectangle.
    if (IsMenuPopup(*tool) && !button->IsDrawAsOnePart()) {
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, tool, widget);
        if (subControl == SC_ToolButton)
            result = whole.adjusted(0, 0, 0, -indicator);
        else if (subControl == SC_ToolButtonMenu)
            result = QRect(whole.x(), whole.y() + whole.height() - indicator, whole.width(), indicator);
    }
    // visualRect mirrors the result when the option's direction is right-to-left.
    return visualRect(tool->direction, whole, result);
}

QPixmap RibbonToolButtonProxyStyle::IconPixmap(const QStyleOptionToolButton& option) const
{
    if (option.icon.isNull())
        return QPixmap();
    // The pixmap is requested at the icon size bounded by the button's rectangle, in the mode and
    // state the option's flags imply.
    return option.icon.pixmap(option.rect.size().boundedTo(option.iconSize), IconMode(option), IconState(option));
}

QRect RibbonToolButtonProxyStyle::IconArea(const QStyleOptionToolButton& option, const Gui::RibbonToolButton* button) const
{
    const QRect whole = option.rect;
    QRect area;
    if (button->GetOrientation() == Qt::Vertical) {
        // Vertical: a left column the icon's width plus 12 wide, at full height; otherwise
        // everything above the bottom strip.
        area = QRect(whole.x(), whole.y(), IconPixmap(option).width() + 12, whole.height());
    } else {
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, &option, button);
        area = whole.adjusted(0, 0, 0, -indicator);
    }
    return visualRect(option.direction, whole, area);
}

QRect RibbonToolButtonProxyStyle::TextArea(const QStyleOptionToolButton& option, const Gui::RibbonToolButton* button) const
{
    const QRect whole = option.rect;
    QRect area = whole;
    if (button->GetOrientation() == Qt::Vertical) {
        // Vertical: the rest of the rectangle right of the icon column, or all of it when there is
        // no icon; otherwise the 20-pixel bottom strip.
        if (!option.icon.isNull())
            area = whole.adjusted(IconPixmap(option).width() + 12, 0, 0, 0);
    } else {
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, &option, button);
        area = QRect(whole.x(), whole.y() + whole.height() - indicator, whole.width(), indicator);
    }
    return visualRect(option.direction, whole, area);
}

QRect RibbonToolButtonProxyStyle::TextRect(const QStyleOptionToolButton& option, const Gui::RibbonToolButton* button,
                                           const QFontMetrics& metrics) const
{
    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, &option, button);
    const QRect area = TextArea(option, button).adjusted(frame, frame, -frame, -frame);
    QRect text = TextBounds(metrics, option.text);
    if (IsMenuPopup(option))
        text.setWidth(text.width() + LoadImage(QString::fromLatin1(kMenuArrow)).width() + 4);
    const bool beside = button->GetOrientation() == Qt::Vertical;
    // Text beside an icon starts at the area's left edge; otherwise it is centred. Area 60x20 with
    // text 41x14 gives dx 9 and dy 3, a 42x14 rectangle at (9,3), then moved up one pixel.
    const int dx = beside && !option.icon.isNull() ? 0 : (area.width() - text.width()) / 2;
    const int dy = (area.height() - text.height()) / 2;
    QRect result = area.adjusted(dx, dy, -dx, -dy);
    if (!beside)
        result.translate(0, -1);
    return result;
}

void RibbonToolButtonProxyStyle::DrawImages(QPainter* painter, const QRect& rect, const QString& state,
                                            const QString& section, const QString& active) const
{
    // The three pieces are loaded by name on each call. A piece that fails to load is null with
    // width 0, so its neighbours take its room and DrawBanded skips it.
    const QPixmap left(ImageName(section, QStringLiteral("Left"), active, state));
    const QPixmap middle(ImageName(section, QStringLiteral("Middle"), active, state));
    const QPixmap right(ImageName(section, QStringLiteral("Right"), active, state));
    const QRect leftRect(rect.x(), rect.y(), left.width(), rect.height());
    const QRect rightRect(rect.x() + rect.width() - right.width(), rect.y(), right.width(), rect.height());
    // The left and right pieces keep their own widths; the middle piece stretches across what lies
    // between them.
    const QRect middleRect = rect.adjusted(left.width(), 0, -right.width(), 0);
    DrawBanded(painter, leftRect, left);
    DrawBanded(painter, middleRect, middle);
    DrawBanded(painter, rightRect, right);
}

void RibbonToolButtonProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                               const QWidget* widget) const
{
    const auto* button = qobject_cast<const Gui::RibbonToolButton*>(widget);
    const bool ours = element == PE_PanelButtonTool || element == PE_IndicatorButtonDropDown || element == PE_IndicatorArrowDown;
    // Only ribbon buttons and these three elements are painted here; anything else goes to the
    // base style.
    if (!ours || !button || !option) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool enabled = option->state & State_Enabled;
    const bool mouseOver = option->state & State_MouseOver;
    const bool pressed = option->state & (State_Sunken | State_On);
    QString state;
    QRect active;
    // Pressed or checked uses the pressed section. Hover applies only while the cursor's current
    // position is inside the button. With neither, state and active stay empty, and the empty
    // rectangle intersects nothing.
    if (enabled && mouseOver && !pressed && button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
        state = QStringLiteral("Hover");
        active = button->GetHoverRect();
    } else if (pressed) {
        state = QStringLiteral("Pressed");
        active = button->GetPressedRect();
    }
    // True when the panel covers the whole button, which happens when the button is not split.
    const bool whole = option->rect == button->rect();
    const QString top = QStringLiteral("Top");
    const QString bottom = QStringLiteral("Bottom");

    switch (element) {
    case PE_PanelButtonTool:
        // When the active section touches this panel, the words are Top and Top, or both empty for
        // a whole-button panel. Otherwise they are Top and Bottom.
        if (active.intersects(option->rect))
            DrawImages(painter, option->rect, state, whole ? QString() : top, whole ? QString() : top);
        else
            DrawImages(painter, option->rect, state, top, bottom);
        return;
    case PE_IndicatorButtonDropDown:
        // Drawn only on a split button; its active word is Bottom when the active section touches
        // it, Top otherwise.
        if (!whole)
            DrawImages(painter, option->rect, state, bottom, active.intersects(option->rect) ? bottom : top);
        return;
    default: {
        const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (!tool) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The text is placed top-left inside TextRect, which already holds the centring offsets.
        const QRect textRect = TextRect(*tool, button, painter->fontMetrics());
        proxy()->drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignTop, tool->palette, enabled, tool->text,
                              QPalette::ButtonText);
        if (IsMenuPopup(*tool)) {
            const QPixmap arrowImage = LoadImage(QString::fromLatin1(kMenuArrow));
            const QPixmap arrow = QIcon(arrowImage).pixmap(arrowImage.size(), IconMode(*tool), IconState(*tool));
            // The arrow sits at the right end of the text rectangle, inside the room TextRect
            // added for it.
            proxy()->drawItemPixmap(painter, textRect, Qt::AlignRight | Qt::AlignVCenter, arrow);
        }
        return;
    }
    }
}

void RibbonToolButtonProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                             const QWidget* widget) const
{
    const auto* button = qobject_cast<const Gui::RibbonToolButton*>(widget);
    if (element != CE_ToolButtonLabel || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The label is the icon alone; the text comes with the arrow indicator.
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    // A button without an icon gets no label drawing at all.
    if (!tool || tool->icon.isNull())
        return;
    proxy()->drawItemPixmap(painter, IconArea(*tool, button), Qt::AlignHCenter | Qt::AlignVCenter, IconPixmap(*tool));
}

void RibbonToolButtonProxyStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                    QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* button = qobject_cast<const Gui::RibbonToolButton*>(widget);
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!button || !tool || !painter)
        return;
    const QRect buttonRect = proxy()->subControlRect(CC_ToolButton, tool, SC_ToolButton, widget);
    const QRect menuArea = TextArea(*tool, button);

    // Sunken is stripped from both sections and given back below. An auto-raise button that is not
    // both hovered and enabled also loses Raised.
    State buttonFlags = tool->state & ~State_Sunken;
    if ((buttonFlags & State_AutoRaise) && !((buttonFlags & State_MouseOver) && (buttonFlags & State_Enabled)))
        buttonFlags &= ~State_Raised;
    State menuFlags = buttonFlags;
    // Any press sinks the menu section; the button section sinks only when the press is on it.
    if (tool->state & State_Sunken) {
        if (tool->activeSubControls & SC_ToolButton)
            buttonFlags |= State_Sunken;
        menuFlags |= State_Sunken;
    }
    // A section's panel is drawn only when it is sunken, checked or raised, so an unchecked
    // auto-raise button at rest shows no panel, only its icon and text.
    const State shown = State_Sunken | State_On | State_Raised;

    QStyleOptionToolButton panel = *tool;
    if (button->IsDrawAsOnePart()) {
        // One-part buttons paint a single panel with the menu flags, so a press anywhere sinks the
        // whole button.
        panel.state = menuFlags;
        panel.rect = buttonRect;
        proxy()->drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
    } else {
        if ((tool->subControls & SC_ToolButton) && (buttonFlags & shown)) {
            panel.state = buttonFlags;
            panel.rect = buttonRect;
            proxy()->drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
        }
        if ((tool->subControls & SC_ToolButtonMenu) && (menuFlags & shown)) {
            panel.state = menuFlags;
            panel.rect = buttonRect;
            proxy()->drawPrimitive(PE_PanelButtonTool, &panel, painter, widget);
            panel.rect = menuArea;
            proxy()->drawPrimitive(PE_IndicatorButtonDropDown, &panel, painter, widget);
        }
    }

    QStyleOptionToolButton label = *tool;
    label.state = buttonFlags;
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
    // The text and arrow get the unmodified option, so their enabled look follows the button's own
    // state.
    proxy()->drawPrimitive(PE_IndicatorArrowDown, tool, painter, widget);

    // Where the keyboard is, once the user moves it with the keyboard.
    if ((tool->state & State_HasFocus) && (tool->state & State_KeyboardFocusChange)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(QColor(FOCUS_FRAME_COLOR), 1));
        painter->setBrush(Qt::NoBrush);
        // Adjusted by 1 and -2, the 1-pixel outline lies one pixel inside every edge.
        painter->drawRect(tool->rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
}

RibbonToolBarProxyStyle::RibbonToolBarProxyStyle() : QProxyStyle(nullptr) {}

void RibbonToolBarProxyStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const
{
    if (element != CE_ToolBar) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (!option || !painter)
        return;
    // The image is stretched over the whole bar; when it fails to load, nothing is drawn.
    const QPixmap background = LoadImage(QStringLiteral("ToolBarBackgroud.png"));
    if (!background.isNull())
        painter->drawPixmap(option->rect, background);
}

} // namespace GuiStyles
