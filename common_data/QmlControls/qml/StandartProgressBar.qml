import QtQuick

// A rounded progress bar; a partial indicator has a square right end.
Rectangle {
    id: progressBar
    width: 150
    height: 13
    border.width: 1
    border.color: "#9a9999"
    radius: 4

    property color colorIndicator: "#bac6d5"
    property int totalPercent: 100
    property int currentPercent: 50
    property real _currentPercent: 0

    function calcCurrentVal() {
        if (totalPercent <= 0 || currentPercent <= 0)
            _currentPercent = 0
        else if (currentPercent >= totalPercent)
            _currentPercent = 1
        else
            _currentPercent = currentPercent / totalPercent
    }

    onCurrentPercentChanged: calcCurrentVal()
    onTotalPercentChanged: calcCurrentVal()

    Item {
        id: inset
        anchors.fill: parent
        anchors.margins: 1

        Rectangle {
            id: indicator
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: progressBar._currentPercent * inset.width
            radius: 4
            color: colorIndicator
        }
        Rectangle {
            anchors.right: indicator.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: indicator.radius
            color: colorIndicator
            visible: indicator.width >= indicator.radius && indicator.width <= inset.width - indicator.radius
        }
    }
}
