import QtQuick

Rectangle {
    width: 481
    height: 269
    color: "transparent"

    Image {
        anchors.fill: parent
        source: "qrc:/splash.png"
        smooth: true
    }
    Image {
        anchors.bottom: parent.bottom
        source: "qrc:/bottomSplash.png"
        smooth: true
        z: 1
    }
    Text {
        x: 14
        y: 237.8
        z: 1
        text: programmName + " " + programmVersion
        font: splashFont
        color: "white"
    }
    Image {
        x: 15
        y: 170
        z: 1
        source: "qrc:/logoSplash.png"
        smooth: true
    }
}
