/*
 * Receives wheel events for a QML item and turns them into bounded vertical and horizontal values.
 * Each nonzero axis of the angle delta becomes a pixel delta, which is stored and subtracted from
 * that axis's value. The value is clamped to its minimum and maximum, then the value-changed and
 * wheel-moved signals fire in that order.
 */
#include "common_data/QmlControls/QtComponents/WheelArea.h"

#include "common_data/GuiControls/QmlRegistration.h"

#include <QWheelEvent>
#include <QtQml/qqml.h>

QWheelArea::QWheelArea(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void QWheelArea::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("WheelArea", "WheelArea", QWheelArea::staticMetaObject))
        return;
    qmlRegisterType<QWheelArea>("WheelArea", 1, 0, "WheelArea");
}

qreal QWheelArea::Bound(qreal value, qreal minimum, qreal maximum)
{
    if (value > maximum)
        return maximum;
    if (value < minimum)
        return minimum;
    return value;
}

void QWheelArea::setVerticalDelta(qreal delta)
{
    m_verticalDelta = delta;
    // Subtracting means a wheel turned up lowers the value: one notch up gives a delta of 8, so 50
    // becomes 42, or the minimum if that is higher.
    setVerticalValue(m_verticalValue - delta);
    emit verticalWheelMoved();
}

void QWheelArea::setHorizontalDelta(qreal delta)
{
    m_horizontalDelta = delta;
    setHorizontalValue(m_horizontalValue - delta);
    emit horizontalWheelMoved();
}

void QWheelArea::setVerticalValue(qreal value)
{
    m_verticalValue = Bound(value, m_verticalMinimum, m_verticalMaximum);
    emit verticalValueChanged();
}

void QWheelArea::setHorizontalValue(qreal value)
{
    m_horizontalValue = Bound(value, m_horizontalMinimum, m_horizontalMaximum);
    emit horizontalValueChanged();
}

void QWheelArea::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // One notch of 120 moves by 8 pixels.
    if (delta.y() != 0)
        setVerticalDelta(delta.y() / 15.0);
    if (delta.x() != 0)
        setHorizontalDelta(delta.x() / 15.0);
    event->accept();
}
