import QtQuick
import QStyleItem 1.0
import FxComponent 1.0
import "qrc:/FxCommon"

// Message box of the game-mode module: title, optional warning icon, rich-text message (scrolls
// above 150 pixels) and one button. The root is the form frame: title, margins, the header, body
// and footer containers, and the accept (Enter) and reject (Escape) signals.
Rectangle {
    id: formMessage
    objectName: "formMessage"
    property int topMargin: 20
    property int bottomMargin: 20
    property int leftMargin: 20
    property int rightMargin: 20
    property string title: titleForm
    property alias headerContainer: headerContainer
    property alias bodyContainerWidthMargin: bodyContainerWidthMargin
    property alias footerContainer: footerContainer

    signal acceptForm()
    signal rejectForm()

    width: 400
    height: topMargin + headerContainer.height + middleRow.height + footerContainer.height + bottomMargin
    color: "#f4f4f4"
    focus: true

    function closeForm() { formMessageBoxModel.CloseForm() }

    onAcceptForm: closeForm()
    onRejectForm: closeForm()
    Keys.onEscapePressed: rejectForm()
    Keys.onReturnPressed: acceptForm()
    Keys.onEnterPressed: acceptForm()

    Item {
        id: headerContainer
        x: formMessage.leftMargin
        y: formMessage.topMargin
        width: formMessage.width - formMessage.leftMargin - formMessage.rightMargin
        height: titleText.height + 12
        Text {
            id: titleText
            objectName: "titleText"
            width: parent.width
            text: formMessage.title
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
            elide: Text.ElideRight
        }
    }

    Item {
        id: bodyContainerWidthMargin
        x: formMessage.leftMargin
        anchors.top: headerContainer.bottom
        width: formMessage.width - formMessage.leftMargin - formMessage.rightMargin
        height: middleRow.height

        Row {
            id: middleRow
            objectName: "middleRow"
            width: parent.width
            spacing: isShowIconError ? formMessage.leftMargin : 0

            Item {
                id: iconItem
                objectName: "iconItem"
                width: isShowIconError ? icon.width : 0
                height: Math.max(icon.height + icon.anchors.topMargin, messageItem.height)
                // The warning sign, drawn here: a yellow triangle with an exclamation mark.
                Item {
                    id: icon
                    visible: isShowIconError
                    width: 52
                    height: 44
                    anchors.top: parent.top
                    anchors.topMargin: 5
                    Canvas {
                        anchors.fill: parent
                        onPaint: {
                            var ctx = getContext("2d");
                            ctx.reset();
                            ctx.beginPath();
                            ctx.moveTo(width / 2, 1);
                            ctx.lineTo(width - 1, height - 1);
                            ctx.lineTo(1, height - 1);
                            ctx.closePath();
                            ctx.fillStyle = "#f5c400";
                            ctx.fill();
                            ctx.strokeStyle = "#9a7b00";
                            ctx.lineWidth = 2;
                            ctx.stroke();
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 3
                        text: "!"
                        font.bold: true
                        font.pixelSize: 28
                    }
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
                    height: Math.min(messageText.height, 150)
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property bool scrolls: messageText.height > 150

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
    }

    Item {
        id: footerContainer
        anchors.top: bodyContainerWidthMargin.bottom
        x: formMessage.leftMargin
        width: formMessage.width - formMessage.leftMargin - formMessage.rightMargin
        height: 44

        Rectangle {
            id: button
            objectName: "button"
            width: 98
            height: 26
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            radius: 3
            border.color: "#7a7a7a"
            color: buttonArea.pressed ? "#d8d8d8" : "#ececec"
            Text {
                anchors.centerIn: parent
                text: buttonText
                font.pixelSize: fontModel.GetSize(FontModel.FontStandartButton)
                font.family: fontModel.GetFamily(FontModel.FontStandartButton)
            }
            MouseArea {
                id: buttonArea
                anchors.fill: parent
                hoverEnabled: true
                onEntered: QmlCursor.ChangeCursor("PointingHandCursor", button)
                onExited: QmlCursor.ChangeCursor("ArrowCursor", button)
                onClicked: formMessage.closeForm()
            }
        }
    }
}
