import QtQuick
import FxComponent 1.0

// The module table of the About form over "listModelInformation": a header row and one row per
// module, white and grey in turn.
ListView {
    id: table
    width: 625
    height: count * 16 + 25
    interactive: false
    model: typeof listModelInformation !== "undefined" ? listModelInformation : []
    property var columnWidths: [210, 80, 60, 105, 170]

    header: Rectangle {
        objectName: "tableHeader"
        width: 590
        height: 25
        color: "#4e637f"
        border.color: "#8b9bb2"
        border.width: 1
        Row {
            anchors.fill: parent
            Repeater {
                model: ["ma0162", "ma0163", "ma0164", "ma0165", "ma0166"]
                TableVersionInfoRow {
                    cellWidth: table.columnWidths[index]
                    height: 25
                    text: translate.tr(modelData)
                    textColor: "white"
                    fontFamily: fontModel.GetFamily(FontModel.FontMainTableHeaderLable)
                    fontSize: fontModel.GetSize(FontModel.FontMainTableHeaderLable)
                }
            }
        }
    }

    delegate: Rectangle {
        id: rowItem
        objectName: "moduleRow" + index
        width: 590
        height: 16
        color: index % 2 === 0 ? "white" : "#eaeaea"
        border.color: color
        border.width: 0
        property var cells: [modelData.name, modelData.version, modelData.build, modelData.coreVersion, modelData.description]
        Row {
            anchors.fill: parent
            Repeater {
                model: 5
                TableVersionInfoRow {
                    cellWidth: table.columnWidths[index]
                    height: 16
                    text: rowItem.cells[index]
                    textColor: "black"
                    fontFamily: fontModel.GetFamily(FontModel.FontMainTableRowDiminishLable)
                    fontSize: fontModel.GetSize(FontModel.FontMainTableRowDiminishLable)
                }
            }
        }
    }
}
