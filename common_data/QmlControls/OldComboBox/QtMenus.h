// The older family of non-visual QML menu objects, each a single-type QML module 1.0:
//   QtComboBoxMenu "ComboBoxMenuBase": a real popup list of texts, of check-icon-text rows or of
//                  level rows (LevelMenuItem)
//   QtMenu "MenuBase": a classic action menu built from its QtMenuItem children
//   QtMenuBar "MenuBarBase": an item that only holds QtMenu objects
//   QtMenuItem "MenuItemBase": an entry of a QtMenu
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QString>
#include <QWidget>

// Only pointers to these are stored, so their full headers are needed only in the source file.
class QListWidget;
class QListWidgetItem;
class QMenu;
class QWidgetAction;

// A declarative menu entry: QML sets text and visible, and QtMenu::showPopup turns each visible
// one into an action whose trigger emits selected. Neither property has a change signal, so QML
// bindings that read them are not updated.
class QtMenuItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
public:
    explicit QtMenuItem(QObject* parent = nullptr) : QObject(parent) { }
    QString text() const { return m_text; }
    // The equality test only skips an identical assignment; nothing is emitted either way.
    void setText(const QString& text) { if (m_text != text) m_text = text; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { if (m_visible != visible) m_visible = visible; }

signals:
    void selected();

private:
    QString m_text;
    bool m_visible = true;
};

// One row of the level popup, placed by QtComboBoxMenu as a list item widget; it reports hovering
// with its index and lets the menu change its background picture.
class LevelMenuItem : public QWidget {
    Q_OBJECT
public:
    LevelMenuItem(QWidget* parent, int index, const QString& background, const QString& image, const QString& number,
                  const QString& text, const QString& descriptionImage, const QString& descriptionText, bool enabled);
    void SetBackground(const QString& path);
    QString Background() const { return m_backgroundPath; }
    int Index() const { return m_index; }

signals:
    void itemEnter(int index);

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    QPixmap m_backgroundPixmap;
    QLabel m_backgroundLabel;
    QLabel m_iconLabel;
    QPixmap m_iconPixmap;
    QHBoxLayout m_innerLayout;
    QLabel m_numberLabel;
    QLabel m_textLabel;
    QLabel m_infoLabel;
    QPixmap m_infoPixmap;
    QHBoxLayout m_rowLayout;
    // Row position in the list as passed by showIconTextPopup; itemEnter reports it.
    int m_index;
    bool m_enabled;
    QString m_backgroundPath;
};

// QML-facing combo popup. Its size and selection settings are MEMBER properties without change
// signals and are read each time a popup is built; only selected notifies. Children declared
// inside it in QML go into menuItems, the default property.
class QtComboBoxMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "menuItems")
    Q_PROPERTY(QString title MEMBER m_title)
    Q_PROPERTY(QString imageCheked MEMBER m_imageCheked)
    Q_PROPERTY(QString imageEmpty MEMBER m_imageEmpty)
    Q_PROPERTY(int width MEMBER m_width)
    Q_PROPERTY(int height MEMBER m_height)
    Q_PROPERTY(int heightRow MEMBER m_heightRow)
    Q_PROPERTY(int itemSelect MEMBER m_itemSelect)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QQmlListProperty<QtMenuItem> menuItems READ menuItems)
public:
    explicit QtComboBoxMenu(QObject* parent = nullptr);
    ~QtComboBoxMenu() override;

    QString selected() const { return m_selected; }
    QQmlListProperty<QtMenuItem> menuItems();
    QMenu* Menu() const { return m_menu; }
    QListWidget* List() const { return m_list; }
    int ItemSelect() const { return m_itemSelect; }

    // Each show method builds rows from its own entries: addMenuItem feeds showPopup,
    // addIconMenuItem feeds showIconPopup, addIconTextMenuItem feeds showIconTextPopup.
    Q_INVOKABLE void showPopup(qreal x, qreal y);
    Q_INVOKABLE void showIconPopup(qreal x, qreal y);
    Q_INVOKABLE void showIconTextPopup(qreal x, qreal y);
    Q_INVOKABLE void clearMenuItems();
    // Sets the background colour of selected and hovered list rows; hover also sets the text
    // colour.
    Q_INVOKABLE void init(const QString& color, const QString& colorCurrentText);
    Q_INVOKABLE void addMenuItem(const QString& text);
    Q_INVOKABLE void addIconMenuItem(const QString& text, const QString& image);
    Q_INVOKABLE void addIconTextMenuItem(const QString& image, const QString& number, const QString& text,
                                         const QString& descriptionImage, const QString& descriptionText,
                                         bool enabled);

