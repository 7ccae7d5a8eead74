import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The tables frame: the header "Quotes" with the toggle pair, above an area that turns over from
// the quote table (front) to the trade table (back). The component windows are widgets over the
// view; they follow the two placeholders and are shown by the view's controller ("tableModel")
// for the side in "backShown", which changes when a turn ends.
Rectangle {
    id: root
    objectName: "tablesRoot"
    color: "white"
    border.width: 1
    border.color: "#c5ccd6"

    property color titleColor: "#546a8b"
    property int margin: 10
    // The side the area turns to, and the side it shows once the turn has ended.
    property bool flipped: false
    property bool backShown: false

    Accessible.role: Accessible.Pane
    Accessible.name: titleText.text

    Rectangle {
        id: header
        objectName: "tablesHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: root.border.width
        height: 36
        color: "white"

        Text {
            id: titleText
            objectName: "tablesTitle"
            text: translate.tr("ma0401")
            anchors.left: parent.left
            anchors.leftMargin: root.margin
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: fontModel.GetSize(FontModel.FontMainTitleTablesLabel)
            font.family: fontModel.GetFamily(FontModel.FontMainTitleTablesLabel)
            color: root.titleColor
        }

        GroupTableButtons {
            id: toggle
            objectName: "tableButtons"
            height: 20
            anchors.right: parent.right
            anchors.rightMargin: root.margin
            anchors.verticalCenter: parent.verticalCenter
            visible: tableModel.isTradeTableExist

            onVisibleChanged: {
                isSimpleTablePressed = !root.flipped
                isTadeTablePressed = root.flipped
            }
            onClickedLeft: {
                isSimpleTablePressed = true
                isTadeTablePressed = false
                if (tableModel.isTradeTableExist && root.flipped)
                    root.flipped = false
            }
            onClickedRight: {
                isSimpleTablePressed = false
                isTadeTablePressed = true
                if (tableModel.isTradeTableExist && !root.flipped)
                    root.flipped = true
            }
        }
    }

    Rectangle {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.border.width
        anchors.rightMargin: root.border.width
        anchors.bottomMargin: root.border.width
        color: "white"

        Flipable {
            id: flipable
            objectName: "tablesFlipable"
            anchors.fill: parent

            front: Item {
                objectName: "tableWidget"
                anchors.fill: parent
            }
            back: Item {
                objectName: "tradeTablePlaceholder"
                anchors.fill: parent
            }

            transform: Rotation {
                id: rotation
                origin.x: flipable.width / 2
                origin.y: flipable.height / 2
                axis.x: 0
                axis.y: 1
                axis.z: 0
                angle: 0
            }

            states: State {
                name: "back"
                when: root.flipped
                PropertyChanges { target: rotation; angle: 180 }
            }

            transitions: Transition {
                SequentialAnimation {
                    NumberAnimation { target: rotation; property: "angle"; duration: 500 }
                    ScriptAction { script: root.backShown = root.flipped }
                }
            }
        }
    }
}
