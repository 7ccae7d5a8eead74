import QtQuick
import QStyleItem 1.0
import FxComponent 1.0
import "qrc:/FxCommon"

// Message box of the game-mode module on the shared form frame: title, optional warning icon,
// rich-text message (scrolls above 150 pixels) and one button. The button, Enter and Escape all
// close the box; links open through the form (http, https and mailto only).
StandartBaseForm {
    id: formMessage
    objectName: "formMessage"
    width: 400
    height: headerContainer.height + middleRow.height + footerContainer.height + topMargin + bottomMargin
    title: titleForm
    // The hosting dialog's title, and what a screen reader reads with it.
    readonly property string formTitle: titleForm
    readonly property string accessibleDescription: messageBody

    function closeForm() { formMessageBoxModel.CloseForm() }

    onAcceptForm: closeForm()
    onRejectForm: closeForm()

    Row {
        id: middleRow
        objectName: "middleRow"
        parent: formMessage.bodyContainerWidthMargin
        width: parent.width
        spacing: isShowIconError ? formMessage.leftMargin : 0

        Item {
            id: iconItem
            objectName: "iconItem"
            width: isShowIconError ? icon.width : 0
            height: Math.max(icon.height + 5, messageItem.height)
            Image {
                id: icon
                objectName: "icon"
                visible: isShowIconError
                y: 5
                width: 52
                height: 44
                fillMode: Image.PreserveAspectFit
                smooth: true
                source: "qrc:/FxCommon/images/iconWarning.png"
            }
        }

        Item {
            id: messageItem
            objectName: "messageItem"
            width: middleRow.width - iconItem.width - middleRow.spacing
            height: Math.max(icon.height + 5, scrollArea.height)

            ScrollArea {
                id: scrollArea
                objectName: "scrollArea"
                frame: false
                width: parent.width
                readonly property int maximumHeight: 150
                readonly property bool scrolls: messageText.height > maximumHeight
                height: Math.min(messageText.height, maximumHeight)
                anchors.verticalCenter: parent.verticalCenter

                Text {
                    id: messageText
                    objectName: "messageText"
                    // Room for the scroll bar when the text scrolls.
                    width: scrollArea.width - (scrollArea.scrolls ? 20 : 0)
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    font.pixelSize: fontModel.GetSize(FontModel.FontSemiboldStandartLabel)
                    font.family: fontModel.GetFamily(FontModel.FontSemiboldStandartLabel)
                    text: messageBody
                    onLinkActivated: function(link) { formMessageBoxModel.OpenLink(link) }
                    onLinkHovered: function(link) {
                        QmlCursor.ChangeCursor(link.length > 0 ? "PointingHandCursor" : "ArrowCursor", messageText)
                    }
                }
            }
        }
    }

    IconTextButton {
        id: button
        objectName: "button"
        parent: formMessage.footerContainer
        width: 98
        height: 32
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: buttonText
        onClicked: formMessage.closeForm()
    }
}
