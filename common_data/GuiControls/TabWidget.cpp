/*
 * Builds the program's tab widgets. TabWidget puts a styled tab bar in place of Qt's own and hands
 * the keyboard to it. On first request it creates a CornerWidget holding one checkable button,
 * whose icon and tool tip follow its checked state and whose clicks go out as
 * MaximizeButtonPressed. SetTabWidgetStyle installs a header style the widget owns, and
 * SetTabWidgetStyleValue later moves that style's left margin. SheetTabWidget limits its tab
 * count, and while it has no tabs it places its visible corner widgets itself after resizes,
 * shows, layout, style and font changes and tab removals.
 */
#include "common_data/GuiControls/TabWidget.h"

#include "common_data/GuiControls/Styles/StylesFactory.h"
#include "common_data/GuiControls/Styles/TabStyles.h"
#include "common_data/GuiControls/TranslateText.h"
#include "common_data/fonts/FontModel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <new>

namespace Gui {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

void PushButton::showEvent(QShowEvent* event)
{
    // The base handler runs first, so receivers of Shown see the button already visible.
    QPushButton::showEvent(event);
    emit Shown();
}

void PushButton::hideEvent(QHideEvent* event)
{
    QPushButton::hideEvent(event);
    emit Hidden();
}

// The widget starts without a parent; GetCornerWidget passes it to setCornerWidget, which takes it
// over. The button starts unchecked with the maximise icon.
CornerWidget::CornerWidget(QTabWidget* tabWidget, const QString& checkedTip, const QString& uncheckedTip)
    : QWidget(nullptr), m_tabWidget(tabWidget), m_checkedTip(checkedTip), m_uncheckedTip(uncheckedTip)
{
    // Unchecked normal, hover, pressed; checked normal, hover, pressed.
    const QList<QPixmap> images = GuiStyles::LoadImages({"SingleNormalButton.png", "SingleHoverButton.png",
                                                         "SinglePressedButton.png", "SinglePressedButton.png",
                                                         "SingleHoverPressedButton.png", "SinglePressedButton.png"});
    auto* inner = new QVBoxLayout();
    CornerButton* button = CreateButton(GuiStyles::ImagePath(QStringLiteral("MaximizeButtonIcon.png")),
                                        GuiStyles::ImagePath(QStringLiteral("MinimizeButtonIcon.png")),
                                        QStringLiteral("maximizeButton"), images, 28, true);
    // The 2-pixel top margin lowers the button inside the strip.
    inner->setContentsMargins(0, 2, 0, 0);
    connect(button, &QPushButton::clicked, this, &CornerWidget::OnMaximizePressed);
    inner->addWidget(button);

    auto* outer = new QHBoxLayout(this);
    // Items are laid out from the right edge, and the right margin keeps them 10 pixels from it.
    outer->setDirection(QBoxLayout::RightToLeft);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 10, 0);
    outer->addLayout(inner);

    // With an empty disabled tip, SetToolTips falls back to a single plain tool tip. The tip
    // string is a translation key, turned into text here.
    button->SetToolTips(translateWithLineBreaks(m_uncheckedTip), QString());
}

// The icon paths and the button are stored on the widget, so a second call would replace the
// button that OnMaximizePressed updates. The icon size is taken from the image itself, so the icon
// is drawn unscaled; a null path leaves the button without an icon.
CornerButton* CornerWidget::CreateButton(const QString& icon, const QString& checkedIcon, const QString& objectName,
                                         const QList<QPixmap>& images, int width, bool checkable)
{
    std::shared_ptr<QStyle> style = GuiStyles::StylesFactory::Create()->CreateButtonStyle(images);
    CornerButton* button = GuiStyles::CreateStyledWidget<DualToolTipsWidget<PushButton>>(style, nullptr);
    button->setObjectName(objectName);
    button->setCheckable(checkable);
    button->setFixedSize(width, 24);
    m_icon = icon;
    m_checkedIcon = checkedIcon;
    if (!icon.isNull()) {
        const QPixmap pixmap(icon);
        button->setIconSize(pixmap.size());
        button->setIcon(QIcon(pixmap));
    }
    m_button = button;
    return button;
}

// Example: a 600-wide tab widget with a 400-wide bar gives a width of 150. A 580-wide bar would
// give -30, which is clamped to 0. Once the tab widget is gone, the QPointer reads null and the
// plain QWidget hint is used.
QSize CornerWidget::sizeHint() const
{
    if (!m_tabWidget)
        return QWidget::sizeHint();
    const QTabBar* bar = m_tabWidget->tabBar();
    // Never negative: a tab bar wider than the tab widget leaves no room rather than less.
    return QSize(qMax(0, m_tabWidget->width() - bar->width() - 50), bar->height());
}

// clicked comes after Qt has toggled a checkable button, so isChecked already holds the new state.
// Checked shows the second icon and the checked tip, and the signal carries that same state.
void CornerWidget::OnMaximizePressed()
{
    if (!m_button)
        return;
    const bool checked = m_button->isChecked();
    const QPixmap pixmap(checked ? m_checkedIcon : m_icon);
    m_button->setIconSize(pixmap.size());
    m_button->setIcon(QIcon(pixmap));
    m_button->SetToolTips(translateWithLineBreaks(checked ? m_checkedTip : m_uncheckedTip), QString());
    emit MaximizeButtonPressed(checked);
}

