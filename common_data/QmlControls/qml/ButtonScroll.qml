import QtQuick

// A scroll button image, enabled or disabled look; the signals come whatever isEnabled says.
Image {
    id: buttonScroll
    width: 14
    height: 35

    property string imageEnabled
    property string imageDisabled
    property bool isEnabled: true

    signal clicked()
    signal pressed()
    signal exited()
    signal entered()

    source: isEnabled ? imageEnabled : imageDisabled

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: buttonScroll.clicked()
        onPressed: buttonScroll.pressed()
        onExited: buttonScroll.exited()
        onEntered: buttonScroll.entered()
    }
}
