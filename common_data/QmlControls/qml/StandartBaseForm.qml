import QtQuick
import FxComponent 1.0

// The frame of the message and question forms, on the look of BaseForm: a dark header with the
// title, a body inside the four margins and a footer strip for the buttons. A derived form puts
// its body into bodyContainerWidthMargin and its buttons into footerContainer, and computes its
// height from headerContainer, the body, footerContainer and the margins. Enter and Return emit
// acceptForm, Escape and Cancel rejectForm.
Rectangle {
    id: standartBaseForm
    width: 400
    height: headerContainer.height + topMargin + bodyContainerWidthMargin.height + bottomMargin
            + footerContainer.height
    color: "#f4f4f4"
    focus: true

    property string title
    property int topMargin: 20
    property int bottomMargin: 20
    property int leftMargin: 20
    property int rightMargin: 20
    property alias headerContainer: headerContainer
    property alias bodyContainerWidthMargin: bodyContainerWidthMargin
    property alias footerContainer: footerContainer

    signal acceptForm()
    signal rejectForm()

    Keys.onReturnPressed: acceptForm()
    Keys.onEnterPressed: acceptForm()
    Keys.onEscapePressed: rejectForm()
    Keys.onCancelPressed: rejectForm()

    Rectangle {
        id: headerContainer
        objectName: "headerContainer"
        width: parent.width
        height: 40
        color: "#4e637f"
        Text {
            id: titleText
            objectName: "titleText"
            anchors.fill: parent
            anchors.leftMargin: 17
            anchors.rightMargin: 17
            verticalAlignment: Text.AlignVCenter
            color: "white"
            elide: Text.ElideRight
            text: standartBaseForm.title
            font.pixelSize: fontModel.GetSize(FontModel.FontTitleForm)
            font.family: fontModel.GetFamily(FontModel.FontTitleForm)
        }
    }

    Item {
        id: bodyContainerWidthMargin
        objectName: "bodyContainerWidthMargin"
        x: standartBaseForm.leftMargin
        y: headerContainer.height + standartBaseForm.topMargin
        width: standartBaseForm.width - standartBaseForm.leftMargin - standartBaseForm.rightMargin
        height: childrenRect.height
    }

    Image {
        id: footerImage
        objectName: "footerImage"
        width: parent.width
        height: 50
        anchors.bottom: parent.bottom
        fillMode: Image.Stretch
        source: "qrc:/FxCommon/images/backgroundFooter.png"
        Item {
            id: footerContainer
            objectName: "footerContainer"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
        }
    }
}
