import QtQuick
import FxComponent 1.0

// A checkable button showing a text and an image.
CheckableButton {
    id: textIconButton
    property string image: ""
    property string text: ""
    property string font: fontModel.GetFamily(FontModel.FontStandartButton)
    property int fontSize: fontModel.GetSize(FontModel.FontStandartButton)
    property int spacing: 4
    property bool isBoldText: false

    delegate: Row {
        spacing: textIconButton.spacing
        Text {
            text: textIconButton.text
            font.family: textIconButton.font
            font.pixelSize: textIconButton.fontSize
            font.bold: textIconButton.isBoldText
            anchors.verticalCenter: parent.verticalCenter
        }
        Image {
            source: textIconButton.image
            visible: textIconButton.image.length > 0
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
