import QtQuick
import FxComponent 1.0

// A link of an icon and an underlined text; the pointing-hand cursor over it.
Item {
    id: iconLink
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    property alias text: label.text
    property alias source: icon.source
    property alias font: label.font.family
    property alias fontPixelSize: label.font.pixelSize
    property string colorTextUrl: "#2a528c"
    property int widthImage: 16
    property int heightImage: 16

    signal clicked

    Row {
        id: row
        spacing: 5
        Image {
            id: icon
            objectName: "icon"
            width: iconLink.widthImage
            height: iconLink.heightImage
            fillMode: Image.PreserveAspectFit
            anchors.verticalCenter: parent.verticalCenter
            visible: source != ""
        }
        Text {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            color: iconLink.colorTextUrl
            font.underline: true
            font.family: fontModel.GetFamily(FontModel.FontStandartLinkLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontStandartLinkLabel)
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: QmlCursor.ChangeCursor("PointingHandCursor", iconLink)
        onExited: QmlCursor.ChangeCursor("ArrowCursor", iconLink)
        onClicked: iconLink.clicked()
    }
}
