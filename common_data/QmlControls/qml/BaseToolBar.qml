import QtQuick

// A tool area anchored to the right of its tab frame.
Rectangle {
    id: toolbar
    property Item tabFrame
    color: "transparent"
    anchors.right: parent ? parent.right : undefined
    onTabFrameChanged: parent = tabFrame
}
