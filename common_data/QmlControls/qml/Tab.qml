import QtQuick

// One page of a TabFrame; its title shows on its header.
Item {
    id: tab
    anchors.fill: parent
    property string title
    property int contentMargin
}
