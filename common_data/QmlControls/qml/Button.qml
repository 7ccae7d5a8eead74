import QtQuick
import QStyleItem 1.0
import "custom" as Components

// A native push button: the platform style draws it, the focused button as the default one.
Components.Button {
    id: button

    property bool defaultbutton: false
    property string hint
    property variant sizehint: backgroundItem ? backgroundItem.sizeFromContents(80, 6) : Qt.size(80, 22)

    width: 100
    height: Math.max(22, sizehint.height)

    background: QStyleItem {
        id: styleitem
        anchors.fill: parent
        elementType: "button"
        sunken: button.pressed || button.checked
        raised: !(button.pressed || button.checked)
        hover: button.containsMouse
        text: button.iconSource == "" ? "" : button.text
        focus: button.focus
        hint: button.hint
        activeControl: button.focus ? "default" : ""
        Connections {
            target: button
            function onToolTipTriggered() { styleitem.showToolTip(button.tooltip) }
        }
    }

    label: Item {
        Row {
            anchors.centerIn: parent
            spacing: 4
            visible: button.iconSource == ""
            Image {
                source: button.iconSource
                anchors.verticalCenter: parent.verticalCenter
                fillMode: Image.Stretch
            }
            Text {
                color: button.textColor
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                horizontalAlignment: Text.Center
            }
        }
    }

    Keys.onSpacePressed: button.clicked()
}
