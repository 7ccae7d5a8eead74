/*
 * Builds a drop-down popup: a parentless QMenu whose one QWidgetAction carries an FxListWidget,
 * with a BaseComboBoxMenuItem widget placed on each list item. Rows are added through AppendRow,
 * which numbers them by position and sizes them. ShowPopup then sizes the menu to the rows and
 * pops it up at a point relative to the parent QQuickItem. Hovering a row widget moves the list's
 * current item. A click on a row widget, or the list's own click or activation, ends in
 * OnItemClicked(QListWidgetItem*), which moves the check, stores itemSelect, hides the menu and
 * emits itemSelected. NoFocusDelegate paints the selection in the colours given to Init.
 */
#include "common_data/QmlControls/ComboBox/ComboBoxMenu.h"

#include "common_data/GuiControls/PositionMapper.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QQuickItem>
#include <QScrollBar>
#include <QWidgetAction>

#include <cmath>

namespace Gui {

// The disabled colours are worked out once, here, as greys of the two given colours.
NoFocusDelegate::NoFocusDelegate(const QColor& highlight, const QColor& highlightedText, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_highlight(highlight)
    , m_highlightedText(highlightedText)
    , m_disabledHighlight(Grey(highlight))
    , m_disabledHighlightedText(Grey(highlightedText))
{
}

QColor NoFocusDelegate::Grey(const QColor& color)
{
    // Weighted luminance truncated to an integer, e.g. pure red (255,0,0) gives 0.21*255 = 53.55,
    // so QColor(53,53,53); alpha is always forced to 255.
    const int g = static_cast<int>(0.21 * color.red() + 0.71 * color.green() + 0.07 * color.blue());
    return QColor(g, g, g, 255);
}

void NoFocusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    // Clearing the focus flag suppresses the focus frame; the highlight colours are set for every
    // colour group so selection looks the same whether the popup window is active or not.
    copy.state &= ~QStyle::State_HasFocus;
    copy.palette.setColor(QPalette::Active, QPalette::Highlight, m_highlight);
    copy.palette.setColor(QPalette::Active, QPalette::HighlightedText, m_highlightedText);
    copy.palette.setColor(QPalette::Inactive, QPalette::Highlight, m_highlight);
    copy.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, m_highlightedText);
    copy.palette.setColor(QPalette::Disabled, QPalette::Highlight, m_disabledHighlight);
    copy.palette.setColor(QPalette::Disabled, QPalette::HighlightedText, m_disabledHighlightedText);
    QStyledItemDelegate::paint(painter, copy, index);
}

void FxListWidget::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // BaseComboBoxMenu forwards this as its own focusOut signal.
    emit focusOut();
}

BaseComboBoxMenuItem::BaseComboBoxMenuItem(int index, bool enabled, QWidget* parent)
    : QWidget(parent), m_index(index), m_enabled(enabled)
{
}

void BaseComboBoxMenuItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // The index is the row position set by AppendRow; rows built by CheckIconTextComboBoxMenuItem
    // carry -1 until appended.
    emit itemEnter(m_index);
}

// The menu has no parent and is deleted in the destructor; the action is parented to the menu.
BaseComboBoxMenu::BaseComboBoxMenu(QObject* parent)
    : QObject(parent)
    , m_menu(new QMenu)
    , m_list(new FxListWidget)
    , m_action(new QWidgetAction(m_menu))
{
    m_list->setMouseTracking(true);
    m_action->setDefaultWidget(m_list);
    connect(m_list, &QListWidget::currentItemChanged, this, &BaseComboBoxMenu::OnCurrentItemChanged);
    // Clicks and activation both go through the same handler, so choosing by mouse or keyboard
    // follows one path.
    connect(m_list, &QListWidget::itemClicked, this,
            qOverload<QListWidgetItem*>(&BaseComboBoxMenu::OnItemClicked));
    connect(m_list, &QListWidget::itemActivated, this,
            qOverload<QListWidgetItem*>(&BaseComboBoxMenu::OnItemClicked));
    connect(m_menu, &QMenu::aboutToHide, this, &BaseComboBoxMenu::menuHide);
    connect(m_list, &FxListWidget::focusOut, this, &BaseComboBoxMenu::focusOut);
}

BaseComboBoxMenu::~BaseComboBoxMenu()
{
    // The menu owns the widget action, which owns the list and its rows.
    disconnect(m_menu, nullptr, this, nullptr);
    // Disconnected before deletion so signals the menu or list may emit while being torn down
    // never call back into this object.
    disconnect(m_list, nullptr, this, nullptr);
    delete m_menu;
}

void BaseComboBoxMenu::Init(const QString& currentItemColor, const QString& currentItemTextColor, int marginTopBottom)
{
    m_menu->setStyleSheet(QStringLiteral("QMenu {margin: %1px;}").arg(1));
    m_list->setStyleSheet(QStringLiteral("QListView { show-decoration-selected: 1; border: 0px none transparent; }\n"));
    QAbstractItemDelegate* old = m_list->itemDelegate();
    // The new delegate is parented to the list; the old one is deleted, deferred, only when the
    // list owned it.
    m_list->setItemDelegate(new NoFocusDelegate(QColor(currentItemColor), QColor(currentItemTextColor), m_list));
    if (old && old->parent() == m_list)
        old->deleteLater();
    // Stored only; callers read it through MarginTopBottom().
    m_marginTopBottom = marginTopBottom;
}

