import QtQuick

// Message box of the game-mode module: title, optional warning icon, rich-text message (scrolls
// above 150 pixels) and one button.
Rectangle {
    id: formMessage
    objectName: "formMessage"
    property int topMargin: 20
    property int bottomMargin: 20
    property int leftMargin: 20
    property int rightMargin: 20
    property string title: titleForm

    width: 400
    height: topMargin + header.height + middleRow.height + footer.height + bottomMargin
    color: "#f4f4f4"
    focus: true

    function closeForm() { formMessageBoxModel.CloseForm() }

    Keys.onEscapePressed: closeForm()
    Keys.onReturnPressed: closeForm()
    Keys.onEnterPressed: closeForm()

    Item {
        id: header
        x: formMessage.leftMargin
        y: formMessage.topMargin
        width: formMessage.width - formMessage.leftMargin - formMessage.rightMargin
        height: titleText.height + 12
        Text {
            id: titleText
            width: parent.width
            text: formMessage.title
            font.bold: true
            font.pixelSize: 15
            elide: Text.ElideRight
        }
    }

    Row {
        id: middleRow
        objectName: "middleRow"
        x: formMessage.leftMargin
        anchors.top: header.bottom
        width: formMessage.width - formMessage.leftMargin - formMessage.rightMargin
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

            Flickable {
                id: scrollArea
                objectName: "scrollArea"
                width: parent.width
                height: Math.min(messageText.paintedHeight, 150)
                anchors.verticalCenter: parent.verticalCenter
                contentWidth: width
                contentHeight: messageText.paintedHeight
                clip: true
                interactive: contentHeight > height
                readonly property bool scrolls: contentHeight > height

                Text {
                    id: messageText
                    objectName: "messageText"
                    width: scrollArea.width - (scrollArea.scrolls ? 20 : 0)
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    text: messageBody
                    onLinkActivated: function(link) { formMessageBoxModel.OpenLink(link) }
                }

                Rectangle { // scroll bar
                    visible: scrollArea.scrolls
                    x: scrollArea.width - 8
                    y: scrollArea.contentY + scrollArea.visibleArea.yPosition * scrollArea.height
                    width: 6
                    height: Math.max(20, scrollArea.visibleArea.heightRatio * scrollArea.height)
                    radius: 3
                    color: "#a0a0a0"
                }
            }
        }
    }

    Item {
        id: footer
        anchors.top: middleRow.bottom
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
                font.pixelSize: 13
            }
            MouseArea {
                id: buttonArea
                anchors.fill: parent
                onClicked: formMessage.closeForm()
            }
        }
    }
}
