import QtQuick
import "qrc:/FxCommon"

// IconTextButton in its four looks: normal, hover, pressed and disabled, each 100 x 32 on white.
Rectangle {
    width: 440
    height: 40
    color: "white"
    Row {
        x: 4
        y: 4
        spacing: 10
        IconTextButton { width: 100; height: 32; text: "Normal" }
        IconTextButton { width: 100; height: 32; text: "Hover"; Component.onCompleted: state = "Hover" }
        IconTextButton { width: 100; height: 32; text: "Pressed"; Component.onCompleted: state = "Pressed" }
        IconTextButton { width: 100; height: 32; text: "Disabled"; enabled: false }
    }
}
