import QtQuick

// One cell of the module table: its text 8 pixels from the left, wrapped onto more lines where
// one line would not fit the column, vertically centred in its row. A screen reader reads the
// cell by its text.
Item {
    id: cell
    property int cellWidth: 100
    property alias text: label.text
    property alias textColor: label.color
    property alias fontFamily: label.font.family
    property alias fontSize: label.font.pixelSize
    width: cellWidth
    height: label.height
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    Accessible.name: label.text
    Text {
        id: label
        objectName: "cellText"
        x: 8
        width: cell.width - 16
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
