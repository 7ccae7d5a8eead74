import QtQuick
import QStyleItem 1.0

// A button of one image per state. Where a form puts it into its keyboard order
// (activeFocusOnTab), Return, Enter or Space press it and a frame shows the focus.
Image {
    id: imageButton

    property string normal: ""
    property string hover: ""
    property string pressed: ""
    property string textToolTip

    signal clicked
    signal exited
    signal entered
    signal pressedButton

    source: normal
    opacity: enabled ? 1.0 : 0.5
    state: "Normal"

    FocusFrame { control: imageButton }
    Keys.onReturnPressed: imageButton.clicked()
    Keys.onEnterPressed: imageButton.clicked()
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) imageButton.clicked() }

    QStyleItem {
        id: toolTipFrame
        anchors.fill: parent
        elementType: "noborderframe"
        raised: true
        visible: false
    }
    Timer {
        id: toolTipTimer
        interval: 1000
        running: mouseArea.containsMouse && imageButton.textToolTip.length > 0
        onTriggered: toolTipFrame.showToolTip(imageButton.textToolTip)
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onEntered: { imageButton.state = "Hover"; imageButton.entered() }
        onExited: { imageButton.state = "Normal"; imageButton.exited() }
        onPressed: { imageButton.state = "Pressed"; imageButton.pressedButton() }
        onPositionChanged: toolTipTimer.restart()
        onClicked: {
            imageButton.state = mouseArea.containsMouse ? "Hover" : "Normal"
            imageButton.clicked()
        }
    }
    states: [
        State { name: "Normal"; PropertyChanges { target: imageButton; source: imageButton.normal } },
        State { name: "Hover"; PropertyChanges { target: imageButton; source: imageButton.hover } },
        State { name: "Pressed"; PropertyChanges { target: imageButton; source: imageButton.pressed } },
        State { name: "Inactive"; PropertyChanges { target: imageButton; source: imageButton.normal } }
    ]
}
