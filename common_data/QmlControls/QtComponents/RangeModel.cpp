/*
 * Keeps a value between minimum and maximum and maps it linearly to a position between Start() and
 * End(), with the position clamped to positionAtMinimum and positionAtMaximum. The stored value is
 * never clipped: value() and position() clamp on every read, so moving a bound can change both
 * without setValue. Each setter records the effective value and position, changes its field, and
 * then lets Notify emit valueChanged or positionChanged only for what actually moved.
 */
#include "common_data/QmlControls/QtComponents/RangeModel.h"

#include "common_data/GuiControls/QmlRegistration.h"

#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>

namespace {

// Relative comparison: 1 and 1 + 1e-13 count as equal, while any nonzero difference from 0 counts
// as different, because the tolerance scales with the smaller magnitude.
bool Differs(qreal a, qreal b)
{
    return std::abs(a - b) > 1e-12 * std::min(std::abs(a), std::abs(b));
}

qreal Clamp(qreal v, qreal a, qreal b)
{
    // Bounds may come in either order; with a = 10 and b = 0, a value of 15 gives 10.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

} // namespace

QRangeModel::QRangeModel(QObject* parent)
    : QObject(parent)
{
}

void QRangeModel::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("RangeModel", "RangeModel", QRangeModel::staticMetaObject))
        return;
    qmlRegisterType<QRangeModel>("RangeModel", 1, 0, "RangeModel");
}

qreal QRangeModel::value() const
{
    return Clamp(m_value, m_minimum, m_maximum);
}

qreal QRangeModel::positionForValue(qreal value) const
{
    const qreal valueRange = m_maximum - m_minimum;
    // An empty value range puts every value at Start() instead of dividing by zero.
    if (valueRange == 0)
        return Start();
    // With minimum 0, maximum 100, Start() 0 and End() 200, value 25 maps to 0 + 25 * 200 / 100 =
    // 50.
    return Start() + (value - m_minimum) * (End() - Start()) / valueRange;
}

qreal QRangeModel::valueForPosition(qreal position) const
{
    const qreal positionRange = End() - Start();
    // With no position span, every position gives the minimum.
    if (positionRange == 0)
        return m_minimum;
    return m_minimum + (position - Start()) * (m_maximum - m_minimum) / positionRange;
}

qreal QRangeModel::position() const
{
    return Clamp(positionForValue(value()), m_posAtMin, m_posAtMax);
}

void QRangeModel::Notify(qreal oldValue, qreal oldPosition)
{
    const qreal newValue = value();
    const qreal newPosition = position();
    if (Differs(oldValue, newValue))
        emit valueChanged(newValue);
    if (Differs(oldPosition, newPosition))
        emit positionChanged(newPosition);
}

void QRangeModel::setValue(qreal value)
{
    const qreal oldValue = this->value();
    const qreal oldPosition = position();
    m_value = value;
    Notify(oldValue, oldPosition);
}

void QRangeModel::setPosition(qreal position)
{
    // The position is clamped before conversion, so a position past either bound gives the same
    // value as that bound.
    setValue(valueForPosition(Clamp(position, m_posAtMin, m_posAtMax)));
}

void QRangeModel::setMinimum(qreal minimum)
{
    if (!Differs(minimum, m_minimum))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    m_minimum = minimum;
    emit minimumChanged(minimum);
    Notify(oldValue, oldPosition);
}

void QRangeModel::setMaximum(qreal maximum)
{
    if (!Differs(maximum, m_maximum))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    m_maximum = maximum;
    emit maximumChanged(maximum);
    Notify(oldValue, oldPosition);
}

void QRangeModel::setStepSize(qreal stepSize)
{
    // A negative step becomes 0.
    stepSize = std::max<qreal>(0, stepSize);
    if (!Differs(stepSize, m_stepSize))
        return;
    m_stepSize = stepSize;
    emit stepSizeChanged(stepSize);
}

void QRangeModel::setPositionAtMinimum(qreal position)
{
    if (!Differs(position, m_posAtMin))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = this->position();
    m_posAtMin = position;
    emit positionAtMinimumChanged(position);
    Notify(oldValue, oldPosition);
}

void QRangeModel::setPositionAtMaximum(qreal position)
{
    if (!Differs(position, m_posAtMax))
        return;
    const qreal oldValue = value();
    const qreal oldPosition = this->position();
    m_posAtMax = position;
    emit positionAtMaximumChanged(position);
    Notify(oldValue, oldPosition);
}

// value() does not read m_inverted, so only the position can move here, and Notify emits
// positionChanged only if it did.
void QRangeModel::setInverted(bool inverted)
{
    if (inverted == m_inverted)
        return;
    const qreal oldValue = value();
    const qreal oldPosition = position();
    m_inverted = inverted;
    emit invertedChanged(inverted);
    Notify(oldValue, oldPosition);
}
