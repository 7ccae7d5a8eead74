import QtQuick
import FxComponent 1.0

// A check box with a label; a click on the label toggles an enabled box.
Row {
    id: baseCheckBox
    spacing: 3

    property bool checked: false
    property alias checkEnabled: box.enabled
    property alias text: label.text
    property alias textPixelSize: label.font.pixelSize
    property alias textFamily: label.font.family

    CheckBox {
        id: box
        objectName: "checkBox"
        width: 15
        height: 15
        text: ""
        checked: baseCheckBox.checked
        onCheckedChanged: baseCheckBox.checked = checked
    }
    Text {
        id: label
        objectName: "label"
        anchors.verticalCenter: box.verticalCenter
        color: box.enabled ? "black" : "gray"
        font.family: fontModel.GetFamily(FontModel.FontCheckBox)
        font.pixelSize: fontModel.GetSize(FontModel.FontCheckBox)
        MouseArea {
            anchors.fill: parent
            onClicked: { if (box.enabled) box.checked = !box.checked }
        }
    }
}
