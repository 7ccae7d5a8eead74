import QtQuick

// A layered round button: bottom, shadow, middle and top images, turned about the vertical axis.
Item {
    id: layerGroup
    width: 28
    height: 24

    property string sourseTop
    property string sourseBottom: "qrc:/FxCommon/images/butonBottomLayer.png"
    property string sourseMiddle: "qrc:/FxCommon/images/butonMiddleLayer.png"
    property string sourseshadow: "qrc:/FxCommon/images/butonShadowLayer.png"
    property int angle: 0
    property bool isPress: false
    property bool isCheckable: true
    property Timer releaseTimer: null

    signal clicked(bool checked)

    Image {
        id: bottom
        source: layerGroup.sourseBottom
        transform: Rotation { origin.x: bottom.width / 2; origin.y: bottom.height / 2; axis { x: 0; y: 1; z: 0 } angle: layerGroup.angle }
    }
    Image {
        id: shadow
        objectName: "shadow"
        visible: false
        source: layerGroup.sourseshadow
        transform: Rotation { origin.x: shadow.width / 2; origin.y: shadow.height / 2; axis { x: 0; y: 1; z: 0 } angle: layerGroup.angle }
    }
    Image {
        id: middle
        objectName: "middle"
        visible: false
        source: layerGroup.sourseMiddle
        transform: Rotation { origin.x: middle.width / 2; origin.y: middle.height / 2; axis { x: 0; y: 1; z: 0 } angle: layerGroup.angle }
    }
    Image { source: layerGroup.sourseTop }

    Component {
        id: timerComponent
        Timer {
            interval: 100
            onTriggered: { layerGroup.isPress = false; destroy() }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: shadow.visible = !layerGroup.isPress
        onExited: shadow.visible = false
        onClicked: {
            if (layerGroup.isCheckable) {
                layerGroup.isPress = !layerGroup.isPress
            } else {
                layerGroup.isPress = true
                if (layerGroup.releaseTimer)
                    layerGroup.releaseTimer.destroy()
                layerGroup.releaseTimer = timerComponent.createObject(layerGroup)
                layerGroup.releaseTimer.start()
            }
            layerGroup.clicked(layerGroup.isPress)
        }
    }
    onIsPressChanged: {
        shadow.visible = !isPress
        middle.visible = isPress
    }
}
