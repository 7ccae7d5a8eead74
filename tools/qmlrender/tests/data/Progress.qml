import QtQuick
import "qrc:/FxCommon"

Rectangle {
    width: 160
    height: 20
    color: "white"
    StandartProgressBar {
        x: 5; y: 3
        Component.onCompleted: { totalPercent = 200; currentPercent = 120 }
    }
}
