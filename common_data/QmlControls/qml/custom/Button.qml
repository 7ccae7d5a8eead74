import QtQuick

// A button with a text, an icon and a label component loaded over it; the user supplies the
// background.
BasicButton {
    id: button

    property string text
    property url iconSource
    property Component label: null
    property Item labelItem: labelLoader.item

    Loader {
        id: labelLoader
        anchors.fill: parent
        sourceComponent: label
        property alias styledItem: button
    }
}
