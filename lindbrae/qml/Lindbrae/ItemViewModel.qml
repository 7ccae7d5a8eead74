import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// One row of the news list: a lettered box, the title and its time.
Rectangle {
    id: itemDelegate
    objectName: "itemDelegate" + index
    width: ListView.view ? ListView.view.width : 0
    height: Math.max(titleItem.height + timeLine.height, 19)
    property bool isCurrent: ListView.view ? index === ListView.view.current : false
    color: isCurrent ? "#e3e8ed" : "#fbfcfc"
    // Read as a screen reader reads a list: the letter, the title without its markup, the time.
    Accessible.role: Accessible.ListItem
    Accessible.name: String.fromCharCode(65 + index) + ". " + plain(description) + ", " + dateTime
    function plain(html) {
        return String(html).replace(/<[^>]*>/g, "").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
                           .replace(/&quot;/g, "\"").replace(/&nbsp;/g, " ").replace(/&amp;/g, "&")
    }
    Accessible.selected: isCurrent
    Accessible.focusable: true

    Component.onCompleted: {
        table.setModelHeight(index, height)
        // A row made after it was selected (the list being filled) takes the list's keys then.
        if (isCurrent)
            focus = true
    }
    onHeightChanged: table.setModelHeight(index, height)

    Row {
        anchors.fill: parent

        Item {
            id: iconColumn
            width: 29
            height: parent.height

            Image {
                id: icon
                objectName: "newsIcon"
                source: itemDelegate.isCurrent ? "fv_news_selected.png" : "fv_news.png"
                anchors.right: parent.right
                anchors.rightMargin: 5
                anchors.top: parent.top
                anchors.topMargin: 4
                smooth: true

                // Where the keys are while the list has them: round the selected row's letter,
                // clear of its title and time.
                FocusFrame {
                    objectName: "rowFocusFrame"
                    control: itemDelegate
                    outset: 3
                }

                Text {
                    objectName: "newsLetter"
                    anchors.centerIn: parent
                    text: String.fromCharCode(65 + index)
                    font.bold: true
                    font.pixelSize: table.fontSize(FontModel.FontNewsFVIconLabel, 10)
                    font.family: table.fontFamily(FontModel.FontNewsFVIconLabel)
                    color: itemDelegate.isCurrent ? "white" : "black"
                }
            }
        }

        Column {
            width: itemDelegate.width - 29 - 5

            QmlNewsTitleViewer {
                id: titleItem
                objectName: "newsTitle"
                width: parent.width
                textFormat: QmlNewsTitleViewer.RichText
                text: description
                font.pixelSize: table.fontSize(FontModel.FontNewsFVStandartLabel, 11)
                font.family: table.fontFamily(FontModel.FontNewsFVStandartLabel)
                onIsMouseOverLinkChanged: QmlCursor.ChangeCursor(isMouseOverLink ? "PointingHandCursor" : "ArrowCursor", titleItem)
            }

            Text {
                id: timeLine
                objectName: "newsTime"
                height: 15
                leftPadding: 3
                text: dateTime
                // Grey, yet 4.5:1 or more on a row and on the current row.
                color: "#5e5e5e"
                font.pixelSize: table.fontSize(FontModel.FontNewsFVStandartLabel, 11)
                font.family: table.fontFamily(FontModel.FontNewsFVStandartLabel)
            }
        }

        Item {
            width: 5
            height: 1
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: (mouse) => {
            itemDelegate.ListView.view.current = index
            itemDelegate.ListView.view.forceActiveFocus()
            titleItem.onParentMousePress(mouse.x, mouse.y)
        }
        onDoubleClicked: viewModel.ItemDoubleClick(index)
    }
}
