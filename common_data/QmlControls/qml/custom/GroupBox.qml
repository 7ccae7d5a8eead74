import QtQuick

// The base of a group box: a title, an optional check box and content placed inside the
// background's margins.
Item {
    id: groupBox

    property string title
    property bool checkable: false
    property int contentWidth: content.childrenRect.width
    property int contentHeight: content.childrenRect.height
    property Item backgroundItem: null
    property alias checkbox: checkbox
    property alias checked: checkbox.checked
    default property alias data: content.data

    onBackgroundItemChanged: {
        if (backgroundItem) {
            backgroundItem.parent = groupBox
            backgroundItem.z = -1
        }
    }

    Item {
        id: content
        z: 1
        anchors.fill: parent
        anchors.topMargin: 24
        anchors.leftMargin: 8
    }

    MouseArea {
        id: checkbox
        property bool checked: false
        width: 20
        height: 20
        enabled: groupBox.checkable
        hoverEnabled: true
        onClicked: checked = !checked
    }
}
