import QtQuick
import "qrc:/FxCommon"

Rectangle {
    width: 200
    height: 150
    color: "white"
    property alias area: area
    property alias content: content
    ScrollArea {
        id: area
        objectName: "area"
        anchors.fill: parent
        Rectangle {
            id: content
            width: 150
            height: 150
            color: "#3366cc"
        }
    }
}
