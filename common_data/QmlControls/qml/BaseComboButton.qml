import QtQuick
import QStyleItem 1.0

// An image button with a drop-down part (splitter and arrow). With isSpliced the main part and
// the drop-down part press separately: a click that began on the drop-down part is reported as
// rightPartClicked.
FocusScope {
    id: comboButton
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
    property bool isExtended: true
    property bool isSpliced: true
    property bool isSplitterVisible: true
    property string textToolTip
    property Component delegate: null
    property alias mouseArea: mouseArea
    property string __pressedState: ""

    signal clicked
    signal rightPartClicked
    signal exited
    signal entered
    signal pressed

    opacity: enabled ? 1.0 : 0.5
    state: "Normal"

    Image {
        id: leftImage
        objectName: "leftImage"
        anchors.left: parent.left
        height: comboButton.height
        source: comboButton.normalLeft
    }
    Image {
        id: middleImage
        objectName: "middleImage"
        anchors.left: leftImage.right
        height: comboButton.height
        width: Math.max(0, comboButton.width - leftImage.width - rightImage.width - 12)
        fillMode: Image.Stretch
        source: comboButton.normalMiddle
        Loader {
            id: delegateLoader
            anchors.centerIn: parent
            sourceComponent: comboButton.delegate
        }
    }
    Image {
        id: dropDownImage
        objectName: "dropDownImage"
        anchors.left: middleImage.right
        width: 12
        height: comboButton.height
        fillMode: Image.Stretch
        source: comboButton.normalMiddle
        Image {
            id: splitter
            visible: comboButton.isExtended && comboButton.isSplitterVisible
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            height: comboButton.height - 2
            source: "qrc:/FxCommon/images/ButtonSplitterNormal.png"
        }
        Image {
            id: arrow
            objectName: "arrow"
            visible: comboButton.isExtended
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: (comboButton.height - arrow.height / 2) / 2 + (comboButton.state == "Pressed" ? 1 : 0)
            opacity: comboButton.enabled ? 1.0 : 0.5
            source: "qrc:/FxCommon/images/ButtonDropDown.png"
        }
    }
    Image {
        id: rightImage
        objectName: "rightImage"
        anchors.left: dropDownImage.right
        height: comboButton.height
        source: comboButton.normalRight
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
        running: mouseArea.containsMouse && comboButton.textToolTip.length > 0
        onTriggered: toolTipFrame.showToolTip(comboButton.textToolTip)
    }

    MouseArea {
        id: mouseArea
        objectName: "comboArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: true
        onPressed: function(mouse) {
            if (comboButton.isExtended && comboButton.isSpliced)
                comboButton.state = mouse.x < dropDownImage.x ? "LeftPressed" : "RightPressed"
            else
                comboButton.state = "Pressed"
            comboButton.__pressedState = comboButton.state
            comboButton.pressed()
        }
        onClicked: {
            const pressedState = comboButton.__pressedState
            comboButton.state = mouseArea.containsMouse ? "Hover" : "Normal"
            if (pressedState == "RightPressed")
                comboButton.rightPartClicked()
            else
                comboButton.clicked()
        }
        onEntered: { comboButton.state = "Hover"; comboButton.entered() }
        onExited: { comboButton.state = "Normal"; comboButton.exited() }
        onPositionChanged: toolTipTimer.restart()
    }

    states: [
        State {
            name: "Normal"
            PropertyChanges { target: leftImage; source: comboButton.normalLeft }
            PropertyChanges { target: middleImage; source: comboButton.normalMiddle }
            PropertyChanges { target: dropDownImage; source: comboButton.normalMiddle }
            PropertyChanges { target: rightImage; source: comboButton.normalRight }
        },
        State {
            name: "Hover"
            PropertyChanges { target: leftImage; source: comboButton.hoverLeft }
            PropertyChanges { target: middleImage; source: comboButton.hoverMiddle }
            PropertyChanges { target: dropDownImage; source: comboButton.hoverMiddle }
            PropertyChanges { target: rightImage; source: comboButton.hoverRight }
        },
        State {
            name: "LeftPressed"
            PropertyChanges { target: leftImage; source: comboButton.pressedLeft }
            PropertyChanges { target: middleImage; source: comboButton.pressedMiddle }
            PropertyChanges { target: dropDownImage; source: comboButton.normalMiddle }
            PropertyChanges { target: rightImage; source: comboButton.normalRight }
        },
        State {
            name: "RightPressed"
            PropertyChanges { target: leftImage; source: comboButton.normalLeft }
            PropertyChanges { target: middleImage; source: comboButton.normalMiddle }
            PropertyChanges { target: dropDownImage; source: comboButton.pressedMiddle }
            PropertyChanges { target: rightImage; source: comboButton.pressedRight }
        },
        State {
            name: "Pressed"
            PropertyChanges { target: leftImage; source: comboButton.pressedLeft }
            PropertyChanges { target: middleImage; source: comboButton.pressedMiddle }
            PropertyChanges { target: dropDownImage; source: comboButton.pressedMiddle }
            PropertyChanges { target: rightImage; source: comboButton.pressedRight }
        },
        State {
            name: "Inactive"
            PropertyChanges { target: leftImage; source: comboButton.normalLeft }
            PropertyChanges { target: middleImage; source: comboButton.normalMiddle }
            PropertyChanges { target: dropDownImage; source: comboButton.normalMiddle }
            PropertyChanges { target: rightImage; source: comboButton.normalRight }
        }
    ]
}
