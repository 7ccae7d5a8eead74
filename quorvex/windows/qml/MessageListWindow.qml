import QtQuick
import QStyleItem 1.0
import FxComponent 1.0
import "qrc:/FxCommon"

// The message list window: headers on the left, the selected message's page on the right, the
// box that stops the selected message's kind under it, and the Close button at the bottom. Tab
// walks "Select all", "Remove", the list (Up and Down move in it), the current row's box, the box
// under the page and "Close"; Escape closes the window wherever the keyboard is.
FocusScope {
    id: root
    width: 950
    height: 548
    focus: true

    property string separatorColor: "#dcdcdc"
    property string formTitle: translate.tr("ms0001")

    Accessible.role: Accessible.Window
    Accessible.name: translate.tr("ms0001")

    Keys.onReturnPressed: (event) => { event.accepted = true }
    Keys.onEnterPressed: (event) => { event.accepted = true }
    Keys.onEscapePressed: MsgListWnd.CloseWindow()
    Keys.onCancelPressed: MsgListWnd.CloseWindow()

    Rectangle {
        id: header
        objectName: "header"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 40
        color: "#4e637f"
        Text {
            objectName: "headerText"
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            // The number of messages the list holds.
            text: translate.tr("ms0001") + " (" + myModel.RowCount + ")"
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Image {
        id: background
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        source: "qrc:/mail_background.png"
        fillMode: Image.TileHorizontally

        Item {
            id: middle
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: footer.top
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            anchors.topMargin: 5

            // Left panel: the select-all box, the Remove button and the list.
            Rectangle {
                id: leftPanel
                objectName: "leftPanel"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 240
                color: "#e1e1e1"
                border.width: 1
                border.color: "#77797c"

                Row {
                    id: leftBar
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.top: parent.top
                    height: 28
                    spacing: 8

                    CheckBox {
                        id: selectAll
                        objectName: "selectAllCheckBox"
                        property alias isChecked: selectAll.checked
                        width: 15
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: myModel.RowCount > 0
                        activeFocusOnTab: true
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: translate.tr("ms0013")
                        Accessible.checkable: true
                        Accessible.checked: checked
                        onCheckedChanged: MsgListWnd.checkAllMessages(checked)
                        Connections {
                            target: myModel
                            function onRowCountChanged() {
                                if (myModel.RowCount === 0 && selectAll.checked)
                                    selectAll.checked = false
                            }
                        }
                    }
                    IconTextButton {
                        objectName: "removeCheckedButton"
                        width: 74
                        height: 21
                        anchors.verticalCenter: parent.verticalCenter
                        text: translate.tr("ms0002")
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        onClicked: MsgListWnd.DeleteCheckedMessages()
                    }
                }

                // The list has the keyboard (its current row has it, or the list while it has no rows):
                // a frame around it.
                Rectangle {
                    objectName: "listFocusFrame"
                    anchors.fill: scrollArea
                    color: "transparent"
                    border.color: "#2a528c"
                    border.width: 2
                    visible: messageList.activeFocus && !(messageList.currentItem && messageList.currentItem.boxHasKeyboard)
                    z: 1
                }

                ScrollArea {
                    id: scrollArea
                    objectName: "messageScrollArea"
                    // The list has the keyboard as the window opens.
                    focus: true
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: leftBar.bottom
                    anchors.bottom: parent.bottom
                    anchors.margins: 1
                    frame: false

                    ListView {
                        id: messageList
                        objectName: "messageList"
                        interactive: false
                        focus: true
                        activeFocusOnTab: true
                        // Room for the scroll bar while the rows are taller than the area; worked
                        // out after the rows settle, since their heights follow the width.
                        property bool roomForBar: false
                        function updateRoomForBar() { roomForBar = contentHeight > scrollArea.height }
                        onContentHeightChanged: Qt.callLater(updateRoomForBar)
                        width: scrollArea.width - (roomForBar ? 18 : 0)
                        height: count > 0 ? contentHeight : 10
                        model: myModel
                        Component.onCompleted: currentIndex = myModel.SelectedIndex
                        // The model's selection, also when the window changes it.
                        property int modelSelection: myModel.SelectedIndex
                        onModelSelectionChanged: {
                            if (currentIndex !== modelSelection)
                                currentIndex = modelSelection
                        }
                        Accessible.role: Accessible.List
                        Accessible.name: translate.tr("ms0001")

                        onCurrentIndexChanged: {
                            if (currentIndex < 0)
                                return
                            if (myModel.SelectedIndex !== currentIndex)
                                myModel.SelectedIndex = currentIndex
                            MsgListWnd.MarkSelectedMessageRead()
                        }

                        function showRow(row) {
                            var top = 0
                            for (var i = 0; i < row; ++i)
                                top += myModel.GetItemHeight(i)
                            var bottom = top + myModel.GetItemHeight(row)
                            if (top < scrollArea.contentY)
                                scrollArea.contentY = top
                            else if (bottom > scrollArea.contentY + scrollArea.viewportHeight)
                                scrollArea.contentY = bottom - scrollArea.viewportHeight
                        }

                        Keys.onUpPressed: {
                            if (currentIndex > 0) {
                                currentIndex = currentIndex - 1
                                showRow(currentIndex)
                            }
                        }
                        Keys.onDownPressed: {
                            if (currentIndex < count - 1) {
                                currentIndex = currentIndex + 1
                                showRow(currentIndex)
                            }
                        }

                        delegate: Rectangle {
                            id: row
                            objectName: "messageRow" + index
                            width: messageList.width
                            height: rowContent.height + 2 * 6 + 1
                            property bool current: ListView.isCurrentItem
                            property string headerText: Header
                            readonly property bool boxHasKeyboard: rowCheck.activeFocus
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: row.current ? "#ffc47e" : "white" }
                                GradientStop { position: 1.0; color: row.current ? "#ffb026" : "white" }
                            }
                            Accessible.role: Accessible.ListItem
                            Accessible.name: headerText.replace(/<[^>]*>/g, "")
                            Accessible.selected: current

                            Component.onCompleted: myModel.SetItemHeight(index, height)
                            onHeightChanged: myModel.SetItemHeight(index, height)

                            // The list takes the keyboard, unless the row's box has it.
                            function makeCurrent() {
                                messageList.currentIndex = index
                                if (!rowCheck.activeFocus)
                                    messageList.forceActiveFocus()
                            }

                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.LeftButton | Qt.RightButton
                                onClicked: (mouse) => {
                                    row.makeCurrent()
                                    if (mouse.button !== Qt.RightButton)
                                        return
                                    var x = mouse.x
                                    var y = mouse.y
                                    for (var item = row; item; item = item.parent) {
                                        x += item.x
                                        y += item.y
                                    }
                                    MsgListWnd.UpdateMessageMenuModel()
                                    contextMenu.showPopup(x, y)
                                }
                            }

                            QmlContextMenu {
                                id: contextMenu
                                model: messageContextMenuModel
                                onItemSelected: (id) => MsgListWnd.OnMessageMenuItemClicked(id)
                            }

                            Row {
                                id: rowContent
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.leftMargin: 5
                                anchors.rightMargin: 5
                                anchors.topMargin: 6
                                spacing: 5

                                Item {
                                    width: 17
                                    height: 17
                                    // The message's mark, also after the user's own clicks.
                                    Binding {
                                        target: rowCheck
                                        property: "checked"
                                        value: isChecked
                                        restoreMode: Binding.RestoreNone
                                    }
                                    CheckBox {
                                        id: rowCheck
                                        objectName: "rowCheckBox"
                                        // The current row's box follows the list in the keyboard's order;
                                        // the list, entered again, gives the keyboard to the row.
                                        activeFocusOnTab: row.current
                                        onActiveFocusChanged: if (!activeFocus && row.current) row.focus = true
                                        Accessible.role: Accessible.CheckBox
                                        Accessible.name: translate.tr("ms0014")
                                        Accessible.checkable: true
                                        Accessible.checked: checked
                                        onClicked: {
                                            // The new mark first: making an unread row current
                                            // marks it read, which refreshes the row and would
                                            // put the old mark back into the box.
                                            const wanted = checked
                                            if (wanted !== isChecked)
                                                MsgListWnd.SetCheckedMessage(ID, wanted)
                                            row.makeCurrent()
                                        }
                                    }
                                }
                                Image {
                                    id: readImage
                                    y: 4
                                    source: read ? "qrc:/read.png" : "qrc:/unread.png"
                                }
                                Column {
                                    y: 2
                                    spacing: 3
                                    width: row.width - 10 - 17 - readImage.width - icon.width - 3 * 5 - 5
                                    Text {
                                        objectName: "headerText"
                                        width: parent.width
                                        text: Header
                                        textFormat: Text.RichText
                                        wrapMode: Text.Wrap
                                        clip: true
                                        font.family: fontModel.GetFamily(FontModel.FontMSStandartLabel)
                                        font.pixelSize: fontModel.GetSize(FontModel.FontMSStandartLabel)
                                    }
                                    Text {
                                        objectName: "timeText"
                                        text: timeString
                                        // 4.5:1 or more on a white row and on the orange current row.
                                        color: "#444444"
                                        font.family: fontModel.GetFamily(FontModel.FontMSDateLabel)
                                        font.pixelSize: fontModel.GetSize(FontModel.FontMSDateLabel)
                                    }
                                }
                                Image {
                                    id: icon
                                    y: 5
                                    source: iconType === 0 ? "qrc:/exclamIcon.png" : (iconType === 1 ? "qrc:/questIcon.png" : "")
                                }
                            }
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 1
                                color: root.separatorColor
                            }
                        }
                    }
                }
            }

            // Right panel: the page, and the box that stops this kind of messages.
            Rectangle {
                id: rightPanel
                objectName: "rightPanel"
                anchors.left: leftPanel.right
                anchors.leftMargin: 5
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                color: "white"
                border.width: 1
                border.color: "#77797c"

                QmlWebView {
                    id: body
                    objectName: "rightPanelBody"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.leftMargin: 1
                    anchors.topMargin: 1
                    anchors.rightMargin: 1
                    height: rightPanel.height - 25
                    html: MsgListWnd.PageHtml(myModel.SelectedMessageBody)
                    autoLoadImages: true
                    localContentCanAccessRemoteUrls: true
                    linksIncludedInFocusChain: true
                    onLinkClicked: (url) => MsgListWnd.linkClicked(url)
                    onLinkHovered: (link, title, textContent) => {
                        if (link.length === 0 && title.length === 0 && textContent.length === 0)
                            QmlCursor.ChangeCursor("ArrowCursor")
                        else
                            QmlCursor.ChangeCursor("PointingHandCursor")
                    }
                }
                Rectangle {
                    id: bodySeparator
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: body.bottom
                    height: 1
                    color: root.separatorColor
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: bodySeparator.bottom
                    anchors.leftMargin: 1
                    anchors.rightMargin: 1
                    height: 23
                    color: "#f5f5f5"

                    CheckBox {
                        id: ignoreBox
                        objectName: "ignoreMessagesCheckBox"
                        x: 10
                        width: 20
                        height: 30
                        anchors.verticalCenter: parent.verticalCenter
                        checked: MsgListWnd.ignoreMessages
                        enabled: MsgListWnd.ignoreMessagesEnabled
                        activeFocusOnTab: true
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: MsgListWnd.ignoreMessagesLabel
                        Accessible.checkable: true
                        Accessible.checked: checked
                        onClicked: {
                            if (checked !== MsgListWnd.ignoreMessages)
                                MsgListWnd.setIgnoreMessages(checked)
                        }
                        Connections {
                            target: MsgListWnd
                            function onIgnoreMessagesChanged() { ignoreBox.checked = MsgListWnd.ignoreMessages }
                        }
                    }
                    Text {
                        objectName: "ignoreMessagesText"
                        anchors.left: ignoreBox.right
                        anchors.leftMargin: 3
                        anchors.verticalCenter: parent.verticalCenter
                        text: MsgListWnd.ignoreMessagesLabel
                        color: ignoreBox.enabled ? "black" : "gray"
                        font.family: fontModel.GetFamily(FontModel.FontCheckBox)
                        font.pixelSize: fontModel.GetSize(FontModel.FontCheckBox)
                        MouseArea {
                            anchors.fill: parent
                            enabled: ignoreBox.enabled
                            onClicked: MsgListWnd.setIgnoreMessages(!ignoreBox.checked)
                        }
                    }
                }
            }
        }

        Item {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 52
            IconTextButton {
                objectName: "closeButton"
                width: 98
                height: 32
                anchors.right: parent.right
                anchors.rightMargin: 5
                anchors.verticalCenter: parent.verticalCenter
                text: translate.tr("ms0003")
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: MsgListWnd.CloseWindow()
            }
        }
    }
}
