import QtQuick
import "qrc:/FxCommon"

BaseForm {
    title: "Settings"
    Rectangle {
        parent: middleItem
        anchors.fill: parent
        anchors.margins: 17
        color: "#eef2f6"
    }
}
