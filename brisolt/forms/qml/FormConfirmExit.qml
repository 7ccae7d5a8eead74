import QtQuick
import FxComponent 1.0
import "qrc:/FxCommon"

// "Exit the program" (or the title given, "Restart" for the restart after a language change): the
// notes about open positions (when given) and the question; Yes quits, No stays. The keys are on
// Yes as the form opens, so Return or Enter answers at once; Tab and back-tab move between the two
// buttons, and Return or Enter presses the one that has the keys. Escape and Cancel stay; on the
// form itself (no button holding the keys) Enter and Return do nothing.
FormBaseWarning {
    id: formConfirmExit
    objectName: "formConfirmExit"

    readonly property bool isBodyQuestEmpty: description === "" && supplementDescription === ""
    readonly property string formTitle: confirmTitle !== "" ? confirmTitle : translate.tr("ma0131")
    // What a screen reader reads with the title.
    readonly property var accessibleDescription: [description, supplementDescription, question]

    width: isBodyQuestEmpty ? 370 : 540
    // Straight from the body's own height: the wrapped notes decide it.
    height: header.height + Math.max(44, body.height) + footer.height + 15 + bottomMargin
    title: formTitle

    onAcceptForm: {}
    onRejectForm: formConfirmExitModel.Close()
    Component.onCompleted: buttonYes.forceActiveFocus()

    Item {
        id: body
        objectName: "confirmBody"
        parent: formConfirmExit.itemBodyWarning
        width: parent.width
        // The question alone may wrap too (a longer language, a longer question): the body follows it.
        height: formConfirmExit.isBodyQuestEmpty ? 17 + Math.max(14, questionText.height)
                                                 : descriptions.height + 10 + questionText.height

        Column {
            id: descriptions
            objectName: "descriptions"
            width: parent.width
            spacing: 10
            visible: !formConfirmExit.isBodyQuestEmpty
            Text {
                objectName: "description"
                width: parent.width
                text: description
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.WordWrap
                font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
            }
            Text {
                objectName: "supplementDescription"
                width: parent.width
                text: supplementDescription
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.WordWrap
                font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
                font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
            }
        }
        Text {
            id: questionText
            objectName: "question"
            width: parent.width
            y: formConfirmExit.isBodyQuestEmpty ? 17 : descriptions.height + 10
            text: question
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.family: fontModel.GetFamily(FontModel.FontWarningLabel)
            font.pixelSize: fontModel.GetSize(FontModel.FontWarningLabel)
        }
    }

    Row {
        parent: formConfirmExit.footerRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        IconTextButton {
            id: buttonYes
            objectName: "buttonYes"
            width: 98
            height: 32
            text: translate.tr("ma0133")
            activeFocusOnTab: true
            KeyNavigation.tab: buttonNo
            KeyNavigation.backtab: buttonNo
            onClicked: formConfirmExitModel.ContinueWork()
        }
        IconTextButton {
            id: buttonNo
            objectName: "buttonNo"
            width: 98
            height: 32
            text: translate.tr("ma0134")
            activeFocusOnTab: true
            KeyNavigation.tab: buttonYes
            KeyNavigation.backtab: buttonYes
            onClicked: formConfirmExitModel.Close()
        }
    }
}
