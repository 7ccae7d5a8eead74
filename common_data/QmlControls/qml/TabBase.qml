import QtQuick

// One page of a TabBaseFrame; countTab is its number, headerButton its ButtonTab.
Item {
    id: tab
    anchors.fill: parent
    property string title
    property int countTab: 0
    property int contentMargin
    property variant headerButton
}
