import QtQuick
import FxComponent 1.0

// The frame of the login pages: a shadowed panel with the picture on the right, the product
// icon, logo and version at the top left. Pages put their content into `content`.
BorderImage {
    id: baseAuthorization
    width: 545
    height: 302
    source: "qrc:/backgroundShadow.png"
    border { left: 20; top: 20; right: 20; bottom: 20 }

    property string version: "1.0.0"
    property int widthImage: 290
    property alias content: panel

    Rectangle {
        id: panel
        objectName: "panel"
        anchors.fill: parent
        anchors.margins: 20
        color: "#eff8fa"
        radius: 5

        Image {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: baseAuthorization.widthImage
            height: 262
            fillMode: Image.PreserveAspectCrop
            clip: true
            source: "qrc:/backgroundAuthorization.png"
        }
        Image {
            x: 30
            y: 30
            width: 31
            height: 33
            source: "qrc:/Velmora32.png"
        }
        Text {
            x: 66
            y: 25
            textFormat: Text.RichText
            text: "<font color=\"#19839b\">Vel</font><font color=\"#444444\">mora</font>"
            font.family: fontModel.GetFamily(FontModel.FontIdsLogoLabel)
            font.pixelSize: Math.min(fontModel.GetSize(FontModel.FontIdsLogoLabel), 20)
        }
        Text {
            objectName: "version"
            x: 166
            y: 33
            color: "#444444"
            text: baseAuthorization.version
            font.family: fontModel.GetFamily(FontModel.FontIdsNumberVersionLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontIdsNumberVersionLabel)
        }
    }
}
