import QtQuick

// An invisible area that shows a tool tip after the mouse rests in it.
Item {
    id: itemHint
    width: 100
    height: 100
    property string textToolTip
    FrameWithToolTip {
        anchors.fill: parent
        tooltip: itemHint.textToolTip
    }
}
