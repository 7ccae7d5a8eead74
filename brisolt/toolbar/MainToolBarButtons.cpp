/*
 * Builds and lays out the ribbon-button pieces of the main toolbar. Create picks the stacked or
 * side-by-side group and fixes its height. Recreate moves the ribbon buttons of an existing group
 * into a new group of another orientation, and each group's AddButton reparents a button and fits
 * its icon size, height or width and ribbon orientation to that group. The separator paints a
 * resource image centred, and SetBackgroundColor recolours one widget or a whole widget tree.
 */
#include "brisolt/toolbar/MainToolBarButtons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace MainGui {

StyledRibbonButton* CreateStyledRibbonButton(QStyle* style, QWidget* parent)
{
    // The shared_ptr owns the style from here on, so the caller must not delete it.
    return new StyledRibbonButton(std::shared_ptr<QStyle>(style), parent);
}

MainToolBarButtonsGroup* MainToolBarButtonsGroup::Create(int orientation, QWidget* parent)
{
    MainToolBarButtonsGroup* group = nullptr;
    // Only Qt::Vertical (2) gives the stacked group; Qt::Horizontal (1) and any other value give
    // the side-by-side one.
    if (orientation == Qt::Vertical) {
        group = new MainToolBarVButtonsGroup(parent);
        group->setFixedHeight(41);
    } else {
        group = new MainToolBarHButtonsGroup(parent);
        group->setFixedHeight(54);
    }
    return group;
}

MainToolBarButtonsGroup* MainToolBarButtonsGroup::Recreate(MainToolBarButtonsGroup* old, int orientation, QWidget* parent)
{
    MainToolBarButtonsGroup* group = Create(orientation, parent);
    if (old) {
        // Only direct children are taken, in the order they became children. AddButton reparents
        // each one, which removes it from the old group before the caller deletes that group.
        const auto buttons = old->findChildren<Gui::RibbonToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        for (Gui::RibbonToolButton* button : buttons)
            group->AddButton(button);
    }
    return group;
}

void MainToolBarButtonsGroup::SetUpLayout(QBoxLayout* layout)
{
    setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    // This runs from the subclass constructors, so ButtonSpacing already returns the subclass
    // value (6 or 1). Zero margins leave the whole fixed height to the buttons.
    layout->setSpacing(ButtonSpacing());
}

MainToolBarHButtonsGroup::MainToolBarHButtonsGroup(QWidget* parent)
    : MainToolBarButtonsGroup(Qt::Horizontal, parent)
{
    SetUpLayout(new QHBoxLayout(this));
}

QSize MainToolBarHButtonsGroup::sizeHint() const
{
    // Spacing is not counted: hints of 40x30 and 50x32 give 90x32, although the layout puts 6
    // pixels between the two buttons.
    int width = 0;
    int height = 0;
    for (int i = 0; i < layout()->count(); ++i) {
        const QSize hint = layout()->itemAt(i)->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
    }
    return {width, height};
}

void MainToolBarHButtonsGroup::AddButton(QAbstractButton* button)
{
    if (!button)
        return;
    button->setParent(this);
    // The buttons take the icon size of a toolbar only when the group sits directly on it;
    // otherwise they keep their own.
    if (auto* bar = qobject_cast<QToolBar*>(parentWidget()))
        button->setIconSize(bar->iconSize());
    // The fixed group height (54) becomes each button's height. This also undoes the free height a
    // stacked group gave the button.
    button->setFixedHeight(maximumHeight());
    // Clears the fixed width a stacked group set, so the button sizes to its content again.
    button->setMinimumWidth(0);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    if (auto* ribbon = qobject_cast<Gui::RibbonToolButton*>(button))
        ribbon->SetOrientation(Qt::Horizontal);
    layout()->addWidget(button);
    button->show();
}

MainToolBarVButtonsGroup::MainToolBarVButtonsGroup(QWidget* parent)
    : MainToolBarButtonsGroup(Qt::Vertical, parent)
{
    // Bottom-to-top, so the first button added sits at the bottom of the stack.
    SetUpLayout(new QBoxLayout(QBoxLayout::BottomToTop, this));
}

QSize MainToolBarVButtonsGroup::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    for (int i = 0; i < layout()->count(); ++i)
        if (QWidget* widget = layout()->itemAt(i)->widget())
            hint.setWidth(std::max(hint.width(), widget->sizeHint().width()));
    return hint;
}

void MainToolBarVButtonsGroup::AddButton(QAbstractButton* button)
{
    if (!button)
        return;
    button->setParent(this);
    // Stacked buttons get 12 x 12 icons whatever the toolbar's icon size; the next two lines clear
    // the fixed height the side-by-side group set.
    button->setIconSize(QSize(12, 12));
    button->setMinimumHeight(0);
    button->setMaximumHeight(QWIDGETSIZE_MAX);
    if (auto* ribbon = qobject_cast<Gui::RibbonToolButton*>(button))
        ribbon->SetOrientation(Qt::Vertical);
    layout()->addWidget(button);
    button->show();
    // After each addition every button is fixed to the widest hint, so the stack keeps one width:
    // hints of 70 and 90 both become 90.
    const int width = sizeHint().width();
    for (int i = 0; i < layout()->count(); ++i)
        if (QWidget* widget = layout()->itemAt(i)->widget())
            widget->setFixedWidth(width);
}

MainToolBarSeparator::MainToolBarSeparator(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(13);
}

void MainToolBarSeparator::paintEvent(QPaintEvent*)
{
    // Loaded once, on the first paint of any separator, and shared by all separators after that.
    static const QPixmap pixmap(QStringLiteral(":/ToolBarSeparator.png"));
    QPainter painter(this);
    // An image 3 pixels wide on the 13-pixel separator is drawn at x = (13 - 3) / 2 = 5.
    painter.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
}

MainToolBarSpacing::MainToolBarSpacing(QWidget* parent, int width)
    : QWidget(parent)
{
    setFixedWidth(width);
}

void SetBackgroundColor(QWidget* widget, const QColor& colour, QPalette::ColorGroup group, bool recursive)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(group, widget->backgroundRole(), colour);
    widget->setPalette(palette);
    if (!recursive)
        return;
    // The recursive search already returns every descendant, so each one is set without recursion.
    // This avoids recolouring grandchildren again.
    for (QWidget* child : widget->findChildren<QWidget*>(QString()))
        SetBackgroundColor(child, colour, group, false);
}

} // namespace MainGui
