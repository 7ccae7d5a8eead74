import QtQuick
import FxComponent 1.0

// A radio button: the drawn circle and an optional text; a click checks it. Where a form puts it
// into its keyboard order (activeFocusOnTab), Space checks it and a frame shows the focus.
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
        id: label
        anchors.left: circle.right
        anchors.leftMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        text: radioButton.text
        visible: text.length > 0
        font.family: fontModel.GetFamily(FontModel.FontRadioButton)
        font.pixelSize: fontModel.GetSize(FontModel.FontRadioButton)
    }
    Item {
        objectName: "focusArea"
        y: Math.min(circle.y, label.visible ? label.y : circle.y)
        width: label.visible ? label.x + label.width : circle.width
        height: Math.max(circle.y + circle.height, label.visible ? label.y + label.height : 0) - y
        FocusFrame { control: radioButton }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: { radioButton.checked = true; radioButton.clicked() }
    }
    Keys.onSpacePressed: (event) => {
        if (!event.isAutoRepeat) {
            radioButton.checked = true
            radioButton.clicked()
        }
    }
}
