import QtQuick

// A checkable button showing one image, shifted by offset.
CheckableButton {
    id: tableButton
    property string image: ""
    property int offset: 0

    delegate: Image {
        source: tableButton.image
        x: tableButton.offset
    }
}
