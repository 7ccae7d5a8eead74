/*
 * Implements the older QML menu objects on top of widget menus. QtComboBoxMenu records entries
 * through its add methods. One of its three show methods turns them into rows of a QListWidget,
 * which sits in a QWidgetAction inside a parentless QMenu that is then sized and popped up; a row
 * click stores the choice and emits selectedChanged. LevelMenuItem is the row widget of the third
 * style and reports hovering so the highlighted background can move. QtMenu builds plain actions
 * from its declared QtMenuItem children at popup time, and RegisterOldMenuTypes registers all four
 * types.
 */
#include "common_data/QmlControls/OldComboBox/QtMenus.h"

#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/GuiControls/QmlRegistration.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QWidgetAction>
#include <QtQml/qqml.h>

namespace {

const char* const CURRENT_BACKGROUND = ":/FxCommon/images/BackgroundCurrentContexMenu.png";
const char* const NORMAL_BACKGROUND = ":/FxCommon/images/BackgroundContexMenu.png";

// The point is taken in the space of the owner's QObject parent cast to a QQuickItem, which is
// null when the parent is not one. Fractions are truncated, so 10.9 becomes 10.
QPoint MapPopupPoint(QObject* owner, qreal x, qreal y)
{
    const QPoint point(static_cast<int>(x), static_cast<int>(y));
    return Common::MapItemToGlobal(qobject_cast<QQuickItem*>(owner ? owner->parent() : nullptr), point);
}

} // namespace

// Builds one level row. A 28x36 background picture has the 16x17 icon centred on it through the
// inner layout, followed by the number in a 23-pixel font, the text in an 11-pixel font, and an
// info picture whose tooltip is the description. Labels and layouts are value members, so the row
// holds them directly.
LevelMenuItem::LevelMenuItem(QWidget* parent, int index, const QString& background, const QString& image,
                             const QString& number, const QString& text, const QString& descriptionImage,
                             const QString& descriptionText, bool enabled)
    : QWidget(parent), m_index(index), m_enabled(enabled)
{
    SetBackground(background);
    m_backgroundLabel.setFixedSize(28, 36);
    m_backgroundLabel.setAlignment(Qt::AlignCenter);
    m_iconPixmap.load(image);
    m_iconLabel.setPixmap(m_iconPixmap);
    m_iconLabel.setFixedSize(16, 17);
    m_innerLayout.setContentsMargins(0, 0, 0, 0);
    m_innerLayout.addWidget(&m_iconLabel);
    m_backgroundLabel.setLayout(&m_innerLayout);
    m_numberLabel.setText(number);
    m_numberLabel.setFixedWidth(18);
    QFont numberFont = m_numberLabel.font();
    numberFont.setPixelSize(23);
    m_numberLabel.setFont(numberFont);
    m_textLabel.setText(text);
    m_textLabel.setFixedWidth(65);
    QFont textFont = m_textLabel.font();
    textFont.setPixelSize(11);
    m_textLabel.setFont(textFont);
    m_infoPixmap.load(descriptionImage);
    m_infoLabel.setPixmap(m_infoPixmap);
    m_infoLabel.setFixedWidth(18);
    m_infoLabel.setToolTip(descriptionText);
    m_rowLayout.setContentsMargins(0, 0, 0, 0);
    m_rowLayout.setAlignment(Qt::AlignLeft);
    m_rowLayout.addWidget(&m_backgroundLabel);
    m_rowLayout.addWidget(&m_numberLabel);
    m_rowLayout.addWidget(&m_textLabel);
    m_rowLayout.addWidget(&m_infoLabel);
    setLayout(&m_rowLayout);
}

// The path is kept so Background() can report which picture is shown; setCurrentItem swaps it
// between two rows.
void LevelMenuItem::SetBackground(const QString& path)
{
    m_backgroundPath = path;
    m_backgroundPixmap.load(path);
    m_backgroundLabel.setPixmap(m_backgroundPixmap);
}

// The row index reaches QtComboBoxMenu::setCurrentItem for rows built by showIconTextPopup.
void LevelMenuItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit itemEnter(m_index);
}

