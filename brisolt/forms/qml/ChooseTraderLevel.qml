import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// The level-choice page of entering without registration: beginner (level 1) or expert (5). From
// the keyboard the first choice has the focus when the page shows; Tab walks the two choices and
// the link at the bottom; Return, Enter or Space choose.
BaseAuthorization {
    id: page

    signal back()

    property bool isCreateAccount: AuthorizationModel.status === FormAuthorization.Processed

    function readTexts() {
        title.text = isCreateAccount ? translate.tr("ma1070") : translate.tr("ma1059")
        description.text = isCreateAccount ? translate.tr("ma1071") : translate.tr("ma1060")
        beginner.text = translate.tr("ma1051")
        expert.text = translate.tr("ma1052")
        bottomLink.text = isCreateAccount ? translate.tr("ma1072") : translate.tr("ma1073")
    }
    onIsCreateAccountChanged: readTexts()
    Component.onCompleted: readTexts()
    onVisibleChanged: if (visible) choices.itemAt(0).forceActiveFocus()
    Connections {
        target: AuthorizationModel
        function onUpdatLocalizationLanguage() { page.readTexts() }
    }

    Column {
        parent: page.content
        x: 30
        y: 70
        spacing: 4
        Text {
            id: title
            objectName: "title"
            height: 24
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: "#444444"
            font.family: fontModel.GetFamily(FontModel.FontIdsTitleLable)
            font.pixelSize: fontModel.GetSize(FontModel.FontIdsTitleLable)
        }
        Row {
            spacing: 6
            Text {
                id: description
                objectName: "description"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.family: fontModel.GetFamily(FontModel.FontIdsDescriptionTitleLable)
                font.pixelSize: fontModel.GetSize(FontModel.FontIdsDescriptionTitleLable)
            }
            Image {
                source: "qrc:/TerminalWaitElement.png"
                visible: page.isCreateAccount
                RotationAnimation on rotation {
                    from: 0; to: 360; duration: 1200
                    loops: Animation.Infinite
                    running: page.isCreateAccount && page.visible
                }
            }
        }
    }
    Row {
        parent: page.content
        x: 30
        y: 130
        spacing: 42
        Repeater {
            id: choices
            model: 2
            Item {
                id: choice
                width: 130
                height: 100
                property bool expertChoice: index === 1
                function choose() {
                    if (!page.isCreateAccount)
                        AuthorizationModel.LoginWithoutRegistration(expertChoice ? 5 : 1)
                }
                opacity: page.isCreateAccount ? 0.5 : 1.0
                activeFocusOnTab: true
                Keys.onReturnPressed: choose()
                Keys.onEnterPressed: choose()
                Keys.onSpacePressed: choose()
                Accessible.role: Accessible.Button
                Accessible.name: choiceText.text
                Accessible.onPressAction: choose()
                // Where the keyboard is.
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.color: "#2a528c"
                    radius: 3
                    visible: choice.activeFocus
                }
                Image {
                    width: 80
                    height: 80
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: (area.containsMouse && !page.isCreateAccount)
                            ? (expertChoice ? "qrc:/expertUserHover.png" : "qrc:/beginnerUserHover.png")
                            : (expertChoice ? "qrc:/expertUser.png" : "qrc:/beginnerUser.png")
                }
                // The link text on a strip of the panel's colour, readable over the picture.
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: choiceText.width + 12
                    height: choiceText.height + 4
                    radius: 3
                    color: "#eff8fa"
                    Text {
                        id: choiceText
                        objectName: expertChoice ? "expertLink" : "beginnerLink"
                        anchors.centerIn: parent
                        text: expertChoice ? expert.text : beginner.text
                        color: "#2a528c"
                        font.underline: true
                        font.family: fontModel.GetFamily(FontModel.FontIdsLink)
                        font.pixelSize: fontModel.GetSize(FontModel.FontIdsLink)
                    }
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: page.isCreateAccount ? Qt.ArrowCursor : Qt.PointingHandCursor
                    onClicked: choice.choose()
                }
            }
        }
    }
    Text { id: beginner; visible: false }
    Text { id: expert; visible: false }
    Rectangle {
        parent: page.content
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        width: bottomLink.width + 12
        height: bottomLink.height + 4
        radius: 3
        color: "#eff8fa"
        TextLink {
            id: bottomLink
            objectName: "bottomLink"
            anchors.centerIn: parent
            activeFocusOnTab: true
            onClicked: page.isCreateAccount ? AuthorizationModel.CancelLoginProcess() : page.back()
        }
    }
}
