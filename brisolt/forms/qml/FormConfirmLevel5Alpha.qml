import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// Before level 5, which is in alpha testing: approve switches, Cancel keeps the level. Enter and
// Return approve, Escape and Cancel close; Tab moves between the two buttons.
Rectangle {
    id: form
    width: 570
    height: titleBar.height + middle.height + footerStrip.height
    color: "#f4f4f4"
    focus: true
    // The hosting dialog's title, and what a screen reader reads with it.
    readonly property string formTitle: warning
    readonly property string accessibleDescription: message

    Keys.onReturnPressed: formConfirmLevel5AlphaModel.ContinueSwitch()
    Keys.onEnterPressed: formConfirmLevel5AlphaModel.ContinueSwitch()
    Keys.onEscapePressed: formConfirmLevel5AlphaModel.Close()
    Keys.onCancelPressed: formConfirmLevel5AlphaModel.Close()
    Keys.onTabPressed: buttonCancel.activeFocus ? buttonApprove.forceActiveFocus() : buttonCancel.forceActiveFocus()
    Keys.onBacktabPressed: buttonApprove.activeFocus ? buttonCancel.forceActiveFocus() : buttonApprove.forceActiveFocus()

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
            text: warning
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
        }
    }

    Item {
        id: middle
        anchors.top: titleBar.bottom
        width: parent.width
        height: 20 + Math.max(icon.height, messageText.height) + 20
        Image {
            id: icon
            x: 20
            y: 20
            width: 52
            height: 44
            fillMode: Image.PreserveAspectFit
            source: "qrc:/FxCommon/images/iconWarning.png"
        }
        QmlTextEdit {
            id: messageText
            objectName: "message"
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 20
            width: form.width - 52 - 20 - 40
            height: 20
            text: message
            textFormat: QmlTextEdit.RichText
            heightAutoAdjust: true
            textBackground: "#f4f4f4"
            font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: messageText.isMouseOverLink ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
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
            id: buttonApprove
            objectName: "buttonApprove"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: buttonCancel.left
            anchors.rightMargin: 10
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            text: approveText
            onClicked: formConfirmLevel5AlphaModel.ContinueSwitch()
        }
        IconTextButton {
            id: buttonCancel
            objectName: "buttonCancel"
            width: 98
            height: 32
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: cancelText
            onClicked: formConfirmLevel5AlphaModel.Close()
        }
    }
}
