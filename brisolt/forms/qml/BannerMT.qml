import QtQuick

// The MT4 banner: a click opens the broker's MT4 redirect page in the system browser.
BorderImage {
    width: 545
    height: 112
    source: "qrc:/backgroundShadow.png"
    border { left: 20; top: 20; right: 20; bottom: 20 }
    Image {
        anchors.centerIn: parent
        width: 505
        height: 72
        source: "qrc:/backgroundBannerMT.png"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: Qt.openUrlExternally(mt4BannerLink)
    }
}
