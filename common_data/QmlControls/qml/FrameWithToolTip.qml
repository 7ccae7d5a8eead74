import QtQuick
import QStyleItem 1.0
import "custom" as Components

// An invisible frame placed over an area to give it a tool tip.
Components.Button {
    id: frame
    property string tooltip

    background: QStyleItem {
        id: styleitem
        anchors.fill: parent
        elementType: "noborderframe"
        raised: true
        Connections {
            target: frame
            function onToolTipTriggered() { styleitem.showToolTip(frame.tooltip) }
        }
    }
    activeFocusOnPress: false
}