// The menu and the widget action have no Qt parent and are deleted in the destructor; the list
// becomes the action's default widget, so it goes with the action.
QtComboBoxMenu::QtComboBoxMenu(QObject* parent)
    : QObject(parent)
    , m_menu(new QMenu)
    , m_texts {QString()}
    , m_list(new QListWidget)
    , m_action(new QWidgetAction(nullptr))
{
    m_list->setMouseTracking(true);
    m_action->setDefaultWidget(m_list);
    // Connected once: a popup shown several times reports a choice once.
    connect(m_list, &QListWidget::itemEntered, this, &QtComboBoxMenu::itemQListWidgetEntered);
}

QtComboBoxMenu::~QtComboBoxMenu()
{
    // The list's connections are cut before the list, destroyed later with the action, could reach
    // this object's slots.
    disconnect(m_list, nullptr, this, nullptr);
    delete m_menu;
    delete m_action; // and the list with it
}

QQmlListProperty<QtMenuItem> QtComboBoxMenu::menuItems()
{
    return QQmlListProperty<QtMenuItem>(this, &m_menuItems);
}

// For example, color "#3399ff" and colorCurrentText "white" give selected rows a #3399ff
// background, and hovered rows that background with white text.
void QtComboBoxMenu::init(const QString& color, const QString& colorCurrentText)
{
    m_list->setStyleSheet(QStringLiteral("QListView { show-decoration-selected: 1; border: 0px none transparent}\n") +
                          QStringLiteral("QListView::item:selected {background-color: ") + color +
                          QStringLiteral(";}\n") + QStringLiteral("QListView::item:hover {background-color: ") +
                          color + QStringLiteral("; color: ") + colorCurrentText + QStringLiteral(";}"));
    m_menu->setStyleSheet(QStringLiteral("QMenu {margin: 0px;}\n"));
}

// The add methods only record entries. No row exists until the matching show method builds it, and
// each show method reads only its own entry list.
void QtComboBoxMenu::addMenuItem(const QString& text)
{
    m_texts.append(text);
}

void QtComboBoxMenu::addIconMenuItem(const QString& text, const QString& image)
{
    m_iconEntries.append({text, image});
}

void QtComboBoxMenu::addIconTextMenuItem(const QString& image, const QString& number, const QString& text,
                                         const QString& descriptionImage, const QString& descriptionText, bool enabled)
{
    m_iconTextEntries.append({image, number, text, descriptionImage, descriptionText, enabled});
}

// Clearing the list also deletes its items and any row widgets set on them; rows built by a show
// method stay in the list until this runs.
void QtComboBoxMenu::clearMenuItems()
{
    m_texts.clear();
    m_iconEntries.clear();
    m_iconTextEntries.clear();
    m_list->clear();
    m_menu->clear(); // the widget action is not the menu's: it stays
}

// Only one click handler is connected at a time, so switching between plain and icon popups
// changes how a click is reported and never reports it twice.
void QtComboBoxMenu::ConnectList(void (QtComboBoxMenu::*clicked)(QListWidgetItem*))
{
    disconnect(m_list, &QListWidget::itemClicked, this, nullptr);
    connect(m_list, &QListWidget::itemClicked, this, clicked);
}

// Height is heightRow times the row count, capped at height, plus padding. For example, heightRow
// 20, 6 rows and height 100 give min(120, 100) + 4 = 104 pixels. The list takes the menu's full
// size and scrolls for the rest, and the width is always the width property.
void QtComboBoxMenu::FinishPopup(qreal x, qreal y, int count, int padding)
{
    m_list->setCurrentRow(m_itemSelect);
    m_menu->addAction(m_action);
    const int h = qMin(m_heightRow * count, m_height);
    m_menu->setFixedSize(m_width, h + padding);
    m_list->setFixedSize(m_menu->size());
    m_list->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    const QPoint global = MapPopupPoint(this, x, y);
    // popup returns at once; the choice arrives later through the click slots, and focus on the
    // list lets keys move within it.
    m_list->setFocus();
    m_menu->popup(global);
}

