import QtQuick
import FxComponent 1.0

// One row of cells: widths, texts, alignments ("left", "right", "center") and margins
// (top, right, bottom, left) per cell.
Rectangle {
    id: row
    color: "transparent"

    property variant texts
    property variant widths
    property variant horizontalAlignments
    property color backgroundColor: "white"
    property color borderColor: "black"
    property color textColor: "black"
    property string font: fontModel ? fontModel.GetFamily(FontModel.FontHeaderTable) : "Segoe UI"
    property int borderWidth: 1
    property int marginScroll: 0
    property int pixelSize: fontModel ? fontModel.GetSize(FontModel.FontHeaderTable) : 11
    property variant marginArray

    function margin(cell, side) {
        if (!marginArray || !marginArray[cell])
            return 0
        return marginArray[cell][side]
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: row.widths ? row.widths.length : 0
            delegate: Rectangle {
                id: cell
                width: row.widths ? row.widths[index] : 100
                height: row.height
                color: "transparent"
                border.width: row.borderWidth
                border.color: row.borderColor

                Text {
                    objectName: "cellText"
                    anchors.fill: parent
                    anchors.topMargin: row.margin(index, 0)
                    anchors.rightMargin: row.margin(index, 1) + (index == row.widths.length - 1 ? row.marginScroll : 0)
                    anchors.bottomMargin: row.margin(index, 2)
                    anchors.leftMargin: row.margin(index, 3)
                    text: row.texts && row.texts[index] !== undefined ? row.texts[index] : ""
                    color: row.textColor
                    font.family: row.font
                    font.pixelSize: row.pixelSize
                    verticalAlignment: Text.AlignBottom
                    horizontalAlignment: {
                        var a = row.horizontalAlignments ? row.horizontalAlignments[index] : "left"
                        return a == "right" ? Text.AlignRight : a == "center" ? Text.AlignHCenter : Text.AlignLeft
                    }
                }
            }
        }
    }
}
