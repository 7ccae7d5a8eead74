import QtQuick

// An image that acts as a link.
Image {
    id: imageLink
    signal clicked()
    signal entered()
    signal exited()
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: { QmlCursor.ChangeCursor("PointingHandCursor", imageLink); imageLink.entered() }
        onExited: { QmlCursor.ChangeCursor("ArrowCursor", imageLink); imageLink.exited() }
        onClicked: imageLink.clicked()
    }
}
