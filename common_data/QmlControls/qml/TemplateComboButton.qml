import QtQuick
import QStyleItem 1.0

// The combo button's layout without a face and without the split: the parts are exposed for
// the user to fill; a click reports both clicked and rightPartClicked.
FocusScope {
    id: templateButton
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
    property bool hoverTracking: true
    property alias mouseArea: mouseArea
    property alias leftImage: leftImage
    property alias middleImage: middleImage
    property alias middleRightImage: middleRightImage
    property alias rightImage: rightImage

    signal clicked
    signal rightPartClicked
    signal exited
    signal entered
    signal pressed

    opacity: enabled ? 1.0 : 0.5
    state: "Normal"
    onActiveFocusChanged: state = activeFocus ? "Hover" : "Normal"

    Image { id: leftImage; anchors.left: parent.left; height: parent.height; source: templateButton.normalLeft }
    Image {
        id: middleImage
        anchors.left: leftImage.right
        height: parent.height
        width: Math.max(0, templateButton.width - leftImage.width - rightImage.width - 12)
        fillMode: Image.Stretch
        source: templateButton.normalMiddle
    }
    Image {
        id: middleRightImage
        anchors.left: middleImage.right
        width: 12
        height: parent.height
        fillMode: Image.Stretch
        source: templateButton.normalMiddle
        Image { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; height: parent.height - 2; source: "qrc:/FxCommon/images/ButtonSplitterNormal.png" }
        Image { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; source: "qrc:/FxCommon/images/ButtonDropDown.png" }
    }
    Image { id: rightImage; anchors.left: middleRightImage.right; height: parent.height; source: templateButton.normalRight }

    QStyleItem { id: toolTipFrame; anchors.fill: parent; elementType: "noborderframe"; raised: true; visible: false }
    Timer {
        interval: 1000
        running: mouseArea.containsMouse && templateButton.hoverTracking && templateButton.textToolTip.length > 0
        onTriggered: toolTipFrame.showToolTip(templateButton.textToolTip)
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onPressed: { templateButton.state = "Normal"; templateButton.hoverTracking = false; templateButton.pressed() }
        onClicked: { templateButton.hoverTracking = true; templateButton.clicked(); templateButton.rightPartClicked() }
        onEntered: { if (containsMouse) templateButton.state = "Hover"; templateButton.entered() }
        onExited: { templateButton.state = "Normal"; templateButton.exited() }
    }
    states: [
        State {
            name: "Normal"
            PropertyChanges { target: leftImage; source: templateButton.normalLeft }
            PropertyChanges { target: middleImage; source: templateButton.normalMiddle }
            PropertyChanges { target: middleRightImage; source: templateButton.normalMiddle }
            PropertyChanges { target: rightImage; source: templateButton.normalRight }
        },
        State {
            name: "Hover"
            PropertyChanges { target: leftImage; source: templateButton.hoverLeft }
            PropertyChanges { target: middleImage; source: templateButton.hoverMiddle }
            PropertyChanges { target: middleRightImage; source: templateButton.hoverMiddle }
            PropertyChanges { target: rightImage; source: templateButton.hoverRight }
        },
        State {
            name: "Pressed"
            PropertyChanges { target: leftImage; source: templateButton.pressedLeft }
            PropertyChanges { target: middleImage; source: templateButton.pressedMiddle }
            PropertyChanges { target: middleRightImage; source: templateButton.pressedMiddle }
            PropertyChanges { target: rightImage; source: templateButton.pressedRight }
        }
    ]
}
