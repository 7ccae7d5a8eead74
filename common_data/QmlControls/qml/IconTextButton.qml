import QtQuick
import FxComponent 1.0

// A sliced-image button showing an image and a text, centred or at one side.
CommonButton {
    id: iconTextButton

    property string image: ""
    property string text: ""
    property string font: fontModel.GetFamily(FontModel.FontStandartButton)
    property int fontSize: fontModel.GetSize(FontModel.FontStandartButton)
    property string align: "center"
    property int margin: 10
    // The width the image and the text take with the margins: a button that must show its whole
    // text in every language is at least this wide.
    readonly property real contentWidth: content.implicitWidth + 2 * margin

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked(true)

    Row {
        id: content
        objectName: "content"
        spacing: 4
        height: iconTextButton.height
        anchors.horizontalCenter: iconTextButton.align == "center" ? iconTextButton.horizontalCenter : undefined
        anchors.left: iconTextButton.align == "left" ? iconTextButton.left : undefined
        anchors.right: iconTextButton.align == "right" ? iconTextButton.right : undefined
        anchors.leftMargin: iconTextButton.margin
        anchors.rightMargin: iconTextButton.margin
        Image {
            source: iconTextButton.image
            visible: iconTextButton.image.length > 0
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "buttonText"
            text: iconTextButton.text
            font.family: iconTextButton.font
            font.pixelSize: iconTextButton.fontSize
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
