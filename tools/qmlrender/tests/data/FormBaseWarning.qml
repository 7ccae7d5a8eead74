import QtQuick
import "qrc:/FxCommon"

FormBaseWarning {
    title: "Level change"
    Text {
        parent: itemBodyWarning
        width: parent.width
        wrapMode: Text.WordWrap
        text: "Changing the level hides the advanced tables."
    }
    IconTextButton {
        parent: footerRow
        width: 98
        height: 32
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "Close"
    }
}
