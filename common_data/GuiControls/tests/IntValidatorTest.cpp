// The integer validator of QML text inputs: verdicts, published state and range bookkeeping.
#include "common_data/GuiControls/IntValidator.h"
#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include <QSignalSpy>

namespace {

class IntValidatorTest : public GuiTest::GuiFixture { };

// MaximumLength 11 here, and 6 after setTop(65535) later, are each one more than NumberLength of
// the top. Leading zeros and empty text are Intermediate, while signs, spaces, letters and
// over-long input are Invalid.
TEST_F(IntValidatorTest, ClassifiesInputsWithBottomZero)
{
    Validator::Int validator;
    validator.setBottom(0);
    EXPECT_EQ(validator.MaximumLength(), 11);
    const struct {
        const char* input;
        QValidator::State expected;
    } cases[] = {
        {"0", QValidator::Acceptable},
        {"42", QValidator::Acceptable},
        {"2147483647", QValidator::Acceptable},
        {"007", QValidator::Intermediate},
        {"", QValidator::Intermediate},
        {"-5", QValidator::Invalid},
        {"12a", QValidator::Invalid},
        {"+5", QValidator::Invalid},
        {" 5", QValidator::Invalid},
        {"123456789012", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        QString input = QString::fromLatin1(c.input);
        int pos = input.size();
        EXPECT_EQ(validator.validate(input, pos), c.expected) << c.input;
    }
}

TEST_F(IntValidatorTest, StatePublishesTheLastAcceptedVerdict)
{
    Validator::Int validator;
    validator.setBottom(0);
    QSignalSpy spy(&validator, &Validator::Int::stateChanged);
    // The published state starts Invalid before any text is validated.
    EXPECT_EQ(validator.state(), Validator::Int::State_Invalid);

    auto validate = [&](const char* text) {
        QString input = QString::fromLatin1(text);
        int pos = 0;
        return validator.validate(input, pos);
    };
    validate("12");
    EXPECT_EQ(validator.state(), Validator::Int::State_Acceptable);
    EXPECT_EQ(spy.count(), 1);
    // A refused keystroke keeps the state of the previous text.
    validate("12a");
    // An Invalid verdict neither updates the state nor emits.
    EXPECT_EQ(validator.state(), Validator::Int::State_Acceptable);
    EXPECT_EQ(spy.count(), 1);
    validate("01");
    EXPECT_EQ(validator.state(), Validator::Int::State_Intermediate);
    EXPECT_EQ(spy.count(), 2);
    // 02 gives Intermediate again, so stateChanged fires only when the value actually changes.
    validate("02");
    EXPECT_EQ(spy.count(), 2);
}

// Setters emit only on a real change, so re-setting the current top is silent. setBottom(0) emits,
// so the default bottom is not 0.
TEST_F(IntValidatorTest, BoundsSignalOnlyRealChanges)
{
    Validator::Int validator;
    QSignalSpy top(&validator, &Validator::Int::topChanged);
    QSignalSpy bottom(&validator, &Validator::Int::bottomChanged);
    validator.setTop(validator.top());
    EXPECT_EQ(top.count(), 0);
    validator.setTop(65535);
    EXPECT_EQ(top.count(), 1);
    validator.setBottom(0);
    EXPECT_EQ(bottom.count(), 1);
    EXPECT_EQ(validator.MaximumLength(), 6);
    QString input = QStringLiteral("70000");
    int pos = 0;
    EXPECT_EQ(validator.validate(input, pos), QValidator::Intermediate); // beyond top, still typable
}

// NumberLength counts digits plus a minus sign: -250 gives 4, and the lowest int gives 11.
TEST_F(IntValidatorTest, NumberLength)
{
    EXPECT_EQ(Validator::Int::NumberLength(-250), 4);
    EXPECT_EQ(Validator::Int::NumberLength(0), 1);
    EXPECT_EQ(Validator::Int::NumberLength(2147483647), 10);
    EXPECT_EQ(Validator::Int::NumberLength(-2147483647 - 1), 11);
}

} // namespace
