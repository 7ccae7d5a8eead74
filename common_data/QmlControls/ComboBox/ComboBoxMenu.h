// Drop-down lists of the QML combo boxes and context menus: a non-visual object that QML declares
// inside an item, owning a real popup QMenu whose only content is a list of row widgets. QML fills
// it row by row, pops it up at a point of its scene and learns of the choice from itemSelected(row)
// and itemSelect.
//
//   BaseComboBoxMenu            the popup, its rows' geometry, hovering and choosing
//   CheckIconTextComboBoxMenu   rows of a check mark, an icon and a text (QML "CheckIconTextComboBoxMenu")
//   BaseComboBoxMenuItem        a row widget; CheckIconTextComboBoxMenuItem the concrete row
//   NoFocusDelegate             paints the highlight in the colours QML passes
#pragma once

#include <QColor>
#include <QListWidget>
#include <QObject>
#include <QStyledItemDelegate>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenu;
class QWidgetAction;

namespace Gui {

class NoFocusDelegate : public QStyledItemDelegate {
public:
    NoFocusDelegate(const QColor& highlight, const QColor& highlightedText, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QColor DisabledHighlight() const { return m_disabledHighlight; }
    QColor DisabledHighlightedText() const { return m_disabledHighlightedText; }
    // The grey of a colour: 0.21 red + 0.71 green + 0.07 blue, integer part.
    static QColor Grey(const QColor& color);

private:
    QColor m_highlight;
    QColor m_highlightedText;
    QColor m_disabledHighlight;
    QColor m_disabledHighlightedText;
};

class FxListWidget : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
signals:
    void focusOut();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

class BaseComboBoxMenuItem : public QWidget {
    Q_OBJECT
public:
    BaseComboBoxMenuItem(int index, bool enabled, QWidget* parent = nullptr);

    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    bool IsEnabled() const { return m_enabled; }

    virtual bool IsCheckable() const { return true; }
    virtual bool IsSeparator() const { return false; }
    virtual void SetStateFlag(bool) { }
    virtual void SetChecked(bool) { }
    virtual void ShowCheckMark(bool) { }

signals:
    void itemEnter(int index);
    void itemClicked(int index);

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    int m_index;
    bool m_enabled;
};

class BaseComboBoxMenu : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isCheckable READ isCheckable WRITE setIsCheckable NOTIFY isCheckableChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int heightRow READ heightRow WRITE setHeightRow NOTIFY heightRowChanged)
    Q_PROPERTY(int itemSelect READ itemSelect WRITE setItemSelect NOTIFY itemSelectChanged)
    Q_PROPERTY(bool isAutoWidth READ isAutoWidth WRITE setIsAutoWidth)
    Q_PROPERTY(int minimumWidth READ minimumWidth WRITE setMinimumWidth)
public:
    explicit BaseComboBoxMenu(QObject* parent = nullptr);
    ~BaseComboBoxMenu() override;

    bool isCheckable() const { return m_isCheckable; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int heightRow() const { return m_heightRow; }
    int itemSelect() const { return m_itemSelect; }
    bool isAutoWidth() const { return m_isAutoWidth; }
    int minimumWidth() const { return m_minimumWidth; }
    int MarginTopBottom() const { return m_marginTopBottom; }

    QMenu* Menu() const { return m_menu; }
    FxListWidget* List() const { return m_list; }

    // Appends a row widget; the list owns it from here on. Null appends nothing.
    void AppendRow(BaseComboBoxMenuItem* row);

signals:
    void selectedChanged();
    void itemSelected(int row);
    void menuHide();
    void focusOut();
    void isCheckableChanged();
    void widthChanged();
    void heightChanged();
    void heightRowChanged();
    void itemSelectChanged();

public slots:
    void Init(const QString& currentItemColor, const QString& currentItemTextColor, int marginTopBottom);
    void Init(const QString& currentItemColor, const QString& currentItemTextColor);
    void Clear();
    // (x, y) in the coordinates of the scene that shows the declaring item.
    void ShowPopup(qreal x, qreal y);
    void HidePopup();
    void setIsCheckable(bool value);
    void setIsAutoWidth(bool value) { m_isAutoWidth = value; }
    void setWidth(int value);
    void setMinimumWidth(int value) { m_minimumWidth = value; }
    void setHeight(int value);
    void setHeightRow(int value);
    void setItemSelect(int value);

private slots:
    void OnItemEnter(int row);
    void OnItemClicked(int row);
    void OnCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void OnItemClicked(QListWidgetItem* item);

private:
    BaseComboBoxMenuItem* RowWidget(QListWidgetItem* item) const;

    QMenu* m_menu;
    FxListWidget* m_list;
    QWidgetAction* m_action;
    bool m_isCheckable = false;
    int m_width = 0;
    int m_height = 0;
    int m_heightRow = 0;
    int m_itemSelect = -1;
    int m_marginTopBottom = 0;
    bool m_isAutoWidth = false;
    int m_autoWidth = 0;
    int m_minimumWidth = 100;
};

class CheckIconTextComboBoxMenuItem : public BaseComboBoxMenuItem {
    Q_OBJECT
public:
    CheckIconTextComboBoxMenuItem(const QString& icon, const QString& text, bool enabled, const QString& iconCurrent);

    void SetStateFlag(bool current) override { m_current = current; }
    void SetChecked(bool checked) override;
    void ShowCheckMark(bool show) override;
    bool IsChecked() const { return m_checked; }
    bool IsCurrent() const { return m_current; }
    QLabel* CheckLabel() const { return m_checkLabel; }
    QLabel* IconLabel() const { return m_iconLabel; }
    QLabel* TextLabel() const { return m_textLabel; }

    static constexpr const char* CHECKED_IMAGE = ":/FxCommon/images/markerComboBox.png";
    static constexpr const char* UNCHECKED_IMAGE = ":/FxCommon/images/emptyCheckedComboBox.png";

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_checked = false;
    bool m_current = false;
    QLabel* m_checkLabel;
    QLabel* m_iconLabel;
    QLabel* m_textLabel;
    QString m_text;
    QHBoxLayout* m_layout;
    QString m_iconPath;
    QString m_iconCurrentPath;
};

class CheckIconTextComboBoxMenu : public BaseComboBoxMenu {
    Q_OBJECT
public:
    explicit CheckIconTextComboBoxMenu(QObject* parent = nullptr);

public slots:
    void AddItem(const QString& icon, const QString& text, bool enabled, const QString& iconCurrent);
    void AddItem(const QString& icon, const QString& text, bool enabled);
    void AddItem(Gui::BaseComboBoxMenuItem* row);
};

} // namespace Gui
