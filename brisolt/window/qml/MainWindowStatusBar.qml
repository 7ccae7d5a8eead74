import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The status bar: help, the tips switch, the server time, the local time or a progress bar, the
// servers' connection state and the message indicator, each section followed by a separator
// except the last. The sections share the free width equally on top of their contents.
// The three sections that act (help, the tips switch, the messages) are on the keyboard's road:
// the view moves Tab among them in that order and on to the window's next control; Return, Enter
// and Space press the one that has the keyboard, which shows a frame.
Rectangle {
    id: root
    color: "#f1eded"

    readonly property string fontFamily: fontModel.GetFamily(FontModel.FontMainStandartLabel)
    readonly property int fontPixelSize: fontModel.GetSize(FontModel.FontMainStandartLabel)
    readonly property int leftMargin: 8
    readonly property int separatorWidth: 2
    property bool progressShown: false

    function contentOf(row) { return leftMargin + row.implicitWidth }

    function updateWidths() {
        var slotContent = Math.max(contentOf(localRow), contentOf(progressRow))
        var free = bar.width - 5 * separatorWidth - contentOf(helpText) - contentOf(hintsRow)
                - contentOf(serverRow) - slotContent - contentOf(connectionRow) - contentOf(messagesRow)
        // A bar narrower than its contents gives no section less than its content.
        var part = Math.max(0, free / 6)
        helpSection.width = contentOf(helpText) + part
        hintsSection.width = contentOf(hintsRow) + part
        serverSection.width = contentOf(serverRow) + part
        timeSlot.width = slotContent + part
        connectionSection.width = contentOf(connectionRow) + part
        messagesSection.width = contentOf(messagesRow) + part
    }

    Component.onCompleted: updateWidths()

    Rectangle {
        id: bar
        objectName: "bar"
        anchors.fill: parent
        anchors.margins: 1
        color: "#f1eded"
        onWidthChanged: root.updateWidths()

        Row {
            id: sections
            height: parent.height

            // 1. Help.
            Rectangle {
                id: helpSection
                objectName: "helpSection"
                height: bar.height
                color: bar.color
                Text {
                    id: helpText
                    objectName: "helpText"
                    x: root.leftMargin
                    anchors.verticalCenter: parent.verticalCenter
                    text: statusBarModel.Translate("ma0271") + " F1"
                    font.family: root.fontFamily
                    font.pixelSize: root.fontPixelSize
                    onImplicitWidthChanged: root.updateWidths()
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onClicked: statusBarModel.OnHelpClicked()
                }
                // A screen reader finds the sections that do something by their texts.
                Accessible.role: Accessible.Link
                Accessible.name: helpText.text
                Accessible.onPressAction: statusBarModel.OnHelpClicked()
                activeFocusOnTab: true
                Keys.onReturnPressed: statusBarModel.OnHelpClicked()
                Keys.onEnterPressed: statusBarModel.OnHelpClicked()
                Keys.onSpacePressed: statusBarModel.OnHelpClicked()
                StatusBarFocusFrame { objectName: "helpFocusFrame" }
            }
            StatusBarSeparator { objectName: "helpSeparator" }

            // 2. The tips switch.
            Rectangle {
                id: hintsSection
                objectName: "showHintsWidget"
                height: bar.height
                color: bar.color
                Row {
                    id: hintsRow
                    x: root.leftMargin
                    spacing: 5
                    anchors.verticalCenter: parent.verticalCenter
                    onImplicitWidthChanged: root.updateWidths()
                    Image {
                        objectName: "hintsImage"
                        anchors.verticalCenter: parent.verticalCenter
                        source: statusBarModel.hintStatus === StatusBar.Show ? "qrc:/HideHints.png" : "qrc:/ShowHints.png"
                    }
                    Text {
                        id: hintsText
                        objectName: "hintsText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: statusBarModel.hintStatus === StatusBar.Show ? statusBarModel.Translate("ma0272")
                                                                         : statusBarModel.Translate("ma0273")
                        font.family: root.fontFamily
                        font.pixelSize: root.fontPixelSize
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onClicked: statusBarModel.OnHintsClicked()
                }
                Accessible.role: Accessible.Button
                Accessible.name: hintsText.text
                Accessible.onPressAction: statusBarModel.OnHintsClicked()
                activeFocusOnTab: true
                Keys.onReturnPressed: statusBarModel.OnHintsClicked()
                Keys.onEnterPressed: statusBarModel.OnHintsClicked()
                Keys.onSpacePressed: statusBarModel.OnHintsClicked()
                StatusBarFocusFrame { objectName: "hintsFocusFrame" }
            }
            StatusBarSeparator { objectName: "hintsSeparator" }

            // 3. Server time.
            Rectangle {
                id: serverSection
                objectName: "serverTimeSection"
                height: bar.height
                color: bar.color
                StatusBarTimeWidget {
                    id: serverRow
                    objectName: "serverTime"
                    x: root.leftMargin
                    anchors.verticalCenter: parent.verticalCenter
                    title: statusBarModel.Translate("ma0282") + " (GMT): "
                    date: statusBarModel.serverDate
                    time: statusBarModel.serverTime
                    fontFamily: root.fontFamily
                    fontPixelSize: root.fontPixelSize
                    onImplicitWidthChanged: root.updateWidths()
                }
            }
            StatusBarSeparator { objectName: "serverSeparator" }

            // 4. The local time, or the progress while there is one.
            Item {
                id: timeSlot
                objectName: "timeSlot"
                height: bar.height
                Rectangle {
                    id: progressSection
                    objectName: "progressSection"
                    anchors.fill: parent
                    color: bar.color
                    visible: !progressModel.empty
                    onVisibleChanged: {
                        if (visible && !root.progressShown) {
                            root.progressShown = true
                            root.updateWidths()
                        }
                    }
                    Row {
                        id: progressRow
                        x: root.leftMargin
                        spacing: 10
                        height: parent.height
                        onImplicitWidthChanged: root.updateWidths()
                        Text {
                            objectName: "progressLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: progressModel.label
                            font.family: root.fontFamily
                            font.pixelSize: root.fontPixelSize
                        }
                        StandartProgressBar {
                            id: progressBar
                            objectName: "progressBar"
                            y: 5
                            width: 89
                            height: 13
                            currentPercent: progressModel.currentPercent
                            totalPercent: progressModel.totalPercent
                        }
                    }
                }
                Rectangle {
                    id: localSection
                    objectName: "localTimeSection"
                    anchors.fill: parent
                    color: bar.color
                    visible: progressModel.empty
                    StatusBarTimeWidget {
                        id: localRow
                        objectName: "localTime"
                        x: root.leftMargin
                        anchors.verticalCenter: parent.verticalCenter
                        title: statusBarModel.Translate("ma0283") + ": "
                        date: statusBarModel.localDate
                        time: statusBarModel.localTime
                        timeColor: "#00255a"
                        fontFamily: root.fontFamily
                        fontPixelSize: root.fontPixelSize
                        onImplicitWidthChanged: root.updateWidths()
                    }
                }
            }
            StatusBarSeparator { objectName: "timeSeparator" }

            // 5. Connection state, with the servers' lines as tool tip.
            Rectangle {
                id: connectionSection
                objectName: "connectionSection"
                height: bar.height
                color: bar.color
                Row {
                    id: connectionRow
                    x: root.leftMargin
                    spacing: 5
                    anchors.verticalCenter: parent.verticalCenter
                    onImplicitWidthChanged: root.updateWidths()
                    Image {
                        objectName: "statusIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        sourceSize.width: 10
                        sourceSize.height: 10
                        // The model names its pictures as resource paths (":/name.png").
                        source: statusBarModel.statusIconSource.indexOf(":/") === 0
                                ? "qrc" + statusBarModel.statusIconSource : statusBarModel.statusIconSource
                    }
                    Text {
                        objectName: "statusTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Accessible.description: statusBarModel.statusDescription
                        color: "black"
                        text: statusBarModel.statusTitle
                        font.family: root.fontFamily
                        font.pixelSize: root.fontPixelSize
                    }
                }
                FrameWithToolTip {
                    objectName: "statusToolTip"
                    anchors.fill: parent
                    tooltip: statusBarModel.statusDescription
                }
            }
            StatusBarSeparator { objectName: "connectionSeparator" }

            // 6. Messages.
            Rectangle {
                id: messagesSection
                objectName: "messagesSection"
                height: bar.height
                color: bar.color
                clip: true
                Row {
                    id: messagesRow
                    x: root.leftMargin
                    spacing: 5
                    anchors.verticalCenter: parent.verticalCenter
                    onImplicitWidthChanged: {
                        if (implicitWidth + root.leftMargin > messagesSection.width)
                            root.updateWidths()
                    }
                    AnimatedImage {
                        id: messagesImage
                        objectName: "messagesWidget"
                        anchors.verticalCenter: parent.verticalCenter
                        source: statusBarModel.isExistNewMessage ? "qrc:/HaveNewMessagesAnimated.gif" : "qrc:/HaveNotNewMessages.png"
                        Connections {
                            target: statusBarModel
                            function onIsExistNewMessageChanged() {
                                messagesImage.currentFrame = 0
                                messagesImage.playing = true
                            }
                        }
                    }
                    Text {
                        id: messageTitleText
                        objectName: "messageTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: statusBarModel.messageTitle
                        color: "#3e6397"
                        font.underline: statusBarModel.isExistNewMessage
                        font.family: root.fontFamily
                        font.pixelSize: root.fontPixelSize
                        wrapMode: Text.Wrap
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    hoverEnabled: true
                    onEntered: QmlCursor.ChangeCursor("PointingHandCursor")
                    onExited: QmlCursor.ChangeCursor("ArrowCursor")
                    onClicked: statusBarModel.OnMsgClicked()
                }
                Accessible.role: Accessible.Link
                Accessible.name: messageTitleText.text
                Accessible.onPressAction: statusBarModel.OnMsgClicked()
                activeFocusOnTab: true
                Keys.onReturnPressed: statusBarModel.OnMsgClicked()
                Keys.onEnterPressed: statusBarModel.OnMsgClicked()
                Keys.onSpacePressed: statusBarModel.OnMsgClicked()
                StatusBarFocusFrame { objectName: "messagesFocusFrame" }
            }
        }
    }
}
