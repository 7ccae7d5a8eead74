import QtQuick
import FxComponent 1.0

// An image tab header: left and right ends of 5 pixels and a stretched middle.
Item {
    id: buttonTab
    height: 24
    width: Math.max(label.implicitWidth + 2 * marginTextInsideTab, left.width + right.width)

    property string text: ""
    property bool isTabCurrent: false
    property int countTab: 0
    property int marginTextInsideTab: 15

    signal clicked()

    state: isTabCurrent ? "Active" : "Normal"
    onIsTabCurrentChanged: state = isTabCurrent ? "Active" : "Normal"

    Image {
        id: left
        anchors.left: parent.left
        width: 5
        height: parent.height
        source: "images/leftNormalTab.png"
    }
    Image {
        id: middle
        anchors.left: left.right
        anchors.right: right.left
        height: parent.height
        fillMode: Image.Stretch
        source: "images/middleNormalTab.png"
    }
    Image {
        id: right
        anchors.right: parent.right
        width: 5
        height: parent.height
        source: "images/rightNormalTab.png"
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: buttonTab.text
        font.family: fontModel ? fontModel.GetFamily(FontModel.FontTitleTab) : "Segoe UI"
        font.pixelSize: fontModel ? fontModel.GetSize(FontModel.FontTitleTab) : 11
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: {
            if (!buttonTab.isTabCurrent)
                buttonTab.state = "Hover"
        }
        onExited: buttonTab.state = buttonTab.isTabCurrent ? "Active" : "Normal"
        onClicked: {
            buttonTab.isTabCurrent = true
            buttonTab.state = "Active"
            buttonTab.clicked()
        }
    }

    states: [
        State {
            name: "Normal"
            PropertyChanges { target: left; source: "images/leftNormalTab.png" }
            PropertyChanges { target: middle; source: "images/middleNormalTab.png" }
            PropertyChanges { target: right; source: "images/rightNormalTab.png" }
        },
        State {
            name: "Active"
            PropertyChanges { target: left; source: "images/leftActiveTab.png" }
            PropertyChanges { target: middle; source: "images/middleActiveTab.png" }
            PropertyChanges { target: right; source: "images/rightActiveTab.png" }
        },
        State {
            name: "Hover"
            PropertyChanges { target: left; source: "images/leftHoverTab.png" }
            PropertyChanges { target: middle; source: "images/middleHoverTab.png" }
            PropertyChanges { target: right; source: "images/rightHoverTab.png" }
        }
    ]
}
