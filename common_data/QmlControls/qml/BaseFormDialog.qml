import QtQuick
import QStyleItem 1.0
import FxComponent 1.0

// A two-button warning dialog over "formDialogtModel": OK continues the work, Cancel and the
// keyboard (Enter as well as Escape) close the form.
BaseForm {
    id: formDialog
    width: 400
    height: header.height + bottomStrip.height + dialogBody.height
    title: titleForm
    // The hosting dialog's title, and what a screen reader reads with it.
    readonly property string formTitle: titleForm
    readonly property string accessibleDescription: question

    function continueWork() { formDialogtModel.ContinueWork() }
    function closeForm() { formDialogtModel.Close() }

    onAcceptForm: closeForm()
    onRejectForm: closeForm()

    Item {
        id: dialogBody
        objectName: "dialogBody"
        parent: formDialog.middleItem
        width: parent.width
        height: inner.height + 2 * 17
        Item {
            id: inner
            x: 17
            y: 17
            width: parent.width - 2 * 17
            height: Math.max(icon.height, questionLabel.height)
            Image {
                id: icon
                objectName: "icon"
                width: 52
                height: 44
                smooth: true
                source: "qrc:/FxCommon/images/iconWarning.png"
            }
            Text {
                id: questionLabel
                objectName: "question"
                anchors.left: icon.right
                anchors.leftMargin: 17
                width: inner.width - icon.width - 17 - 40
                y: height > icon.height ? 0 : (icon.height - height) / 2
                wrapMode: Text.WordWrap
                text: question
                font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
            }
        }
    }

    Image {
        id: bottomStrip
        objectName: "bottomStrip"
        width: parent.width
        height: 50
        anchors.bottom: parent.bottom
        fillMode: Image.Stretch
        source: "qrc:/FxCommon/images/backgroundWizardFooter.png"
        Row {
            height: 32
            spacing: 10
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            IconTextButton {
                id: buttonOk
                objectName: "buttonOk"
                width: 98
                height: parent.height
                text: textButtonAccept
                onClicked: formDialog.continueWork()
            }
            IconTextButton {
                id: buttonCancel
                objectName: "buttonCancel"
                width: 98
                height: parent.height
                text: textButtonReject
                onClicked: formDialog.closeForm()
            }
        }
    }
}