void QtComboBoxMenu::showPopup(qreal x, qreal y)
{
    for (const QString& text : std::as_const(m_texts)) {
        auto* item = new QListWidgetItem(text, m_list);
        // Width 0 in the size hint leaves the width to the list; only the row height is fixed.
        item->setSizeHint(QSize(0, m_heightRow));
    }
    ConnectList(&QtComboBoxMenu::itemQListWidgetClicked);
    FinishPopup(x, y, m_list->count(), 4);
}

void QtComboBoxMenu::showIconPopup(qreal x, qreal y)
{
    for (int i = 0; i < m_iconEntries.size(); ++i) {
        auto* row = new QWidget;
        row->setFixedSize(m_width, m_heightRow);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* check = new QLabel(row);
        check->setFixedWidth(18);
        // Row itemSelect gets the checked picture and every other row gets the empty one. The
        // label is named "check" and carries its picture path as a property, so both can be looked
        // up from the row.
        check->setPixmap(QPixmap(i == m_itemSelect ? m_imageCheked : m_imageEmpty));
        check->setObjectName(QStringLiteral("check"));
        check->setProperty("imagePath", i == m_itemSelect ? m_imageCheked : m_imageEmpty);
        auto* icon = new QLabel(row);
        icon->setFixedWidth(18);
        icon->setPixmap(QPixmap(m_iconEntries.at(i).second));
        auto* text = new QLabel(m_iconEntries.at(i).first, row);
        QFont font;
        font.setPointSize(9);
        text->setFont(font);
        layout->addWidget(check);
        layout->addWidget(icon);
        layout->addWidget(text);
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, m_heightRow));
        m_list->setItemWidget(item, row);
    }
    ConnectList(&QtComboBoxMenu::itemQListIconWidgetClicked);
    FinishPopup(x, y, m_list->count(), 4);
}

void QtComboBoxMenu::showIconTextPopup(qreal x, qreal y)
{
    for (int i = 0; i < m_iconTextEntries.size(); ++i) {
        const IconTextEntry& e = m_iconTextEntries.at(i);
        // Row i gets the current background when it equals itemSelect, so with itemSelect 2 the
        // third row opens highlighted.
        auto* row = new LevelMenuItem(nullptr, i,
                                      QString::fromLatin1(i == m_itemSelect ? CURRENT_BACKGROUND : NORMAL_BACKGROUND),
                                      e.image, e.number, e.text, e.descriptionImage, e.descriptionText, e.enabled);
        row->setFixedSize(m_width, m_heightRow);
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(0, m_heightRow));
        m_list->setMouseTracking(true);
        m_list->setItemWidget(item, row);
        // Each row's hover moves the highlighted background through setCurrentItem.
        connect(row, &LevelMenuItem::itemEnter, this, &QtComboBoxMenu::setCurrentItem);
    }
    ConnectList(&QtComboBoxMenu::itemQListIconWidgetClicked);
    // No padding here, unlike the other two styles.
    FinishPopup(x, y, m_list->count(), 0);
}

void QtComboBoxMenu::itemQListWidgetClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // A plain row reports its text; itemSelect is left unchanged.
    m_selected = item->text();
    emit selectedChanged();
    m_menu->hide();
}

void QtComboBoxMenu::itemQListIconWidgetClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // Icon and level rows report their row index through itemSelect while selected keeps its
    // earlier text, so the choice is read from itemSelect after selectedChanged.
    m_itemSelect = m_list->row(item);
    emit selectedChanged();
    m_menu->hide();
}

void QtComboBoxMenu::itemQListWidgetEntered(QListWidgetItem* item)
{
    // Hovering makes a row current, which the selected rule from init colours; itemEntered relies
    // on the mouse tracking set in the constructor.
    if (item)
        m_list->setCurrentItem(item);
}

