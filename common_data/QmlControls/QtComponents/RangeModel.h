// A real-valued range model for QML sliders and scroll bars: maps a value range onto a position
// range. QML: import RangeModel 1.0; RangeModel { minimumValue: 0; maximumValue: 100 }.
// The step size is kept but not applied: no control of the terminal sets one.
#pragma once

#include <QObject>

class QRangeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(qreal minimumValue READ minimum WRITE setMinimum NOTIFY minimumChanged)
    Q_PROPERTY(qreal maximumValue READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(qreal stepSize READ stepSize WRITE setStepSize NOTIFY stepSizeChanged)
    Q_PROPERTY(qreal position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qreal positionAtMinimum READ positionAtMinimum WRITE setPositionAtMinimum NOTIFY positionAtMinimumChanged)
    Q_PROPERTY(qreal positionAtMaximum READ positionAtMaximum WRITE setPositionAtMaximum NOTIFY positionAtMaximumChanged)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted NOTIFY invertedChanged)
public:
    explicit QRangeModel(QObject* parent = nullptr);

    static void RegisterQmlType();

    qreal value() const;
    qreal minimum() const { return m_minimum; }
    qreal maximum() const { return m_maximum; }
    qreal stepSize() const { return m_stepSize; }
    qreal position() const;
    qreal positionAtMinimum() const { return m_posAtMin; }
    qreal positionAtMaximum() const { return m_posAtMax; }
    bool inverted() const { return m_inverted; }

    void setValue(qreal value);
    void setMinimum(qreal minimum);
    void setMaximum(qreal maximum);
    void setStepSize(qreal stepSize);
    void setPosition(qreal position);
    void setPositionAtMinimum(qreal position);
    void setPositionAtMaximum(qreal position);
    void setInverted(bool inverted);

    Q_INVOKABLE qreal positionForValue(qreal value) const;
    Q_INVOKABLE qreal valueForPosition(qreal position) const;

signals:
    void valueChanged(qreal value);
    void minimumChanged(qreal minimum);
    void maximumChanged(qreal maximum);
    void stepSizeChanged(qreal stepSize);
    void positionChanged(qreal position);
    void positionAtMinimumChanged(qreal position);
    void positionAtMaximumChanged(qreal position);
    void invertedChanged(bool inverted);

private:
    qreal Start() const { return m_inverted ? m_posAtMax : m_posAtMin; }
    qreal End() const { return m_inverted ? m_posAtMin : m_posAtMax; }
    // Emits the value and position signals whose read-back changed.
    void Notify(qreal oldValue, qreal oldPosition);

    qreal m_value = 0;
    qreal m_minimum = 0;
    qreal m_maximum = 99;
    qreal m_stepSize = 0;
    qreal m_posAtMin = 0;
    qreal m_posAtMax = 0;
    bool m_inverted = false;
};
