import QtQuick
import FxComponent 1.0

// A check box: the drawn box and an optional text; a click toggles it. Where a form puts it into
// its keyboard order (activeFocusOnTab), Space toggles it and a frame around the box and its text
// shows the focus.
Item {
    id: checkBox
    width: 15
    height: 15

    property string text
    // The font of the text (FontCheckBox unless a form sets another).
    property alias font: label.font
    // How wide the box and its text are together.
    readonly property real contentWidth: label.visible ? label.x + label.width : box.width
    property bool checked: false
    // The name a screen reader gives the box: its own text, or a label beside it.
    property string accessibleName: text

    signal clicked

    opacity: enabled ? 1.0 : 0.5

    Image {
        id: box
        objectName: "box"
        width: 15
        height: 15
        anchors.verticalCenter: parent.verticalCenter
        source: checkBox.checked ? "qrc:/FxCommon/images/checkBoxChecked.png" : "qrc:/FxCommon/images/checkBoxNormal.png"
    }
    Text {
        id: label
        objectName: "checkBoxText"
        anchors.left: box.right
        anchors.leftMargin: 3
        anchors.verticalCenter: parent.verticalCenter
        text: checkBox.text
        visible: text.length > 0
        font.family: fontModel.GetFamily(FontModel.FontCheckBox)
        font.pixelSize: fontModel.GetSize(FontModel.FontCheckBox)
    }
    Item {
        objectName: "focusArea"
        y: Math.min(box.y, label.visible ? label.y : box.y)
        width: label.visible ? label.x + label.width : box.width
        height: Math.max(box.y + box.height, label.visible ? label.y + label.height : 0) - y
        FocusFrame { control: checkBox }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: { checkBox.checked = !checkBox.checked; checkBox.clicked() }
    }
    Keys.onSpacePressed: (event) => {
        if (!event.isAutoRepeat) {
            checkBox.checked = !checkBox.checked
            checkBox.clicked()
        }
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: if (enabled) { checkBox.checked = !checkBox.checked; checkBox.clicked() }
    Accessible.onPressAction: if (enabled) { checkBox.checked = !checkBox.checked; checkBox.clicked() }
}
