#include "common_data/QmlControls/ComboBox/QmlComboBox.h"

#include "common_data/GuiControls/ComboBox/ComboBox.h"
#include "common_data/GuiControls/PositionMapper.h"
#include "common_data/QmlControls/QuickAccessibleState.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

namespace Gui {

QmlBaseComboBox::QmlBaseComboBox(BaseComboBox* comboBox, QQuickItem* parent)
    : QQuickPaintedItem(parent), m_comboBox(comboBox)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    // A keyboard user reaches the box with Tab like any other control.
    setActiveFocusOnTab(true);
    m_comboBox->setAttribute(Qt::WA_NoSystemBackground);
    m_comboBox->SetPositionMapper(Common::CreatePositionMapper(this));
    // Its open list is read under the box (QuickAccessibleState.h).
    if (QMenu* menu = m_comboBox->Menu())
        menu->setProperty(ACCESSIBLE_LISTED_BY, QVariant::fromValue<QObject*>(this));
    setImplicitSize(m_comboBox->width(), m_comboBox->height());
    // Connected once: a model set again does not double the signals.
    connect(m_comboBox.get(), &BaseComboBox::Activated, this, &QmlBaseComboBox::OnActivatedItemContextMenu);
    connect(m_comboBox.get(), &BaseComboBox::menuActivated, this, &QmlBaseComboBox::OnMenuActivated);
    // A change of the title or the checks repaints the face.
    connect(m_comboBox.get(), &BaseComboBox::EditingFinished, this, [this] { update(); });
    // Once the list has closed and the application has settled its focus.
    if (QMenu* menu = m_comboBox->Menu())
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &QmlBaseComboBox::TakeKeysBack); });
}

QmlBaseComboBox::~QmlBaseComboBox()
{
    // The list goes with the box; until then it names no box that is going.
    if (QMenu* menu = m_comboBox ? m_comboBox->Menu() : nullptr)
        menu->setProperty(ACCESSIBLE_LISTED_BY, QVariant());
}

QVariant QmlBaseComboBox::model() const
{
    return QVariant::fromValue<QObject*>(m_comboBox->Model());
}

QString QmlBaseComboBox::title() const
{
    return m_comboBox->Title();
}

int QmlBaseComboBox::indexSelected() const
{
    return m_comboBox->CurrentId();
}

QObject* QmlBaseComboBox::openList() const
{
    QMenu* menu = m_comboBox->Menu();
    return menu && menu->isVisible() ? menu : nullptr;
}

void QmlBaseComboBox::setWidth(int width)
{
    QQuickItem::setWidth(width);
}

void QmlBaseComboBox::setHeight(int height)
{
    QQuickItem::setHeight(height);
}

void QmlBaseComboBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    const int w = qRound(newGeometry.width());
    const int h = qRound(newGeometry.height());
    if (w > 0 && w != m_comboBox->width())
        m_comboBox->SetWidth(w);
    if (h > 0 && h != m_comboBox->height())
        m_comboBox->SetHeight(h);
    update();
}

void QmlBaseComboBox::setModel(const QVariant& value)
{
    QObject* object = value.value<QObject*>();
    // Checked by class name: the model may come from another module's copy of the class.
    if (object && !object->inherits("Model::FXComboBoxModel"))
        object = nullptr;
    m_model = object;
    m_comboBox->SetModel(qobject_cast<QAbstractItemModel*>(object));
    // QML may bind the model after writing indexSelected: the title and the check follow the
    // entries now there (emits nothing).
    m_comboBox->SetCurrentIndex(m_comboBox->CurrentId());
    update();
    emit titleChanged();
}

void QmlBaseComboBox::setFixedTitle(const QString& title)
{
    m_comboBox->SetTitle(title);
    update();
    emit titleChanged();
}

void QmlBaseComboBox::SetCheckedItem(int id, bool checked)
{
    m_comboBox->SetChecked(id, checked);
}

