// Integer validator for QML text inputs: digits only, length bounded by the range, and the last
// verdict published as the property "state". QML type "QmlIntValidator" (FxComponent 1.0).
#pragma once

#include <QIntValidator>
#include <QRegularExpression>

namespace Validator {

class Int : public QIntValidator {
    Q_OBJECT
    Q_PROPERTY(int bottom READ bottom WRITE setBottom NOTIFY bottomChanged)
    Q_PROPERTY(int top READ top WRITE setTop NOTIFY topChanged)
    Q_PROPERTY(ValidatorStates state READ state WRITE setState NOTIFY stateChanged)
public:
    enum ValidatorStates { State_Invalid = 0, State_Intermediate = 1, State_Acceptable = 2 };
    Q_ENUM(ValidatorStates)

    explicit Int(QObject* parent = nullptr);

    // Decimal digits of the absolute value, plus one for a minus sign.
    static int NumberLength(int value);
    int MaximumLength() const { return m_maximumLength; }

    // Registers "QmlIntValidator" under "FxComponent" 1.0 once per process.
    static void RegisterQmlType();

signals:
    void topChanged();
    void bottomChanged();
    void stateChanged();

public slots:
    int top() const { return m_range.top(); }
    int bottom() const { return m_range.bottom(); }
    ValidatorStates state() const { return m_state; }
    void setTop(int value);
    void setBottom(int value);
    void setState(ValidatorStates state);
    State validate(QString& input, int& pos) const override;

private:
    void UpdateMaximumLength();

    QIntValidator m_range;
    QRegularExpression m_digits;
    int m_maximumLength = 0;
    ValidatorStates m_state = State_Invalid;
};

} // namespace Validator
