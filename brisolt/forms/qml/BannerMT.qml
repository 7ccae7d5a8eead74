import QtQuick

// The MT4 banner: a click, or Return or Space while it has the focus, opens the broker's MT4
// redirect page through the form (a box tells the user when no browser takes it).
BorderImage {
    id: banner
    width: 545
    height: 112
    source: "qrc:/backgroundShadow.png"
    border { left: 20; top: 20; right: 20; bottom: 20 }
    activeFocusOnTab: true

    function open() { AuthorizationModel.OpenLink(mt4BannerLink) }

    Accessible.role: Accessible.Link
    Accessible.name: translate.tr("ma0014")
    Accessible.onPressAction: banner.open()
    Keys.onReturnPressed: banner.open()
    Keys.onEnterPressed: banner.open()
    Keys.onSpacePressed: banner.open()

    Image {
        anchors.centerIn: parent
        width: 505
        height: 72
        source: "qrc:/backgroundBannerMT.png"
    }
    // Where the keyboard is.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 18
        color: "transparent"
        border.color: "#2a528c"
        border.width: 2
        radius: 3
        visible: banner.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: banner.open()
    }
}
