import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// A message with a title, a rich text body and, when a link is given, a support link; one Close
// button. Enter, Return, Escape and Cancel close it as well.
Rectangle {
    id: formMessage
    width: 450
    height: 17 + middle.height + 17 + footerStrip.height
    color: "#f4f4f4"
    focus: true
    // The hosting dialog's title, and what a screen reader reads with it.
    readonly property string formTitle: messageTitle
    readonly property string accessibleDescription: message

    Keys.onReturnPressed: formMessageModel.CloseForm()
    Keys.onEnterPressed: formMessageModel.CloseForm()
    Keys.onEscapePressed: formMessageModel.CloseForm()
    Keys.onCancelPressed: formMessageModel.CloseForm()

    Item {
        id: middle
        objectName: "middle"
        x: 17
        y: 17
        width: formMessage.width - 34
        height: Math.max(icon.height, column.height)
        Image {
            id: icon
            width: 52
            height: 44
            source: "qrc:/FxCommon/images/iconWarning.png"
        }
        Column {
            id: column
            anchors.left: icon.right
            anchors.leftMargin: 17
            width: middle.width - icon.width - 17
            spacing: 10
            Text {
                objectName: "messageTitle"
                width: parent.width
                text: messageTitle
                font.pixelSize: 13
                font.family: "Segoe UI Semibold"
                wrapMode: Text.WordWrap
            }
            Flickable {
                id: scroll
                width: parent.width
                height: Math.min(content.height, 225)
                contentHeight: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: content
                    width: scroll.width
                    spacing: 6
                    Text {
                        objectName: "message"
                        width: parent.width
                        text: message
                        textFormat: Text.RichText
                        font.pixelSize: 11
                        font.family: "Segoe UI"
                        wrapMode: Text.WordWrap
                        onLinkActivated: function(link) { formMessageModel.OnClickedUrl(link) }
                    }
                    TextLink {
                        objectName: "supportLink"
                        visible: urlSupport !== ""
                        text: textSupport
                        font.pixelSize: 11
                        font.family: "Segoe UI"
                        onClicked: formMessageModel.OnClickedUrl(urlSupport)
                    }
                }
            }
        }
    }

    Image {
        id: footerStrip
        objectName: "footerStrip"
        width: parent.width
        height: 50
        anchors.bottom: parent.bottom
        fillMode: Image.Stretch
        source: "qrc:/FxCommon/images/backgroundWizardFooter.png"
        IconTextButton {
            objectName: "buttonClose"
            width: 98
            height: 32
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: translate.tr("ma0009")
            onClicked: formMessageModel.CloseForm()
        }
    }
}
