import QtQuick
import FxComponent 1.0

// A radio button: the drawn circle and an optional text; a click checks it.
Item {
    id: radioButton
    width: 15
    height: 15

    property string text
    property bool checked: false

    signal clicked

    opacity: enabled ? 1.0 : 0.5

    Image {
        id: circle
        objectName: "circle"
        width: 15
        height: 15
        anchors.verticalCenter: parent.verticalCenter
        source: radioButton.checked ? "qrc:/FxCommon/images/radioButtonChecked.png" : "qrc:/FxCommon/images/radioButtonNormal.png"
    }
    Text {
        anchors.left: circle.right
        anchors.leftMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        text: radioButton.text
        visible: text.length > 0
        font.family: fontModel.GetFamily(FontModel.FontRadioButton)
        font.pixelSize: fontModel.GetSize(FontModel.FontRadioButton)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: { radioButton.checked = true; radioButton.clicked() }
    }
}
