import QtQuick

// Where the keyboard is: a thin frame around its control (inside it with a negative outset),
// shown while the control has the active focus. The frame takes no input.
Rectangle {
    id: focusFrame
    objectName: "focusFrame"

    // The item whose focus the frame shows; its parent unless set.
    property Item control: parent
    // How far the frame lies outside the parent's edges; negative draws it inside.
    property real outset: 2

    anchors.fill: parent
    anchors.margins: -outset
    color: "transparent"
    border.color: "#2a528c"
    border.width: 1
    radius: 2
    visible: control !== null && control.activeFocus
}
