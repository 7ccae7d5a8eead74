import QtQuick
import FxComponent 1.0

// A combo button whose face is an image and a text.
BaseComboButton {
    id: iconTextComboButton
    property string image
    property string text
    property string font: fontModel.GetFamily(FontModel.FontStandartButton)
    property int fontSize: fontModel.GetSize(FontModel.FontStandartButton)

    delegate: Row {
        spacing: 4
        Image {
            source: iconTextComboButton.image
            visible: iconTextComboButton.image.length > 0
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: iconTextComboButton.text
            font.family: iconTextComboButton.font
            font.pixelSize: iconTextComboButton.fontSize
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
