/*
 * Validates integer text for QML in two layers. The inner QIntValidator m_range checks the value
 * against the range, then digits-only, length and leading-zero rules tighten its verdict. Setting
 * top or bottom recomputes the length cap, and each verdict other than Invalid is stored in state
 * so that QML can bind to it.
 */
#include "common_data/GuiControls/IntValidator.h"

#include "common_data/GuiControls/QmlRegistration.h"

#include <QtQml/qqml.h>

#include <algorithm>
#include <cstdlib>

namespace Validator {

Int::Int(QObject* parent)
    : QIntValidator(parent)
    , m_digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")))
{
    UpdateMaximumLength();
}

int Int::NumberLength(int value)
{
    // Through 64 bits so that the smallest int has an absolute value.
    long long magnitude = std::llabs(static_cast<long long>(value));
    // For example, -305 gives magnitude 305, which is three digits, plus one for the sign: 4.
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits + (value < 0 ? 1 : 0);
}

void Int::RegisterQmlType()
{
    if (Gui::IsQmlTypeRegistered("FxComponent", "QmlIntValidator", Int::staticMetaObject))
        return;
    qmlRegisterType<Int>("FxComponent", 1, 0, "QmlIntValidator");
}

void Int::UpdateMaximumLength()
{
    // The cap is the length of the longer bound plus one; for a range of 0 to 999 it is 3 + 1 = 4.
    m_maximumLength = std::max(NumberLength(m_range.bottom()), NumberLength(m_range.top())) + 1;
}

void Int::setTop(int value)
{
    if (value == m_range.top())
        return;
    m_range.setTop(value);
    UpdateMaximumLength();
    emit topChanged();
}

void Int::setBottom(int value)
{
    if (value == m_range.bottom())
        return;
    m_range.setBottom(value);
    UpdateMaximumLength();
    emit bottomChanged();
}

void Int::setState(ValidatorStates state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

QValidator::State Int::validate(QString& input, int& pos) const
{
    // The range check runs first, and the rules below can only move its verdict toward
    // Intermediate or Invalid.
    State result = m_range.validate(input, pos);
    // Empty input is Intermediate. A text with a non-digit or longer than the cap is Invalid. A
    // lone "0" passes, but "05" becomes Intermediate because it starts with zero.
    if (result != Invalid) {
        if (input.isEmpty())
            result = Intermediate;
        else if (!m_digits.match(input).hasMatch() || input.size() > m_maximumLength)
            result = Invalid;
        else if (input.size() >= 2 && input.at(0) == QLatin1Char('0'))
            result = Intermediate;
    }
    // The verdict of an accepted text is published; a refused keystroke keeps the old state.
    if (result != Invalid)
        const_cast<Int*>(this)->setState(static_cast<ValidatorStates>(result));
    return result;
}

} // namespace Validator
