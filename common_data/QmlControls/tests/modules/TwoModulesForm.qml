import QtQuick
import FxComponent 1.0
import QStyleItem 1.0
import RangeModel 1.0
import WheelArea 1.0
import "qrc:/FxCommon"

// A form of a test module: one of each type of the GUI library and a shared scroll bar.
Rectangle {
    width: 240
    height: 120
    color: "white"

    property alias styleItem: styleItem
    property alias range: range
    property alias wheel: wheel
    property alias validator: validator
    property alias scrollBar: scrollBar

    QStyleItem {
        id: styleItem
        objectName: "styleItem"
        elementType: "scrollbar"
        width: 200
        height: 16
        minimum: 0
        maximum: 100
        value: 50
    }
    RangeModel {
        id: range
        minimumValue: 0
        maximumValue: 100
        positionAtMinimum: 0
        positionAtMaximum: 200
        value: 25
    }
    WheelArea {
        id: wheel
        y: 20
        width: 100
        height: 40
        verticalMinimumValue: 0
        verticalMaximumValue: 100
    }
    QmlIntValidator {
        id: validator
    }
    ScrollBar {
        id: scrollBar
        objectName: "scrollBar"
        y: 80
        width: 200
        minimumValue: 0
        maximumValue: 100
        value: 10
    }
}
