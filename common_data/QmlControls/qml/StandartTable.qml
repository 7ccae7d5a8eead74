import QtQuick
import FxComponent 1.0

// A simple table: a header row and a scrolled list of body rows, one per model row.
Item {
    id: table
    width: 300
    height: 300

    property variant model
    property int heightHeader: 25
    property int heightBodyRow: 16
    // White header text reads at 4.5:1 or more on it.
    property color backgroundHeaderColor: "#5A7394"
    property color textHeaderColor: "white"
    property color textBodyColor: "black"
    property color borderHeaderColor: "#8b9bb2"
    property color borderBodyColor: "#e2e2e2"
    property int pixelSizeHeader: fontModel ? fontModel.GetSize(FontModel.FontHeaderTable) : 11
    property string fontHeader: fontModel ? fontModel.GetFamily(FontModel.FontHeaderTable) : "Segoe UI"
    property int pixelSizeBody: fontModel ? fontModel.GetSize(FontModel.FontBodyTable) : 10
    property string fontBody: fontModel ? fontModel.GetFamily(FontModel.FontBodyTable) : "Segoe UI"
    property variant textHeaderArray
    property variant textBodyArray
    property variant widthColumnArray
    property variant marginHeaderArray
    property variant marginBodyArray
    property variant horizontalHeaderAlignments
    property variant horizontalBodyAlignments
    property alias bodyDelegate: bodyList.delegate
    property alias marginScroll: scrollArea.marginScroll

    Column {
        anchors.fill: parent

        ListView {
            id: headerList
            width: table.width
            height: heightHeader
            interactive: false
            model: 0
            header: StandartTableRow {
                objectName: "headerRow"
                width: table.width
                height: heightHeader
                backgroundColor: backgroundHeaderColor
                color: backgroundHeaderColor
                borderColor: "#4e637f"
                borderWidth: 1
                textColor: textHeaderColor
                font: fontHeader
                pixelSize: pixelSizeHeader
                texts: textHeaderArray
                widths: widthColumnArray
                horizontalAlignments: horizontalHeaderAlignments
                marginArray: marginHeaderArray
                marginScroll: scrollArea.marginScroll
            }
        }

        ScrollArea {
            id: scrollArea
            property int marginScroll: bodyList.height >= scrollArea.height ? 17 : 0
            width: table.width
            height: table.height - heightHeader
            frame: false
            contentWidth: bodyList.width - marginScroll

            ListView {
                id: bodyList
                width: table.width
                height: heightBodyRow * count
                interactive: false
                model: table.model
                delegate: StandartTableRow {
                    width: table.width
                    height: heightBodyRow
                    backgroundColor: "white"
                    borderColor: borderBodyColor
                    textColor: textBodyColor
                    font: fontBody
                    pixelSize: pixelSizeBody
                    texts: textBodyArray ? textBodyArray[index] : undefined
                    widths: widthColumnArray
                    horizontalAlignments: horizontalBodyAlignments
                    marginArray: marginBodyArray
                    marginScroll: scrollArea.marginScroll
                }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: borderBodyColor
        visible: bodyList.height >= scrollArea.height
    }
}
