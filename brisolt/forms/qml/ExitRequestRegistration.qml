import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// "Register": a restricted account may open a practice account instead of quitting. The link
// opens it (the program stays), "Do not quit" stays, "Close Velmora" quits. Every key that would
// accept or cancel the form stays.
BaseForm {
    id: exitRequest
    objectName: "exitRequestRegistration"

    readonly property string formTitle: translate.tr("ma0455")
    // What a screen reader reads with the title.
    readonly property string accessibleDescription: translate.tr("ma0451")

    width: 387
    height: header.height + middle.height + footer.height
    title: formTitle

    onAcceptForm: exitRequestRegistrationModel.ContinueWithoutRegistration()
    onRejectForm: exitRequestRegistrationModel.ContinueWithoutRegistration()

    Item {
        id: middle
        objectName: "middle"
        parent: exitRequest.middleItem
        width: exitRequest.width
        height: 17 + content.height + 17
        Column {
            id: content
            x: 17
            y: 17
            width: parent.width - 34
            spacing: 10
            Text {
                objectName: "explanation"
                width: parent.width
                text: translate.tr("ma0451")
                wrapMode: Text.WordWrap
                font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
            }
            BaseIconLinkLabel {
                objectName: "practiceLink"
                text: translate.tr("ma0452")
                source: "qrc:/key.png"
                widthImage: 23
                heightImage: 24
                font: fontModel.GetFamily(FontModel.FontLargeLinkLabel)
                fontPixelSize: fontModel.GetSize(FontModel.FontLargeLinkLabel)
                colorTextUrl: "#3e6397"
                onClicked: exitRequestRegistrationModel.RegisterDemoAccount()
            }
        }
    }

    Item {
        parent: exitRequest.footer
        anchors.fill: parent
        anchors.margins: 10
        IconTextButton {
            id: buttonStay
            objectName: "buttonStay"
            anchors.left: parent.left
            anchors.right: buttonClose.left
            anchors.rightMargin: 10
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            text: translate.tr("ma0453")
            onClicked: exitRequestRegistrationModel.ContinueWithoutRegistration()
        }
        IconTextButton {
            id: buttonClose
            objectName: "buttonClose"
            anchors.right: parent.right
            width: 128
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            text: translate.tr("ma0454")
            onClicked: exitRequestRegistrationModel.CloseProgram()
        }
    }
}
