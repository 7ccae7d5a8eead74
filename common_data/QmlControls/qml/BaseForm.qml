import QtQuick
import FxComponent 1.0

// The frame of the dialog forms: a dark header with the title, a body and a footer strip.
// Enter and Return emit acceptForm, Escape and Cancel rejectForm; each form decides what they do.
Item {
    id: base
    width: 380
    height: 400
    focus: true

    property string nameIndicator
    property alias middleItem: body
    property alias footer: footerImage
    property alias header: headerRect
    property alias title: titleText.text
    property alias titlePixelSize: titleText.font.pixelSize
    property alias titleFamily: titleText.font.family
    property Component delegate: null
    property Component middleDelegate: null

    signal acceptForm()
    signal rejectForm()

    Keys.onReturnPressed: acceptForm()
    Keys.onEnterPressed: acceptForm()
    Keys.onEscapePressed: rejectForm()
    Keys.onCancelPressed: rejectForm()

    Rectangle {
        id: headerRect
        objectName: "header"
        width: parent.width
        height: 40
        color: "#4e637f"
        Text {
            id: titleText
            objectName: "titleText"
            anchors.fill: parent
            anchors.leftMargin: 17
            verticalAlignment: Text.AlignVCenter
            color: "white"
            elide: Text.ElideRight
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
        }
    }

    Item {
        id: body
        objectName: "middleItem"
        width: parent.width
        anchors.top: headerRect.bottom
        height: base.height - headerRect.height - footerImage.height
        Loader {
            anchors.fill: parent
            sourceComponent: base.middleDelegate
        }
    }

    Image {
        id: footerImage
        objectName: "footer"
        width: parent.width
        height: 50
        anchors.bottom: parent.bottom
        fillMode: Image.Stretch
        source: "qrc:/FxCommon/images/backgroundFooter.png"
        Loader {
            anchors.fill: parent
            sourceComponent: base.delegate
        }
    }
}