void BaseComboBoxMenu::Init(const QString& currentItemColor, const QString& currentItemTextColor)
{
    Init(currentItemColor, currentItemTextColor, 0);
}

void BaseComboBoxMenu::Clear()
{
    m_list->clear();
}

BaseComboBoxMenuItem* BaseComboBoxMenu::RowWidget(QListWidgetItem* item) const
{
    return item ? qobject_cast<BaseComboBoxMenuItem*>(m_list->itemWidget(item)) : nullptr;
}

void BaseComboBoxMenu::AppendRow(BaseComboBoxMenuItem* row)
{
    if (!row)
        return;
    // The index is the count before the new item is added, so the first row gets 0, the second 1.
    row->SetIndex(m_list->count());
    row->ShowCheckMark(m_isCheckable);
    row->setParent(m_list);
    auto* item = new QListWidgetItem(m_list);
    // Separator rows are always 8 px high, other rows heightRow.
    const int h = row->IsSeparator() ? 8 : m_heightRow;
    // In auto width the row keeps its content width plus 20 px and the menu only ever widens.
    // Example with minimumWidth 100: a row of 80 becomes 100, so width is 100; a later row of 150
    // becomes 170, so width is 170.
    if (m_isAutoWidth) {
        row->adjustSize();
        row->resize(row->width() + 20, row->height());
        if (row->width() > m_autoWidth) {
            m_autoWidth = qMax(row->width(), m_minimumWidth);
            m_width = m_autoWidth;
            emit widthChanged();
        }
    } else {
        row->setFixedSize(m_width, h);
    }
    m_list->setItemWidget(item, row);
    m_list->setMouseTracking(true);
    // Only the height of the hint counts; ShowPopup sums these heights.
    item->setSizeHint(QSize(0, h));
    // Such items take no flags, so the list cannot select or activate them.
    if (!row->IsCheckable() || row->IsSeparator())
        item->setFlags(Qt::NoItemFlags);
    connect(row, &BaseComboBoxMenuItem::itemEnter, this, &BaseComboBoxMenu::OnItemEnter);
    connect(row, &BaseComboBoxMenuItem::itemClicked, this, qOverload<int>(&BaseComboBoxMenu::OnItemClicked));
}

void BaseComboBoxMenu::ShowPopup(qreal x, qreal y)
{
    m_menu->addAction(m_action);
    // Pre-highlights the stored choice; with itemSelect -1 no item exists and only the old
    // selection is cleared.
    OnItemEnter(m_itemSelect);
    if (m_isCheckable) {
        if (BaseComboBoxMenuItem* row = RowWidget(m_list->item(m_itemSelect)))
            row->SetChecked(true);
    }
    m_list->setFixedWidth(m_width - 2);
    m_menu->setFixedWidth(m_width);
    int total = 0;
    for (int i = 0; i < m_list->count(); ++i)
        total += m_list->item(i)->sizeHint().height();
    // Capped at the height property, e.g. five 24 px rows (120) with height 100 give a 100 px
    // scrolling list; the extra 2 px on the menu and the 2 px less on the list match the 1 px menu
    // margin set in Init.
    const int h = qMin(total, m_height);
    m_menu->setFixedHeight(h + 2);
    m_list->setFixedHeight(h);
    m_list->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    if (m_itemSelect > 0)
        m_list->setFocus();
    const QPoint point(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    // (x, y) are mapped from the coordinates of the parent QQuickItem to global screen
    // coordinates.
    m_menu->popup(Common::MapItemToGlobal(qobject_cast<QQuickItem*>(parent()), point));
}

void BaseComboBoxMenu::HidePopup()
{
    m_menu->hide();
}

void BaseComboBoxMenu::setIsCheckable(bool value)
{
    if (m_isCheckable == value)
        return;
    m_isCheckable = value;
    emit isCheckableChanged();
}

void BaseComboBoxMenu::setWidth(int value)
{
    // Ignored in auto-width mode, where AppendRow sets the width from the rows.
    if (m_isAutoWidth || m_width == value)
        return;
    m_width = value;
    emit widthChanged();
}

void BaseComboBoxMenu::setHeight(int value)
{
    if (m_height == value)
        return;
    m_height = value;
    emit heightChanged();
}

void BaseComboBoxMenu::setHeightRow(int value)
{
    if (m_heightRow == value)
        return;
    m_heightRow = value;
    emit heightRowChanged();
}

void BaseComboBoxMenu::setItemSelect(int value)
{
    if (m_itemSelect == value)
        return;
    m_itemSelect = value;
    emit itemSelectChanged();
}

void BaseComboBoxMenu::OnItemEnter(int row)
{
    // Clears the old selection first, so hovering a row that cannot be chosen leaves nothing
    // highlighted.
    if (QListWidgetItem* current = m_list->currentItem())
        current->setSelected(false);
    QListWidgetItem* item = m_list->item(row);
    if (!item)
        return;
    BaseComboBoxMenuItem* widget = RowWidget(item);
    // Only checkable rows, or items without a row widget, become current.
    if (!widget || widget->IsCheckable()) {
        item->setSelected(true);
        m_list->setCurrentItem(item);
    }
}

void BaseComboBoxMenu::OnCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous)
{
    BaseComboBoxMenuItem* widget = RowWidget(current);
    if (current && widget && !widget->IsCheckable())
        return;
    if (!current)
        return;
    m_list->setFocus();
    // Moves the current-row state flag from the previous row to the new one.
    if (BaseComboBoxMenuItem* before = RowWidget(previous); before && before->IsCheckable())
        before->SetStateFlag(false);
    if (widget && widget->IsCheckable())
        widget->SetStateFlag(true);
}

