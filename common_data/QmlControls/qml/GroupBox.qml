import QtQuick
import QStyleItem 1.0
import "custom" as Components

// A native group box around its content.
Components.GroupBox {
    id: groupbox

    property bool flat: false
    property size sizeHint: backgroundItem.sizeFromContents(0, 24)

    width: Math.max(200, contentWidth + sizeHint.width)
    height: contentHeight + sizeHint.height + 4

    backgroundItem: QStyleItem {
        id: styleitem
        elementType: "groupbox"
        anchors.fill: parent
        text: groupbox.title
        hover: checkbox.containsMouse
        on: checkbox.checked
        focus: checkbox.activeFocus
        activeControl: checkable ? "checkbox" : ""
        sunken: !flat
    }
}
