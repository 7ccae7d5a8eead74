import QtQuick

// A rectangle over a soft shadow.
Item {
    id: shadowRectangle
    property alias color: rectangle.color
    property alias radius: rectangle.radius

    BorderImage {
        anchors.fill: rectangle
        anchors.leftMargin: -6
        anchors.topMargin: -6
        anchors.rightMargin: -8
        anchors.bottomMargin: -8
        border.left: 20
        border.top: 20
        border.right: 20
        border.bottom: 20
        smooth: true
        source: "images/shadow.png"
    }
    Rectangle {
        id: rectangle
        anchors.fill: parent
    }
}