void BaseComboBoxMenu::OnItemClicked(int row)
{
    if (QListWidgetItem* item = m_list->item(row))
        OnItemClicked(item);
}

void BaseComboBoxMenu::OnItemClicked(QListWidgetItem* item)
{
    BaseComboBoxMenuItem* widget = RowWidget(item);
    // Both the row's own enabled value and the widget's enabled state must hold; hidden and
    // non-checkable rows are ignored.
    if (!widget || !widget->IsEnabled() || !widget->isEnabled() || !widget->IsCheckable() || widget->isHidden())
        return;
    const int row = m_list->row(item);
    if (m_isCheckable) {
        const int currentRow = m_list->currentRow();
        // In checkable mode the check moves from the list's current row to the clicked row only
        // when the two differ.
        if (currentRow == -1 || currentRow != row) {
            if (BaseComboBoxMenuItem* old = RowWidget(m_list->item(currentRow)); old && old->IsCheckable())
                old->SetChecked(false);
            widget->SetChecked(true);
        }
    }
    // itemSelect is stored before hiding, so menuHide handlers already see the new row; the two
    // choice signals follow the hide.
    setItemSelect(row);
    m_menu->hide();
    emit selectedChanged();
    emit itemSelected(row);
}

CheckIconTextComboBoxMenuItem::CheckIconTextComboBoxMenuItem(const QString& icon, const QString& text, bool enabled,
                                                             const QString& iconCurrent)
    : BaseComboBoxMenuItem(-1, enabled)
    , m_checkLabel(new QLabel(this))
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
    , m_text(text)
    , m_layout(new QHBoxLayout(this))
    , m_iconPath(icon)
    , m_iconCurrentPath(iconCurrent)
{
    // Every row starts unchecked.
    m_checkLabel->setPixmap(QPixmap(QString::fromLatin1(UNCHECKED_IMAGE)));
    m_checkLabel->setFixedWidth(18);
    m_textLabel->setText(text);
    m_textLabel->setTextFormat(Qt::RichText);
    QFont font;
    font.setPointSize(9);
    m_textLabel->setFont(font);
    m_iconLabel->setFixedWidth(18);
    if (!icon.isEmpty())
        m_iconLabel->setPixmap(QPixmap(icon));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_checkLabel);
    m_layout->addSpacing(1);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_textLabel);
    setEnabled(enabled);
}

void CheckIconTextComboBoxMenuItem::SetChecked(bool checked)
{
    m_checked = checked;
    m_checkLabel->setPixmap(QPixmap(QString::fromLatin1(checked ? CHECKED_IMAGE : UNCHECKED_IMAGE)));
}

void CheckIconTextComboBoxMenuItem::ShowCheckMark(bool show)
{
    m_checkLabel->setVisible(show);
    // Without an icon the empty icon column shrinks to 0 px when the check mark shows and to 5 px
    // when it does not.
    if (m_iconPath.isEmpty())
        m_iconLabel->setFixedWidth(show ? 0 : 5);
}

void CheckIconTextComboBoxMenuItem::mousePressEvent(QMouseEvent* event)
{
    BaseComboBoxMenuItem::mousePressEvent(event);
    // The row chooses; the list under it must not choose a second time on the release.
    event->accept();
    emit itemClicked(Index());
}

CheckIconTextComboBoxMenu::CheckIconTextComboBoxMenu(QObject* parent) : BaseComboBoxMenu(parent) { }

void CheckIconTextComboBoxMenu::AddItem(const QString& icon, const QString& text, bool enabled,
                                        const QString& iconCurrent)
{
    // The list takes ownership of the new row through AppendRow.
    AppendRow(new CheckIconTextComboBoxMenuItem(icon, text, enabled, iconCurrent));
}

void CheckIconTextComboBoxMenu::AddItem(const QString& icon, const QString& text, bool enabled)
{
    AddItem(icon, text, enabled, QString());
}

void CheckIconTextComboBoxMenu::AddItem(Gui::BaseComboBoxMenuItem* row)
{
    AppendRow(row);
}

} // namespace Gui
