import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The refusals of a level change, one paragraph each; one Close button. Enter, Return, Escape
// and Cancel only close it.
Rectangle {
    id: form
    width: 600
    height: titleBar.height + middle.height + footerStrip.height
    color: "#f4f4f4"
    focus: true
    // The hosting dialog's title, and what a screen reader reads with it.
    readonly property string formTitle: translate.tr("ma0602")
    readonly property string accessibleDescription: message

    Keys.onReturnPressed: formLevelErrorDialogModel.CloseForm()
    Keys.onEnterPressed: formLevelErrorDialogModel.CloseForm()
    Keys.onEscapePressed: formLevelErrorDialogModel.CloseForm()
    Keys.onCancelPressed: formLevelErrorDialogModel.CloseForm()

    Rectangle {
        id: titleBar
        width: parent.width
        height: 40
        color: "#4e637f"
        Text {
            objectName: "title"
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            text: translate.tr("ma0602")
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
        }
    }

    Item {
        id: middle
        objectName: "middle"
        anchors.top: titleBar.bottom
        width: parent.width
        height: Math.max(icon.height, messageText.height) + 17 + 2 * 17
        Image {
            id: icon
            x: 17
            y: 17
            source: "qrc:/FxCommon/images/iconWarning.png"
        }
        Text {
            id: messageText
            objectName: "message"
            anchors.left: icon.right
            anchors.leftMargin: 17
            y: 17
            width: form.width - icon.width - 17 - 40
            text: message
            textFormat: Text.StyledText
            wrapMode: Text.WordWrap
            font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
        }
    }

    Image {
        id: footerStrip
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
            text: translate.tr("ma0603")
            onClicked: formLevelErrorDialogModel.CloseForm()
        }
    }
}
