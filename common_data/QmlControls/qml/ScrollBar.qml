import QtQuick
import QStyleItem 1.0
import "custom" as Components

// A native-looking scroll bar: arrows step by 30, held arrows repeat every 60 ms after 350 ms,
// the track moves the handle to the pointer.
Item {
    id: scrollbar

    property bool upPressed
    property bool downPressed
    property int orientation: Qt.Horizontal
    property alias minimumValue: slider.minimumValue
    property alias maximumValue: slider.maximumValue
    property alias value: slider.value

    width: orientation == Qt.Horizontal ? 200 : internal.scrollbarExtent
    height: orientation == Qt.Horizontal ? internal.scrollbarExtent : 200

    onValueChanged: internal.updateHandle()
    onWidthChanged: internal.updateHandle()
    onHeightChanged: internal.updateHandle()
    onMaximumValueChanged: internal.updateHandle()
    Component.onCompleted: internal.updateHandle()

    MouseArea {
        id: internal

        anchors.fill: parent
        property bool autoincrement: false
        property int scrollbarExtent: styleitem.pixelMetric("scrollbarExtent")
        property rect handleRect: Qt.rect(0, 0, 0, 0)

        hoverEnabled: true
        onEntered: styleitem.activeControl = styleitem.hitTest(mouseX, mouseY)
        onExited: styleitem.activeControl = "none"
        onMouseXChanged: styleitem.activeControl = styleitem.hitTest(mouseX, mouseY)

        Timer {
            running: upPressed || downPressed
            interval: 350
            onTriggered: internal.autoincrement = true
        }
        Timer {
            running: internal.autoincrement
            interval: 60
            repeat: true
            onTriggered: upPressed ? internal.decrement() : internal.increment()
        }

        onPressed: function(mouse) {
            var control = styleitem.hitTest(mouse.x, mouse.y)
            if (control == "up")
                upPressed = true
            else if (control == "down")
                downPressed = true
        }
        onReleased: {
            autoincrement = false
            if (upPressed) {
                upPressed = false
                decrement()
            } else if (downPressed) {
                downPressed = false
                increment()
            }
        }

        function increment() {
            value = Math.min(value + 30, maximumValue)
        }
        function decrement() {
            value = Math.max(value - 30, minimumValue)
        }

        QStyleItem {
            id: styleitem
            anchors.fill: parent
            elementType: "scrollbar"
            hover: activeControl != "none"
            activeControl: "none"
            sunken: upPressed | downPressed
            minimum: Math.round(slider.minimumValue)
            maximum: Math.round(slider.maximumValue)
            value: Math.round(slider.value)
            horizontal: orientation == Qt.Horizontal
            enabled: scrollbar.enabled
        }

        function updateHandle() {
            internal.handleRect = styleitem.subControlRect("handle")
            var grooveRect = styleitem.subControlRect("groove")
            if (orientation == Qt.Vertical) {
                slider.anchors.topMargin = grooveRect.y
                slider.anchors.bottomMargin = height - grooveRect.y - grooveRect.height
            } else {
                slider.anchors.leftMargin = grooveRect.x
                slider.anchors.rightMargin = width - grooveRect.x - grooveRect.width
            }
        }
    }

    Components.Slider {
        id: slider
        hoverEnabled: false
        orientation: scrollbar.orientation
        anchors.fill: parent
        leftMargin: (orientation === Qt.Horizontal) ? internal.handleRect.width / 2 : internal.handleRect.height / 2
        rightMargin: leftMargin
        inverted: orientation != Qt.Horizontal
        minimumValue: 0
        maximumValue: 0
        valueIndicatorVisible: false
        groove: null
        valueIndicator: null
        handle: Item {
            width: orientation == Qt.Vertical ? internal.handleRect.height : internal.handleRect.width
            height: orientation == Qt.Vertical ? internal.handleRect.width : internal.handleRect.height
        }
    }
}
