import QtQuick

// Mouse handling of a push button: pressed while the button is held inside, a release inside
// clicks (and toggles a checkable button), a release after leaving clicks nothing.
Item {
    id: behavior

    signal clicked
    signal doubleClicked
    signal mouseMoved

    property bool pressed: false
    property alias containsMouse: mouseArea.containsMouse
    property bool checkable: false
    property bool checked: false
    property bool triState: false

    onCheckableChanged: { if (!checkable) checked = false }

    MouseArea {
        id: mouseArea
        objectName: "behaviorArea"
        anchors.fill: parent
        hoverEnabled: true
        onPressed: behavior.pressed = true
        onExited: behavior.pressed = false
        onCanceled: behavior.pressed = false
        onReleased: {
            if (behavior.pressed && behavior.enabled) {
                behavior.pressed = false
                if (behavior.checkable)
                    behavior.checked = !behavior.checked
                behavior.clicked()
            }
        }
        onDoubleClicked: behavior.doubleClicked()
        onPositionChanged: behavior.mouseMoved()
    }
}
