// The widget combo boxes (common_data/GuiControls/ComboBox) as Qt Quick items: the item paints
// its combo box, hands it the clicks and maps its menu under the item on the screen. The choice
// comes back as the change signal of indexSelected, with the chosen id. When the list closes, the
// keys come back to the box (and to the widget that shows its scene), as to any combo box.
//
//   QmlComboBox      "QmlComboBox" in "FxComponent" 1.0, a ComboBox
//   QmlIconComboBox  "QmlIconComboBox", an IconComboBox
#pragma once

#include <QQuickPaintedItem>
#include <QVariant>

#include <memory>

namespace Gui {

class BaseComboBox;

class QmlBaseComboBox : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QVariant model READ model WRITE setModel)
    // The text on its face, the current entry's (a screen reader reads it as the box's value).
    Q_PROPERTY(QString title READ title WRITE setFixedTitle NOTIFY titleChanged)
    Q_PROPERTY(int indexSelected READ indexSelected WRITE setIndexSelected NOTIFY isIndexSelectedChanged)
    // The drop-down list while it is open (else null), for assistive tools to find.
    Q_PROPERTY(QObject* openList READ openList)
public:
    QmlBaseComboBox(BaseComboBox* comboBox, QQuickItem* parent);
    ~QmlBaseComboBox() override;

    QVariant model() const;
    QString title() const;
    int indexSelected() const;
    QObject* openList() const;
    BaseComboBox* ComboBoxWidget() const { return m_comboBox.get(); }

    void paint(QPainter* painter) override;

signals:
    void isIndexSelectedChanged(int id);
    void menuActivated();
    void titleChanged();

public slots:
    void setWidth(int width);
    void setHeight(int height);
    void setModel(const QVariant& model);
    void setFixedTitle(const QString& title);
    void SetCheckedItem(int id, bool checked);
    void setIndexSelected(int id);
    void OnMenuActivated();

protected slots:
    void OnActivatedItemContextMenu(int id);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    // Space, Return, Enter or Down open the list from the keyboard; its arrows and Return choose.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The list closed: the box takes the keys back where its scene still has it as the focus.
    void TakeKeysBack();

    std::unique_ptr<BaseComboBox> m_comboBox;
    QObject* m_model = nullptr;
    bool m_pendingIndexSignal = false;
};

class QmlComboBox : public QmlBaseComboBox {
    Q_OBJECT
public:
    explicit QmlComboBox(QQuickItem* parent = nullptr);
};

class QmlIconComboBox : public QmlBaseComboBox {
    Q_OBJECT
public:
    explicit QmlIconComboBox(QQuickItem* parent = nullptr);
};

} // namespace Gui