signals:
    void selectedChanged();

private slots:
    void emitSelected();
    void itemQListWidgetClicked(QListWidgetItem* item);
    void itemQListIconWidgetClicked(QListWidgetItem* item);
    void itemQListWidgetEntered(QListWidgetItem* item);
    void setCurrentItem(int row);

private:
    // One recorded call of addIconTextMenuItem, turned into a LevelMenuItem when shown.
    struct IconTextEntry {
        QString image, number, text, descriptionImage, descriptionText;
        bool enabled = true;
    };
    void ConnectList(void (QtComboBoxMenu::*clicked)(QListWidgetItem*));
    void FinishPopup(qreal x, qreal y, int count, int padding);

    QString m_title;
    QString m_imageCheked;
    QString m_imageEmpty;
    int m_width = 0;
    int m_height = 0;
    int m_heightRow = 0;
    // Row shown as current or checked when a popup opens, and the row index an icon or level click
    // stores; 0 means the first row.
    int m_itemSelect = 0;
    // Text of the last clicked plain row, exposed as selected.
    QString m_selected;
    // Owned by raw pointer and deleted in the destructor together with m_action; m_list belongs to
    // m_action.
    QMenu* m_menu;
    QStringList m_texts;
    // first is the row text, second the picture path.
    QList<QPair<QString, QString>> m_iconEntries;
    QList<IconTextEntry> m_iconTextEntries;
    QListWidget* m_list;
    QWidgetAction* m_action;
    QList<QtMenuItem*> m_menuItems;
};

// A classic action menu: actions come from addMenuItem and, at each showPopup, from the visible
// QtMenuItem children; selected holds the text of the last triggered action.
class QtMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "menuItems")
    Q_PROPERTY(QString title MEMBER m_title)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QQmlListProperty<QtMenuItem> menuItems READ menuItems)
    Q_PROPERTY(bool disableAllItems READ disableAllItems WRITE setDisableAllItems NOTIFY disableAllItemsChanged)
public:
    explicit QtMenu(QObject* parent = nullptr);
    ~QtMenu() override;

    QString selected() const { return m_selected; }
    QQmlListProperty<QtMenuItem> menuItems();
    bool disableAllItems() const { return m_disableAllItems; }
    void setDisableAllItems(bool value);
    QMenu* Menu() const { return m_menu; }

    Q_INVOKABLE void showPopup(qreal x, qreal y);
    Q_INVOKABLE void clearMenuItems();
    Q_INVOKABLE void addMenuItem(const QString& text);

signals:
    void selectedChanged();
    void disableAllItemsChanged();

private slots:
    void emitSelected();

private:
    QString m_title;
    QString m_selected;
    QMenu* m_menu;
    QList<QtMenuItem*> m_menuItems;
    // When true, showPopup creates its actions disabled.
    bool m_disableAllItems = false;
};

// A QML item whose only state is the list of QtMenu objects declared under it; it adds no drawing
// or behaviour of its own.
class QtMenuBar : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<QtMenu> menus READ menus)
public:
    explicit QtMenuBar(QQuickItem* parent = nullptr) : QQuickItem(parent) { }
    QQmlListProperty<QtMenu> menus() { return QQmlListProperty<QtMenu>(this, &m_menus); }

private:
    QList<QtMenu*> m_menus;
};

namespace Gui {
// Registers the four menu types, each in its own module 1.0, once per process.
void RegisterOldMenuTypes();
}
