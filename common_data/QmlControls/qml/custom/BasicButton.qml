import QtQuick
import "behaviors"

// A button without a look: the behaviour, a background loaded from a component and the
// tool-tip timer. The button is as large as its background.
Item {
    id: button

    signal clicked
    signal doubleClicked
    signal toolTipTriggered

    property alias pressed: behavior.pressed
    property alias containsMouse: behavior.containsMouse
    property alias checkable: behavior.checkable
    property alias checked: behavior.checked
    property Component background: null
    property Item backgroundItem: backgroundLoader.item
    property color textColor: syspal.text
    property bool activeFocusOnPress: true
    property string tooltip

    // The position of the button in a group; a single button is "only".
    property string __position: "only"

    implicitWidth: backgroundLoader.item ? backgroundLoader.item.width : 0
    implicitHeight: backgroundLoader.item ? backgroundLoader.item.height : 0

    SystemPalette { id: syspal }

    Loader {
        id: backgroundLoader
        anchors.fill: parent
        sourceComponent: background
        property alias styledItem: button
        property alias position: button.__position
    }

    ButtonBehavior {
        id: behavior
        anchors.fill: parent
        onClicked: button.clicked()
        onDoubleClicked: button.doubleClicked()
        onPressedChanged: { if (button.activeFocusOnPress) button.focus = true }
        onMouseMoved: toolTipTimer.restart()
        onContainsMouseChanged: { if (!containsMouse) toolTipTimer.stop() }
    }

    Timer {
        id: toolTipTimer
        interval: 1000
        running: behavior.containsMouse && button.tooltip.length > 0
        onTriggered: button.toolTipTriggered()
    }
}
