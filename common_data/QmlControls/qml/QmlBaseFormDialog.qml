import QtQuick
import QStyleItem 1.0
import FxComponent 1.0

// The two-button question of Gui::QmlBaseFormDialog ("formDialogModel"): the warning icon, the
// message (rich text, scrolling above 150 pixels) and OK and Cancel. OK and Enter apply, Cancel
// and Escape close.
StandartBaseForm {
    id: formDialog
    width: 400
    height: headerContainer.height + bodyRow.height + footerContainer.height + topMargin + bottomMargin
    title: messageTitle
    // The hosting dialog's window title.
    property string formTitle: messageTitle
    // What a screen reader reads with the title.
    readonly property string accessibleDescription: message

    onAcceptForm: formDialogModel.Apply()
    onRejectForm: formDialogModel.CloseForm()

    Row {
        id: bodyRow
        objectName: "bodyRow"
        parent: formDialog.bodyContainerWidthMargin
        width: parent.width
        spacing: formDialog.leftMargin

        Item {
            id: iconCell
            objectName: "iconCell"
            width: icon.width
            height: Math.max(icon.height + 5, messageCell.height)
            Image {
                id: icon
                y: 5
                width: 52
                height: 44
                fillMode: Image.PreserveAspectFit
                smooth: true
                source: "qrc:/FxCommon/images/iconWarning.png"
            }
        }
        Item {
            id: messageCell
            objectName: "messageCell"
            width: bodyRow.width - iconCell.width - bodyRow.spacing
            height: Math.max(icon.height + 5, scrollArea.height)
            ScrollArea {
                id: scrollArea
                objectName: "scrollArea"
                frame: false
                width: parent.width
                readonly property int maximumHeight: 150
                readonly property int marginScroll: messageText.height > maximumHeight ? 20 : 0
                height: Math.min(messageText.height, maximumHeight)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    id: messageText
                    objectName: "messageText"
                    width: scrollArea.width - scrollArea.marginScroll
                    textFormat: Text.RichText
                    wrapMode: Text.WordWrap
                    text: message
                    font.family: fontModel.GetFamily(FontModel.FontSemiboldStandartLabel)
                    font.pixelSize: fontModel.GetSize(FontModel.FontSemiboldStandartLabel)
                }
            }
        }
    }

    Row {
        parent: formDialog.footerContainer
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 32
        spacing: 10
        IconTextButton {
            objectName: "buttonOk"
            width: 98
            height: parent.height
            text: labelButtonAccept
            onClicked: formDialogModel.Apply()
        }
        IconTextButton {
            objectName: "buttonCancel"
            width: 98
            height: parent.height
            text: labelButtonReject
            onClicked: formDialogModel.CloseForm()
        }
    }
}
