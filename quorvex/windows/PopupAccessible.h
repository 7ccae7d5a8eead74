// What a screen reader and a keyboard user meet of the message pop-up. The pop-up reads as a
// notification (a screen reader announces one as it appears) named by the message's title, with
// the message's text as its description; its title line and its "Details" are links that a screen
// reader presses and the keyboard reaches with Tab and presses with Return, Enter or Space.
//
// The accessible interfaces come from a factory this module installs with the first pop-up and
// takes out again when it is unloaded.
#pragma once

#include <QAccessible>
#include <QLabel>

namespace MsgGui {

// A label that holds one link.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // The address of the label's first link; empty when it has none.
    QString LinkAddress() const;
    // What a click on the link does: linkActivated with its address (nothing without a link).
    void Activate();

protected:
    // Return, Enter and Space press the link.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// Installs the factory of the pop-up's interfaces once.
void InstallPopupAccessible();
// An interface made for the widget while its base classes were being built (when a reader was
// told of it then) is a plain widget's: dropped when it lacks the role, so that the next question
// is answered by the widget's own class. Called at the end of the widget's constructor.
void RenewAccessible(QWidget* widget, QAccessible::Role role);

} // namespace MsgGui
