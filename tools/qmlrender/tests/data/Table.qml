import QtQuick
import "qrc:/FxCommon"

Rectangle {
    width: 300
    height: 120
    color: "white"
    StandartTable {
        anchors.fill: parent
        model: 3
        textHeaderArray: ["Time", "Price"]
        textBodyArray: [["10:00", "1.2500"], ["10:01", "1.2510"], ["10:02", "1.2490"]]
        widthColumnArray: [150, 150]
    }
}