void QtComboBoxMenu::setCurrentItem(int row)
{
    // A row number with no item, such as -1, is ignored.
    QListWidgetItem* target = m_list->item(row);
    if (!target)
        return;
    auto* before = qobject_cast<LevelMenuItem*>(m_list->itemWidget(m_list->currentItem()));
    auto* after = qobject_cast<LevelMenuItem*>(m_list->itemWidget(target));
    // Backgrounds swap only between two distinct level rows. Hovering row 3 while row 1 is current
    // gives row 1 the normal picture and row 3 the current one. Plain and icon rows have no
    // LevelMenuItem, so only the current row changes.
    if (before && after && before != after) {
        before->SetBackground(QString::fromLatin1(NORMAL_BACKGROUND));
        after->SetBackground(QString::fromLatin1(CURRENT_BACKGROUND));
    }
    target->setSelected(true);
    m_list->setCurrentItem(target);
}

void QtComboBoxMenu::emitSelected()
{
    // The sender must be a QAction; a direct call has no such sender and does nothing.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        m_selected = action->text();
        emit selectedChanged();
    }
}

// The menu has no Qt parent and is deleted by the destructor.
QtMenu::QtMenu(QObject* parent) : QObject(parent), m_menu(new QMenu) { }

QtMenu::~QtMenu()
{
    delete m_menu;
}

QQmlListProperty<QtMenuItem> QtMenu::menuItems()
{
    return QQmlListProperty<QtMenuItem>(this, &m_menuItems);
}

void QtMenu::setDisableAllItems(bool value)
{
    // Setting the same value emits nothing.
    if (m_disableAllItems == value)
        return;
    m_disableAllItems = value;
    emit disableAllItemsChanged();
}

void QtMenu::addMenuItem(const QString& text)
{
    // Actions added here belong to the menu and report their text through emitSelected;
    // clearMenuItems removes them along with those built by showPopup.
    QAction* action = m_menu->addAction(text);
    connect(action, &QAction::triggered, this, &QtMenu::emitSelected);
}

void QtMenu::clearMenuItems()
{
    m_menu->clear();
}

void QtMenu::showPopup(qreal x, qreal y)
{
    // Null or invisible children get no action; visibility is read anew at each popup.
    for (QtMenuItem* item : std::as_const(m_menuItems)) {
        if (!item || !item->visible())
            continue;
        auto* action = new QAction(item->text(), m_menu);
        // A trigger reaches both the declaring QtMenuItem's selected signal and this menu's
        // selected text.
        connect(action, &QAction::triggered, item, &QtMenuItem::selected);
        connect(action, &QAction::triggered, this, &QtMenu::emitSelected);
        // disableAllItems greys out the actions built here but not those added through
        // addMenuItem.
        action->setEnabled(!m_disableAllItems);
        m_menu->addAction(action);
    }
    // Truncated toward zero, as in MapPopupPoint.
    const QPoint point(static_cast<int>(x), static_cast<int>(y));
    // Without an active window the point is taken in the declaring item's scene.
    if (QWidget* active = QApplication::activeWindow())
        m_menu->popup(active->mapToGlobal(point));
    else
        m_menu->popup(MapPopupPoint(this, x, y));
}

void QtMenu::emitSelected()
{
    if (auto* action = qobject_cast<QAction*>(sender())) {
        m_selected = action->text();
        emit selectedChanged();
    }
}

namespace Gui {

void RegisterOldMenuTypes()
{
    // Each type is skipped when QtQml already knows it under that module and name.
    if (!IsQmlTypeRegistered("MenuBase", "MenuBase", QtMenu::staticMetaObject))
        qmlRegisterType<QtMenu>("MenuBase", 1, 0, "MenuBase");
    if (!IsQmlTypeRegistered("MenuBarBase", "MenuBarBase", QtMenuBar::staticMetaObject))
        qmlRegisterType<QtMenuBar>("MenuBarBase", 1, 0, "MenuBarBase");
    if (!IsQmlTypeRegistered("MenuItemBase", "MenuItemBase", QtMenuItem::staticMetaObject))
        qmlRegisterType<QtMenuItem>("MenuItemBase", 1, 0, "MenuItemBase");
    if (!IsQmlTypeRegistered("ComboBoxMenuBase", "ComboBoxMenuBase", QtComboBoxMenu::staticMetaObject))
        qmlRegisterType<QtComboBoxMenu>("ComboBoxMenuBase", 1, 0, "ComboBoxMenuBase");
}

} // namespace Gui
