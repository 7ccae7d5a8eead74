import QtQuick
import "qrc:/FxCommon"

// Stand-in for the main window's question form: the texts and the two answers.
Item {
    width: 360
    height: 160
    property string formTitle: messageTitle
    property string shownMessage: message
    property string acceptText: labelButtonAccept
    property string rejectText: labelButtonReject
    function accept() { formDialogModel.Apply() }
    function reject() { formDialogModel.CloseForm() }
    ScrollArea {
        anchors.fill: parent
        Text { text: message }
    }
}
