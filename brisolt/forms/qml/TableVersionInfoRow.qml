import QtQuick

// One cell of the module table: its text 8 pixels from the left, vertically centred.
Rectangle {
    id: cell
    property int cellWidth: 100
    property alias text: label.text
    property alias textColor: label.color
    property alias fontFamily: label.font.family
    property alias fontSize: label.font.pixelSize
    width: cellWidth
    color: "transparent"
    Text {
        id: label
        objectName: "cellText"
        x: 8
        width: cell.width - 8
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
    }
}
