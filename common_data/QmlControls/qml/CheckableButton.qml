import QtQuick

// A sliced-image button that stays pressed; a toggled one cannot be released by a click.
CommonButton {
    id: checkableButton

    property bool isPressed: false
    property bool isToggled: false
    property string hoverPressedLeft: "qrc:/FxCommon/images/LeftToggleButtonPressHover.png"
    property string hoverPressedMiddle: "qrc:/FxCommon/images/MiddleToggleButtonPressHover.png"
    property string hoverPressedRight: "qrc:/FxCommon/images/RightToggleButtonPressHover.png"

    pressedLeft: "qrc:/FxCommon/images/LeftToggleButtonPressed.png"
    pressedMiddle: "qrc:/FxCommon/images/MiddleToggleButtonPressed.png"
    pressedRight: "qrc:/FxCommon/images/RightToggleButtonPressed.png"

    function afterClick(inside) {
        if (isPressed && isToggled) {
            state = "Pressed"
            return
        }
        isPressed = !isPressed
        if (inside) {
            if (isToggled)
                state = isPressed ? "Pressed" : "Hover"
            else
                state = isPressed ? "HoverPressed" : "Hover"
        } else {
            state = isPressed ? "Pressed" : "Normal"
        }
    }
    function hoverState() {
        if (isToggled)
            state = isPressed ? "Pressed" : "Hover"
        else
            state = isPressed ? "HoverPressed" : "Hover"
    }

    onClicked: function(containsMouse) { if (containsMouse) afterClick(true) }
    onDoubleClicked: function(containsMouse) { if (containsMouse) afterClick(true) }
    onExited: state = isPressed ? "Pressed" : "Normal"
    onEnabledChanged: state = isPressed ? "Pressed" : "Normal"
    onEntered: hoverState()
    onActiveFocusChanged: hoverState()
    onIsPressedChanged: state = isPressed ? "Pressed" : "Normal"
    Component.onCompleted: state = isPressed ? "Pressed" : "Normal"

    // The base button's states, and the pressed look under the mouse.
    states: [
        State {
            name: "HoverPressed"
            PropertyChanges { target: checkableButton.leftImage; source: checkableButton.hoverPressedLeft }
            PropertyChanges { target: checkableButton.middleImage; source: checkableButton.hoverPressedMiddle }
            PropertyChanges { target: checkableButton.rightImage; source: checkableButton.hoverPressedRight }
        }
    ]
}
