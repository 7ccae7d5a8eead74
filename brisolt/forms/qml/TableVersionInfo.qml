import QtQuick
import FxComponent 1.0

// The module table of the About form over "listModelInformation": a header row and one row per
// module, white and grey in turn. The table is as wide as it is given: the version, build and
// core version columns take what their texts need, the name and the description share the rest
// and wrap their texts onto more lines where a line would not fit, so that every column is read
// whole without scrolling sideways. A screen reader reads it as a table of rows and named cells.
Column {
    id: table
    width: 625
    property var rows: typeof listModelInformation !== "undefined" ? listModelInformation : []
    property alias count: rowRepeater.count
    readonly property var headerKeys: ["ma0162", "ma0163", "ma0164", "ma0165", "ma0166"]
    readonly property int cellPadding: 16

    Accessible.role: Accessible.Table
    Accessible.name: translate.tr("ma0161")

    FontMetrics {
        id: headerMetrics
        font.family: fontModel.GetFamily(FontModel.FontMainTableHeaderLable)
        font.pixelSize: fontModel.GetSize(FontModel.FontMainTableHeaderLable)
    }
    FontMetrics {
        id: rowMetrics
        font.family: fontModel.GetFamily(FontModel.FontMainTableRowDiminishLable)
        font.pixelSize: fontModel.GetSize(FontModel.FontMainTableRowDiminishLable)
    }

    function cellTexts(row) {
        return [row.name, row.version, row.build, row.coreVersion, row.description]
    }

    // The width each column's longest text needs on one line, its padding included.
    readonly property var naturalWidths: {
        var widths = []
        for (var column = 0; column < 5; ++column)
            widths.push(Math.ceil(headerMetrics.advanceWidth(translate.tr(headerKeys[column]))) + cellPadding + 1)
        for (var i = 0; i < rows.length; ++i) {
            var texts = cellTexts(rows[i])
            for (var c = 0; c < 5; ++c)
                widths[c] = Math.max(widths[c], Math.ceil(rowMetrics.advanceWidth(texts[c])) + cellPadding + 1)
        }
        return widths
    }

    readonly property var columnWidths: {
        var natural = naturalWidths
        var widths = natural.slice()
        var rest = Math.max(0, width - natural[1] - natural[2] - natural[3])
        if (natural[0] + natural[4] > rest) {
            // The description gives way first, down to a little over half of what is left.
            widths[4] = Math.min(natural[4], Math.max(rest - natural[0], Math.floor(rest * 0.55)))
            widths[0] = rest - widths[4]
        } else {
            widths[4] = rest - natural[0]
        }
        return widths
    }

    Rectangle {
        objectName: "tableHeader"
        width: table.width
        height: Math.max(25, headerRow.height + 4)
        color: "#4e637f"
        border.color: "#8b9bb2"
        border.width: 1
        Accessible.role: Accessible.Row
        Accessible.name: headerTexts.join(", ")
        property var headerTexts: table.headerKeys.map(function(key) { return translate.tr(key) })
        Row {
            id: headerRow
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: 5
                TableVersionInfoRow {
                    cellWidth: table.columnWidths[index]
                    text: translate.tr(table.headerKeys[index])
                    textColor: "white"
                    fontFamily: headerMetrics.font.family
                    fontSize: headerMetrics.font.pixelSize
                    Accessible.role: Accessible.ColumnHeader
                }
            }
        }
    }

    Repeater {
        id: rowRepeater
        model: table.rows
        delegate: Rectangle {
            id: rowItem
            objectName: "moduleRow" + index
            width: table.width
            height: Math.max(16, cellsRow.height + 2)
            color: index % 2 === 0 ? "white" : "#eaeaea"
            border.color: color
            border.width: 0
            property var cells: table.cellTexts(modelData)
            Accessible.role: Accessible.Row
            Accessible.name: cells.join(", ")
            Row {
                id: cellsRow
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: 5
                    TableVersionInfoRow {
                        cellWidth: table.columnWidths[index]
                        text: rowItem.cells[index]
                        textColor: "black"
                        fontFamily: rowMetrics.font.family
                        fontSize: rowMetrics.font.pixelSize
                        Accessible.role: Accessible.Cell
                    }
                }
            }
        }
    }
}
