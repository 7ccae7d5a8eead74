import QtQuick
import FxComponent 1.0

// An editable combo box: a text field with a drop-down part whose menu lists the entries of a
// ComboBoxModel; choosing one puts its text into the field. text follows every edit (its change
// signal is the text-changed notification); Up and Down step through the entries, Keys and
// KeyNavigation on the component work as on a text input.
FocusScope {
    id: editableComboBox
    width: 155
    height: 24

    property variant model: null
    property alias text: input.text
    property alias maximumLength: input.maximumLength
    property alias font: input.font.family
    property alias fontSize: input.font.pixelSize
    property alias input: input
    property string colorCurrentBackground: "#ffb024"
    property string colorCurrentText: "black"
    property int indexSelected: -1
    property int menuHeight: 286
    // The field's name for a screen reader (its label's text, say).
    property string accessibleName

    signal accepted()
    signal itemChosen(int itemIndex, string itemText)

    opacity: enabled ? 1.0 : 0.5

    function showMenu() {
        var point = editableComboBox.mapToItem(null, 0, editableComboBox.height)
        popup.Clear()
        popup.itemSelect = indexSelected
        if (model) {
            for (var i = 0; i < model.rowCount(); ++i)
                popup.AddItem(model.GetImage(i), model.GetText(i), model.IsEnabled(i))
        }
        popup.ShowPopup(point.x, point.y)
    }
    function choose(index) {
        if (!model || index < 0 || index >= model.rowCount())
            return
        indexSelected = index
        input.text = model.GetText(index)
        itemChosen(index, input.text)
    }

    BorderImage {
        id: field
        anchors.fill: parent
        border { left: 4; top: 4; right: 4; bottom: 4 }
        source: input.activeFocus ? "qrc:/FxCommon/images/market_range_focus.png"
                                  : "qrc:/FxCommon/images/market_range_nofocus.png"
    }
    TextInput {
        id: input
        objectName: "textInput"
        focus: true
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: dropDown.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        selectByMouse: true
        color: editableComboBox.enabled ? "black" : "gray"
        font.family: fontModel.GetFamily(FontModel.FontEditableComboBox)
        font.pixelSize: fontModel.GetSize(FontModel.FontEditableComboBox)
        onAccepted: editableComboBox.accepted()
        Accessible.role: Accessible.EditableText
        Accessible.name: editableComboBox.accessibleName
        Keys.onUpPressed: function(event) {
            if (editableComboBox.indexSelected > 0)
                editableComboBox.choose(editableComboBox.indexSelected - 1)
            event.accepted = true
        }
        Keys.onDownPressed: function(event) {
            if (editableComboBox.model && editableComboBox.indexSelected < editableComboBox.model.rowCount() - 1)
                editableComboBox.choose(editableComboBox.indexSelected + 1)
            event.accepted = true
        }
    }
    Item {
        id: dropDown
        objectName: "dropDown"
        width: 18
        height: parent.height
        anchors.right: parent.right
        Image {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 6
            source: "qrc:/FxCommon/images/ButtonSplitterNormal.png"
        }
        Image {
            anchors.centerIn: parent
            source: "qrc:/FxCommon/images/ButtonDropDown.png"
        }
        MouseArea {
            anchors.fill: parent
            onPressed: editableComboBox.showMenu()
        }
    }

    CheckIconTextComboBoxMenu {
        id: popup
        minimumWidth: editableComboBox.width
        isAutoWidth: true
        height: editableComboBox.menuHeight
        heightRow: 26
        isCheckable: false
        Component.onCompleted: Init(editableComboBox.colorCurrentBackground, editableComboBox.colorCurrentText)
        onItemSelected: function(row) { editableComboBox.choose(row) }
    }
}
