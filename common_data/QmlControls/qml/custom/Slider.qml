import QtQuick
import RangeModel 1.0

// A slider whose look comes from the groove, handle and value indicator components it is given.
// Vertical sliders are laid out horizontally and turned by -90 degrees.
Item {
    id: slider

    property int orientation: Qt.Horizontal
    property alias minimumValue: range.minimumValue
    property alias maximumValue: range.maximumValue
    property alias inverted: range.inverted
    property bool updateValueWhileDragging: true
    property alias pressed: mouseArea.pressed
    property alias stepSize: range.stepSize
    property alias hoverEnabled: mouseArea.hoverEnabled
    property alias value: range.value
    property bool containsMouse: mouseArea.containsMouse
    property int leftMargin: 0
    property int rightMargin: 0
    property bool animated: true
    property bool activeFocusOnPress: true
    property bool valueIndicatorVisible: true
    property int valueIndicatorMargin: 10
    property string valueIndicatorPosition: _isVertical ? "Left" : "Top"
    property Component groove: null
    property Component handle: null
    property Component valueIndicator: null

    property bool _isVertical: orientation == Qt.Vertical

    function formatValue(v) {
        return Math.round(v)
    }

    width: 400
    height: handleLoader.height

    Item {
        id: contents

        width: slider._isVertical ? slider.height : slider.width
        height: slider._isVertical ? slider.width : slider.height
        rotation: slider._isVertical ? -90 : 0
        anchors.centerIn: slider

        RangeModel {
            id: range
            minimumValue: 0.0
            maximumValue: 1.0
            value: 0
            stepSize: 0.0
            inverted: false
            positionAtMinimum: slider.leftMargin
            positionAtMaximum: contents.width - slider.rightMargin
        }

        Loader {
            id: grooveLoader
            anchors.fill: parent
            sourceComponent: slider.groove
        }

        Loader {
            id: handleLoader
            transform: Translate { x: -handleLoader.width / 2 }
            anchors.verticalCenter: grooveLoader.verticalCenter
            sourceComponent: slider.handle
            x: fakeHandle.x

            Behavior on x {
                enabled: !mouseArea.drag.active && slider.animated
                PropertyAnimation {
                    duration: 150
                    easing.type: Easing.OutSine
                }
            }
        }

        Item {
            id: fakeHandle
            width: handleLoader.width
            height: handleLoader.height
            transform: Translate { x: -handleLoader.width / 2 }
        }

        MouseArea {
            id: mouseArea

            anchors.centerIn: parent
            anchors.horizontalCenterOffset: (slider.leftMargin - slider.rightMargin) / 2
            width: parent.width + handleLoader.width - slider.rightMargin - slider.leftMargin
            height: parent.height

            drag.target: fakeHandle
            drag.axis: Drag.XAxis
            drag.minimumX: range.positionAtMinimum
            drag.maximumX: range.positionAtMaximum

            onPressed: function(mouse) {
                if (slider.activeFocusOnPress)
                    slider.forceActiveFocus()
                var pointerX = mouse.x + mouseArea.x
                range.position = Math.min(Math.max(pointerX, drag.minimumX), drag.maximumX)
            }
            onReleased: {
                if (!slider.updateValueWhileDragging)
                    range.position = fakeHandle.x
            }
        }

        Loader {
            id: valueIndicatorLoader

            property string indicatorPosition: !slider._isVertical ? slider.valueIndicatorPosition
                : slider.valueIndicatorPosition == "Right" ? "Bottom"
                : slider.valueIndicatorPosition == "Top" ? "Right"
                : slider.valueIndicatorPosition == "Bottom" ? "Left" : "Top"
            property string text: slider.formatValue(range.value)

            sourceComponent: slider.valueIndicatorVisible ? slider.valueIndicator : null
            rotation: slider._isVertical ? 90 : 0
            x: indicatorPosition == "Left" ? handleLoader.x - handleLoader.width / 2 - width - slider.valueIndicatorMargin
               : indicatorPosition == "Right" ? handleLoader.x + handleLoader.width / 2 + slider.valueIndicatorMargin
               : handleLoader.x - width / 2
            y: indicatorPosition == "Top" ? handleLoader.y - height - slider.valueIndicatorMargin
               : indicatorPosition == "Bottom" ? handleLoader.y + handleLoader.height + slider.valueIndicatorMargin
               : handleLoader.y + (handleLoader.height - height) / 2
        }
    }

    // The range follows the drag handle, and the drag handle the range while no drag is active.
    Binding {
        when: slider.updateValueWhileDragging || !mouseArea.pressed
        target: range
        property: "position"
        value: fakeHandle.x
        restoreMode: Binding.RestoreNone
    }
    Binding {
        when: !mouseArea.drag.active
        target: fakeHandle
        property: "x"
        value: range.position
        restoreMode: Binding.RestoreNone
    }
}
