import QtQuick
import "qrc:/FxCommon"

Rectangle {
    width: 200
    height: 150
    color: "white"
    ScrollArea {
        anchors.fill: parent
        Rectangle { width: 200; height: 600; color: "#3366cc" }
    }
}
