import QtQuick
import FxComponent 1.0

// A radio button with a wrapping label; a click on either checks it.
Row {
    id: baseRadioButton
    spacing: 3

    property bool checked: false
    property alias text: label.text
    property alias font: label.font.family
    property alias textPixelSize: label.font.pixelSize
    property int maxWidth: 0

    signal clicked

    function choose() {
        radio.focus = true
        radio.checked = true
        baseRadioButton.checked = true
        baseRadioButton.clicked()
    }

    RadioButton {
        id: radio
        objectName: "radioButton"
        width: 15
        height: 15
        text: ""
        checked: baseRadioButton.checked
        onClicked: baseRadioButton.choose()
    }
    Text {
        id: measure
        visible: false
        text: label.text
        font: label.font
    }
    Text {
        id: label
        objectName: "label"
        width: baseRadioButton.maxWidth > 0 ? baseRadioButton.maxWidth : measure.implicitWidth
        wrapMode: Text.WordWrap
        opacity: baseRadioButton.enabled ? 1.0 : 0.5
        font.family: fontModel.GetFamily(FontModel.FontRadioButton)
        font.pixelSize: fontModel.GetSize(FontModel.FontRadioButton)
        MouseArea {
            anchors.fill: parent
            onClicked: baseRadioButton.choose()
        }
    }
    onCheckedChanged: radio.checked = checked
}
