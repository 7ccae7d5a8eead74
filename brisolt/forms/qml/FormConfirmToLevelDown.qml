import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// Before a step down that deletes the chart formations: approve switches, Cancel keeps the level.
// Enter and Return approve, Escape and Cancel close; Tab moves between the two buttons.
Rectangle {
    id: form
    width: 440
    height: 190
    color: "#f4f4f4"
    focus: true
    // The hosting dialog's title, and what a screen reader reads with it.
    readonly property string formTitle: warning
    readonly property string accessibleDescription: message

    Keys.onReturnPressed: formConfirmToLevelDownModel.ContinueSwitch()
    Keys.onEnterPressed: formConfirmToLevelDownModel.ContinueSwitch()
    Keys.onEscapePressed: formConfirmToLevelDownModel.Close()
    Keys.onCancelPressed: formConfirmToLevelDownModel.Close()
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

    Image {
        id: icon
        x: 20
        y: titleBar.height + 20
        width: 52
        height: 44
        fillMode: Image.PreserveAspectFit
        source: "qrc:/FxCommon/images/iconWarning.png"
    }
    Text {
        objectName: "message"
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: titleBar.height + 20
        width: form.width - 52 - 20 - 40
        text: message
        wrapMode: Text.WordWrap
        font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
        font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
    }

    Image {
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
            onClicked: formConfirmToLevelDownModel.ContinueSwitch()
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
            onClicked: formConfirmToLevelDownModel.Close()
        }
    }
}
