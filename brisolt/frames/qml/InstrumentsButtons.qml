import QtQuick
import FxComponent 1.0

// The strip of instrument buttons above the charts: one checkable button per instrument, the
// current one pressed, with the arrow of the last price move; scroll buttons while the buttons do
// not fit. A click makes the button's chart current through headPartModel.SetCurrentIndex.
Rectangle {
    id: root
    width: 500
    height: 500
    color: "#e9edf1"

    // A scroll button: the enabled or disabled picture; the mouse signals come either way.
    component ButtonScroll: Image {
        id: buttonScroll
        width: 14
        height: 35
        property string imageEnabled
        property string imageDisabled
        property bool isEnabled: true
        signal clicked()
        signal pressed()
        signal entered()
        signal exited()
        source: isEnabled ? imageEnabled : imageDisabled
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: buttonScroll.clicked()
            onPressed: buttonScroll.pressed()
            onEntered: buttonScroll.entered()
            onExited: buttonScroll.exited()
        }
    }

    Image {
        id: background
        source: "qrc:/backgroundInstrument.png"
        width: parent.width
        height: 35
        fillMode: Image.Stretch
        anchors.verticalCenter: parent.verticalCenter

        Row {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 10

            ListView {
                id: view
                objectName: "instrumentsView"
                width: row.width - (scrollButtons.visible ? scrollButtons.width : 0)
                height: parent.height
                orientation: ListView.Horizontal
                interactive: false
                spacing: 10
                focus: true
                clip: true
                model: modelInstrument
                currentIndex: modelInstrument.currentIndex
                property int itemHeight: 20
                property int scrollStep: 72

                onCurrentIndexChanged: headPartModel.SetCurrentIndex(currentIndex)

                delegate: Item {
                    id: button
                    objectName: "instrumentButton_" + index
                    property string shownName: model.name
                    property bool pressedState: ListView.isCurrentItem
                    property bool hovered: mouse.containsMouse
                    width: label.implicitWidth + 7 + 3 + 2 * 10 + (arrow.visible ? arrow.width : 0)
                    height: view.itemHeight
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                    Accessible.role: Accessible.Button
                    Accessible.name: model.name
                    Accessible.checkable: true
                    Accessible.checked: pressedState
                    Accessible.onPressAction: view.currentIndex = index

                    function piece(side) {
                        var state = pressedState ? "Select" : (hovered ? "Hover" : "Normal")
                        return "qrc:/" + side + state + "ButtonInstrument.png"
                    }

                    Image { id: left; source: button.piece("left"); width: 5; height: parent.height; anchors.left: parent.left }
                    Image { source: button.piece("middle"); anchors.left: left.right; anchors.right: right.left; height: parent.height; fillMode: Image.Stretch }
                    Image { id: right; source: button.piece("right"); width: 5; height: parent.height; anchors.right: parent.right }

                    Row {
                        anchors.centerIn: parent
                        spacing: 3
                        Image {
                            id: arrow
                            objectName: "arrow"
                            source: model.iconPath ? "qrc" + model.iconPath : ""
                            visible: model.iconPath !== ""
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            id: label
                            // On the dark selected button every letter is white: the blue of the
                            // highlighted USD would not read there (contrast at least 4.5:1).
                            text: button.pressedState ? model.name : modelInstrument.HightlightUSD(model.name)
                            textFormat: Text.RichText
                            font.bold: true
                            font.family: fontModel.GetFamily(FontModel.FontMainCheckableButton)
                            font.pixelSize: Math.max(11, Math.min(fontModel.GetSize(FontModel.FontMainCheckableButton), 14))
                            color: button.pressedState ? "#ffffff" : "#1d2a36"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }

                    MouseArea {
                        id: mouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: view.currentIndex = index
                        onDoubleClicked: view.currentIndex = index
                        onPressed: view.currentIndex = index
                    }
                }

                Connections {
                    target: modelInstrument
                    function onCurrentIndexChanged() { view.currentIndex = modelInstrument.currentIndex }
                }
            }

            Row {
                id: scrollButtons
                visible: view.contentWidth > view.width
                anchors.verticalCenter: parent.verticalCenter
                ButtonScroll {
                    imageEnabled: "qrc:/leftButtonEnabled.png"
                    imageDisabled: "qrc:/leftButtonDisabled.png"
                    isEnabled: !view.atXBeginning
                    onClicked: view.contentX = Math.max(0, view.contentX - view.scrollStep)
                }
                ButtonScroll {
                    imageEnabled: "qrc:/rightButtonEnabled.png"
                    imageDisabled: "qrc:/rightButtonDisabled.png"
                    isEnabled: !view.atXEnd
                    onClicked: view.contentX = Math.min(view.contentWidth - view.width, view.contentX + view.scrollStep)
                }
            }
        }
    }
}