TabWidget::TabWidget(QWidget* parent) : QTabWidget(parent)
{
    std::shared_ptr<QStyle> style = GuiStyles::StylesFactory::Create()->CreateTabBarStyle();
    // The bar is made without a parent; setTabBar hands it to the tab widget.
    QTabBar* bar = GuiStyles::CreateStyledWidget<QTabBar>(style, nullptr);
    bar->setFont(Model::FontModel::GetFont(Model::FontModel::FontMainTabBarButtonLabel, true));
    setTabBar(bar);
    // The tab bar takes the keyboard (it is the widget's focus proxy) and is read with its tabs;
    // the widget itself is only their container, which a screen reader would read as nothing.
    // A focus policy passes on to the proxy, so the bar gets its own back afterwards.
    setFocusPolicy(Qt::NoFocus);
    bar->setFocusPolicy(Qt::TabFocus);
}

// Every later call returns the same widget. A failed allocation returns null and leaves nothing
// installed, so the next call tries again.
CornerWidget* TabWidget::GetCornerWidget()
{
    if (m_cornerWidget)
        return m_cornerWidget;
    try {
        m_cornerWidget = new CornerWidget(this, QStringLiteral("ma1271"), QStringLiteral("ma1272"));
    } catch (const std::bad_alloc&) {
        m_cornerWidget = nullptr;
        return nullptr;
    }
    setCornerWidget(m_cornerWidget, Qt::TopRightCorner);
    return m_cornerWidget;
}

int TabWidget::GetCornerWidgetWinId(intptr_t* widget)
{
    // The first call may create the widget here and place it in the corner.
    CornerWidget* corner = GetCornerWidget();
    if (!corner || !widget)
        return 1;
    *widget = reinterpret_cast<intptr_t>(static_cast<QWidget*>(corner));
    return 0;
}

// Each call makes a new style parented to this widget. The old one is deleted only after setStyle
// has moved the widget off it, and only when this widget is its parent, so a style owned elsewhere
// is left alone. When the current style is not a header style, the cast gives null and nothing is
// deleted.
void TabWidget::SetTabWidgetStyle(const QPixmap& background, int leftMargin, int rightMargin)
{
    auto* previous = qobject_cast<GuiStyles::TabWidgetStyle*>(style());
    auto* headerStyle = new GuiStyles::TabWidgetStyle(background);
    headerStyle->SetLeftMargin(leftMargin);
    headerStyle->SetRightMargin(rightMargin);
    headerStyle->setParent(this);
    setStyle(headerStyle);
    // A header style installed before is ours too; it goes once the widget has left it.
    if (previous && previous->parent() == this)
        delete previous;
}

void TabWidget::SetTabWidgetStyleValue(int leftMargin)
{
    if (auto* headerStyle = qobject_cast<GuiStyles::TabWidgetStyle*>(style())) {
        headerStyle->SetLeftMargin(leftMargin);
        // The tab bar moves with the margin.
        QEvent relayout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &relayout);
        update();
    }
}

QRect TabWidget::GetContentsRect() const
{
    // The option is filled the way the widget fills it for painting, so the current style sees the
    // same tab position and bar size.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

QSize TabWidget::GetContentsSize() const
{
    return GetContentsRect().size();
}

void TabWidget::resizeEvent(QResizeEvent* event)
{
    // Sent after the base class has handled the new size.
    QTabWidget::resizeEvent(event);
    emit SizeChanged();
}

SheetTabWidget::SheetTabWidget(QWidget* parent) : TabWidget(parent)
{
    setTabsClosable(false);
}

// A null page or a full widget returns -1 and adds nothing; with 20 tabs, a 21st call returns -1.
// updateGeometry runs in every case.
int SheetTabWidget::AddTab(QWidget* page, const QString& label)
{
    int index = -1;
    if (page && count() < m_maxTabCount)
        index = addTab(page, label);
    updateGeometry();
    return index;
}

bool SheetTabWidget::event(QEvent* event)
{
    // The base handles the event first, so the corner placement below overrides any geometry Qt
    // has just given the corners. The base's result is returned unchanged.
    const bool done = TabWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::FontChange:
        PlaceCornersWithoutTabs();
        break;
    default:
        break;
    }
    return done;
}

void SheetTabWidget::tabRemoved(int index)
{
    // After the last tab goes, count is 0 here and the corners are placed.
    TabWidget::tabRemoved(index);
    PlaceCornersWithoutTabs();
}

// Example: a 300 x 200 widget with tabs at South and an 80 x 24 bottom-right corner hint places
// that corner at (220, 176). The top corners are skipped there, and so are widgets hidden
// explicitly.
void SheetTabWidget::PlaceCornersWithoutTabs()
{
    if (count() > 0)
        return;
    const bool south = tabPosition() == QTabWidget::South;
    for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner}) {
        QWidget* widget = cornerWidget(corner);
        if (!widget || widget->isHidden())
            continue;
        // Only the corners on the tab bar's side are shown by the tab widget.
        const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
        if (bottom != south)
            continue;
        const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
        // The size is grown to the minimum size, then cut to the tab widget's size.
        const QSize size = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(this->size());
        const int x = right ? width() - size.width() : 0;
        const int y = south ? height() - size.height() : 0;
        widget->setGeometry(QRect(QPoint(x, y), size));
    }
}

int SheetTabWidget::TabAt(const QPoint& globalPos) const
{
    const QTabBar* bar = tabBar();
    // The screen point is mapped into the bar's coordinates; a point off every tab gives -1.
    return bar->tabAt(bar->mapFromGlobal(globalPos));
}

} // namespace Gui
