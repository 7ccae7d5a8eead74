import QtQuick
import QStyleItem 1.0

// A button of three image slices (left, stretched middle, right) with the states Normal,
// Hover, Pressed and Inactive; the delegate is loaded centred on the middle slice. Where a form
// puts it into its keyboard order (activeFocusOnTab), Return, Enter or Space press it and a frame
// inside its edges shows the focus.
FocusScope {
    id: commonButton
    width: 100
    height: 32

    property string normalLeft: "qrc:/FxCommon/images/LeftButtonNormalPart.png"
    property string hoverLeft: "qrc:/FxCommon/images/LeftButtonHoverPart.png"
    property string pressedLeft: "qrc:/FxCommon/images/LeftButtonPressedPart.png"
    property string normalMiddle: "qrc:/FxCommon/images/MiddleButtonNormalPart.png"
    property string hoverMiddle: "qrc:/FxCommon/images/MiddleButtonHoverPart.png"
    property string pressedMiddle: "qrc:/FxCommon/images/MiddleButtonPressedPart.png"
    property string normalRight: "qrc:/FxCommon/images/RightButtonNormalPart.png"
    property string hoverRight: "qrc:/FxCommon/images/RightButtonHoverPart.png"
    property string pressedRight: "qrc:/FxCommon/images/RightButtonPressedPart.png"
    property string textToolTip
    property Component delegate: null
    property alias leftImage: leftImage
    property alias middleImage: middleImage
    property alias rightImage: rightImage
    property alias mouseArea: mouseArea

    signal clicked(bool containsMouse)
    signal exited
    signal entered
    signal pressed
    signal doubleClicked(bool containsMouse)

    opacity: enabled ? 1.0 : 0.5
    state: "Normal"

    Row {
        anchors.fill: parent
        Image {
            id: leftImage
            objectName: "leftImage"
            height: commonButton.height
            source: commonButton.normalLeft
        }
        Image {
            id: middleImage
            objectName: "middleImage"
            height: commonButton.height
            width: Math.max(0, commonButton.width - leftImage.width - rightImage.width)
            source: commonButton.normalMiddle
            fillMode: Image.Stretch
            Loader {
                id: delegateLoader
                anchors.centerIn: parent
                sourceComponent: commonButton.delegate
            }
        }
        Image {
            id: rightImage
            objectName: "rightImage"
            height: commonButton.height
            source: commonButton.normalRight
        }
    }

    FocusFrame {
        control: commonButton
        outset: -3
    }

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
        running: mouseArea.containsMouse && commonButton.textToolTip.length > 0
        onTriggered: toolTipFrame.showToolTip(commonButton.textToolTip)
    }

    MouseArea {
        id: mouseArea
        objectName: "buttonArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onEntered: { commonButton.state = "Hover"; commonButton.entered() }
        onExited: { commonButton.state = "Normal"; commonButton.exited() }
        onPressed: { commonButton.state = "Pressed"; commonButton.pressed() }
        onPositionChanged: toolTipTimer.restart()
        onClicked: {
            commonButton.forceActiveFocus()
            commonButton.state = "Normal"
            commonButton.clicked(mouseArea.containsMouse)
        }
        onDoubleClicked: {
            commonButton.forceActiveFocus()
            commonButton.state = "Normal"
            commonButton.doubleClicked(mouseArea.containsMouse)
        }
    }

    onEnabledChanged: state = enabled && activeFocus ? "Hover" : "Normal"
    // The focus signal of the item (focusChanged) tells users of a focus change.
    onActiveFocusChanged: state = activeFocus ? "Hover" : "Normal"

    Keys.onReturnPressed: commonButton.clicked(true)
    Keys.onEnterPressed: commonButton.clicked(true)
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) commonButton.clicked(true) }

    states: [
        State {
            name: "Normal"
            PropertyChanges { target: leftImage; source: commonButton.normalLeft }
            PropertyChanges { target: middleImage; source: commonButton.normalMiddle }
            PropertyChanges { target: rightImage; source: commonButton.normalRight }
        },
        State {
            name: "Hover"
            PropertyChanges { target: leftImage; source: commonButton.hoverLeft }
            PropertyChanges { target: middleImage; source: commonButton.hoverMiddle }
            PropertyChanges { target: rightImage; source: commonButton.hoverRight }
        },
        State {
            name: "Pressed"
            PropertyChanges { target: leftImage; source: commonButton.pressedLeft }
            PropertyChanges { target: middleImage; source: commonButton.pressedMiddle }
            PropertyChanges { target: rightImage; source: commonButton.pressedRight }
        },
        State {
            name: "Inactive"
            PropertyChanges { target: leftImage; source: commonButton.normalLeft }
            PropertyChanges { target: middleImage; source: commonButton.normalMiddle }
            PropertyChanges { target: rightImage; source: commonButton.normalRight }
        }
    ]
}