void QmlBaseComboBox::setIndexSelected(int id)
{
    m_comboBox->SetCurrentIndex(id);
    update();
    emit titleChanged();
    // While QML builds the item its handlers are not connected yet: the change is told once the
    // item is complete, so a handler also runs for the value written in the QML.
    if (!isComponentComplete()) {
        m_pendingIndexSignal = true;
        return;
    }
    emit isIndexSelectedChanged(id);
}

void QmlBaseComboBox::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    if (m_pendingIndexSignal) {
        m_pendingIndexSignal = false;
        emit isIndexSelectedChanged(m_comboBox->CurrentId());
    }
}

void QmlBaseComboBox::OnMenuActivated()
{
    emit menuActivated();
}

void QmlBaseComboBox::OnActivatedItemContextMenu(int id)
{
    update();
    emit titleChanged();
    emit isIndexSelectedChanged(id);
}

void QmlBaseComboBox::paint(QPainter* painter)
{
    if (QLayout* layout = m_comboBox->layout())
        layout->activate();
    m_comboBox->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    // Where the keyboard is: a dotted frame inside the face.
    if (hasActiveFocus()) {
        painter->save();
        painter->setPen(QPen(QColor(0x20, 0x20, 0x20), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(boundingRect()).adjusted(2.5, 2.5, -2.5, -2.5));
        painter->restore();
    }
}

void QmlBaseComboBox::TakeKeysBack()
{
    QQuickWindow* scene = window();
    // Another control took the focus meanwhile, or the box went: nothing to take back.
    if (!scene || !hasFocus() || hasActiveFocus() || !isVisible() || !isEnabled() || QApplication::activePopupWidget())
        return;
    QQuickWidget* view = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* quick = qobject_cast<QQuickWidget*>(widget);
        if (quick && quick->quickWindow() == scene && quick->isVisible()) {
            view = quick;
            break;
        }
    }
    if (view) {
        // Only within the window the list belongs to: another window the user went to keeps the keys.
        QWidget* active = QApplication::activeWindow();
        if (active && active != view->window())
            return;
        // A list without a parent window, closed on X11, leaves no window with the keyboard.
        if (!active || !QGuiApplication::focusWindow())
            view->window()->activateWindow();
        view->setFocus(Qt::PopupFocusReason);
    } else if (!QGuiApplication::focusWindow() || QGuiApplication::focusWindow() == scene) {
        scene->requestActivate();
    } else {
        return;
    }
    forceActiveFocus(Qt::PopupFocusReason);
}

void QmlBaseComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (isEnabled() && !event->isAutoRepeat()) {
            m_comboBox->click();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QQuickPaintedItem::keyPressEvent(event);
}

void QmlBaseComboBox::focusInEvent(QFocusEvent* event)
{
    QQuickPaintedItem::focusInEvent(event);
    update();
}

void QmlBaseComboBox::focusOutEvent(QFocusEvent* event)
{
    QQuickPaintedItem::focusOutEvent(event);
    update();
}

void QmlBaseComboBox::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    m_comboBox->setDown(true);
    update();
    event->accept();
}

void QmlBaseComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_comboBox->isDown();
    m_comboBox->setDown(false);
    update();
    if (wasDown && contains(event->position()))
        m_comboBox->click();
}

void QmlBaseComboBox::mouseUngrabEvent()
{
    m_comboBox->setDown(false);
    update();
}

void QmlBaseComboBox::hoverEnterEvent(QHoverEvent* event)
{
    m_comboBox->setAttribute(Qt::WA_UnderMouse, true);
    update();
    QQuickPaintedItem::hoverEnterEvent(event);
}

void QmlBaseComboBox::hoverLeaveEvent(QHoverEvent* event)
{
    m_comboBox->setAttribute(Qt::WA_UnderMouse, false);
    update();
    QQuickPaintedItem::hoverLeaveEvent(event);
}

QmlComboBox::QmlComboBox(QQuickItem* parent) : QmlBaseComboBox(new ComboBox(nullptr), parent) { }

QmlIconComboBox::QmlIconComboBox(QQuickItem* parent) : QmlBaseComboBox(new IconComboBox(nullptr), parent) { }

} // namespace Gui
