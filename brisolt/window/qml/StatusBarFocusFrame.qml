import QtQuick

// The frame of the status bar's section that has the keyboard, just inside the section's edges.
Rectangle {
    anchors.fill: parent
    anchors.margins: 1
    color: "transparent"
    border.color: "#2a528c"
    border.width: 1
    visible: parent ? parent.activeFocus : false
}
